// Canonical normalisation of UTF-16 text (Unicode's NFD and NFC), so that texts that differ only in how their
// letters are encoded (a precomposed letter or a letter and its marks, marks in another order, a presentation
// form of a letter with points) compare equal. Tables come from the Unicode character database the suite is
// built with; Hangul syllables are composed and taken apart by arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The canonical combining class of a code point (0 for starters and for anything unassigned).
uint8_t CanonicalCombiningClass(char32_t cp);

// The canonical decomposition (NFD) and the canonical composition (NFC) of `text`. Unpaired surrogates are
// kept as they are and taken as starters. The result may be longer or shorter than `text`.
std::u16string ToNfd(std::u16string_view text);
std::u16string ToNfc(std::u16string_view text);

// True when normalisation never joins or reorders `cp` with what stands before it: the text can be cut
// before `cp` and its two parts normalised apart. Used to map a normalised text back to its source.
bool StartsNormalSegment(char32_t cp);

// The characters whose canonical decomposition is that of `text` although composition never yields them
// (presentation forms such as U+FB2A for U+05E9 U+05C1), in code point order; empty when there are none.
std::vector<char32_t> ExcludedCompositesOf(std::u16string_view text);

// UTF-16 helpers, defined here so that the build's host tools use them without the normalisation tables: the
// code point at `i` and how many units it takes (an unpaired surrogate is itself, 1 unit); a code point appended
// as one or two units.
inline char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units = nullptr) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        if (units) *units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    if (units) *units = 1;
    return c;
}

inline void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

}  // namespace base
