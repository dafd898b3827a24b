// The on-line look-up option word from the settings values.
#include "OnlineOptions.h"

namespace ovdct {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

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
        if (EqualNoCase(match, r.value)) word |= r.bit;
    if (searchIn == "Main Entry Field") word |= kMainEntries;
    word |= source == "Clipboard" ? kSourceClipboard : kSourceHighlighted;
    return word;
}

}  // namespace ovdct
