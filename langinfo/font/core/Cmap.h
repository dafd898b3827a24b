// Which characters of the Basic Multilingual Plane a font maps, read from its 'cmap' table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ovkey::font {

// One bit per BMP code point: bit c % 8 of byte c / 8 is set when the font maps c.
class Coverage {
public:
    static constexpr size_t kBytes = 8192;

    bool Covers(char16_t ch) const { return (bits_[ch >> 3] >> (ch & 7)) & 1; }
    void SetRange(uint16_t first, uint16_t last);  // first..last inclusive

private:
    std::array<uint8_t, kBytes> bits_{};
};

// Reads the code points mapped by the first Windows Unicode BMP subtable (platform 3, encoding 1, format 4) of
// a 'cmap' table into `out`, which it clears first. A code of a segment (whose start is not 0xFFFF and whose end
// is not below its start) counts when it maps to a glyph other than glyph 0, the missing-glyph box. False when
// the table is damaged, has more than 32 encoding records or has no such subtable; `out` then covers nothing.
bool ReadCmapCoverage(std::span<const uint8_t> cmap, Coverage* out);

}  // namespace ovkey::font
