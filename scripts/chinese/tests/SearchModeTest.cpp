// The Chinese search-mode word: the options a settings section gives and the toggle's answers.
#include "scripts/chinese/core/SearchMode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ovchn {
namespace {

TEST(SearchMode, OnlyTheExactValueYesSetsAnOption) {
    // "YES" and "yes" would pass a comparison that ignores case, and "Yess" one that checks only
    // the prefix; each must leave its bit clear.
    const std::map<std::string, std::string> section = {
        {"Word", "Yes"}, {"Tone", "YES"}, {"Def", "yes"}, {"NoDisk", "Yes"}, {"Simple", "1"},
        {"NoConvt", "Yes"}, {"NoCache", ""}, {"Net", "Yess"},
    };
    // A key absent from the section reads as "No", so its bit stays clear.
    const uint16_t mode = ModeFromSettings([&](const char* key) {
        auto it = section.find(key);
        return it == section.end() ? std::string("No") : it->second;
    });
    EXPECT_EQ(mode, kModeWord | kModeNoDisk | kModeNoConvert);
    // With every key answered "Yes" the word must equal exactly these bits, so an option added to
    // the settings has to be added here too.
    EXPECT_EQ(ModeFromSettings([](const char*) { return std::string("Yes"); }),
              kModeTone | kModeDefault | kModeWord | kModeSimple | kModeNoDisk | kModeNet | kModeNoCache |
                  kModeNoConvert);
}

TEST(SearchMode, ToggleClearsWhenAnyBitIsSet) {
    struct Case {
        uint16_t before, bits, result, after;
    };
    // Before 0x1 with bits 0x3, one set bit is enough to clear both; 0x8 lies outside 0x3, so it
    // survives as 0xB.
    const Case cases[] = {
        {0x0, 0x4, 0x4, 0x4}, {0x4, 0x4, 0x0, 0x0}, {0x1, 0x3, 0x0, 0x0}, {0x8, 0x3, 0x3, 0xB}, {0x8, 0x0, 0x0, 0x8},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        uint16_t mode = cases[i].before;
        EXPECT_EQ(ToggleBits(&mode, cases[i].bits), cases[i].result) << i;
        EXPECT_EQ(mode, cases[i].after) << i;
    }
}

}  // namespace
}  // namespace ovchn
