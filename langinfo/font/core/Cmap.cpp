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
    // endCode[segments], reservedPad, startCode[segments]
    const size_t ends = in.Pos();
    const size_t starts = ends + segments * 2 + 2;
    if (!in.Has(segments * 4 + 2)) return false;

    for (size_t i = 0; i < segments; ++i) {
        in.Seek(ends + i * 2);
        const uint16_t end = in.U16();
        in.Seek(starts + i * 2);
        const uint16_t start = in.U16();
        if (!in.Ok()) {
            *out = Coverage{};
            return false;
        }
        if (start != 0xFFFF && end >= start) out->SetRange(start, end);
    }
    return true;
}

}  // namespace ovkey::font
