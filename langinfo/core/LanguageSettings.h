// The pure rules behind a language's INI file and the language list of the shared settings file: integer values,
// font-size defaults, the dead key, and which Language<N> keys are listed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ovkey {

// A whole INI value read as a decimal integer (optional sign) within [lo, hi]; `def` for an empty value, trailing
// junk or a value out of range.
long ParseIniInt(std::string_view text, long def, long lo, long hi);

// Size classes of a language, in the order Tiny, Fine, Small, Medium, Large, ExtraLarge, Huge, KeyboardFont.
constexpr int kSizeClasses = 8;
using FontSizes = std::array<uint16_t, kSizeClasses>;

// Applies the defaults to the values as read (0 = missing): a missing class takes the class before it (Tiny: 0),
// and a missing KeyboardFont takes Fine's value.
FontSizes ResolveFontSizes(const FontSizes& read);

// The dead key of a language: F2 (virtual key 113) when the value is missing or 0.
constexpr uint16_t kDefaultDeadKey = 113;
inline uint16_t ResolveDeadKey(uint16_t read) { return read ? read : kDefaultDeadKey; }

// The language numbers that a list of key names marks, ascending and without repeats. `keys` is the system's
// list form: names each ended by a 0, the list ended by an empty name (or by `size`). A key whose name begins
// with "Language" (case-sensitive) marks the decimal number that follows, 0 when no digits follow; numbers
// outside 0-999 are ignored.
constexpr int kMaxLanguageNumber = 999;
std::vector<int> MarkedLanguageNumbers(const char* keys, size_t size);

}  // namespace ovkey
