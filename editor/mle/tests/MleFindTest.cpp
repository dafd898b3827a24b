// Searching, replacing, sorting and the context word over the engine's text.
#include "editor/mle/core/MleFind.h"
#include "editor/mle/core/MleSelect.h"
#include "editor/mle/tests/MleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mle;
using mletest::Engine;

namespace {

// Lower case of the basic Latin, Greek and Cyrillic capitals, as the language library's tables give it.
char16_t Fold(char16_t ch) {
    if (ch >= u'A' && ch <= u'Z') return char16_t(ch + 0x20);
    if (ch >= 0x0391 && ch <= 0x03A9 && ch != 0x03A2) return char16_t(ch + 0x20);
    if (ch >= 0x0410 && ch <= 0x042F) return char16_t(ch + 0x20);
    if (ch >= 0x0400 && ch <= 0x040F) return char16_t(ch + 0x50);
    return ch;
}

struct FindCase {
    const char* name;
    std::u16string text, find;
    uint32_t flags;
    int32_t col, line;         // where the search starts
    int found, atLine, atCol;  // the result and the match's start
};

TEST(MleFind, SearchesFromTheCaretWithFoldingWholeWordsAndDirection) {
    const uint32_t down = kFindDown, cs = kFindMatchCase, ww = kFindWholeWord;
    const FindCase cases[] = {
        {"greek folded", u"x \u03b1\u03b2\u03b3", u"\u0391\u0392\u0393", down, 0, 0, 1, 0, 2},
        {"greek with match case", u"x \u03b1\u03b2\u03b3", u"\u0391\u0392\u0393", down | cs, 0, 0, 0, 0, 0},
        {"cyrillic folded", u"\u043c\u0438\u0440\r\n\u0451\u0436", u"\u0401\u0416", down, 0, 0, 1, 1, 0},
        {"exact units with match case", u"\u041c\u0438\u0440", u"\u041c\u0438", down | cs, 0, 0, 1, 0, 0},
        {"caret inside the only word", u"ab", u"ab", down, 1, 0, 0, 0, 0},
        {"not across a line end", u"a\r\nb", u"ab", down, 0, 0, 0, 0, 0},
        {"later line from its start", u"xab\r\nab", u"ab", down, 2, 0, 1, 1, 0},
        {"whole word not inside a word", u"concatenate", u"cat", down | ww, 0, 0, 0, 0, 0},
        {"whole word after a longer one", u"concatenate cat", u"cat", down | ww, 0, 0, 1, 0, 12},
        {"whole word between brackets", u"x[cat]", u"cat", down | ww, 0, 0, 1, 0, 2},
        {"whole word folded", u"the Cat.", u"cAT", down | ww, 0, 0, 1, 0, 4},
        {"up: the nearest before the caret", u"ab ab ab", u"ab", 0, 7, 0, 1, 0, 3},
        {"up: a match ending at the caret", u"ab ab", u"ab", 0, 5, 0, 1, 0, 3},
        {"up: into earlier lines", u"ab\r\nxx", u"AB", 0, 1, 1, 1, 0, 0},
        {"up: nothing before", u"xab", u"ab", 0, 2, 0, 0, 0, 0},
    };
    for (const FindCase& c : cases) {
        Engine t;
        t.Load(c.text);
        MleMatch m{-1, -1, -1};
        const int r = Mle_FindFrom(&t.e, c.col, c.line, c.find.data(), uint32_t(c.find.size()), c.flags, Fold, &m);
        EXPECT_EQ(r, c.found) << c.name;
        if (r == 1) {
            EXPECT_EQ(m.line, c.atLine) << c.name;
            EXPECT_EQ(m.col, c.atCol) << c.name;
            EXPECT_EQ(m.endCol, c.atCol + int32_t(c.find.size())) << c.name;
        }
        EXPECT_TRUE(t.errors.empty()) << c.name;
    }
}

TEST(MleFind, EmbeddingControlsBoundWholeWords) {
    Engine t;
    t.Load(u"a\u202bcat\u202c");
    MleMatch m{};
    ASSERT_EQ(Mle_FindFrom(&t.e, 0, 0, u"cat", 3, kFindDown | kFindWholeWord, Fold, &m), 1);
    ASSERT_GT(m.col, 0);
    EXPECT_TRUE(Mle_IsBidiControl(t.e.d.lineTable[0].cells[m.col - 1].ch));
}

TEST(MleFind, FieldTextsDropALeadingEmbeddingControlAndStopAt255) {
    EXPECT_EQ(Mle_FieldText(u"\u202bab", 3, true), u"ab");
    EXPECT_EQ(Mle_FieldText(u"\u202bab", 3, false), u"\u202bab");
    const std::u16string longText(300, u'q');
    EXPECT_EQ(Mle_FieldText(longText.data(), longText.size(), true).size(), 255u);
    EXPECT_EQ(Mle_FieldText(nullptr, 5, true), u"");
}

TEST(MleFind, EmptyTextFindsNothingAndAMissingTableIsReported) {
    Engine t;
    t.Load(u"abc");
    MleMatch m{};
    EXPECT_EQ(Mle_FindFrom(&t.e, 0, 0, u"", 0, kFindDown, Fold, &m), 0);
    const MleLineTable table = t.e.d.lineTable;
    t.e.d.lineTable = {};
    EXPECT_EQ(Mle_FindFrom(&t.e, 0, 0, u"a", 1, kFindDown, Fold, &m), -1);
    t.e.d.lineTable = table;
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0], "FindUStr #2");
}

TEST(MleFind, ReplaceAllWithTheFindTextInsideTheReplacementEnds) {
    Engine t;
    t.Load(u"x x\r\nx");
    int32_t col = 0, line = 0;
    int64_t limit = -1;
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"X", 1, u"xx", 2, 0, Fold, &limit), 3);
    EXPECT_EQ(t.Text(), u"xx xx\r\nxx");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 2);
}

TEST(MleFind, ReplaceAllAfterAWrapStopsWhereItStarted) {
    Engine t;
    t.Load(u"x x x");
    // From before the second x to the end, then from the start up to where it began.
    int32_t col = 2, line = 0;
    int64_t limit = -1;
    const int64_t start = int64_t(Mle_PosToOffset(&t.e, col, line));
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"x", 1, u"xx", 2, 0, nullptr, &limit), 2);
    col = 0, line = 0, limit = start;
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"x", 1, u"xx", 2, 0, nullptr, &limit), 1);
    EXPECT_EQ(t.Text(), u"xx xx xx");
}

TEST(MleFind, SortingOrdersByCodeUnitAndKeepsTheLineBreaksInPlace) {
    Engine t;
    t.Load(u"b\r\na\r\nB");
    t.SetCaret(1, 2);
    t.e.d.undoPos = t.e.d.undoCount = 3;
    ASSERT_EQ(Mle_SortLines(&t.e), 1);
    EXPECT_EQ(t.Text(), u"B\r\na\r\nb");
    EXPECT_EQ(t.e.d.caretLine, 0);
    EXPECT_EQ(t.e.d.caretCol, 0);
    EXPECT_EQ(t.e.d.undoCount, 0);
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");

    Engine p;
    p.Load(u"ab\r\na\r\n\u00e9\r\nz");
    ASSERT_EQ(Mle_SortLines(&p.e), 1);
    EXPECT_EQ(p.Text(), u"a\r\nab\r\nz\r\n\u00e9");
}

TEST(MleFind, ContextWordStopsAtBoundariesAndCommandBrackets) {
    Engine t;
    t.Load(u"<b>word</b> next");
    int32_t s = -1, e = -1;
    t.SetCaret(5, 0);
    Mle_ContextWord(&t.e, &s, &e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 7);
    t.SetCaret(16, 0);
    Mle_ContextWord(&t.e, &s, &e);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(e, 16);
}

// One line put in the window as an opened document or a paste puts it: Arabic in its joined forms behind a
// display-only embedding, the cells standing for the letters.
void LoadShown(Engine& t, const std::u16string& text) {
    std::vector<uint8_t> sources;
    const std::u16string shown = Mle_ShapePasted(text, &sources);
    ASSERT_FALSE(sources.empty());
    ASSERT_EQ(Mle_SetTextLines(&t.e, shown.data(), {{0, shown.size(), kEndEmpty, false}}, sources.data()), 1);
}

// The characters a range stands for, as a file receives them.
std::u16string Stored(Engine& t, int32_t col, int32_t line, int32_t endCol, int32_t endLine) {
    const std::vector<char16_t> units = Mle_ToUnicode(&t.e, col, line, endCol, endLine, 1, true);
    return std::u16string(units.begin(), units.end() - 1);
}

const std::u16string kMarhaba = u"\u0645\u0631\u062D\u0628\u0627";  // five letters, joined in the window
const std::u16string kBikum = u"\u0628\u0643\u0645";
const std::u16string kQalam = u"\u0642\u0644\u0645";

}  // namespace

// The find text, typed as letters, finds Arabic that the window shows in joined forms: whole words, a piece of
// a longer word (whose letters are shown in other forms than alone), up and down, and across the embedding the
// window put in where the direction changes.
TEST(MleFind, ArabicLettersFindTheirJoinedForms) {
    const uint32_t down = kFindDown, ww = kFindWholeWord;
    const std::u16string line = u"ok " + kMarhaba + u" " + kBikum;
    struct Case {
        const char* name;
        std::u16string find;
        uint32_t flags;
        int32_t col;
        int found;
    };
    const Case cases[] = {
        {"whole word, down", kBikum, down | ww, 0, 1},
        {"inside a longer word", kMarhaba.substr(1, 3), down, 0, 1},
        {"inside a longer word, whole word on", kMarhaba.substr(1, 3), down | ww, 0, 0},
        {"up from the end", kMarhaba, 0, 99, 1},
        {"across the direction change", u"k " + kMarhaba.substr(0, 2), down, 0, 1},
        {"a letter the text lacks", u"\u0642", down, 0, 0},
    };
    for (const Case& c : cases) {
        Engine t;
        LoadShown(t, line);
        ASSERT_NE(t.e.d.lineTable[0].cells[5].ch, kMarhaba[1]) << "the window shows forms, not letters";
        MleMatch m{-1, -1, -1};
        const int r = Mle_FindFrom(&t.e, std::min<int32_t>(c.col, t.e.d.lineTable[0].length), 0, c.find.data(),
                                   uint32_t(c.find.size()), c.flags, nullptr, &m);
        EXPECT_EQ(r, c.found) << c.name;
        if (r == 1) EXPECT_EQ(Stored(t, m.col, 0, m.endCol, 0), c.find) << c.name;
        EXPECT_TRUE(t.errors.empty()) << c.name;
    }
}

// Replacing with Arabic puts the letters typed in the file and their joined forms on screen, with no embedding
// left in the text; the word put in is found again, and replacing all goes on behind each replacement.
TEST(MleFind, ReplacingWithArabicKeepsTheLettersAndFindsThemAgain) {
    Engine t;
    LoadShown(t, kBikum + u" x " + kBikum);
    int32_t col = 0, line = 0;
    int64_t limit = -1;
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, kBikum.data(), 3, kQalam.data(), 3, 0, nullptr, &limit), 2);
    EXPECT_EQ(Stored(t, 0, 0, 0, 0), kQalam + u" x " + kQalam);
    std::u16string shown;
    for (uint32_t i = 0; i < t.e.d.lineTable[0].length; ++i) shown += char16_t(t.e.d.lineTable[0].cells[i].ch);
    EXPECT_NE(shown.find(u"\uFED7\uFEE0\uFEE2"), std::u16string::npos) << mletest::Show(shown);
    MleMatch m{};
    EXPECT_EQ(Mle_FindFrom(&t.e, 0, 0, kQalam.data(), 3, kFindDown | kFindWholeWord, nullptr, &m), 1);
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");

    // Set as a whole text, Arabic is shown joined and read back as the letters set.
    Engine s;
    s.Load(kQalam + u"\r\n" + kMarhaba);
    EXPECT_EQ(s.e.d.lineTable[0].cells[1].ch, 0xFED7);
    EXPECT_EQ(Stored(s, 0, 0, 0, 0), kQalam + u"\r\n" + kMarhaba);
}
