// Reading a font's 'cmap' table: big-endian fields, every offset and count checked against the table's size.
#include "langinfo/font/core/Cmap.h"

#include "base/core/ByteCursor.h"

namespace ovkey::font {
namespace {

constexpr size_t kMaxEncodingRecords = 32;
constexpr size_t kEncodingRecordSize = 8;  // platform u16, encoding u16, subtable offset u32
constexpr size_t kFormat4HeaderSize = 14;  // format, length, language, segCountX2, three search fields
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kEncodingUnicodeBmp = 1;

using base::BeCursor;  // the table's fields are big-endian

}  // namespace

void Coverage::SetRange(uint16_t first, uint16_t last) {
    for (uint32_t c = first; c <= last; ++c) bits_[c >> 3] = uint8_t(bits_[c >> 3] | 1u << (c & 7));
}

bool ReadCmapCoverage(std::span<const uint8_t> cmap, Coverage* out) {
    *out = Coverage{};
    BeCursor in(cmap);
    in.U16();  // version
    const size_t records = in.U16();
    if (!in.Ok() || records > kMaxEncodingRecords || !in.Has(records * kEncodingRecordSize)) return false;

    size_t subtable = 0;
    bool found = false;
    for (size_t i = 0; i < records && !found; ++i) {
        const uint16_t platform = in.U16();
        const uint16_t encoding = in.U16();
        const uint32_t offset = in.U32();
        if (platform == kPlatformWindows && encoding == kEncodingUnicodeBmp) {
            subtable = offset;
            found = true;
        }
    }
    if (!found) return false;

    in.Seek(subtable);
    if (!in.Has(kFormat4HeaderSize)) return false;
    const uint16_t format = in.U16();
    in.U16();  // length: not trusted, large fonts overflow it; the table's own size bounds the arrays
    in.U16();  // language
    const size_t segments = in.U16() / 2;
    in.Seek(in.Pos() + 6);
    if (format != 4) return false;
    // endCode[segments], reservedPad, startCode[segments], idDelta[segments], idRangeOffset[segments], then
    // the glyph array that the range offsets point into
    const size_t ends = in.Pos();
    const size_t starts = ends + segments * 2 + 2;
    const size_t deltas = starts + segments * 2;
    const size_t rangeOffsets = deltas + segments * 2;
    if (!in.Has(segments * 8 + 2)) return false;

    for (size_t i = 0; i < segments; ++i) {
        in.Seek(ends + i * 2);
        const uint16_t end = in.U16();
        in.Seek(starts + i * 2);
        const uint16_t start = in.U16();
        in.Seek(deltas + i * 2);
        const uint16_t delta = in.U16();
        const size_t rangeOffsetAt = rangeOffsets + i * 2;
        in.Seek(rangeOffsetAt);
        const uint16_t rangeOffset = in.U16();
        if (!in.Ok()) {
            *out = Coverage{};
            return false;
        }
        if (start == 0xFFFF || end < start) continue;
        if (rangeOffset == 0) {
            // Glyph = code + delta: only the one code that lands on glyph 0 is missing.
            const uint16_t missing = uint16_t(0x10000 - delta);
            if (missing < start || missing > end) {
                out->SetRange(start, end);
            } else {
                if (missing > start) out->SetRange(start, uint16_t(missing - 1));
                if (missing < end) out->SetRange(uint16_t(missing + 1), end);
            }
            continue;
        }
        // Glyphs from the array: a code whose entry is 0 (or lies past the table) has no glyph of its own, so
        // that the font would draw its missing-glyph box for it.
        for (uint32_t c = start; c <= end; ++c) {
            const size_t at = rangeOffsetAt + rangeOffset + (c - start) * 2;
            if (at + 2 > cmap.size()) break;
            const uint16_t glyph = uint16_t(cmap[at] << 8 | cmap[at + 1]);
            if (glyph != 0 && uint16_t(glyph + delta) != 0) out->SetRange(uint16_t(c), uint16_t(c));
        }
    }
    return true;
}

}  // namespace ovkey::font
