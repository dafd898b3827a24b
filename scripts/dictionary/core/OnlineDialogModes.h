// The working mode of the on-line dictionary dialog: what it opens with, what its radios, match list, Search
// Again and Save Settings make of it, and the text Close hands back. Platform-neutral.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovdct {

// The match list's items in order: any part, start of entry fields, whole words, whole entry fields.
inline constexpr uint32_t kComboMatchBits[4] = {0x8000, 0x100, 0x200, 0x4000};

// The item of the first match bit of `mode` in the order any part, start, word, field; -1 when it has none.
int ComboItemOfMode(uint32_t mode);

enum class SearchIn { None, MainEntries, Everywhere };
enum class Source { None, Highlighted, Clipboard };

struct OnlineOpening {
    uint32_t mode;
    SearchIn searchIn;
    Source source;
    int comboItem;  // -1 for none
};

// The dialog's state at opening. Options read from the settings (0x1 and 0x10000 set) give the mode: 0x10001,
// their first match bit, 0x400 and 0x80000 when they have them, with the radios to match; options without a
// match bit, or never read, keep the caller's mode and check no radio.
OnlineOpening OpenOnlineDialog(uint32_t options, uint32_t callerMode);

// The mode a Search-in radio or a change of the match list gives: a viewer's mode with the item's match bit,
// and 0x400 for the main entries. The radio that is checked is kept, so choosing a match never leaves the
// main entries checked over an everywhere search.
uint32_t RadioMode(SearchIn searchIn, int comboItem);

// The mode of Search Again: field 1 returned, the item's match bit, and 0x400 with the main entries. Built anew
// each time, so no earlier match bit stays.
uint32_t SearchAgainMode(SearchIn searchIn, int comboItem);

// The option word Save Settings keeps: the radio mode and 0x80000 for the clipboard.
uint32_t SavedOptions(Source source, SearchIn searchIn, int comboItem);

// The text Close hands back from a chosen line: the field of the mode's low byte, LF ending it (so field 1 is
// the whole line), at most 512 code units. Empty for a viewer's mode (0x10000).
std::u16string OnlineResultText(std::u16string_view line, uint32_t mode);

}  // namespace ovdct
