// The print settings' file form: defaults without a file, the written text, a round trip, values the dialog
// would refuse brought into its ranges, and values that are not numbers leaving a setting as it was.
#include "printer/core/PrintSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using printer::PrintSettings;

// Keeps the settings in memory, so a test can seed keys directly or inspect exactly what was
// written. It does no parsing or range checking, so any clamping or number format a test sees
// comes from the functions under test.
struct MapStore : printer::SettingsStore {
    // The transparent comparator lets Read look up a string_view without first building a
    // std::string.
    std::map<std::string, std::string, std::less<>> keys;
    std::optional<std::string> Read(std::string_view key) override {
        const auto it = keys.find(key);
        // A missing key gives nullopt, which stays distinct from a key present with empty text,
        // such as the empty Kerning used further down.
        if (it == keys.end()) return std::nullopt;
        return it->second;
    }
    void Write(std::string_view key, std::string_view value) override { keys[std::string(key)] = value; }
};

TEST(PrintSettings, DefaultsWithoutAFileAndTheWrittenText) {
    MapStore store;
    PrintSettings s;
    printer::ReadPrintSettings(store, s);
    EXPECT_EQ(s.leftMargin, 0.75);
    EXPECT_EQ(s.bottomMargin, 0.75);
    EXPECT_EQ(s.lineSpacing, 0.0f);
    EXPECT_EQ(s.header, 1);
    EXPECT_EQ(s.fontSize, "SMALL");
    EXPECT_EQ(s.bitmapPrinting, 0);

    printer::WritePrintSettings(store, s);
    // The whole map is compared, so an extra key, a missing one or a different count of decimals
    // fails; a new setting needs its entry here.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"LeftMargin", "0.750"}, {"RightMargin", "0.750"}, {"TopMargin", "0.750"}, {"BottomMargin", "0.750"},
        {"LineSpacing", "0.000"}, {"Kerning", "0.000"}, {"Header", "1"}, {"FontSize", "SMALL"},
        {"BitmapPrinting", "0"}};
    EXPECT_EQ(store.keys, expected);
}

TEST(PrintSettings, RoundTripKeepsEveryValue) {
    PrintSettings s;
    // Every value differs from its default, so a key lost in writing or reading shows up. The
    // margins are exact in binary and fit three decimals, which allows exact comparison; 0.1f and
    // 0.02f are not, hence EXPECT_FLOAT_EQ for them.
    s.leftMargin = 0.25;
    s.rightMargin = 1.5;
    s.topMargin = 19.75;
    s.bottomMargin = 2.125;
    s.lineSpacing = 0.1f;
    s.kerning = 0.02f;
    s.header = 0;
    s.fontSize = "xlarge";
    s.bitmapPrinting = 1;
    MapStore store;
    printer::WritePrintSettings(store, s);
    PrintSettings back;
    printer::ReadPrintSettings(store, back);
    EXPECT_EQ(back.leftMargin, 0.25);
    EXPECT_EQ(back.rightMargin, 1.5);
    EXPECT_EQ(back.topMargin, 19.75);
    EXPECT_EQ(back.bottomMargin, 2.125);
    EXPECT_FLOAT_EQ(back.lineSpacing, 0.1f);
    EXPECT_FLOAT_EQ(back.kerning, 0.02f);
    EXPECT_EQ(back.header, 0);
    EXPECT_EQ(back.fontSize, "xlarge");
    EXPECT_EQ(back.bitmapPrinting, 1);
}

TEST(PrintSettings, HandEditedValuesAreBroughtIntoTheDialogsRanges) {
    struct Case {
        const char* key;
        const char* value;
        double expected;
    };
    // A zero margin becomes the minimum 0.25, not the default 0.75. Leading space and a trailing
    // unit are tolerated, and infinity is clamped to 19.75 like any oversized number.
    const Case cases[] = {
        {"TopMargin", "30", 19.75},     {"TopMargin", "-2", 0.25},      {"TopMargin", "0", 0.25},
        {"TopMargin", " 1.5in", 1.5},   {"TopMargin", "1e300", 19.75},  {"TopMargin", "inf", 19.75},
        {"LeftMargin", "0.1", 0.25},    {"LineSpacing", "25", 20},      {"LineSpacing", "-0.5", 0},
        {"Kerning", "9", 8},            {"Kerning", "7.5", 7.5},        {"Header", "5", 1},
        {"Header", "-1", 0},            {"BitmapPrinting", "2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        MapStore store;
        store.keys[c.key] = c.value;
        PrintSettings s;
        printer::ReadPrintSettings(store, s);
        const std::string key = c.key;
        // The chain's common type is double, which holds the float and int settings exactly. A key
        // without its own branch falls through to bitmapPrinting, so a new key in the table needs
        // a branch here.
        const double got = key == "TopMargin"     ? s.topMargin
                           : key == "LeftMargin"  ? s.leftMargin
                           : key == "LineSpacing" ? s.lineSpacing
                           : key == "Kerning"     ? s.kerning
                           : key == "Header"      ? s.header
                                                  : s.bitmapPrinting;
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PrintSettings, AValueThatIsNotANumberLeavesTheSettingAsItWas) {
    MapStore store;
    // Unlike "inf", which is clamped, "nan" counts as no number.
    store.keys = {{"LeftMargin", "wide"}, {"Kerning", ""}, {"Header", "yes"}, {"TopMargin", "nan"}};
    PrintSettings s;
    // Starting values other than the defaults tell a setting left alone from one reset: 1.25 must
    // not turn into 0.75.
    s.leftMargin = 1.25;
    s.topMargin = 2;
    s.kerning = 0.5f;
    s.header = 0;
    printer::ReadPrintSettings(store, s);
    EXPECT_EQ(s.leftMargin, 1.25);
    EXPECT_EQ(s.topMargin, 2);
    EXPECT_EQ(s.kerning, 0.5f);
    EXPECT_EQ(s.header, 0);
    EXPECT_EQ(s.rightMargin, 0.75);  // missing: the default
}

TEST(PrintSettings, FontSizeClassComparesExactly) {
    // Unknown names share class 1 with FINE. Case and trailing spaces count, so "small" and "SMALL
    // " give 1 where "SMALL" gives 2.
    const std::pair<const char*, int> cases[] = {{"TINY", 0}, {"FINE", 1},  {"SMALL", 2}, {"MEDIUM", 3},
                                                 {"LARGE", 4}, {"XLARGE", 5}, {"HUGE", 6},  {"small", 1},
                                                 {"", 1},      {"SMALL ", 1}, {"GIANT", 1}};
    for (const auto& [name, cls] : cases) EXPECT_EQ(printer::FontSizeClass(name), cls) << name;
}

}  // namespace
