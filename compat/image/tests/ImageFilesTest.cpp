// Picture files are taken only when their structure holds together, and the bitmap writer's files are what a
// bitmap reader expects.
#include "compat/image/core/ImageFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ovimage;

// A 3 x 2 PNG: a red row over a blue one.
const Bytes kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x41, 0x0C, 0x30, 0xC6, 0x7F, 0x00, 0x3B, 0xD8, 0x05,
    0xFB, 0x39, 0x4D, 0x96, 0xA5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The head of a JPEG: start, an application segment, a frame header of `width` x `height`, the scan start.
Bytes Jpeg(uint16_t width, uint16_t height, uint8_t components = 3) {
    // The application segment's length 6 is its own two bytes plus the four letters. The closing
    // 0xFF 0xC0 opens the frame header that the loops below fill in.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F', 0xFF, 0xC0};
    // 2 length bytes, 1 precision, 4 for the sides and 1 component count make 8; each component
    // adds 3, so 3 components give 17.
    const uint16_t length = uint16_t(8 + 3 * components);
    for (uint8_t v : {uint8_t(length >> 8), uint8_t(length), uint8_t(8), uint8_t(height >> 8), uint8_t(height),
                      uint8_t(width >> 8), uint8_t(width), components})
        b.push_back(v);
    for (uint8_t c = 0; c < components; ++c)
        for (uint8_t v : {uint8_t(c + 1), uint8_t(0x11), uint8_t(0)}) b.push_back(v);
    for (uint8_t v : {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9}) b.push_back(v);
    return b;
}

// A metafile of `words` words after its header, with a placeable header of frame (0, 0, right, bottom) in
// `inch` units to the inch when `inch` is not 0.
Bytes Metafile(int16_t right, int16_t bottom, uint16_t inch) {
    // Gives 24 bytes without a placeable header and 22 + 24 = 46 with one. The checksum is
    // computed from the finished fields, so a bad frame passed in still gets past the checksum
    // test and reaches the frame test.
    Bytes b;
    base::LeWriter w(b);
    if (inch) {
        w.U32(0x9AC6CDD7u);
        w.U16(0);
        for (int16_t v : {int16_t(0), int16_t(0), right, bottom}) w.I16(v);
        w.U16(inch);
        w.U32(0);
        uint16_t check = 0;
        // At this point `b` holds exactly the 20 bytes that the checksum covers, taken as words
        // with the low byte first. Fields added before it would change the range.
        for (size_t i = 0; i < 20; i += 2) check ^= uint16_t(b[i] | b[i + 1] << 8);
        w.U16(check);
    }
    // header: type 1, 9 words, version 0x300, size 12 words, 0 objects, largest record 3, no parameters
    for (uint16_t v : {1, 9, 0x300}) w.U16(v);
    // 9 header words and the 3 of the end record: 24 bytes, exactly what CheckMetafile finds after
    // the start, so one word more would be refused.
    w.U32(12);
    w.U16(0);
    w.U32(3);
    w.U16(0);
    for (uint16_t v : {3, 0, 0}) w.U16(v);  // the end record
    return b;
}

// One row per kind of file. Bitmaps are missing here because their test below reads back what
// BitmapFile writes.
TEST(ImageFiles, WellFormedFilesGiveTheirSizes) {
    struct Case {
        const char* what;
        Bytes bytes;
        ImageFormat format;
        uint32_t width, height;
    } cases[] = {
        {"png", kPng, ImageFormat::Png, 3, 2},
        {"jpeg", Jpeg(640, 480), ImageFormat::Jpeg, 640, 480},
        {"grey jpeg", Jpeg(16, 8, 1), ImageFormat::Jpeg, 16, 8},
        {"metafile without a frame: the size asked for", Metafile(0, 0, 0), ImageFormat::Metafile, 200, 200},
        {"placeable metafile: its frame at 96 to the inch", Metafile(1440, 720, 1440), ImageFormat::Metafile, 96, 48},
    };
    for (const Case& c : cases) {
        const ImageInfo i = CheckImageFile(c.bytes, c.format);
        EXPECT_TRUE(i.ok) << c.what << ": " << i.error;
        EXPECT_EQ(i.width, c.width) << c.what;
        EXPECT_EQ(i.height, c.height) << c.what;
    }
    // The offset a caller must skip before handing the bytes to something that expects the
    // standard header.
    EXPECT_EQ(CheckImageFile(Metafile(1440, 720, 1440), ImageFormat::Metafile).metafileStart, 22u);
}

TEST(ImageFiles, DamagedFilesAreRefusedWithAReason) {
    // Takes the bytes by value, so the shared kPng stays whole for the other rows.
    auto changed = [](Bytes b, const std::function<void(Bytes&)>& f) {
        f(b);
        return b;
    };
    // Each offset hits a known field. In the PNG, byte 20 is the top of the height, which breaks
    // the checksum, and byte 35 turns the IDAT length 0x11 into 0x7F11. In the metafiles, byte 20
    // is the checksum, byte 6 makes the size 255 words, and byte 2 is the header's word count. In
    // the bitmaps, byte 28 is the colour depth and byte 10 the pixel offset. A change in how the
    // builders lay out their bytes moves these.
    struct Case {
        const char* what;
        Bytes bytes;
        ImageFormat format;
    } cases[] = {
        {"empty", {}, ImageFormat::Png},
        {"png cut short", Bytes(kPng.begin(), kPng.begin() + 40), ImageFormat::Png},
        {"png checksum", changed(kPng, [](Bytes& b) { b[20] ^= 1; }), ImageFormat::Png},
        {"png chunk length past the end", changed(kPng, [](Bytes& b) { b[35] = 0x7F; }), ImageFormat::Png},
        {"png without IEND", Bytes(kPng.begin(), kPng.end() - 12), ImageFormat::Png},
        {"a jpeg as png", Jpeg(4, 4), ImageFormat::Png},
        {"jpeg of no size", Jpeg(0, 4), ImageFormat::Jpeg},
        {"jpeg too large", Jpeg(20000, 20000), ImageFormat::Jpeg},
        {"jpeg of 2 components", Jpeg(4, 4, 2), ImageFormat::Jpeg},
        {"jpeg segment past the end", changed(Jpeg(4, 4), [](Bytes& b) { b[5] = 0xF0; }), ImageFormat::Jpeg},
        {"jpeg scan before frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, ImageFormat::Jpeg},
        {"jpeg segment length 0", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00}, ImageFormat::Jpeg},
        {"metafile checksum", changed(Metafile(100, 100, 96), [](Bytes& b) { b[20] ^= 1; }), ImageFormat::Metafile},
        {"metafile empty frame", Metafile(-5, 100, 96), ImageFormat::Metafile},
        {"metafile longer than the file", changed(Metafile(0, 0, 0), [](Bytes& b) { b[6] = 0xFF; }), ImageFormat::Metafile},
        {"metafile header words", changed(Metafile(0, 0, 0), [](Bytes& b) { b[2] = 8; }), ImageFormat::Metafile},
        {"bitmap pixels past the end", changed(BitmapFile(Bytes(300, 1), 10, 10), [](Bytes& b) { b.pop_back(); }), ImageFormat::Bitmap},
        {"bitmap depth", changed(BitmapFile(Bytes(12, 1), 2, 2), [](Bytes& b) { b[28] = 7; }), ImageFormat::Bitmap},
        {"bitmap offset", changed(BitmapFile(Bytes(12, 1), 2, 2), [](Bytes& b) { b[10] = 0xFF; b[11] = 0xFF; }), ImageFormat::Bitmap},
    };
    for (const Case& c : cases) {
        const ImageInfo i = CheckImageFile(c.bytes, c.format);
        // The loop asks for a refusal with some reason, not for a particular one. A new row should
        // be wrong in a single place, or another check may refuse it first and hide the one it is
        // named for.
        EXPECT_FALSE(i.ok) << c.what;
        EXPECT_FALSE(i.error.empty()) << c.what;
    }
}

TEST(ImageFiles, BitmapFilesAreBottomUpBgrWithPaddedRows) {
    // The last pixel has three different values, so a swapped channel order shows up there. Two
    // pixels make 6 bytes a row, which forces 2 bytes of padding.
    const Bytes rgb = {255, 0, 0, 0, 255, 0,   // top row: red, green
                       0, 0, 255, 9, 8, 7};    // bottom row: blue, (9, 8, 7)
    const Bytes bmp = BitmapFile(rgb, 2, 2);
    ASSERT_EQ(bmp.size(), 54u + 2 * 8);
    // The reader works out the row length by its own formula, so this also holds the writer's
    // padding against CheckBitmap.
    const ImageInfo i = CheckImageFile(bmp, ImageFormat::Bitmap);
    ASSERT_TRUE(i.ok) << i.error;
    EXPECT_EQ(i.width, 2u);
    const Bytes pixels(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(pixels, (Bytes{255, 0, 0, 7, 8, 9, 0, 0,      // the bottom row first, blue then (9, 8, 7) as BGR
                             0, 0, 255, 0, 255, 0, 0, 0}));
    // 2 x 2 pixels need 12 bytes, one more than is given.
    EXPECT_TRUE(BitmapFile(Bytes(11, 0), 2, 2).empty());     // too few pixels
    EXPECT_TRUE(BitmapFile({}, 0, 0).empty());
    // The side is one above the limit, and this is refused before the pixel count is compared.
    EXPECT_TRUE(BitmapFile(Bytes(3, 0), 1, kMaxSide + 1).empty());
}

}  // namespace
