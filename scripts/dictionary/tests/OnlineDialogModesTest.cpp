// The on-line dictionary dialog's modes: opening, radios and match list, Search Again, Save Settings, Close.
#include "scripts/dictionary/core/OnlineDialogModes.h"
#include "scripts/dictionary/core/OnlineOptions.h"

#include <gtest/gtest.h>

namespace ovdct {
namespace {

TEST(OnlineDialogModes, OpeningFollowsTheSettings) {
    struct Case {
        uint32_t options, caller;
        uint32_t mode;
        SearchIn searchIn;
        Source source;
        int item;
    };
    const Case cases[] = {
        // Word, all fields, highlighted text: Everywhere, Highlighted Text, Whole Words.
        {OnlineOptionsFromSettings("Word", "All Fields", "Highlighted Text"), 0x2, 0x10201, SearchIn::Everywhere,
         Source::Highlighted, 2},
        {OnlineOptionsFromSettings("Anything", "Main Entry Field", "Clipboard"), 0x2, 0x98401, SearchIn::MainEntries,
         Source::Clipboard, 0},
        // No match rule read, or nothing read: the caller's mode, no radio.
        {OnlineOptionsFromSettings("Words", "", ""), 0x20102, 0x20102, SearchIn::None, Source::None, 1},
        {0, 0x402, 0x402, SearchIn::None, Source::None, -1},
    };
    for (const Case& c : cases) {
        const OnlineOpening o = OpenOnlineDialog(c.options, c.caller);
        EXPECT_EQ(o.mode, c.mode) << std::hex << c.options;
        EXPECT_EQ(o.searchIn, c.searchIn) << std::hex << c.options;
        EXPECT_EQ(o.source, c.source) << std::hex << c.options;
        EXPECT_EQ(o.comboItem, c.item) << std::hex << c.options;
    }
}

TEST(OnlineDialogModes, RadiosMatchListSearchAgainAndSaving) {
    const uint32_t main[4] = {0x18401, 0x10501, 0x10601, 0x14401};
    const uint32_t everywhere[4] = {0x18001, 0x10101, 0x10201, 0x14001};
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(RadioMode(SearchIn::MainEntries, item), main[item]);
        EXPECT_EQ(RadioMode(SearchIn::Everywhere, item), everywhere[item]);
        EXPECT_EQ(SavedOptions(Source::Highlighted, SearchIn::MainEntries, item), main[item]);
        EXPECT_EQ(SavedOptions(Source::Clipboard, SearchIn::Everywhere, item), everywhere[item] | 0x80000);
        // Search Again starts afresh: field 1 returned, one match bit, no viewer bit.
        EXPECT_EQ(SearchAgainMode(SearchIn::MainEntries, item), 0x402 | (main[item] & 0xC300));
        EXPECT_EQ(SearchAgainMode(SearchIn::Everywhere, item), 0x2 | (everywhere[item] & 0xC300));
    }
    // A match chosen while Main Entries is checked keeps to the main entries.
    EXPECT_EQ(RadioMode(SearchIn::MainEntries, 2) & 0x400, 0x400u);
}

TEST(OnlineDialogModes, CloseHandsBackAFieldOnlyOutsideAViewer) {
    const std::u16string_view line = u"cat/kat/chat";
    EXPECT_EQ(OnlineResultText(line, 0x402), line);       // field 1 ends at LF: the whole line
    EXPECT_EQ(OnlineResultText(line, 0x10501), u"");      // a viewer returns nothing
    EXPECT_EQ(OnlineResultText(u"a\nb", 0x4), u"b");
}

}  // namespace
}  // namespace ovdct
