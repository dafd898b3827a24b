// The on-line look-up option word given by the three settings values.
#include "scripts/dictionary/core/OnlineOptions.h"

#include <gtest/gtest.h>

namespace ovdct {
namespace {

TEST(OnlineOptions, SettingsValuesGiveTheWord) {
    struct Case {
        const char* match;
        const char* searchIn;
        const char* source;
        uint32_t word;
    };
    const Case cases[] = {
        {kDefaultMatch, kDefaultSearchIn, kDefaultSource, 0x10001 | 0x100 | 0x400 | 0x100000},
        {"Word", "All Fields", "Highlighted Text", 0x10001 | 0x200 | 0x100000},
        {"anything", "Main Entry Field", "Clipboard", 0x10001 | 0x8000 | 0x400 | 0x80000},
        {"FIELD", "main entry field", "clipboard", 0x10001 | 0x4000 | 0x100000},  // only the match ignores case
        {"Words", "", "", 0x10001 | 0x100000},                                    // no match rule
        {"", "Main Entry Field", "Clipboard ", 0x10001 | 0x400 | 0x100000},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(OnlineOptionsFromSettings(c.match, c.searchIn, c.source), c.word)
            << i << ": " << c.match << " / " << c.searchIn << " / " << c.source;
    }
}

}  // namespace
}  // namespace ovdct
