// The on-line dictionary dialog's modes.
#include "scripts/dictionary/core/OnlineDialogModes.h"

#include "scripts/dictionary/core/DictionarySearch.h"
#include "scripts/dictionary/core/OnlineOptions.h"

namespace ovdct {

int ComboItemOfMode(uint32_t mode) {
    // When several match bits are set, the lowest item wins; -1 means that none is.
    for (int i = 0; i < 4; ++i)
        if (mode & kComboMatchBits[i]) return i;
    return -1;
}

OnlineOpening OpenOnlineDialog(uint32_t options, uint32_t callerMode) {
    const int item = ComboItemOfMode(options);
    // Both bits and a match rule must be present; otherwise the saved options are ignored and the
    // caller's mode passes through unchanged.
    if ((options & (kOnlineInitialised | kViewer)) != (kOnlineInitialised | kViewer) || item < 0)
        return {callerMode, SearchIn::None, Source::None, ComboItemOfMode(callerMode)};
    // Built anew from the accepted bits, so any other bit in the options, including a second match
    // bit, is dropped.
    uint32_t mode = kOnlineInitialised | kViewer | kComboMatchBits[item] | (options & (kMainEntries | kSourceClipboard));
    return {mode, (options & kMainEntries) ? SearchIn::MainEntries : SearchIn::Everywhere,
            (options & kSourceClipboard) ? Source::Clipboard : Source::Highlighted, item};
}

uint32_t RadioMode(SearchIn searchIn, int comboItem) {
    uint32_t mode = kOnlineInitialised | kViewer;
    if (comboItem >= 0 && comboItem < 4) mode |= kComboMatchBits[comboItem];
    if (searchIn == SearchIn::MainEntries) mode |= kMainEntries;
    return mode;
}

uint32_t SearchAgainMode(SearchIn searchIn, int comboItem) {
    // As a field selector 0x2 names field 1, which OnlineResultText turns into the whole line.
    uint32_t mode = 0x2;
    if (comboItem >= 0 && comboItem < 4) mode |= kComboMatchBits[comboItem];
    if (searchIn == SearchIn::MainEntries) mode |= kMainEntries;
    return mode;
}

uint32_t SavedOptions(Source source, SearchIn searchIn, int comboItem) {
    return RadioMode(searchIn, comboItem) | (source == Source::Clipboard ? uint32_t(kSourceClipboard) : 0u);
}

std::u16string OnlineResultText(std::u16string_view line, uint32_t mode) {
    if (mode & kViewer) return {};
    // With LF as the separator a '/' splits nothing: selector 0x2 returns "ab/cd" complete.
    // Selectors for later fields give an empty string, as lines from ReadLine hold no LF.
    return ExtractField(line, mode & 0xFF, kMaxLine, u'\n');
}

}  // namespace ovdct
