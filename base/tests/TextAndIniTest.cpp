/*
 * Checks the text helpers and the INI value functions on small literal inputs with the exact
 * results expected. The tests share no state, so each can run alone and in any order. Where a test
 * loops over a table of cases, it streams the input text into the failure message, since the line
 * number alone would not tell which row failed.
 */
#include "base/core/IniValue.h"
#include "base/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TextHelpersTest, TrimAndCase) {
    EXPECT_EQ(base::Trim(" \t a b \t"), "a b");
    EXPECT_EQ(base::Trim(" \t "), "");
    // The default set holds blank and tab but not CR or LF, so this text stays whole until
    // kWhiteSpace is passed.
    EXPECT_EQ(base::Trim("\r a\r\n"), "\r a\r\n");
    EXPECT_EQ(base::Trim("\r a\r\n", base::kWhiteSpace), "a");
    EXPECT_EQ(base::Trim(u"\t x y ", base::kBlanks16), u"x y");
    EXPECT_EQ(base::Trim(u"\v\fz\n", base::kWhiteSpace16), u"z");

    EXPECT_TRUE(base::EqualNoCase("Small", "SMALL"));
    EXPECT_FALSE(base::EqualNoCase("SMALL", "SMALLER"));
    EXPECT_FALSE(base::EqualNoCase("[", "{"));          // only letters fold
    EXPECT_FALSE(base::EqualNoCase("\xC9", "\xE9"));    // and only ASCII ones
    EXPECT_EQ(base::LowerAscii(std::string("A.OVL\xC9")), "a.ovl\xC9");
}

// Every byte value survives widening and narrowing; characters above 255 keep their low byte.
TEST(TextHelpersTest, WidenAndNarrowAreBytewise) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(char(c));
    const std::u16string wide = base::Widen(all);
    ASSERT_EQ(wide.size(), 256u);
    // Byte 0xE9 must widen to U+00E9; a sign-extended char would give 0xFFE9 instead.
    EXPECT_EQ(wide[0xE9], u'\u00E9');
    EXPECT_EQ(base::Narrow(wide), all);
    EXPECT_EQ(base::Narrow(u"\u0141x"), "\x41x");
}

TEST(IniValueTest, ParseInt) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"42", true, 42},   {" \t-7 ", true, -7}, {"+5", true, 5},      {"", false, 0},
        {"  ", false, 0},   {"12x", false, 0},    {"1 2", false, 0},    {"0x10", false, 0},
        {"99999999999999999999999", false, 0},    {"0000000000000000000000000000001", false, 0},
    };
    for (const Case& c : cases) {
        // The preset 1234 shows that a refused text leaves the output variable untouched.
        long v = 1234;
        EXPECT_EQ(base::ParseInt(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 1234) << c.text;
    }
}

TEST(IniValueTest, HeadAndWords) {
    constexpr std::string_view kDefaults = "Arial SMALL 0 BLACK WHITE";
    struct Case {
        const char* value;
        const char* head;
        const char* words;  // joined by blanks
    } cases[] = {
        {"Courier LARGE 1 RED BLUE", "Courier", "LARGE 1 RED BLUE"},
        {"  Times New\t Roman  HUGE 3 RED BLUE ", "Times New\t Roman", "HUGE 3 RED BLUE"},
        {"Courier LARGE", "Courier", "LARGE 0 BLACK WHITE"},
        {"", "Arial", "SMALL 0 BLACK WHITE"},
        {"a b c d e f g h", "a b c d", "e f g h"},
    };
    for (const Case& c : cases) {
        // The last four words fill the slots, always leaving at least one word for the head.
        // Missing slots are taken from the same places in the defaults: "Courier LARGE" fills only
        // the first, so 0 BLACK WHITE follow.
        const base::HeadAndWords v = base::SplitHeadAndWords(c.value, 4, kDefaults);
        EXPECT_EQ(v.head, c.head) << c.value;
        EXPECT_EQ(base::JoinFields(v.words), c.words) << c.value;
    }
    // Defaults that are short themselves leave the missing words empty.
    const base::HeadAndWords shortDefaults = base::SplitHeadAndWords("x", 2, "y z");
    EXPECT_EQ(shortDefaults.head, "x");
    ASSERT_EQ(shortDefaults.words.size(), 2u);
    EXPECT_EQ(shortDefaults.words[0], "z");
    EXPECT_EQ(shortDefaults.words[1], "");
}

TEST(IniValueTest, FixedFieldsAreCutAndTerminated) {
    char field[6];
    // Six bytes hold five characters and the terminator, so the text is cut to "Times".
    base::SetField(field, "Times New Roman");
    EXPECT_EQ(base::FieldText(field), "Times");
    base::SetField(field, "ab");
    EXPECT_EQ(field[5], '\0');
    EXPECT_EQ(base::FieldText(field), "ab");
    // Without a terminator, the array's own size must end the text.
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(base::FieldText(unterminated), "xyz");
}

}  // namespace
