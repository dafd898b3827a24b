// The on-line look-up option word from the settings values.
#include "scripts/dictionary/core/OnlineOptions.h"

#include "base/core/TextHelpers.h"

namespace ovdct {

// Starts from the two bits that every word carries and ORs in one group per setting: "word", "Main
// Entry Field" and "Clipboard" give 0x10001 | 0x200 | 0x400 | 0x80000 = 0x90601.
uint32_t OnlineOptionsFromSettings(std::string_view match, std::string_view searchIn, std::string_view source) {
    uint32_t word = kOnlineInitialised | kViewer;
    struct Rule {
        std::string_view value;
        uint32_t bit;
    };
    static constexpr Rule kMatchRules[] = {
        {"Start of Field", kMatchStart}, {"Anything", kMatchAnything}, {"Word", kMatchWord}, {"Field", kMatchField},
    };
    for (const Rule& r : kMatchRules)
        if (base::EqualNoCase(match, r.value)) word |= r.bit;
    // Case counts here and for the source, so "clipboard" falls to the highlighted text.
    if (searchIn == "Main Entry Field") word |= kMainEntries;
    word |= source == "Clipboard" ? kSourceClipboard : kSourceHighlighted;
    return word;
}

}  // namespace ovdct
