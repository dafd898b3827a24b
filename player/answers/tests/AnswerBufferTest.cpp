// The answer field's text model: typing through small keyboards, dead keys, direction marks, editing keys,
// Hangul composition and the buffer's limit.
#include "player/answers/core/AnswerBuffer.h"
#include "scripts/rtl/core/BidiOrder.h"
#include "player/answers/core/CharClasses.h"
#include "scripts/korean/core/HangulComposer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace ovanswers;

namespace {

// A keyboard given by tables: key -> character, (last character, key) -> combined output, accents.
class TableKeyboard : public AnswerKeyboard {
public:
    std::map<char16_t, char16_t> keys;
    std::map<std::pair<char16_t, char16_t>, std::u16string> combos;  // replaces the character before the caret
    std::map<char16_t, std::u16string> expansions;                   // one key, several characters
    std::map<std::pair<char16_t, char16_t>, char16_t> accents;

    char16_t MapChar(char16_t ch) override {
        auto it = keys.find(ch);
        return it == keys.end() ? ch : it->second;
    }
    Combo Combine(std::u16string_view word, char16_t ch) override {
        if (!word.empty()) {
            if (auto it = combos.find({word.back(), ch}); it != combos.end()) return Combo{1, it->second};
        }
        if (auto it = expansions.find(ch); it != expansions.end()) return Combo{0, it->second};
        return Combo{0, std::u16string(1, ch)};
    }
    char16_t ToAccent(char16_t ch, char16_t key) override {
        auto it = accents.find({ch, key});
        return it == accents.end() ? ch : it->second;
    }
    bool IsWordChar(char16_t ch) override { return ch != u' ' && ch < 0x2000; }
};

TableKeyboard Latin() {
    TableKeyboard k;
    k.combos[{u'a', u'`'}] = u"\u00e0";
    k.accents[{u'e', u'\''}] = u'\u00e9';
    k.keys[u'~'] = 0xFFFF;
    return k;
}

TableKeyboard Hebrew() {
    TableKeyboard k;
    k.keys[u't'] = 0x05D0;  // alef
    k.keys[u'c'] = 0x05D1;  // bet
    return k;
}

// Part of the two-set Hangul keyboard, composing through the Korean composer of the standard variant.
class HangulKeyboard : public TableKeyboard {
public:
    HangulKeyboard() {
        const std::pair<char16_t, char16_t> jamo[] = {
            {u'r', 0x1100}, {u's', 0x1102}, {u'e', 0x1103}, {u'f', 0x1105}, {u't', 0x1109}, {u'T', 0x110A},
            {u'd', 0x110B}, {u'g', 0x1112}, {u'k', 0x1161}, {u'j', 0x1165}, {u'h', 0x1169}, {u'n', 0x116E},
        };
        for (auto [key, ch] : jamo) keys[key] = ch;
    }
    Composition LessonComposition() override { return Composition::Hangul; }
    bool ComposeHangul(char16_t before, char16_t ch, uint8_t flags[2], Combo& combo) override {
        const char16_t sequence[2] = {before, 0};
        ovkrn::HangulEdit edit{};
        const int handled = ovkrn::ToHangul(sequence, ch, flags, &edit, 2);
        combo.consumed = edit.replace;
        combo.output.clear();
        if (edit.count >= 1) combo.output.push_back(edit.first);
        if (edit.count >= 2) combo.output.push_back(edit.second);
        return handled != 0;
    }
    char16_t DecomposeHangul(char16_t c, uint8_t& flags) override {
        ovkrn::HangulEdit edit{};
        ovkrn::DecomposeHangul(c, &flags, &edit);
        return edit.count ? edit.first : 0;
    }
};

std::string Show(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) out.push_back(char(c));
        else {
            char buf[12];
            snprintf(buf, sizeof buf, "<%04X>", unsigned(c));
            out += buf;
        }
    }
    return out;
}

// Keystrokes: printable characters are typed; '\b' Backspace, '\x7f' Delete, '<' '>' Left/Right, '{' '}'
// Ctrl+Left/Ctrl+Right, '^' Home, '$' End, '!' the dead key.
void Feed(AnswerBuffer& b, std::u16string_view keys, const TypingContext& ctx, AnswerKeyboard& kbd) {
    for (char16_t k : keys) {
        switch (k) {
        case u'\b': b.Backspace(&kbd); break;
        case 0x7F: b.Delete(); break;
        case u'<': b.MoveLeft(false); break;
        case u'>': b.MoveRight(false); break;
        case u'{': b.MoveLeft(true); break;
        case u'}': b.MoveRight(true); break;
        case u'^': b.Home(); break;
        case u'$': b.End(); break;
        case u'!': b.DeadKey(); break;
        default: b.TypeChar(k, ctx, kbd);
        }
    }
}

}  // namespace

TEST(AnswerBuffer, TypingTable) {
    struct Case {
        const char* keyboard;
        int baseLevel;
        const char16_t* keys;
        const char* text;
        size_t caret;
    };
    const Case cases[] = {
        {"latin", 0, u"hello", "hello", 5},
        {"latin", 0, u"a`", "<00E0>", 1},                // combination replaces the letter before the caret
        {"latin", 0, u"e!'", "<00E9>", 1},               // dead key then accent key
        {"latin", 0, u"e!x", "e", 1},                    // a key that is no accent inserts nothing
        {"latin", 0, u"!e", "e", 1},                     // the dead key at the start does nothing
        {"latin", 0, u"a~b", "ab", 2},                   // an unmapped key types nothing
        {"latin", 0, u"a\x01\tb", "ab", 2},              // control characters are dropped
        {"latin", 0, u"abc<<X", "aXbc", 2},
        {"latin", 0, u"abc\b\b", "a", 1},
        {"latin", 0, u"abc^\x7f", "bc", 0},
        {"latin", 0, u"ab  cd^}", "ab  cd", 4},          // Ctrl+Right over the word and the blanks
        {"latin", 0, u"ab cd{", "ab cd", 3},             // Ctrl+Left to the word's start
        {"latin", 0, u"ab cd{{", "ab cd", 0},
        // A right-to-left letter at an even level opens an embedding closed after it, the caret inside; not at an
        // odd one. Latin letters and digits open none: the line's order gives them their place.
        {"hebrew", 0, u"tc", "<202B><05D0><05D1><202C>", 3},
        {"hebrew", 1, u"tc", "<05D0><05D1>", 2},
        {"hebrew", 1, u"x", "x", 1},
        {"hebrew", 0, u"t 1", "<202B><05D0> 1<202C>", 4},
        {"hebrew", 0, u"txc", "<202B><05D0>x<05D1><202C>", 4},
        {"hebrew", 0, u"t$c", "<202B><05D0><202C><202B><05D1><202C>", 5},  // typed after the closing mark
        // Backspace over the only letter of an embedding takes the embedding with it.
        {"hebrew", 0, u"xt\b", "x", 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TableKeyboard kbd = std::string(c.keyboard) == "latin" ? Latin() : Hebrew();
        TypingContext ctx;
        ctx.baseLevel = c.baseLevel;
        ctx.deadKey = u'!';
        AnswerBuffer b;
        Feed(b, c.keys, ctx, kbd);
        EXPECT_EQ(Show(b.Text()), c.text) << "row " << i;
        EXPECT_EQ(b.Caret(), c.caret) << "row " << i;
    }
}

// A word before the caret longer than the keyboard takes is not combined: the key goes in as it is, and the
// buffer says so for the field's "String too long" notice; a word of the longest length still combines.
TEST(AnswerBuffer, AWordTooLongToCombineTakesTheKeyAsItIs) {
    TableKeyboard kbd = Latin();
    for (size_t letters : {kMaxWordBeforeCaret, kMaxWordBeforeCaret + 1}) {
        AnswerBuffer b;
        TypingContext ctx;
        for (size_t i = 0; i < letters; ++i) b.TypeChar(u'a', ctx, kbd);
        EXPECT_FALSE(b.WordTooLong()) << letters;
        b.TypeChar(u'`', ctx, kbd);
        const bool tooLong = letters > kMaxWordBeforeCaret;
        EXPECT_EQ(b.WordTooLong(), tooLong) << letters;
        EXPECT_EQ(b.Text().size(), tooLong ? letters + 1 : letters) << letters;
        EXPECT_EQ(b.Text().back(), tooLong ? u'`' : u'\u00e0') << letters;
        b.TypeChar(u' ', ctx, kbd);
        b.TypeChar(u'b', ctx, kbd);
        EXPECT_FALSE(b.WordTooLong()) << "a new word starts afresh";
    }
}

// The Hebrew keyboard names a pointed letter by its presentation form; the answer gets the letters a lesson
// writes, and a point added to a letter that has one already goes through the form the keyboard knows.
TEST(AnswerBuffer, DeadKeyPointsAreWrittenAsLetters) {
    TableKeyboard kbd = Hebrew();
    kbd.keys[u'a'] = 0x05E9;                      // shin
    kbd.accents[{0x05E9, u'S'}] = 0xFB2A;         // shin dot (the test's accent keys: S, N, G)
    kbd.accents[{0x05E9, u'N'}] = 0xFB2B;         // sin dot
    kbd.accents[{0x05E9, u'G'}] = 0xFB49;         // dagesh
    kbd.accents[{0xFB49, u'S'}] = 0xFB2C;
    struct Case {
        const char16_t* keys;
        const char* text;
        size_t caret;
    };
    const Case cases[] = {
        {u"a!S", "<202B><05E9><05C1><202C>", 3},
        {u"a!N", "<202B><05E9><05C2><202C>", 3},
        {u"a!G!S", "<202B><05E9><05BC><05C1><202C>", 4},     // dagesh, then the shin dot on the pointed letter
        {u"a!x", "<202B><05E9><202C>", 2},                   // no accent key: the letter stays
        {u"aa<!St", "<202B><05E9><05C1><05D0><05E9><202C>", 4},  // within the answer; typing goes on after the point
    };
    TypingContext ctx;
    ctx.deadKey = u'!';
    for (size_t i = 0; i < std::size(cases); ++i) {
        AnswerBuffer b;
        Feed(b, cases[i].keys, ctx, kbd);
        EXPECT_EQ(Show(b.Text()), cases[i].text) << "row " << i;
        EXPECT_EQ(b.Caret(), cases[i].caret) << "row " << i;
    }
    // A point that would not fit the buffer is refused, and the answer stays as it was.
    ctx.baseLevel = 1;
    AnswerBuffer full;
    Feed(full, std::u16string(kMaxAnswerUnits, u'a'), ctx, kbd);
    ASSERT_EQ(full.Text().size(), kMaxAnswerUnits);
    full.DeadKey();
    EXPECT_EQ(full.TypeChar(u'S', ctx, kbd), TypeOutcome::Beep);
    EXPECT_EQ(full.Text(), std::u16string(kMaxAnswerUnits, u'\u05E9'));
    EXPECT_FALSE(full.PendingAccent());
}

// Each character keeps the flag byte of how it was typed wherever later edits move it.
TEST(AnswerBuffer, HangulComposesAndBackspaceTakesItApart) {
    struct Case {
        const char16_t* keys;
        const char* text;
        size_t caret;
    };
    const Case cases[] = {
        {u"gksrnrdj", "<D55C><AD6D><C5B4>", 3},                 // 한국어
        {u"gksrnrdj\b\b", "<D55C><AD6D>", 2},                   // 한국
        {u"gksrnrdj\b\b\b\b\b\b\b\b", "", 0},
        {u"rkTk", "<AC00><C2F8>", 2},                            // 가 싸: ㅆ typed as one key moves whole
        {u"rkTk\b\b", "<AC00>", 1},                            // ㅆ was one key: it goes whole
        {u"rkT^x$k", "x<AC00><C2F8>", 3},                        // the flag moves with its syllable
        {u"rkT^x\b$\b", "<AC00>", 1},
        {u"rkrk<<dj", "<C5B4><AC00><AC00>", 1},                 // 어 typed before 가가
        {u"rk<rk", "<AC00><AC00>", 1},                           // no syllable joins one after the caret
        {u"xrk", "x<AC00>", 2},
        {u"rk1k", "<AC00>1<1161>", 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        HangulKeyboard kbd;
        TypingContext ctx;
        AnswerBuffer b;
        Feed(b, cases[i].keys, ctx, kbd);
        EXPECT_EQ(Show(b.Text()), cases[i].text) << "row " << i;
        EXPECT_EQ(b.Caret(), cases[i].caret) << "row " << i;
    }
}

// The arrow keys move across the screen: through Hebrew the other way through the stored text.
TEST(AnswerBuffer, ArrowsMoveAcrossTheScreen) {
    TableKeyboard kbd = Hebrew();
    TypingContext ctx;
    AnswerBuffer b;
    Feed(b, u"xtct", ctx, kbd);  // x, then three Hebrew letters between their marks
    ASSERT_EQ(b.Text().size(), 6u);
    ASSERT_EQ(b.Caret(), 5u);   // after the last Hebrew letter: on screen at the Hebrew's left end
    b.MoveVisually(false);      // Right: back over that letter
    EXPECT_EQ(b.Caret(), 4u);
    b.MoveVisually(false);
    b.MoveVisually(false);      // before the first Hebrew letter: the Hebrew's right end
    EXPECT_EQ(b.Caret(), 2u);
    b.MoveVisually(false);      // the mark before it stands at the same place: no further
    EXPECT_EQ(b.Caret(), 1u);
    b.MoveVisually(true);       // Left: into the Hebrew again, past the mark
    EXPECT_EQ(b.Caret(), 3u);
    b.MoveVisually(true);
    b.MoveVisually(true);
    EXPECT_EQ(b.Caret(), 5u);
    b.MoveVisually(true);       // nothing further left: the caret stays inside the embedding
    EXPECT_EQ(b.Caret(), 5u);
    // Latin text moves as written.
    AnswerBuffer latin;
    Feed(latin, u"ab", ctx, kbd);
    latin.MoveVisually(true);
    EXPECT_EQ(latin.Caret(), 1u);
    latin.MoveVisually(false);
    latin.MoveVisually(false);
    EXPECT_EQ(latin.Caret(), 2u);
}

TEST(AnswerBuffer, DeleteTakesAMarkWithItsCharacter) {
    TableKeyboard kbd = Hebrew();
    TypingContext ctx;
    AnswerBuffer b;
    Feed(b, u"xt", ctx, kbd);
    ASSERT_EQ(Show(b.Text()), "x<202B><05D0><202C>");
    b.Home();
    b.MoveRight(false);
    EXPECT_TRUE(b.Delete());  // the mark, its letter and the embedding's end
    EXPECT_EQ(Show(b.Text()), "x");
    EXPECT_FALSE(b.Delete());
}

TEST(AnswerBuffer, MaximumLengthAndFullBuffer) {
    TableKeyboard kbd = Latin();
    kbd.expansions[u'#'] = u"xyz";  // a key that types three characters
    // The task's maximum: the sixth character beeps wherever the caret stands.
    {
        TypingContext ctx;
        ctx.maxLength = 5;
        AnswerBuffer b;
        Feed(b, u"abcde", ctx, kbd);
        b.Home();
        EXPECT_EQ(b.TypeChar(u'z', ctx, kbd), TypeOutcome::Beep);
        EXPECT_EQ(Show(b.Text()), "abcde");
        // Three characters from one key must fit as a whole.
        AnswerBuffer c;
        Feed(c, u"abc", ctx, kbd);
        EXPECT_EQ(c.TypeChar(u'#', ctx, kbd), TypeOutcome::Beep);
        EXPECT_EQ(Show(c.Text()), "abc");
    }
    // Without a maximum the buffer holds 99 units and no key passes it, whatever it adds.
    for (char16_t key : {u'a', u'#'}) {
        TypingContext ctx;
        AnswerBuffer b;
        for (int i = 0; i < 150; ++i) b.TypeChar(key, ctx, kbd);
        EXPECT_LE(b.Text().size(), kMaxAnswerUnits);
        EXPECT_GE(b.Text().size(), kMaxAnswerUnits - 2);
        EXPECT_EQ(b.TypeChar(key, ctx, kbd), TypeOutcome::Beep);
    }
    // Right-to-left letters each needing a mark near the limit: the marks count against the buffer too.
    {
        TableKeyboard heb = Hebrew();
        TypingContext ctx;
        AnswerBuffer b;
        for (int i = 0; i < 200; ++i) b.TypeChar(i % 2 ? u't' : u'x', ctx, heb);
        EXPECT_LE(b.Text().size(), kMaxAnswerUnits);
    }
}

// Whatever is typed, and in whichever order, the line shows it where a reader of its script expects it, and
// the text after the field keeps its place: the answer's embeddings are closed within it.
TEST(AnswerBuffer, TypedTextIsShownInReadingOrder) {
    TableKeyboard kbd;
    const std::pair<char16_t, char16_t> arabic[] = {
        {u's', 0x0633}, {u'l', 0x0644}, {u'a', 0x0627}, {u'm', 0x0645}, {u'h', 0x05E9}, {u'o', 0x05DC}};
    for (auto [key, ch] : arabic) kbd.keys[key] = ch;
    kbd.keys[u'X'] = u'x';
    struct Case {
        const char* what;
        std::u16string before, keys, after;
        std::u16string shown;  // the whole line from the left, without the marks
    };
    const Case cases[] = {
        {"a Latin letter between Arabic letters", u"", u"sXlam", u"",
         u"\u0645\u0627\u0644x\u0633"},
        {"the same after a Latin question", u"Q: ", u"sXlam", u"",
         u"Q: \u0645\u0627\u0644x\u0633"},
        {"a Hebrew word after an Arabic one", u"", u"slam ho", u"",
         u"\u05DC\u05E9 \u0645\u0627\u0644\u0633"},
        {"a fixed field in a Latin sentence", u"The ", u"sa", u" is here.",
         u"The \u0627\u0633 is here."},
        {"a Latin word typed after Arabic in a Latin sentence", u"A ", u"slam X", u" end",
         u"A x \u0645\u0627\u0644\u0633 end"},
    };
    for (const Case& c : cases) {
        TypingContext ctx;
        ctx.maxLength = 20;
        AnswerBuffer b;
        Feed(b, c.keys, ctx, kbd);
        const std::u16string line = c.before + std::u16string(b.Text()) + c.after;
        const ovr2l::LineOrder order = ovr2l::OrderLine(line);
        std::u16string shown;
        for (uint32_t i : order.visual) {
            if (!IsBidiMark(line[i])) shown += line[i];
        }
        EXPECT_EQ(Show(shown), Show(c.shown)) << c.what << ": " << Show(line);
    }
}

TEST(AnswerBuffer, RecallBringsBackTheLastAnswer) {
    AnswerBuffer b;
    EXPECT_FALSE(b.Recall(u""));
    EXPECT_TRUE(b.Text().empty());
    EXPECT_TRUE(b.Recall(u"the cat"));
    EXPECT_EQ(Show(b.Text()), "the cat");
    EXPECT_EQ(b.Caret(), 7u);
}

// Characters chosen for the pinyin before the caret take its place; the text after the caret follows them.
TEST(AnswerBuffer, ChosenCharactersReplaceWhatWasTyped) {
    TableKeyboard kbd = Latin();
    struct Case {
        const char16_t* keys;  // typed, then moves
        size_t k;
        const char16_t* chars;
        size_t maxLength;
        bool replaced;
        const char* text;
        size_t caret;
    };
    const Case cases[] = {
        {u"ni hao", 3, u"\u597D", 0, true, "ni <597D>", 4},
        {u"ni hao<<<<", 2, u"\u4F60", 0, true, "<4F60> hao", 1},      // the rest moves up
        {u"ab", 0, u"\u660E", 0, true, "ab<660E>", 3},                   // put in at the caret
        {u"ab", 3, u"\u660E", 0, false, "ab", 2},                         // more than there is before the caret
        {u"abc", 1, u"\u660E\u660E", 3, false, "abc", 3},                  // past the task's maximum
        {u"abc", 1, u"\u660E\u660E", 4, true, "ab<660E><660E>", 4},
    };
    for (const Case& c : cases) {
        AnswerBuffer b;
        TypingContext ctx;
        Feed(b, c.keys, ctx, kbd);
        EXPECT_EQ(b.ReplaceBeforeCaret(c.k, c.chars, c.maxLength), c.replaced) << Show(c.keys);
        EXPECT_EQ(Show(b.Text()), c.text) << Show(c.keys);
        EXPECT_EQ(b.Caret(), c.caret) << Show(c.keys);
    }
}

// What a Korean selection looks up before the caret: one composable character, or a run of at most four hanja
// or Hangul syllables that stops at anything else.
TEST(AnswerBuffer, KoreanTextBeforeTheCaret) {
    TableKeyboard kbd = Latin();
    struct Case {
        const char16_t* keys;
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {u"a\uD55C", 0, "<D55C>"},                                  // a syllable
        {u"\uD55C\u1100", 0, "<1100>"},                             // an initial consonant alone
        {u"\uD55Ca", 0, ""},
        {u"", 0, ""},
        {u"x\u97D3\u570B", 1, "<97D3><570B>"},                     // hanja after a letter
        {u"\u5927\u97D3\u6C11\u570B\u4EBA", 1, "<97D3><6C11><570B><4EBA>"},  // four at most
        {u"\u97D3\u570B\uD55C", 1, ""},                             // a syllable before the caret
        {u"\u97D3 \u570B<", 1, ""},                                 // the caret after the blank
        {u"\u97D3\u570B<", 1, "<97D3>"},                             // only what lies before the caret
        {u"\u5927\uD55C\uBBFC\uAD6D", 2, "<D55C><BBFC><AD6D>"},     // stops at the hanja
        {u"\uB300\uD55C\uBBFC\uAD6D\uC5B4", 2, "<D55C><BBFC><AD6D><C5B4>"},
        {u"\uD55C\u1100", 2, ""},                                   // an initial is no syllable
        {u"\uF000", 1, "<F000>"},                                   // the private hanja forms count
    };
    for (const Case& c : cases) {
        AnswerBuffer b;
        TypingContext ctx;
        Feed(b, c.keys, ctx, kbd);
        EXPECT_EQ(Show(b.KoreanBeforeCaret(c.mode)), c.text) << Show(c.keys) << " mode " << c.mode;
    }
}
