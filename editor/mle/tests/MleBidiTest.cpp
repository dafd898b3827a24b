// The bidirectional normal form, the caret level, the typing rule and the positional forms of the sample
// Arabic language.
#include "scripts/rtl/core/ArabicShaping.h"
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/core/MleSelect.h"
#include "editor/mle/tests/MleTestSupport.h"
#include "editor/mle/core/MleTyping.h"
#include "editor/mle/core/MleUndo.h"
#include "langinfo/core/KeyboardTables.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace mle;
using mletest::Engine;

namespace {

// Test notation: '[' LRE, '{' RLE, '}' PDF, '(' LRO, ')' RLO; capital letters are Hebrew letters.
std::u16string B(const std::string& s) {
    std::u16string out;
    for (char c : s) {
        switch (c) {
        case '[': out += char16_t(0x202A); break;
        case '{': out += char16_t(0x202B); break;
        case '}': out += char16_t(0x202C); break;
        case '(': out += char16_t(0x202D); break;
        case ')': out += char16_t(0x202E); break;
        default: out += c >= 'A' && c <= 'Z' ? char16_t(0x05D0 + (c - 'A')) : char16_t(c);
        }
    }
    return out;
}

std::string Back(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        switch (c) {
        case 0x202A: out += '['; break;
        case 0x202B: out += '{'; break;
        case 0x202C: out += '}'; break;
        case 0x202D: out += '('; break;
        case 0x202E: out += ')'; break;
        default: out += c >= 0x05D0 && c <= 0x05EA ? char('A' + (c - 0x05D0)) : char(c);
        }
    }
    return out;
}

// One line put into the window exactly as given (no normalisation on the way in).
void Put(Engine& t, const std::string& text) {
    const std::u16string s = B(text);
    Mle_Insert(&t.e, 0, 0, s.data(), uint32_t(s.size()), nullptr, 0x80);
    t.e.d.lineTable[0].direction = kDirUnknown;
}

std::string Line(Engine& t, int32_t l = 0) {
    const MleLine& ln = t.e.d.lineTable[l];
    std::u16string s;
    for (uint32_t i = 0; i < ln.length; ++i) s += char16_t(ln.cells[i].ch);
    return Back(s);
}

}  // namespace

TEST(MleBidi, DirectionOfALine) {
    struct Case {
        std::string text;
        int direction;
    };
    const Case cases[] = {
        {"  ,.;", -1}, {"123AB", 0}, {" - A", 1}, {"{ab", 1}, {"[AB", 0}, {"}A", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        Engine t;
        Put(t, c.text);
        ProcessBiDiLine(&t.e, 0, 11);
        EXPECT_EQ(t.e.d.lineTable[0].direction, c.direction) << c.text;
    }
}

TEST(MleBidi, NormalFormAfterAnEdit) {
    struct Case {
        int mode;
        std::string in;
        std::string out;
        int direction;
    };
    const Case cases[] = {
        {13, "[xy", "xy", 0},           // a leading LRE goes; x decides
        {13, "{A}b", "{A[b", 1},        // the PDF becomes an LRE
        {13, "aB", "a{B", 0},
        {13, "AbC", "{A[b{C", 1},       // each change of direction raises the level
        {13, "a{B[c", "a{B[c", 0},      // already normal
        {13, "a{  B", "a{  B", 0},
        {13, "a{ [b", "a b", 0},        // controls before text of the level's own direction are redundant
        {13, " ,. ", " ,. ", -1},
        {12, "aB", "a{B", 0},
        {12, "Ab", "A[b", 1},
        {12, "a{B", "a{B", 0},
    };
    for (const Case& c : cases) {
        Engine t;
        Put(t, c.in);
        ProcessBiDiLine(&t.e, 0, c.mode);
        EXPECT_EQ(Line(t), c.out) << "mode " << c.mode << " on " << c.in;
        EXPECT_EQ(t.e.d.lineTable[0].direction, c.direction) << c.in;
    }
}

TEST(MleBidi, NormalFormKeepsTheCaretOnItsText) {
    Engine t;
    Put(t, "ab[");
    t.e.d.caretCol = 3;
    ProcessBiDiLine(&t.e, 0, 13);
    EXPECT_EQ(Line(t), "ab");
    EXPECT_EQ(t.e.d.caretCol, 2) << "a trailing control goes and the caret at the end moves back";

    Engine u;
    Put(u, "xAy");
    u.e.d.caretCol = 2;  // between A and y
    ProcessBiDiLine(&u.e, 0, 13);
    EXPECT_EQ(Line(u), "x{A[y");
    EXPECT_EQ(u.e.d.caretCol, 4) << "a control inserted where the caret stands goes before it";
}

TEST(MleBidi, ManyDirectionChangesStayBounded) {
    // Far more changes of direction than the level limits allow: both modes end, add at most one control per
    // character, and mode 13 gives what it is given once the line is normal.
    std::string alternating;
    for (int i = 0; i < 40; ++i) alternating += "aB";
    for (int mode : {12, 13}) {
        Engine t;
        Put(t, alternating);
        ASSERT_EQ(ProcessBiDiLine(&t.e, 0, mode), 1);
        const std::string once = Line(t);
        EXPECT_LE(once.size(), 2 * alternating.size());
        ProcessBiDiLine(&t.e, 0, 13);
        const std::string normal = Line(t);
        ProcessBiDiLine(&t.e, 0, 13);
        EXPECT_EQ(Line(t), normal) << "mode " << mode;
    }
}

TEST(MleBidi, TypingRuleInsertsTheControlsADirectionNeeds) {
    struct Case {
        std::string start;   // loaded text; the caret at its end
        std::string typed;
        std::string line;
        int level;           // the caret's level afterwards
    };
    const Case cases[] = {
        {"abc", "A", "abc{A", 1},
        {"abc", "AB", "abc{AB", 1},
        {"abc", "Ad", "abc{A[d", 2},
        {"abc", " ", "abc ", 0},
        {"123", "A", "123{A", 1},
        {"", "A", "{A", 1},
        {"", "Ab", "{A[b", 2},
    };
    for (const Case& c : cases) {
        Engine t;
        t.Load(B(c.start));
        t.SetCaret(int32_t(c.start.size()), 0);
        for (char ch : c.typed) t.Type(B(std::string(1, ch))[0]);
        EXPECT_EQ(Line(t), c.line) << c.start << " + " << c.typed;
        EXPECT_EQ(Mle_GetCurLevel(), c.level) << c.start << " + " << c.typed;
        EXPECT_EQ(t.e.d.caretCol, int32_t(t.e.d.lineTable[0].length));
    }
}

namespace {

// The sample Arabic language: right to left, position dependent, its forms from its compiled keyboard.
class ArabicLanguage : public MleLanguage {
public:
    ArabicLanguage() {
        std::ifstream in(ovtest::EnvPath("OV_DATA_DIR") + "/ARABIC.OVK", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        loaded = keyboard.Read(bytes.data(), bytes.size()) == ovkey::LoadResult::Ok;
    }
    bool IsRightLeft() override { return true; }
    bool IsPositionDependent() override { return true; }
    char16_t FixPosition(char16_t p, char16_t k, char16_t n) override { return keyboard.FixPosition(p, k, n); }
    ovkey::KeyboardTables keyboard;
    bool loaded = false;
};

std::vector<uint16_t> Cells(Engine& t) {
    const MleLine& ln = t.e.d.lineTable[0];
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < ln.length; ++i) out.push_back(ln.cells[i].ch);
    return out;
}

}  // namespace

TEST(MleBidi, PositionalFormsOfTypedArabic) {
    struct Case {
        std::u16string typed;
        std::vector<uint16_t> cells;
    };
    const Case cases[] = {
        {u"\u0628\u0628\u0628", {0x202B, 0xFE91, 0xFE92, 0xFE90}},   // beh: initial, medial, final
        {u"\u0644\u0627", {0x202B, 0xFEFB, 0x200B}},                 // lam + alef: the ligature and a zero width
        {u"\u0633\u0644\u0627", {0x202B, 0xFEB3, 0xFEFC, 0x200B}},     // after a joining letter, its final form
        {u"\u0628\u064E\u0628", {0x202B, 0xFE91, 0x064E, 0xFE90}},   // a haraka between joined letters
        {u"\u0628\u0627\u0628", {0x202B, 0xFE91, 0xFE8E, 0x0628}},   // alef joins only the letter before it
        {u"\u0628 \u0628", {0x202B, 0x0628, 0x20, 0x0628}},          // a blank breaks the join on both sides
        // Punctuation, hamza and Latin join nothing: the letter before them ends, the one after them begins.
        {u"\u0628\u0628\u060C\u0628\u0628", {0x202B, 0xFE91, 0xFE90, 0x060C, 0xFE91, 0xFE90}},
        {u"\u0628\u0628\u061F", {0x202B, 0xFE91, 0xFE90, 0x061F}},
        {u"\u0628\u0621\u0628", {0x202B, 0x0628, 0x0621, 0x0628}},
        {u"\u0628\u0628a", {0x202B, 0xFE91, 0xFE90, 0x202A, u'a'}},
        // Every mark on a letter, not only the harakat, is passed over: hamza above, subscript alef.
        {u"\u0628\u0654\u0628", {0x202B, 0xFE91, 0x0654, 0xFE90}},
        {u"\u0628\u0628\u0656\u0628", {0x202B, 0xFE91, 0xFE92, 0x0656, 0xFE90}},
    };
    for (const Case& c : cases) {
        Engine t;
        ArabicLanguage arabic;
        ASSERT_TRUE(arabic.loaded);
        t.e.language = &arabic;
        for (char16_t ch : c.typed) t.Type(ch);
        EXPECT_EQ(Cells(t), c.cells) << mletest::Show(c.typed);
        EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
    }
}

// The window shows Arabic in joined forms and every direction change behind an embedding, but what the cells
// stand for, which is what a file receives, is the text as it was typed or loaded: after typing, after
// loading shaped text, and after edits that form the letters around them again or normalise the line.
TEST(MleBidi, StoredTextIsTheTextTypedOrLoaded) {
    auto stored = [](Engine& t) {
        std::u16string out;
        for (int32_t l = 0; l < t.e.d.numLines; ++l)
            Mle_AppendStoredChars(t.e.d.lineTable[l].cells, t.e.d.lineTable[l].length, out);
        return out;
    };
    const std::u16string typed[] = {
        u"\u0628\u0628\u0628",
        u"\u0644\u0627 \u0633\u0644\u0627\u0645",
        u"\u0628\u064E\u0628",
        u"ab \u0628\u0627\u0628 cd",
        u"\u05E9\u05DC x \u0645\u0631\u062D\u0628\u0627 12 y",
        u"own \u202Eembedding\u202C kept",
    };
    for (const std::u16string& text : typed) {
        Engine t;
        ArabicLanguage arabic;
        ASSERT_TRUE(arabic.loaded);
        t.e.language = &arabic;
        MleInputState st;
        MleScripts scripts;
        for (char16_t ch : text) Mle_TypeChar(&t.e, &st, &scripts, ch, kTyped, 0);
        EXPECT_EQ(mletest::Show(stored(t)), mletest::Show(text));
    }

    // Loaded as the document loader gives it: shaped, with what each character stands for.
    const std::u16string line = u"Latin \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD \u0649\u0654 end";
    std::vector<uint8_t> sources;
    const std::u16string shaped = ovr2l::ShapeArabicLine(line, &sources);
    ASSERT_EQ(sources.size(), shaped.size());
    Engine t;
    ArabicLanguage arabic;
    t.e.language = &arabic;
    ASSERT_TRUE(Mle_SetTextLines(&t.e, shaped.data(), {{0, shaped.size(), kEndEmpty, false}}, sources.data()));
    EXPECT_NE(Line(t), Back(line));  // shown otherwise
    EXPECT_EQ(mletest::Show(stored(t)), mletest::Show(line));
    // Deleting the reh joins meem and hah anew and normalises the line; typing it back restores the word.
    const int32_t reh = 8;  // after "Latin ", the embedding and meem
    ASSERT_EQ(t.e.d.lineTable[0].cells[reh].source, 0x31);
    Mle_Replace(&t.e, reh, 0, reh + 1, 0, nullptr, 0, 0, nullptr, kDelForward);
    std::u16string without = line;
    without.erase(7, 1);
    EXPECT_EQ(mletest::Show(stored(t)), mletest::Show(without));
    t.SetCaret(reh, 0);
    MleInputState st;
    MleScripts scripts;
    Mle_TypeChar(&t.e, &st, &scripts, u'\u0631', kTyped, 0);
    EXPECT_EQ(mletest::Show(stored(t)), mletest::Show(line));
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
}

// Undo and redo put text back as its cells stood for it: Arabic typed, then taken away by Backspace, by a
// deletion across lines and by undoing a pasted text, comes back stored as the letters typed or pasted, while
// the window shows it joined again; the embeddings the window added stay the window's.
TEST(MleBidi, UndoAndRedoPutBackTheLettersTheFormsStandFor) {
    Engine t;
    ArabicLanguage arabic;
    ASSERT_TRUE(arabic.loaded);
    t.e.language = &arabic;
    MleUndoHistory history(&t.e, nullptr);
    t.e.undo = &history;
    ASSERT_TRUE(Mle_AllocUndo(&t.e));
    MleInputState st;
    MleScripts scripts;
    auto stored = [&] {
        std::vector<char16_t> units = Mle_ToUnicode(&t.e, 0, 0, 0, 0, 1, true);
        return std::u16string(units.begin(), units.end() - 1);
    };
    auto shown = [&] {
        std::vector<char16_t> units = Mle_ToUnicode(&t.e, 0, 0, 0, 0, 1);
        return std::u16string(units.begin(), units.end() - 1);
    };
    const std::u16string first = u"ab \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645";
    const std::u16string second = u"\u0644\u0627 \u0633\u0644\u0627\u0645 ok";
    for (char16_t ch : first) Mle_TypeChar(&t.e, &st, &scripts, ch, kTyped, 0);
    Mle_NewLnCreate(&t.e, kEndHard, 0);
    for (char16_t ch : second) Mle_TypeChar(&t.e, &st, &scripts, ch, kTyped, 0);
    auto withoutEmbeddings = [](std::u16string text) {
        std::erase_if(text, [](char16_t c) { return Mle_IsBidiControl(c); });
        return text;
    };
    const std::u16string typed = first + u"\r\n" + second;
    ASSERT_EQ(mletest::Show(stored()), mletest::Show(typed));
    const std::u16string joined = shown();
    ASSERT_NE(joined.find(u"\uFEE3"), std::u16string::npos);  // meem, initial

    // Backspace over "ok" and the meem before it: undone one by one, redone, undone again.
    t.SetCaret(int32_t(t.e.d.lineTable[1].length), 1);
    for (int i = 0; i < 4; ++i) Mle_vkBack(&t.e, &scripts);
    std::u16string cut = typed;
    cut.resize(cut.size() - 4);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(cut));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(history.Undo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(history.Redo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(cut));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(history.Undo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed));

    // A deletion from inside the first Arabic word to inside the second line, embeddings and line end with it.
    Mle_Replace(&t.e, 6, 0, 4, 1, nullptr, 0, 0, nullptr, kDelForward);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(first.substr(0, 5) + second.substr(3)));
    ASSERT_EQ(history.Undo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed));
    EXPECT_EQ(mletest::Show(withoutEmbeddings(shown())), mletest::Show(withoutEmbeddings(joined)));
    ASSERT_EQ(history.Redo(), 1);
    ASSERT_EQ(history.Undo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed));

    // A pasted text of two lines, shaped as a paste shapes it, then undone and redone.
    const std::u16string pasted = u"\u0628\u064A\u062A x\r\n\u0643\u062A\u0627\u0628";
    std::vector<uint8_t> sources;
    const std::u16string shaped = Mle_ShapePasted(pasted, &sources);
    ASSERT_EQ(sources.size(), shaped.size());
    t.SetCaret(int32_t(t.e.d.lineTable[1].length), 1);
    Mle_Replace(&t.e, t.e.d.caretCol, 1, 0, 0, shaped.data(), uint32_t(shaped.size()), 0, nullptr,
                kInsSplit, sources.data());
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed + pasted));
    ASSERT_EQ(history.Undo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed));
    ASSERT_EQ(history.Redo(), 1);
    EXPECT_EQ(mletest::Show(stored()), mletest::Show(typed + pasted));
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
    Mle_FreeUndo(&t.e);
}

// Pasted text keeps its line ends; only its lines with Arabic are shaped, and what the shaped characters stand
// for gives back the text pasted.
TEST(MleBidi, PastedArabicIsShapedAndStandsForItsLetters) {
    const std::u16string pasted = u"one\n\u0645\u0631\u062D\u0628\u0627 two\r\n\r\nthree\u2029\u0644\u0627";
    std::vector<uint8_t> sources;
    const std::u16string shaped = Mle_ShapePasted(pasted, &sources);
    ASSERT_EQ(sources.size(), shaped.size());
    EXPECT_EQ(shaped.substr(0, 5), u"one\n\u202B");
    EXPECT_NE(shaped.find(u"\uFEE3"), std::u16string::npos);
    std::vector<MleCell> cells;
    for (size_t i = 0; i < shaped.size(); ++i) cells.push_back(MleCell{shaped[i], 0, sources[i]});
    std::u16string back;
    Mle_AppendStoredChars(cells.data(), uint32_t(cells.size()), back);
    EXPECT_EQ(mletest::Show(back), mletest::Show(pasted));
    // Text without Arabic is left as it is.
    EXPECT_EQ(Mle_ShapePasted(u"plain\r\ntext", &sources), u"plain\r\ntext");
    EXPECT_TRUE(sources.empty());
}

TEST(MleBidi, EmptyLineCaretAtTheMarginOfItsDirection) {
    Engine t;
    t.e.d.rightMargin = 500;
    EXPECT_EQ(Mle_PositionCaret(&t.e, 1), 1);
    EXPECT_EQ(t.view.caret.x, 500);
    EXPECT_EQ(Mle_PositionCaret(&t.e, 0), 1);
    EXPECT_EQ(t.view.caret.x, 3);
    t.Load(u"abc");
    t.view.caret.x = -7;
    EXPECT_EQ(Mle_PositionCaret(&t.e, 1), 0);
    EXPECT_EQ(t.view.caret.x, -7);
}

namespace {

// A window of mixed text with word wrap on at a narrow margin (ten characters), its edits recorded, walked
// through random edits: typing (Hebrew, Arabic, Latin, blanks), Enter, Backspace, Delete, deletions across lines
// and pastes.
struct MixedWalk : Engine {
    explicit MixedWalk(uint32_t seed) : seed(seed) {
        e.language = &arabic;
        e.d.rightMargin = 80;
        Globals().wordWrap = true;
        e.undo = &history;
        Mle_AllocUndo(&e);
    }
    ~MixedWalk() { Mle_FreeUndo(&e); }
    uint32_t Next(uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    }
    // The stored letters, paragraphs ended by '|': what a save writes, whatever the wrapping and embeddings.
    std::string Stored() {
        std::u16string out;
        for (int32_t l = 0; l < e.d.numLines; ++l) {
            const MleLine& ln = e.d.lineTable[l];
            Mle_AppendStoredChars(ln.cells, ln.length, out);
            if (!Mle_IsSoftEnd(ln.cells[ln.length].ch) && l + 1 < e.d.numLines) out += u'|';
        }
        return mletest::Show(out);
    }
    // One random edit; its name.
    std::string Edit() {
        static const std::u16string letters = u"ab \u05E9\u05DC\u05D5 \u0645\u0631\u062D\u0628\u0627\u0644 .1";
        static const std::u16string pastes[] = {u"\u0628\u064A\u062A x\r\n\u0643\u062A\u0627\u0628",
                                                u"\u05E9\u05DC\u05D5\u05DD ok", u"one \u0633\u0644\u0627\u0645"};
        const uint32_t what = Next(20);
        if (what < 11) {
            for (int i = 0, n = 1 + int(Next(4)); i < n; ++i)
                Mle_TypeChar(&e, &st, &scripts, letters[Next(uint32_t(letters.size()))], kTyped, 0);
            return "type";
        }
        if (what < 13) return Mle_NewLnCreate(&e, kEndHard, 0), "enter";
        if (what < 15) return Mle_vkBack(&e, &scripts), "backspace";
        if (what < 16) return Mle_vkDelete(&e, 0), "delete";
        if (what < 18) {
            const int32_t line = int32_t(Next(uint32_t(e.d.numLines)));
            int32_t c1 = int32_t(Next(Mle_GetLnLen(&e, line) + 1)), l1 = line, c2 = e.d.caretCol, l2 = e.d.caretLine;
            Mle_OrderPositions(&c1, &l1, &c2, &l2);
            return Mle_Replace(&e, c1, l1, c2, l2, nullptr, 0, 0, nullptr, kDelForward), "range";
        }
        std::vector<uint8_t> sources;
        const std::u16string shaped = Mle_ShapePasted(pastes[Next(3)], &sources);
        Mle_Replace(&e, e.d.caretCol, e.d.caretLine, 0, 0, shaped.data(), uint32_t(shaped.size()), 0, nullptr,
                    kInsSplit, sources.empty() ? nullptr : sources.data());
        return "paste";
    }
    uint32_t seed;
    ArabicLanguage arabic;
    MleUndoHistory history{&e, nullptr};
    MleInputState st;
    MleScripts scripts;
};

}  // namespace

// Each edit of a long walk, undone at once, gives back the stored text from before it and, redone, the text
// after it. Seed 7 meets embeddings normalised in front of typed and pasted text; 28 and 40 a deletion that
// empties a wrapped paragraph's last line.
TEST(MleBidi, UndoAndRedoOfWrappedMixedTextRestoreEachStep) {
    for (const uint32_t seed : {7u, 28u, 40u}) {
        SCOPED_TRACE(seed);
        MixedWalk w(seed);
        ASSERT_TRUE(w.arabic.loaded);
        for (int step = 0; step < 300; ++step) {
            Mle_ClearUndo(&w.e);  // each edit alone: the walk's text grows past what the buffer holds
            const std::string before = w.Stored();
            const std::string name = w.Edit();
            const std::string after = w.Stored();
            const int32_t done = w.e.d.undoPos;
            ASSERT_EQ(mletest::CheckInvariants(&w.e), "") << step << " " << name;
            while (w.e.d.undoPos > 0) ASSERT_EQ(w.history.Undo(), 1);
            ASSERT_EQ(w.Stored(), before) << "step " << step << ", " << name << " undone";
            while (w.e.d.undoPos < done) ASSERT_EQ(w.history.Redo(), 1);
            ASSERT_EQ(w.Stored(), after) << "step " << step << ", " << name << " redone";
            ASSERT_EQ(mletest::CheckInvariants(&w.e), "") << step << " " << name;
        }
    }
}

// A whole history of a short walk undone step by step passes back through every text it went through, and
// redone through them again: the older records still find their text after the later edits and their
// normalisation.
TEST(MleBidi, UndoAndRedoOfWrappedMixedTextWalkTheWholeHistory) {
    for (const uint32_t seed : {1u, 3u, 7u, 10u}) {
        SCOPED_TRACE(seed);
        MixedWalk w(seed);
        ASSERT_TRUE(w.arabic.loaded);
        std::vector<std::string> states{w.Stored()};
        std::vector<int32_t> marks{0};
        for (int step = 0; step < 35; ++step) {
            w.Edit();
            states.push_back(w.Stored()), marks.push_back(w.e.d.undoPos);
        }
        ASSERT_EQ(w.e.d.undoCount, marks.back()) << "nothing dropped from the history";
        for (size_t k = states.size() - 1; k-- > 0;) {
            while (w.e.d.undoPos > marks[k]) ASSERT_EQ(w.history.Undo(), 1);
            ASSERT_EQ(w.Stored(), states[k]) << "undone to step " << k;
        }
        for (size_t k = 1; k < states.size(); ++k) {
            while (w.e.d.undoPos < marks[k]) ASSERT_EQ(w.history.Redo(), 1);
            ASSERT_EQ(w.Stored(), states[k]) << "redone to step " << k;
        }
        EXPECT_EQ(mletest::CheckInvariants(&w.e), "");
    }
}
