// The on-line look-up option word and how the settings values give it. Platform-neutral.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovdct {

enum OnlineModeBits : uint32_t {
    kOnlineInitialised = 0x1,     // set in every word read from the settings
    kMatchStart = 0x100,          // match at the start of a field
    kMatchWord = 0x200,           // match whole words
    kMainEntries = 0x400,         // search the main entries only
    kMatchField = 0x4000,         // match whole fields
    kMatchAnything = 0x8000,      // match anywhere
    kViewer = 0x10000,            // the look-up is a viewer: closing it returns no text
    kSourceClipboard = 0x80000,   // search the clipboard text
    kSourceHighlighted = 0x100000,  // search the highlighted text
};

// The defaults of the three settings keys.
inline constexpr char kDefaultMatch[] = "Start of Field";
inline constexpr char kDefaultSearchIn[] = "Main Entry Field";
inline constexpr char kDefaultSource[] = "Highlighted Text";

// The option word of the values of DictMatch (compared without regard to case: "Start of Field", "Anything",
// "Word", "Field"; anything else adds no match rule), DictSearchIn ("Main Entry Field" for the main entries,
// anything else for all fields) and DictSource ("Clipboard", anything else for the highlighted text).
uint32_t OnlineOptionsFromSettings(std::string_view match, std::string_view searchIn, std::string_view source);

}  // namespace ovdct
