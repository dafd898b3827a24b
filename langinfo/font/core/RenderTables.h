// The render tables of the legacy 8-bit fonts: for every BMP code point, a render code = legacy font index * 256
// + glyph byte. Seven files, each covering a fixed range of code points with one little-endian uint16 per point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ovkey::font {

struct RenderRange {
    uint16_t first;
    uint16_t last;
    const char* file;
};

constexpr size_t kRenderTableCount = 7;
inline constexpr std::array<RenderRange, kRenderTableCount> kRenderRanges = {{
    {0x0000, 0x1DFF, "uni2fnt1.ovf"},
    {0x1E00, 0x2FFF, "uni2fnt2.ovf"},
    {0x3000, 0x4DFF, "uni2fnt3.ovf"},
    {0x4E00, 0x7FFF, "uni2fnt4.ovf"},
    {0x8000, 0xABFF, "uni2fnt5.ovf"},
    {0xAC00, 0xD7FF, "uni2fnt6.ovf"},
    {0xD800, 0xFFFF, "uni2fnt7.ovf"},
}};

// The table whose range holds `ch`.
size_t RenderTableOf(char16_t ch);

// The number of entries of table `t`: one per code point of its range.
inline size_t RenderTableEntries(size_t t) { return size_t(kRenderRanges[t].last) - kRenderRanges[t].first + 1; }

class RenderTables {
public:
    // Takes the entries of table `t` from a file's bytes: at most one per code point of the range; bytes past
    // them and an odd last byte are ignored.
    void Set(size_t t, std::span<const uint8_t> bytes);
    void Clear();
    // True once all seven tables were set.
    bool Complete() const;

    // The render code of `ch`. A code point past the end of a short table, like every code point while the
    // tables are incomplete, is its own render code.
    uint16_t Lookup(char16_t ch) const;

private:
    std::array<std::vector<uint16_t>, kRenderTableCount> tables_;
    std::array<bool, kRenderTableCount> set_{};
};

}  // namespace ovkey::font
