// The Chinese search-mode word: its option bits, the settings keys that set them, and the status window's
// toggle buttons with their pictures on the button-face sheet. Platform-neutral.
#pragma once

#include "scripts/chinese/OvchnIds.h"

#include <cstddef>
#include <cstdint>

namespace ovchn {

enum SearchModeBits : uint16_t {
    kModeTone = 0x1,        // match tones
    kModeDefault = 0x2,     // default word only
    kModeWord = 0x4,        // words only
    kModeSimple = 0x8,      // first (simplified) character form
    kModeNoDisk = 0x10,     // memory dictionary and cache only when they found something
    kModeNet = 0x20,        // word-class predictor
    kModeNoCache = 0x200,   // no cache of earlier choices
    kModeNoConvert = 0x1000,  // no automatic conversion
};

// A settings key of the Chinese options and the bit its value "Yes" sets.
struct OptionKey {
    const char* key;
    uint16_t bit;
};
inline constexpr OptionKey kOptionKeys[] = {
    {"Word", kModeWord}, {"Tone", kModeTone}, {"Def", kModeDefault}, {"NoDisk", kModeNoDisk},
    {"Simple", kModeSimple}, {"NoConvt", kModeNoConvert}, {"NoCache", kModeNoCache}, {"Net", kModeNet},
};

// The mode word that a settings section gives: `read(key)` answers the key's value, and only the exact value
// "Yes" sets its bit.
template <class Reader>
uint16_t ModeFromSettings(Reader&& read) {
    uint16_t mode = 0;
    for (const OptionKey& k : kOptionKeys)
        if (read(k.key) == "Yes") mode = uint16_t(mode | k.bit);
    return mode;
}

// Operations on a mode word; each returns what the exported function of the same name answers.
uint16_t SetBits(uint16_t* mode, uint16_t bits);     // the new word
uint16_t ClearBits(uint16_t* mode, uint16_t bits);   // the new word
// Clears `bits` when any of them is set, else sets them: the bits when they are now set, 0 when cleared.
uint16_t ToggleBits(uint16_t* mode, uint16_t bits);

// A toggle button of the status window: its control id, the bit it shows and the top-left corner of its
// 20 x 20 picture in the sheet's grid (the sheet holds the cells at 1, 21, 41 and 61 in both directions).
struct StatusButton {
    int id;
    uint16_t bit;
    int xSet, xClear, y;
};
inline constexpr StatusButton kStatusButtons[] = {
    {IDC_STATUS_WORD, kModeWord, 60, 40, 0},          {IDC_STATUS_TONE, kModeTone, 0, 20, 40},
    {IDC_STATUS_DEFAULT, kModeDefault, 0, 20, 20},    {IDC_STATUS_NO_DISK, kModeNoDisk, 20, 0, 0},
    {IDC_STATUS_NO_CONVERT, kModeNoConvert, 60, 40, 60}, {IDC_STATUS_NO_CACHE, kModeNoCache, 20, 0, 60},
    {IDC_STATUS_SIMPLE, kModeSimple, 40, 60, 40},     {IDC_STATUS_NET, kModeNet, 40, 60, 20},
};
inline constexpr int kStatusTextId = IDC_STATUS_TEXT;
inline constexpr int kSheetCellOffset = 1;  // a picture at grid position (x, y) lies at (x + 1, y + 1)
inline constexpr int kPictureSize = 20;

// The button of a control id, or null.
const StatusButton* StatusButtonOf(int id);

}  // namespace ovchn
