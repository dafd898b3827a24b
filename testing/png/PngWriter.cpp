// Minimal PNG encoder: one IHDR, one zlib-compressed IDAT with filter 0 on every row, IEND.
#include "testing/png/PngWriter.h"

#include <zlib.h>

namespace ovtest {
namespace {

// Builds a PNG in memory: EncodePngRgb checks the sizes, puts a filter byte before each row,
// compresses the result and appends three chunks after the signature. PutChunk frames each chunk
// and relies on PutU32 for the big-endian numbers PNG uses.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, uint32_t(data.size()));
    // Marks the type's first byte: the checksum covers type and data but not the length, which
    // counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    PutU32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(std::span<const uint8_t> rgb, uint32_t width, uint32_t height) {
    const uint64_t rowBytes = uint64_t(width) * 3;
    // The limits on both sides keep the 64-bit product below from overflowing. A 2 x 2 picture
    // needs 6 * 2 = 12 bytes.
    if (width == 0 || height == 0 || width > 0x7fffffff / 4 || height > 0x7fffffff / 4 ||
        rowBytes * height != rgb.size())
        return {};

    std::vector<uint8_t> raw;
    raw.reserve(size_t((rowBytes + 1) * height));
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = rgb.subspan(size_t(rowBytes * y), size_t(rowBytes));
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // Starts as the worst-case size; compress2 replaces it with the real one, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutU32(header, width);
    PutU32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, adaptive filters, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace ovtest
