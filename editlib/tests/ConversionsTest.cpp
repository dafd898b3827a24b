// The conversion exports' dispatch over the generated tables.
#include "editor/conv/core/ConvTable.h"
#include "editlib/core/Conversions.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace editlib;

namespace {

// TableBox is a plain function pointer and cannot carry a capture, so the message is kept in a
// global. Each call overwrites the one before.
std::string g_box;
void RecordBox(const std::string& message) { g_box = message; }

struct FromCase {
    int16_t choice;
    std::u16string_view text;
    std::string_view bytes;  // without the terminator
};

}  // namespace

class Conversions : public testing::Test {
protected:
    void SetUp() override {
        conv::SetConversionsFolder(ovtest::EnvPath("OV_DATA_DIR") + "/conversions");
        g_box.clear();
    }
};

TEST_F(Conversions, FromUcs2ByChoice) {
    // Texts with a zero byte need an explicit length, or the view would stop there. In choice 30
    // the Chinese character has no byte and becomes a space. Choice 58 escapes back to single
    // bytes before the a. In UTF-7 the line end closes the +AOk run, and a literal plus is written
    // as +-.
    const FromCase cases[] = {
        {kUtf8, u"a\u00e9", "a\xc3\xa9"},
        {1004, u"A", std::string_view("\0A", 2)},
        {1002, u"A", std::string_view("A\0", 2)},
        {1999, u"A", std::string_view("A\0", 2)},
        {kUtf7, u"\u00e9\r\n+1", "+AOk\r\n+-1"},
        {30, u"caf\u00e9 \u20ac\u4e2d", "caf\xe9 \x80 "},
        {58, u"\u4e2da", "\x1b$AVP\x1b(Ba"},
        {62, u"\uff71\u4e9c", "\xb1\x88\x9f"},
        {kUtf8, u"", ""},
        {60, u"\u6c49a", std::string_view("\x22\x6f" "a\0", 4)},  // simplified written as traditional
        {99, u"\u0634\u0645\u0633 1", "^sms 1"},
        {100, u"\u1f04\u03bd\u0391\u03c2", "a)/n*as2"},
    };
    for (const FromCase& c : cases) {
        uint8_t out[64];
        // Filled with a nonzero byte, so the zero checked at out[n] must have been written by the
        // call.
        std::memset(out, 0xCC, sizeof out);
        // A string_view promises no terminator, which the function needs to find the end.
        const std::u16string text(c.text);
        const int n = ConvertFromUcs2(c.choice, text.c_str(), out, RecordBox);
        // Asserted rather than expected, because n is the length of the view built next.
        ASSERT_EQ(n, int(c.bytes.size())) << c.choice;
        EXPECT_EQ(std::string_view(reinterpret_cast<char*>(out), n), c.bytes) << c.choice;
        EXPECT_EQ(out[n], 0) << "terminator, choice " << c.choice;
    }
    EXPECT_TRUE(g_box.empty()) << g_box;
}

TEST_F(Conversions, RefusedChoicesAndMissingTables) {
    uint8_t out[16] = {0xCC};
    char16_t wide[16] = {0xCC};
    // The values sit at the edges: just below the first choice, and both ends of the gap 101..999.
    // They are refused before a table is looked for, so no box appears.
    for (int16_t choice : {int16_t(-1), int16_t(101), int16_t(999)}) {
        out[0] = 0xCC;
        wide[0] = 0xCC;
        EXPECT_EQ(ConvertFromUcs2(choice, u"A", out, RecordBox), 0) << choice;
        EXPECT_EQ(ConvertToUcs2(choice, "A", wide, RecordBox), 0) << choice;
        EXPECT_TRUE(g_box.empty());
    }
    // Choice 12 has no table here: both say so and return 0 with an empty output.
    out[0] = 0xCC;
    wide[0] = 0xCC;
    EXPECT_EQ(ConvertFromUcs2(12, u"A", out, RecordBox), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_NE(g_box.find("Cannot open conversion table"), std::string::npos);
    EXPECT_NE(g_box.find("OV2&PCM4.TAB"), std::string::npos);
    // A different choice is used here, so that the file name in g_box proves this call reported
    // its own failure and the message is not left from the call above.
    EXPECT_EQ(ConvertToUcs2(14, "a", wide, RecordBox), 0);
    EXPECT_EQ(wide[0], 0);
    EXPECT_NE(g_box.find("OV2&1040.TAB"), std::string::npos);
}

TEST_F(Conversions, ToUcs2ByChoice) {
    char16_t out[64];
    EXPECT_EQ(ConvertToUcs2(kUtf8, "a\xc3\xa9", out, RecordBox), 2);
    EXPECT_EQ(std::u16string(out), u"a\u00e9");

    // A surrogate pair becomes a placeholder; the caller's text stays as it was.
    char16_t pair[] = u"x\xd834\xdd1ey";
    // Four units go in and three come out, since the pair shrinks to one placeholder.
    EXPECT_EQ(ConvertToUcs2(1002, pair, out, RecordBox), 3);
    EXPECT_EQ(std::u16string(out), u"x\uea01y");
    EXPECT_EQ(std::u16string(pair), u"x\xd834\xdd1ey");
    char16_t swapped[] = {0x4100, 0x4200, 0};
    EXPECT_EQ(ConvertToUcs2(1004, swapped, out, RecordBox), 2);
    EXPECT_EQ(std::u16string(out), u"AB");
    EXPECT_EQ(swapped[0], 0x4100);

    // Windows 1256 Arabic is shaped, with the run's embedding marks.
    EXPECT_EQ(ConvertToUcs2(34, "\xc8\xed\xca ok", out, RecordBox), 8);
    // Six bytes become eight units: three joined letter forms, the space and ok, plus the two
    // embedding marks U+202B and U+202A.
    EXPECT_EQ(std::u16string(out), u"\u202b\ufe91\ufef4\ufe96 \u202aok");

    // Lines of a modal set each start in single-byte mode; their ends are kept.
    EXPECT_EQ(ConvertToUcs2(58, "\x1b$AVP\x1b(B\r\n\x1b$AVP", out, RecordBox), 4);
    EXPECT_EQ(std::u16string(out), u"\u4e2d\r\n\u4e2d");
    const char16_t traditional[] = u"\u6f22\u5b57";
    EXPECT_EQ(ConvertToUcs2(60, traditional, out, RecordBox), 2);
    EXPECT_EQ(std::u16string(out), u"\u6c49\u5b57");

    // The transliterations read the longest key of three, two or one letters.
    EXPECT_EQ(ConvertToUcs2(100, "a)/ns2", out, RecordBox), 3);
    // The six letters split as a)/ then n then s2, giving three units. Trying shorter keys first
    // would end the first key at a and lose the accents.
    EXPECT_EQ(std::u16string(out), u"\u1f04\u03bd\u03c2");
    EXPECT_EQ(ConvertToUcs2(99, "^sms", out, RecordBox), 4);
    EXPECT_EQ(std::u16string(out), u"\u202b\ufeb7\ufee4\ufeb2");
    EXPECT_EQ(ConvertToUcs2(kUtf8, "", out, RecordBox), 0);
    // For empty input a return of 0 is a success, so g_box stays empty as well.
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(g_box.empty()) << g_box;
}
