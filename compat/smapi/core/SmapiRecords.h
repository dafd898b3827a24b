// The records and values that pass between a program and the second recognition library (smapi.dll): the
// attribute lists of opening and connecting, the word records of a vocabulary, the firm words of a reply, and
// the status and message numbers both sides know.
#pragma once

#include <cstdint>

namespace smapi {

// One word record of a vocabulary addition.
struct SmWord {
    uint32_t flags = 0;
    uint16_t length = 0;     // bytes of the spelling, terminator included
    uint16_t padding = 0;
    const char* spelling = nullptr;
};
// One firm word of a recognition reply; only the spelling is read.
struct SmFirmWord {
    uint32_t flags = 0;
    uint32_t score = 0;
    uint32_t index = 0;
    char* spelling = nullptr;
    uint32_t tag = 0;
    uint32_t spare = 0;
};
struct SmAttribute {
    const char* name;
    uintptr_t value;
};
inline constexpr int kSmVersionRefused = 201;
inline constexpr int kSmFocusRefused = 173;
inline constexpr int kSmRecognisedWord = 175, kSmRecognisedPhrase = 106;
inline constexpr int kSmConnectionId = 100;
inline constexpr unsigned kFirmWordText = 512;   // a firm word's spelling never holds more, terminator included

}  // namespace smapi
