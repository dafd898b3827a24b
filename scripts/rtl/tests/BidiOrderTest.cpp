// Visual order of mixed lines: what a reader of Hebrew or Arabic expects to see, from the left.
#include "BidiOrder.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovr2l;

namespace {

// The line as shown from the left, right-to-left levels mirrored.
std::u16string Shown(const std::u16string& line, int paragraph = -1) {
    const LineOrder order = OrderLine(line, paragraph);
    std::u16string shown;
    for (uint32_t i : order.visual) shown += order.levels[i] % 2 ? Mirrored(line[i]) : line[i];
    return shown;
}

std::string Hex(const std::u16string& s) {
    std::string out;
    for (char16_t ch : s) {
        char b[8];
        std::snprintf(b, sizeof b, ch < 0x80 ? "%c" : "<%04X>", ch);
        out += b;
    }
    return out;
}

}  // namespace

TEST(BidiOrder, LinesAsReadersExpect) {
    // Hebrew: alef bet gimel dalet (אבגד), shin lamed vav mem (שלום); Arabic: beh alef beh (باب).
    struct Case {
        std::u16string line;
        int paragraph;         // of the line
        std::u16string shown;  // from the left
    };
    const Case cases[] = {
        {u"abc def", 0, u"abc def"},
        {u"\u05E9\u05DC\u05D5\u05DD", 1, u"\u05DD\u05D5\u05DC\u05E9"},
        {u"\u05D0\u05D1 \u05D2\u05D3", 1, u"\u05D3\u05D2 \u05D1\u05D0"},
        // Numbers keep their order inside right-to-left text, and go where the sentence puts them.
        {u"\u05D0 123 \u05D1", 1, u"\u05D1 123 \u05D0"},
        {u"\u05D0 12.5% \u05D1", 1, u"\u05D1 12.5% \u05D0"},
        {u"\u05D0 1-2", 1, u"1-2 \u05D0"},
        // European digits after Arabic letters are Arabic numbers; so are Arabic-Indic digits.
        {u"\u0628 12", 1, u"12 \u0628"},
        {u"\u0628 \u0661\u0662", 1, u"\u0661\u0662 \u0628"},
        // Latin words in a Hebrew sentence read left to right in their place; the blank between two Hebrew
        // words around them stays with the Hebrew.
        {u"\u05D0 abc def \u05D1", 1, u"\u05D1 abc def \u05D0"},
        {u"abc \u05D0\u05D1 def", 0, u"abc \u05D1\u05D0 def"},
        // A number after Hebrew belongs to the Hebrew: it goes to the Hebrew's left.
        {u"abc \u05D0\u05D1 12 def", 0, u"abc 12 \u05D1\u05D0 def"},
        {u"abc \u05D0 12 \u05D1 def", 0, u"abc \u05D1 12 \u05D0 def"},
        // Brackets are mirrored at right-to-left levels: the opening one still opens in reading order.
        {u"\u05D0 (\u05D1) \u05D2", 1, u"\u05D2 (\u05D1) \u05D0"},
        {u"\u05D0 (abc) \u05D2", 1, u"\u05D2 (abc) \u05D0"},
        {u"abc (\u05D0\u05D1) def", 0, u"abc (\u05D1\u05D0) def"},
        {u"(\u05D0 [1]) abc", -1, u"abc ([1] \u05D0)"},
        // Trailing blanks stay at the paragraph's end; a mark follows its letter in logical order, so it comes
        // first in a right-to-left run (the window draws it over the letter).
        {u"\u05D0\u05D1  ", 1, u"  \u05D1\u05D0"},
        {u"\u0628\u064E\u0627", 1, u"\u0627\u064E\u0628"},
        // The paragraph follows its first strong character, numbers and neutrals passed over.
        {u"123 \u05D0", -1, u"\u05D0 123"},
        {u"!? abc \u05D0", -1, u"!? abc \u05D0"},
        {u"...", -1, u"..."},
        // Explicit embeddings and overrides go through the level step.
        {u"abc\u202B\u05D0 def\u202C", 0, u"abcdef \u05D0\u202B\u202C"},
        {u"\u202Eabc\u202C", 1, u"\u202Ccba\u202E"},
        {u"\u202D\u05D0\u05D1\u202C", -1, u"\u202D\u05D0\u05D1\u202C"},
    };
    for (const Case& c : cases) {
        const LineOrder order = OrderLine(c.line, -1);
        if (c.paragraph >= 0) EXPECT_EQ(order.paragraphLevel, c.paragraph) << Hex(c.line);
        EXPECT_EQ(Hex(Shown(c.line)), Hex(c.shown)) << Hex(c.line);
    }
}

TEST(BidiOrder, GivenParagraphLevelAndLimits) {
    EXPECT_EQ(Hex(Shown(u"abc", 1)), "abc");
    EXPECT_EQ(Hex(Shown(u"abc \u05D0", 1)), Hex(u"\u05D0 abc"));
    EXPECT_EQ(Hex(Shown(u"", 1)), "");
    // More direction changes than the levels allow: every character is still shown once.
    std::u16string deep;
    for (int k = 0; k < 40; ++k) deep += k % 2 ? u"\u202Ax" : u"\u202B\u05D0";
    const LineOrder order = OrderLine(deep);
    std::vector<bool> seen(deep.size());
    for (uint32_t i : order.visual) {
        ASSERT_LT(i, deep.size());
        EXPECT_FALSE(seen[i]);
        seen[i] = true;
    }
    for (uint8_t l : order.levels) EXPECT_LE(l, 16);
}

TEST(BidiOrder, ClassesAndMirrors) {
    EXPECT_EQ(ClassOf(u'5'), BidiClass::EN);
    EXPECT_EQ(ClassOf(0x0665), BidiClass::AN);
    EXPECT_EQ(ClassOf(0x06F5), BidiClass::EN);
    EXPECT_EQ(ClassOf(0x05D0), BidiClass::R);
    EXPECT_EQ(ClassOf(0xFB20), BidiClass::R);
    EXPECT_EQ(ClassOf(0x0627), BidiClass::AL);
    EXPECT_EQ(ClassOf(0xFE8D), BidiClass::AL);
    EXPECT_EQ(ClassOf(0x064E), BidiClass::NSM);
    EXPECT_EQ(ClassOf(0x05B8), BidiClass::NSM);
    EXPECT_EQ(ClassOf(u'\t'), BidiClass::S);
    EXPECT_EQ(ClassOf(0x202B), BidiClass::BN);
    EXPECT_EQ(ClassOf(u'('), BidiClass::ON);
    EXPECT_EQ(ClassOf(0x00E9), BidiClass::L);
    EXPECT_EQ(Mirrored(u'('), u')');
    EXPECT_EQ(Mirrored(u']'), u'[');
    EXPECT_EQ(Mirrored(0x00AB), 0x00BB);
    EXPECT_EQ(Mirrored(u'a'), u'a');
    EXPECT_TRUE(IsPlainLeftToRight(u"abc 123 (x)"));
    EXPECT_FALSE(IsPlainLeftToRight(u"a\u05D0"));
    EXPECT_FALSE(IsPlainLeftToRight(u"a\u202E"));
}

// Joining asks the positional step about each Arabic letter with the neighbours that count.
TEST(BidiOrder, JoinArabicAsksWithTheNeighboursThatCount) {
    std::vector<std::u16string> asked;
    auto form = [&](char16_t p, char16_t c, char16_t n) {
        asked.push_back(std::u16string{p ? p : u'0', c, n ? n : u'0'});
        return char16_t(c + 0x1000);
    };
    // beh fatha alef beh, blank, beh x: alef joins only to the right, so the beh after it has no previous.
    std::u16string text = u"\u0628\u064E\u0627\u0628 \u0628x";
    JoinArabic(text, form);
    const std::vector<std::u16string> expected = {
        u"0\u0628\u0627",        // the mark after the first beh is passed over
        u"\u0628\u0627\u0628",
        u"0\u06280",              // after alef, before a blank
        u"0\u06280",              // after a blank, before a Latin letter
    };
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(text, u"\u1628\u064E\u1627\u1628 \u1628x");
    // Lam-alef: one ligature, isolated after a blank, final after a letter that joins forward.
    std::u16string salaam = u"\u0644\u0627 \u0633\u0644\u0627\u0645";
    JoinArabic(salaam, [](char16_t, char16_t c, char16_t) { return c; });
    EXPECT_EQ(salaam, u"\uFEFB\u200B \u0633\uFEFC\u200B\u0645");
    std::u16string typed = u"\uFEB3\uFEE0\uFE8E\u0645";  // as the keyboard gives it
    JoinArabic(typed, [](char16_t, char16_t c, char16_t) { return c; });
    EXPECT_EQ(typed, u"\uFEB3\uFEFC\u200B\u0645");
    EXPECT_TRUE(HasArabicLetters(u"a\u0628"));
    EXPECT_FALSE(HasArabicLetters(u"a\u05D0\u0661"));
}
