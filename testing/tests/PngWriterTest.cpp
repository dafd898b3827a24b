// The capture encoder writes a PNG whose header, chunks and pixels read back.
#include "testing/png/PngWriter.h"

#include "base/core/ByteCursor.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ovtest {
namespace {

using base::BeU32At;

// Checks the encoder by taking its output apart by hand: fixed chunk offsets, a recomputed
// checksum and zlib's own decompression. A second test covers the inputs it must refuse.
TEST(PngWriter, RoundTripsPixelsThroughIdat) {
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};  // 2 x 2
    const auto png = EncodePngRgb(rgb, 2, 2);
    // Signature 8, whole IHDR chunk 25, and 12 bytes of framing each for IDAT and IEND; anything
    // above that is compressed data.
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(BeU32At(png, 12), 0x49484452u);  // IHDR
    EXPECT_EQ(BeU32At(png, 16), 2u);
    EXPECT_EQ(BeU32At(png, 20), 2u);
    const size_t idat = 8 + 25;
    const uint32_t len = BeU32At(png, idat);
    EXPECT_EQ(BeU32At(png, idat + 4), 0x49444154u);  // IDAT
    const uLong crc = crc32(crc32(0, Z_NULL, 0), png.data() + idat + 4, len + 4);
    EXPECT_EQ(BeU32At(png, idat + 8 + len), uint32_t(crc));
    // Two rows of one filter byte and six colour bytes.
    std::vector<uint8_t> raw(2 * 7);
    uLongf rawLen = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawLen, png.data() + idat + 8, len), Z_OK);
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 9, 8, 7}));
}

TEST(PngWriter, RefusesSizesThatDoNotMatchTheBuffer) {
    const std::vector<uint8_t> rgb(12);
    // 3 x 2 would need 18 bytes, not 12.
    EXPECT_TRUE(EncodePngRgb(rgb, 3, 2).empty());
    EXPECT_TRUE(EncodePngRgb(rgb, 0, 4).empty());
    EXPECT_TRUE(EncodePngRgb({}, 1, 1).empty());
}

}  // namespace
}  // namespace ovtest
