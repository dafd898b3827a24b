// The edit-window library's conversions between UTF-16 and the editor's encodings, without a window: the
// choices 0..100 of the conversion tables and the plain encodings from 1000 up.
#pragma once
#include <cstdint>
#include <string>

namespace editlib {

inline constexpr int kSwappedUtf16 = 1004;
inline constexpr int kUtf8 = 1005;
inline constexpr int kUtf7 = 1006;

// What a conversion does when its table cannot be loaded: the loader's message for a box.
using TableBox = void (*)(const std::string& message);

// Encodes zero-terminated UTF-16 `text` in a choice into `out`, ends it with a terminator (two zero bytes for
// the UTF-16 kinds, one otherwise) and returns the number of bytes before it. 0, with an empty output, for a
// negative choice, a choice 101..999, an empty text, or a table that cannot be loaded (after `box`).
int ConvertFromUcs2(int16_t choice, const char16_t* text, uint8_t* out, TableBox box);
// Decodes zero-terminated encoded `text` (8-bit kinds end at a 0 byte, 16-bit kinds at a 0 unit) into
// zero-terminated UTF-16 `out`: surrogate pairs of the UTF-16 kinds become private-use placeholders numbered
// within the call, and Arabic is shaped. Returns the number of units; the caller's text is not changed.
int ConvertToUcs2(int16_t choice, const void* text, char16_t* out, TableBox box);

}  // namespace editlib
