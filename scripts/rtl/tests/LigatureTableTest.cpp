// The vowel-mark table: compiling its source, reading its file, and the placement codes.
#include "scripts/rtl/core/LigatureTable.h"

#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovr2l;

namespace {

// A source group for `letter`: single row r holds mark U+064B+r with code 0x10+r, except where `singles` says
// otherwise; double rows hold shadda + vowel.
std::string Group(const std::string& letter, const std::string& extraDoubleRow = "") {
    std::string s = letter + "   ; the letter\n";
    for (int r = 0; r < 9; ++r) {
        char row[40];
        std::snprintf(row, sizeof row, "{%04X} {%04X}\n", r == 8 ? 0x0670 : 0x064B + r, 0x10 + r);
        s += row;
    }
    int rows = 0;
    if (!extraDoubleRow.empty()) s += extraDoubleRow + "\n", ++rows;
    for (; rows < 14; ++rows) {
        char row[60];
        std::snprintf(row, sizeof row, "{0651} {%04X} {0020} {%04X}\n", 0x064B + rows % 8, 0x130 + rows);
        s += row;
    }
    return s;
}

std::vector<uint16_t> Compiled(const std::string& source) {
    std::vector<uint16_t> values;
    std::string error;
    EXPECT_TRUE(CompileLigatureTable(source, &values, &error)) << error;
    return values;
}

LigatureTable TableOf(const std::string& source) {
    LigatureTable table;
    std::string error;
    EXPECT_TRUE(ReadLigatureTable(LigatureFile(Compiled(source)), &table, &error)) << error;
    return table;
}

}  // namespace

TEST(LigatureTable, CompilesGroupsAndReadsThemBack) {
    const std::string source = "\n\t \n" + Group("{0628}") + "\r\n" + Group("b   ; a plain character token");
    const std::vector<uint16_t> values = Compiled(source);
    ASSERT_EQ(values.size(), 2 * kGroupValues);
    EXPECT_EQ(values[0], 0x0628);
    EXPECT_EQ(values[1], 0x064B);
    EXPECT_EQ(values[2], 0x10);
    EXPECT_EQ(values[19], 0x0651);
    EXPECT_EQ(values[kGroupValues], u'b');

    const base::Bytes file = LigatureFile(values);
    ASSERT_EQ(file.size(), 4 + 2 * values.size());
    EXPECT_EQ(file[0] | file[1] << 8, 150);
    EXPECT_EQ(file[2] | file[3] << 8, 0);
    LigatureTable table;
    ASSERT_TRUE(ReadLigatureTable(file, &table, nullptr));
    EXPECT_EQ(table.values, values);
}

TEST(LigatureTable, SourceEnds) {
    const std::string one = Group("{0628}");
    // A '[' where a letter is due ends the table; the end of the text inside a group drops that group.
    EXPECT_EQ(Compiled(one + "[ the rest is not read\n" + "garbage").size(), kGroupValues);
    const std::string next = Group("{062A}");
    EXPECT_EQ(Compiled(one + next.substr(0, next.rfind("{0651}"))).size(), kGroupValues);
    EXPECT_EQ(Compiled("").size(), 0u);
    // A braced '[' is an ordinary letter.
    EXPECT_EQ(Compiled(Group("{005B}")).size(), kGroupValues);
}

TEST(LigatureTable, BadSourcesWriteNothing) {
    std::string fifthLineShort = Group("{0628}");
    fifthLineShort.replace(fifthLineShort.find("{064E} {0013}"), 13, "{064E}");
    std::string semicolonForToken = Group("{0628}");
    semicolonForToken.replace(semicolonForToken.find("{064E} {0013}"), 13, "{064E} ;13");
    std::string badHex = Group("{0628}");
    badHex.replace(badHex.find("{0013}"), 6, "{00G3}");
    std::string bracketInRow = Group("{0628}");
    bracketInRow.replace(bracketInRow.find("{064E} {0013}"), 13, "{064E} [");
    std::string tooMany;
    for (int g = 0; g < 334; ++g) tooMany += Group("{0628}");
    const std::string sources[] = {fifthLineShort, semicolonForToken, badHex, bracketInRow, tooMany};
    for (const std::string& s : sources) {
        std::vector<uint16_t> values = {7};
        std::string error;
        EXPECT_FALSE(CompileLigatureTable(s, &values, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(values, std::vector<uint16_t>{7});
    }
    // 333 groups fit exactly.
    std::string most;
    for (int g = 0; g < 333; ++g) most += Group("{0628}");
    EXPECT_EQ(Compiled(most).size(), kMaxTableValues - kMaxTableValues % kGroupValues);
}

TEST(LigatureTable, FileChecks) {
    const base::Bytes good = LigatureFile(Compiled(Group("{0628}")));
    auto withHeader = [&](uint16_t n, uint16_t skip, size_t cut = 0) {
        base::Bytes b = good;
        b[0] = uint8_t(n), b[1] = uint8_t(n >> 8), b[2] = uint8_t(skip), b[3] = uint8_t(skip >> 8);
        b.resize(b.size() - cut);
        return b;
    };
    struct Case {
        base::Bytes bytes;
        bool ok;
        size_t values;
    };
    const Case cases[] = {
        {good, true, 75},
        {withHeader(75, 0, 1), false, 0},   // the file ends inside the values
        {withHeader(76, 0), false, 0},      // N beyond the file
        {withHeader(74, 0), false, 0},      // not whole groups
        {withHeader(75, 76), false, 0},     // skip past N
        {withHeader(75, 75), true, 0},      // everything skipped: an empty table
        {withHeader(0, 0), true, 0},
        {base::Bytes{1, 0, 0}, false, 0},   // a header cut short
        {base::Bytes{}, false, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        LigatureTable table;
        table.values = {1, 2, 3};
        std::string error;
        EXPECT_EQ(ReadLigatureTable(cases[i].bytes, &table, &error), cases[i].ok) << i;
        if (cases[i].ok) EXPECT_EQ(table.values.size(), cases[i].values) << i;
        else EXPECT_FALSE(error.empty()) << i;
    }
    // A skip moves the first group: the values before it are never read as one.
    base::Bytes skipped = {80, 0, 5, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0};
    skipped.insert(skipped.end(), good.begin() + 4, good.end());
    LigatureTable table;
    ASSERT_TRUE(ReadLigatureTable(skipped, &table, nullptr));
    EXPECT_EQ(table.values[0], 0x0628);
}

TEST(LigatureTable, PlacementCodes) {
    const LigatureTable table = TableOf(Group("{0628}") + Group("{062A}", "{064E} {0650} {0201} {0202}"));
    struct Case {
        std::u16string text;
        std::vector<uint16_t> out;
    };
    const Case cases[] = {
        {u"\u0628\u064E", {0, 0x13}},                                    // fatha: single row 3
        {u"\u0628\u0670x", {0, 0x18, 0}},                                // the ninth single row
        {u"\u064E\u0628\u064F", {0, 0, 0x14}},                           // a leading mark is never looked up
        {u"\u0628\u0651\u064E", {0, 0x20, 0x133}},                       // double row: shadda, fatha
        {u"\u0628\u0651\u064E\u064F", {0, 0x20, 0x133, 0}},              // a third mark gets 0
        {u"\u062A\u064E\u0650", {0, 0x201, 0x202}},                      // first matching double row of its group
        {u"\u0628\u064E\u0650", {0, 0, 0}},                              // no such double row
        {u"\u062C\u064E", {0, 0}},                                       // a letter not in the table
        {u"x\u0628\u064Ey\u062A\u064F", {0, 0, 0x13, 0, 0, 0x14}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> out(c.text.size() + 1, 0xEEEE);
        EXPECT_EQ(ToArabic(&table, c.text.data(), c.text.size(), out.data()), 1);
        EXPECT_EQ(out.back(), 0xEEEE) << "nothing past count";
        out.pop_back();
        EXPECT_EQ(out, c.out);
    }
    // Mark only the single-mark rows serve one mark: a mark that only a double row holds gets 0.
    const LigatureTable doublesOnly = TableOf(Group("{0628}").replace(Group("{0628}").find("{064E} {0013}"), 13,
                                                                      "{0000} {0013}"));
    uint16_t out[2] = {9, 9};
    EXPECT_EQ(ToArabic(&doublesOnly, u"\u0628\u064E", 2, out), 1);
    EXPECT_EQ(out[1], 0);

    // Nothing done, nothing written.
    uint16_t untouched[3] = {5, 5, 5};
    EXPECT_EQ(ToArabic(&table, u"\u0628", 1, untouched), 0);
    EXPECT_EQ(ToArabic(&table, u"\0\u064E", 2, untouched), 0);
    EXPECT_EQ(ToArabic(nullptr, u"\u0628\u064E", 2, untouched), 0);
    EXPECT_EQ(ToArabic(&table, nullptr, 2, untouched), 0);
    EXPECT_EQ(ToArabic(&table, u"\u0628\u064E", 2, nullptr), 0);
    EXPECT_EQ(untouched[0] + untouched[1] + untouched[2], 15);
}

// The table the data folder gets: it compiles, and it places marks below for kasra and above for fatha.
TEST(LigatureTable, TheSuitesSourceCompiles) {
    base::Bytes source;
    ASSERT_TRUE(base::ReadFileBytes(ovtest::EnvPath("OV_SOURCE_DIR") + "/data/ovr2l.inf", 1 << 20, &source));
    std::vector<uint16_t> values;
    std::string error;
    ASSERT_TRUE(CompileLigatureTable(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                     &values, &error))
        << error;
    ASSERT_GE(values.size() / kGroupValues, 28u);
    LigatureTable table{values};
    uint16_t out[5] = {};
    // jeem kasra, lam fatha, jeem shadda fatha
    ASSERT_EQ(ToArabic(&table, u"\u062C\u0650\u0644\u064E\u062C", 5, out), 1);
    EXPECT_NE(out[1] >> 8, 0) << "kasra below";
    EXPECT_EQ(out[3] >> 8, 0) << "fatha above";
    EXPECT_GT(out[3] & 0xFF, 0) << "raised over the tall lam";
    uint16_t stacked[3] = {};
    ASSERT_EQ(ToArabic(&table, u"\u062C\u0651\u064E", 3, stacked), 1);
    EXPECT_GT(stacked[2] & 0xFF, stacked[1] & 0xFF) << "a vowel over the shadda";
}
