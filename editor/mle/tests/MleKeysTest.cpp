// Key commands and typing over a fixed-width measurer, with scripted stand-ins for the keyboard and script
// libraries.
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/tests/MleTestSupport.h"
#include "editor/mle/core/MleTyping.h"
#include "editor/mle/core/MleUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mle;
using mletest::Engine;
using mletest::Show;

namespace {

constexpr char16_t kRle = 0x202B, kLre = 0x202A;
constexpr char16_t kAlef = 0x05D0, kBet = 0x05D1;  // Hebrew letters

struct Caret {
    int32_t col, line;
    bool operator==(const Caret& o) const { return col == o.col && line == o.line; }
};
std::ostream& operator<<(std::ostream& os, const Caret& c) { return os << "(" << c.col << "," << c.line << ")"; }

Caret CaretOf(const Engine& t) { return {t.e.d.caretCol, t.e.d.caretLine}; }

// Scripted answers of the libraries: a Korean, Chinese or dictionary language by switch, and what each
// selection returns.
struct StandIn : MleScripts {
    int korean = 0, chinese = 0, dictionary = 0;
    uint16_t searchMode = 0;
    std::vector<std::u16string> asked;  // texts given to the selections
    std::u16string choice;              // what a selection chooses; empty: nothing
    int focusBack = 0;
    char16_t deadAccentBase = 0;        // ToAccent: this base with any accent key gives accented
    char16_t accented = 0;

    int IsLangKorean() override { return korean; }
    int IsLangChinese() override { return chinese; }
    int IsLangLanguageX() override { return dictionary; }
    uint16_t SearchMode() override { return searchMode; }
    void SetSearchMode(uint16_t m) override { searchMode = m; }
    void GiveFocusBack() override { ++focusBack; }
    char16_t ToAccent(char16_t ch, int8_t) override { return ch == deadAccentBase ? accented : ch; }
    bool IsHangul(char16_t ch) override { return ch >= 0xAC00 && ch <= 0xD7A3; }
    bool IsLeadConsonant(char16_t ch) override { return ch >= 0x1100 && ch <= 0x1112; }
    bool IsHanja(char16_t ch) override { return ch >= 0x4E00 && ch <= 0x9FFF; }
    // ㄱ (U+1100) then ㅏ (typed 'k') gives 가 with state 2; anything else is plain.
    bool ToHangul(const std::u16string& before, char16_t ch, uint8_t flags[2], MleTypedInput* out) override {
        if (ch == u'r') {
            out->replace = 0, out->count = 1, out->chars[0] = 0x1100;
            flags[before.empty() ? 0 : 1] = 1;
            return true;
        }
        if (ch == u'k' && before == u"\u1100") {
            out->replace = 1, out->count = 1, out->chars[0] = 0xAC00;
            flags[0] = 2;
            return true;
        }
        return false;
    }
    bool DecomposeHangul(char16_t c, uint8_t* flags, MleTypedInput* out) override {
        if (c == 0xAC00 && *flags == 2) {
            out->count = 1, out->chars[0] = 0x1100;
            *flags = 1;
        } else {
            out->count = 0;
        }
        return true;
    }
    int KoreanSelect(const std::u16string& text, uint32_t, MleChoice* out, bool*) override {
        asked.push_back(text);
        if (choice.empty()) return 0;
        out->text = choice;
        return 1;
    }
    int LanguageXSelect(const std::u16string& text, uint32_t, MleChoice* out, bool*) override {
        asked.push_back(text);
        if (choice.empty()) return 0;
        out->text = choice;
        return 1;
    }
    int ChineseSelect(uint8_t record[68], const std::u16string& pinyin, uint16_t) override {
        asked.push_back(pinyin);
        if (choice.empty()) return 0;
        record[0] = uint8_t(choice.size());
        for (size_t i = 0; i < choice.size(); ++i) {  // high byte first, as the library gives them
            record[2 + 2 * i] = uint8_t(choice[i] >> 8);
            record[3 + 2 * i] = uint8_t(choice[i] & 0xFF);
        }
        return 1;
    }
};

struct RtlLanguage : MleLanguage {
    bool IsRightLeft() override { return true; }
};

struct Typist : Engine {
    StandIn s;
    MleInputState st;
    int Type(char16_t ch, int mode = kTyped, uint32_t flags = 0) { return Mle_TypeChar(&e, &st, &s, ch, mode, flags); }
    void TypeAll(const std::u16string& text) {
        for (char16_t c : text) Type(c);
    }
};

}  // namespace

TEST(MleKeys, ArrowsAtTheEndsAndAcrossLines) {
    Engine t;
    t.Load(u"ab\r\ncd");
    t.SetCaret(0, 0);
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkLeft), 0);
    EXPECT_EQ(t.view.beeps, 1);
    EXPECT_EQ(CaretOf(t), (Caret{0, 0}));
    t.SetCaret(1, 0);
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkUp), 0);  // Up on line 0 is Home
    EXPECT_EQ(CaretOf(t), (Caret{0, 0}));
    t.SetCaret(2, 0);
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkRight), 1);
    EXPECT_EQ(CaretOf(t), (Caret{0, 1}));
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkLeft), 1);
    EXPECT_EQ(CaretOf(t), (Caret{2, 0}));
    t.SetCaret(2, 1);
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkRight), 0);
    EXPECT_EQ(t.view.beeps, 2);
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkDown), 1);  // nothing below
    EXPECT_EQ(CaretOf(t), (Caret{2, 1}));
    Mle_ExtKeyProc(&t.e, kVkUp);
    EXPECT_EQ(CaretOf(t), (Caret{2, 0}));
    Mle_ExtKeyProc(&t.e, kVkHome);
    EXPECT_EQ(CaretOf(t), (Caret{0, 0}));
    Mle_ExtKeyProc(&t.e, kVkEnd);
    EXPECT_EQ(CaretOf(t), (Caret{2, 0}));
}

TEST(MleKeys, ArrowsAreVisualInRightToLeftLines) {
    Engine t;
    RtlLanguage rtl;
    t.e.language = &rtl;
    // line 0 right to left, line 1 left to right, line 2 right to left
    t.Load(std::u16string{kAlef, kBet, u'\r'} + u"xy\r" + std::u16string{kBet, kAlef});
    ASSERT_EQ(t.e.d.lineTable[0].direction, kDirRtl);
    ASSERT_EQ(t.e.d.lineTable[1].direction, kDirLtr);
    t.SetCaret(0, 0);
    Mle_ExtKeyProc(&t.e, kVkLeft);  // Left goes on in logical order
    EXPECT_EQ(CaretOf(t), (Caret{1, 0}));
    Mle_ExtKeyProc(&t.e, kVkRight);
    EXPECT_EQ(CaretOf(t), (Caret{0, 0}));
    EXPECT_EQ(Mle_ExtKeyProc(&t.e, kVkRight), 0);  // line 0, column 0: the right end
    t.SetCaret(2, 0);
    Mle_ExtKeyProc(&t.e, kVkLeft);  // past the left end: the next line, a left-to-right one, at its end
    EXPECT_EQ(CaretOf(t), (Caret{2, 1}));
    Mle_ExtKeyProc(&t.e, kVkRight);  // past the end of a left-to-right line into a right-to-left one: its end
    EXPECT_EQ(CaretOf(t), (Caret{2, 2}));
}

TEST(MleKeys, WordMoves) {
    struct Case {
        const char16_t* text;
        Caret from;
        bool right;
        Caret to;
    };
    const Case cases[] = {
        {u"one two\r\nthree four", {1, 0}, true, {4, 0}},
        {u"one two\r\nthree four", {5, 0}, true, {6, 1}},   // the last word goes on over the next line's first
        {u"one two\r\nthree four", {9, 1}, true, {9, 1}},   // no word after: stays
        {u"one two\r\nthree four", {8, 1}, false, {6, 1}},
        {u"one two\r\nthree four", {2, 1}, false, {4, 0}},  // line ends are no separators
        {u"one two", {2, 0}, false, {2, 0}},                // inside the first word: stays
        {u"a,b\u3001c", {0, 0}, true, {2, 0}},
        {u"a,b\u3001c", {3, 0}, true, {4, 0}},
    };
    for (const Case& c : cases) {
        Engine t;
        t.Load(c.text);
        t.SetCaret(c.from.col, c.from.line);
        c.right ? Mle_vkCntlRight(&t.e) : Mle_vkCntlLeft(&t.e);
        EXPECT_EQ(CaretOf(t), c.to) << Show(c.text) << " from " << c.from << (c.right ? " right" : " left");
    }
    Engine t;
    t.Load(u"ab\r\ncd\r\nef");
    t.SetCaret(1, 1);
    Mle_vkCntlEnd(&t.e);
    EXPECT_EQ(CaretOf(t), (Caret{2, 2}));
    Mle_vkCntlHome(&t.e);
    EXPECT_EQ(CaretOf(t), (Caret{0, 0}));
}

TEST(MleKeys, BackspaceAndDeleteJoinLines) {
    Engine t;
    t.Load(u"ab\r\ncd");
    t.SetCaret(0, 1);
    EXPECT_EQ(Mle_vkBack(&t.e, nullptr), 1);
    EXPECT_EQ(t.Text(), u"abcd");
    EXPECT_EQ(CaretOf(t), (Caret{2, 0}));
    EXPECT_EQ(Mle_vkBack(&t.e, nullptr), 1);
    EXPECT_EQ(t.Text(), u"acd");
    t.SetCaret(0, 0);
    EXPECT_EQ(Mle_vkBack(&t.e, nullptr), 0);
    t.Load(u"ab\r\ncd");
    t.SetCaret(2, 0);
    EXPECT_EQ(Mle_vkDelete(&t.e, 0), 0);  // a join
    EXPECT_EQ(t.Text(), u"abcd");
    EXPECT_EQ(Mle_vkDelete(&t.e, 0), 1);
    EXPECT_EQ(t.Text(), u"abd");
    t.SetCaret(3, 0);
    EXPECT_EQ(Mle_vkDelete(&t.e, 0), 0);  // at the end of the text
    EXPECT_EQ(t.Text(), u"abd");
    t.e.d.readOnly = 1;
    t.SetCaret(1, 0);
    EXPECT_EQ(Mle_vkBack(&t.e, nullptr), 0);
    EXPECT_EQ(t.Text(), u"abd");
}

TEST(MleTyping, HangulComposesWithStateBytesAndBackspaceTakesOneJamo) {
    Typist t;
    t.s.korean = 1;
    t.Type(u'r');
    t.Type(u'k');
    ASSERT_EQ(t.Text(), u"\uAC00");
    EXPECT_EQ(t.e.d.lineTable[0].cells[0].state, 2);
    EXPECT_TRUE(t.e.d.lineTable[0].flags & kLineKorean);
    EXPECT_EQ(Mle_vkBack(&t.e, &t.s), 1);
    EXPECT_EQ(t.Text(), u"\u1100");
    EXPECT_EQ(t.e.d.lineTable[0].cells[0].state, 1);
    EXPECT_EQ(Mle_vkBack(&t.e, &t.s), 1);
    EXPECT_EQ(t.Text(), u"");
}

TEST(MleTyping, ConversionsOnlyByConversionKeys) {
    {
        // A typed blank in Korean is a blank; the Hanja key asks about the Hangul before the caret.
        Typist t;
        t.s.korean = 1;
        t.Load(u"\uAC00");
        t.SetCaret(1, 0);
        t.Type(u' ', kTyped);
        EXPECT_EQ(t.Text(), u"\uAC00 ");
        EXPECT_TRUE(t.s.asked.empty());
        t.s.choice = u"\u4E00";
        t.Load(u"\uAC00");
        t.SetCaret(1, 0);
        t.Type(u' ', kConvHangul);
        EXPECT_EQ(t.s.asked, std::vector<std::u16string>{u"\uAC00"});
        EXPECT_EQ(t.Text(), u"\u4E00");
        EXPECT_GE(t.s.focusBack, 1);
    }
    {
        // Nothing chosen: the text stays, no blank, the focus comes back.
        Typist t;
        t.s.korean = 1;
        t.Load(u"\uAC00");
        t.SetCaret(1, 0);
        t.Type(u' ', kConvHangul);
        EXPECT_EQ(t.Text(), u"\uAC00");
        EXPECT_EQ(t.s.focusBack, 1);
    }
    {
        // Dictionary language: the choice replaces the characters typed since the last replacement.
        Typist t;
        t.s.dictionary = 1;
        Mle_DictionaryCounter() = 0;
        t.TypeAll(u"chat");
        EXPECT_EQ(Mle_DictionaryCounter(), 4);
        t.Type(u' ', kTyped);  // typed: a blank like any other
        EXPECT_EQ(t.Text(), u"chat ");
        t.Load(u"chat");
        t.SetCaret(4, 0);
        Mle_DictionaryCounter() = 4;
        t.s.choice = u"cat";
        t.Type(u' ', kConvDictionary);
        EXPECT_EQ(t.Text(), u"cat");
        EXPECT_EQ(Mle_DictionaryCounter(), 0);
    }
}

TEST(MleTyping, PinyinBlankConvertsWithCharactersPutRight) {
    Typist t;
    t.s.chinese = 1;
    t.s.choice = u"\u4F60\u597D";
    t.TypeAll(u"nihao");
    t.Type(u' ');
    EXPECT_EQ(t.s.asked, std::vector<std::u16string>{u"nihao"});
    EXPECT_EQ(t.Text(), u"\u4F60\u597D");  // no blank
    EXPECT_EQ(t.st.lastPinyin, u"nihao");
    // With search-mode bit 0x10 the blank is a blank.
    t.s.searchMode = 0x10;
    t.Type(u' ');
    EXPECT_EQ(t.Text(), u"\u4F60\u597D ");
}

TEST(MleTyping, TypingDirectionRule) {
    struct Case {
        std::u16string typed;
        std::u16string text;
    };
    const Case cases[] = {
        {u"ab", u"ab"},
        {std::u16string{u'a', kAlef}, std::u16string{u'a', kRle, kAlef}},            // RLE before a Hebrew letter
        {std::u16string{kAlef, kBet}, std::u16string{kRle, kAlef, kBet}},             // one control for the run
        {std::u16string{kAlef, u'x'}, std::u16string{kRle, kAlef, kLre, u'x'}},       // LRE inside the run
        {std::u16string{kAlef, u' ', kBet}, std::u16string{kRle, kAlef, u' ', kBet}}, // a blank needs none
    };
    for (const Case& c : cases) {
        Typist t;
        t.TypeAll(c.typed);
        EXPECT_EQ(Show(t.Text()), Show(c.text)) << Show(c.typed);
    }
}

TEST(MleTyping, LimitDeadKeyReadOnlyAndDroppedKeys) {
    {
        Typist t;
        t.st.maxChars = 10;
        t.TypeAll(u"abcde\rfghijk");  // CR is the caller's; 11 letters offered
        EXPECT_EQ(t.Text(), u"abcdefghij");
        t.SetCaret(0, 0);
        EXPECT_EQ(t.Type(u'z'), 0);  // wherever the caret stands
    }
    {
        Typist t;
        t.s.deadAccentBase = u'e', t.s.accented = 0xE9;
        t.TypeAll(u"ce");
        ASSERT_TRUE(Mle_CanMarkDeadKey(&t.e));
        t.st.deadKey = true;
        t.Type(u'\'');
        EXPECT_EQ(t.Text(), u"c\u00E9");
        EXPECT_FALSE(t.st.deadKey);
        t.SetCaret(0, 0);
        EXPECT_FALSE(Mle_CanMarkDeadKey(&t.e));
    }
    {
        struct Dropping : StandIn {
            char16_t MapChar(char16_t ch) override { return ch == u'q' ? 0xFFFF : ch; }
        };
        Engine t;
        Dropping s;
        MleInputState st;
        for (char16_t c : std::u16string(u"aqb")) Mle_TypeChar(&t.e, &st, &s, c, kTyped, 0);
        EXPECT_EQ(t.Text(), u"ab");
        EXPECT_EQ(Mle_TypeChar(&t.e, &st, &s, 0x7, kTyped, 0), 0);  // a control character without Ctrl
        t.e.d.readOnly = 1;
        EXPECT_EQ(Mle_TypeChar(&t.e, &st, &s, u'c', kTyped, 0), 0);
        EXPECT_EQ(t.Text(), u"ab");
    }
}

TEST(MleTyping, ParseHexValue) {
    struct Case {
        const char* digits;
        uint32_t value;
    };
    const Case cases[] = {
        {"00e9", 0xE9}, {"00E9", 0xE9}, {"FFFF", 0xFFFF}, {"0041", 0x41},
        {"0g41", 0x41},  // a character that is no digit is skipped without a shift
        {"zzzz", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHexValue(c.digits), c.value) << c.digits;
}
