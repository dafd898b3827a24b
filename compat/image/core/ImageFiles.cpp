// Structure checks of picture files, and the bitmap file writer.
#include "compat/image/core/ImageFiles.h"

#include <array>

namespace ovimage {
namespace {

using Le = base::ByteCursor<base::Endian::Little>;
using Be = base::ByteCursor<base::Endian::Big>;

// Leaves ok at its default false, so a caller that tests ok sees a refusal with its reason. The
// sizes stay 0.
ImageInfo Fail(std::string why) {
    ImageInfo i;
    i.error = std::move(why);
    return i;
}

// The last gate of the four format checks, and the one place here that sets ok. It keeps the other
// fields of `i`, such as metafileStart, while a refusal starts from a fresh ImageInfo.
ImageInfo Sized(ImageInfo i, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return Fail("the picture has no size");
    // The sides are tested before the product, so the multiplication sees at most 8192 x 8192 and
    // cannot overflow. 8192 x 2048 is exactly kMaxPixels and passes; 8192 x 2049 does not.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return Fail("the picture is larger than " + std::to_string(kMaxSide) + " pixels a side or " +
                    std::to_string(kMaxPixels) + " pixels in all");
    i.ok = true;
    i.width = uint32_t(width);
    i.height = uint32_t(height);
    return i;
}

// The CRC-32 that PNG uses, taken over `a` and then `b` as if they were one run of bytes, so a
// chunk's type and body need no joining first. An IEND type with an empty body gives 0xAE426082.
uint32_t Crc32(ByteSpan a, ByteSpan b) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (ByteSpan s : {a, b})
        for (uint8_t x : s) c = table[(c ^ x) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Walks the chunks from the signature to IEND and checks the checksum of each. The compressed data
// is not unpacked here, and bytes after IEND are not looked at.
ImageInfo CheckPng(ByteSpan bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return Fail("no PNG signature");
    Be c(bytes, 8);
    uint64_t width = 0, height = 0;
    bool first = true, data = false;
    while (true) {
        // A chunk is length, type, body and checksum, so each round takes at least 12 bytes. A
        // file without IEND therefore runs the cursor out and is refused below instead of looping
        // on.
        const uint32_t length = c.U32();
        ByteSpan type = c.Span(4);
        ByteSpan body = c.Span(length);
        const uint32_t crc = c.U32();
        // This must come before the checksum, which reads `type` and `body`. PNG limits a chunk's
        // length to 31 bits.
        if (!c.Ok() || length > 0x7FFFFFFFu) return Fail("a PNG chunk runs past the end of the file");
        if (Crc32(type, body) != crc) return Fail("a PNG chunk's checksum is wrong");
        const std::string name(type.begin(), type.end());
        if (first) {
            // Width and height are the first 8 of the header's 13 bytes. The other five (depth,
            // colour type and so on) are covered by the checksum but not judged.
            if (name != "IHDR" || length != 13) return Fail("the PNG header chunk is missing");
            Be h(body);
            width = h.U32();
            height = h.U32();
            first = false;
        } else if (name == "IDAT") {
            data = true;
        } else if (name == "IEND") {
            break;
        }
    }
    if (!data) return Fail("the PNG holds no image data");
    return Sized(ImageInfo{}, width, height);
}

// Steps from segment to segment until the first frame header, which holds the size, and returns
// there. What follows the frame header is not checked.
ImageInfo CheckJpeg(ByteSpan bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return Fail("no JPEG start marker");
    Be c(bytes, 2);
    while (c.Ok()) {
        uint8_t marker = c.U8();
        if (marker != 0xFF) return Fail("a JPEG marker is damaged");
        while (marker == 0xFF && c.Ok()) marker = c.U8();  // fill bytes
        if (!c.Ok()) break;
        if (marker == 0xD9 || marker == 0xDA) return Fail("the JPEG has no frame header before its image data");
        // No length field follows these markers, so reading one would take the next marker's bytes
        // for it.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        const uint16_t length = c.U16();
        // The length counts its own two bytes: 6 means 4 bytes of body. Below 2 the subtraction in
        // the next step would wrap to a huge span.
        if (length < 2) return Fail("a JPEG segment's length is wrong");
        ByteSpan body = c.Span(length - 2u);
        if (!c.Ok()) break;
        // 0xC4, 0xC8 and 0xCC lie inside the frame range but are not frame headers (0xC4 holds
        // Huffman tables), so they are stepped over like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            Be f(body);
            f.U8();  // precision
            // The file stores height before width, and the declarators are evaluated in that
            // order. Swapping them would swap the sides.
            const uint16_t height = f.U16(), width = f.U16();
            const uint8_t components = f.U8();
            // Six fixed bytes, then three per component: a colour picture with 3 components needs
            // a body of 15.
            if (!f.Ok() || body.size() < 6u + 3u * components) return Fail("the JPEG frame header is short");
            if (components != 1 && components != 3 && components != 4) return Fail("the JPEG has an odd number of colour components");
            return Sized(ImageInfo{}, width, height);
        }
    }
    return Fail("a JPEG segment runs past the end of the file");
}

// Takes the size from the placeable header if there is one, else from the defaults, then checks
// the standard header that follows. Defaults of 0 or above the limits are refused by Sized like a
// size from the file.
ImageInfo CheckMetafile(ByteSpan bytes, uint32_t defaultWidth, uint32_t defaultHeight) {
    ImageInfo info;
    Le c(bytes);
    uint64_t width = defaultWidth, height = defaultHeight;
    if (c.U32() == 0x9AC6CDD7u) {
        // The placeable header: key, handle, frame (left, top, right, bottom), units per inch, reserved, checksum
        // (the XOR of the ten words before it).
        Le h(bytes);
        uint16_t check = 0;
        for (int k = 0; k < 10; ++k) check ^= h.U16();
        if (!h.Ok() || h.U16() != check) return Fail("the metafile's placeable header checksum is wrong");
        // Offset 6 skips the 4-byte key and the 2-byte handle.
        Le f(bytes, 6);
        const int16_t left = f.I16(), top = f.I16(), right = f.I16(), bottom = f.I16();
        const uint16_t inch = f.U16();
        if (inch == 0 || right <= left || bottom <= top) return Fail("the metafile's frame is empty");
        // Frame units become pixels at 96 to the inch, rounded to the nearest by adding half of
        // `inch`: 720 units at 1440 give (69120 + 720) / 1440 = 48. The difference is taken in 32
        // bits because it can reach 65535. A tiny frame can round to 0, which Sized refuses.
        width = (uint64_t(int32_t(right) - left) * 96 + inch / 2) / inch;
        height = (uint64_t(int32_t(bottom) - top) * 96 + inch / 2) / inch;
        info.placeable = true;
        // 4 key + 2 handle + 8 frame + 2 inch + 4 reserved + 2 checksum bytes.
        info.metafileStart = 22;
    }
    Le m(bytes, info.metafileStart);
    const uint16_t type = m.U16(), headerWords = m.U16(), version = m.U16();
    const uint32_t words = m.U32();
    if (!m.Ok() || (type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        return Fail("no metafile header");
    // The header counts 16-bit words, hence the doubling, done in 64 bits so that it cannot wrap.
    // The subtraction cannot go below zero, as the header has just been read from beyond
    // metafileStart. Extra bytes at the end are allowed.
    if (words < 9 || uint64_t(words) * 2 > bytes.size() - info.metafileStart)
        return Fail("the metafile is shorter than its header says");
    return Sized(info, width, height);
}

ImageInfo CheckBitmap(ByteSpan bytes) {
    Le c(bytes);
    if (c.U8() != 'B' || c.U8() != 'M') return Fail("no bitmap signature");
    // The file size and the reserved field are skipped unread; the real length of `bytes` is what
    // counts below.
    c.U32();
    c.U32();
    const uint32_t offset = c.U32();
    const uint32_t headerSize = c.U32();
    int64_t width = 0, height = 0;
    uint16_t bits = 0;
    uint32_t compression = 0;
    // The old 12-byte header has 16-bit sides and no compression field, so `compression` stays 0.
    // Headers of 40 bytes or more begin with the same fields as the 40-byte one.
    if (headerSize == 12) {
        width = c.U16();
        height = c.I16();
        c.U16();
        bits = c.U16();
    } else if (headerSize >= 40) {
        width = int32_t(c.U32());
        height = int32_t(c.U32());
        c.U16();
        bits = c.U16();
        compression = c.U32();
    } else {
        return Fail("the bitmap's header size is unknown");
    }
    if (!c.Ok()) return Fail("the bitmap's header is short");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail("the bitmap's colour depth is unknown");
    if (width <= 0 || height == 0) return Fail("the picture has no size");
    // A negative height means rows stored from the top. The value is held in 64 bits, so even the
    // lowest 32-bit height can be negated.
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    if (offset < 14 + headerSize || offset > bytes.size()) return Fail("the bitmap's pixels lie outside the file");
    // Only uncompressed pixels have a length that follows from the size. Sides above the limit
    // skip this step and are refused by Sized. Rows are padded to 4 bytes: 10 pixels of 24 bits
    // give (240 + 31) / 32 * 4 = 32.
    if (compression == 0 && uint64_t(width) <= kMaxSide && rows <= kMaxSide) {
        const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
        if (stride * rows > bytes.size() - offset) return Fail("the bitmap is shorter than its size asks");
    }
    return Sized(ImageInfo{}, uint64_t(width), rows);
}

}  // namespace

ImageInfo CheckImageFile(ByteSpan bytes, ImageFormat format, uint32_t defaultWidth, uint32_t defaultHeight) {
    if (bytes.size() > kMaxFileBytes) return Fail("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    switch (format) {
    case ImageFormat::Png: return CheckPng(bytes);
    case ImageFormat::Jpeg: return CheckJpeg(bytes);
    case ImageFormat::Metafile: return CheckMetafile(bytes, defaultWidth, defaultHeight);
    case ImageFormat::Bitmap: return CheckBitmap(bytes);
    }
    return Fail("unknown format");
}

// The limits tested first keep the 32-bit sums below from overflowing: the pixels come to about 50
// million bytes at most.
Bytes BitmapFile(ByteSpan rgb, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || uint64_t(width) * height > kMaxPixels)
        return {};
    if (rgb.size() < uint64_t(width) * height * 3) return {};
    // Rounds a row up to a multiple of 4, as bitmaps require: 2 pixels take 6 bytes and are stored
    // in 8.
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    const uint32_t pixels = stride * height;
    Bytes out;
    out.reserve(54 + pixels);
    base::LeWriter w(out);
    w.U8('B');
    w.U8('M');
    w.U32(54 + pixels);
    w.U32(0);
    w.U32(54);
    w.U32(40);
    w.U32(width);
    w.U32(height);  // bottom-up
    w.U16(1);
    w.U16(24);
    w.U32(0);
    w.U32(pixels);
    w.U32(3780);  // 96 pixels to the inch
    w.U32(3780);
    w.U32(0);
    w.U32(0);
    // The test comes before the decrement, so the body sees height - 1 down to 0 and the unsigned
    // counter ends the loop without indexing by a wrapped value.
    for (uint32_t row = height; row-- > 0;) {
        const uint8_t* p = rgb.data() + size_t(row) * width * 3;
        for (uint32_t x = 0; x < width; ++x, p += 3) {
            w.U8(p[2]);
            w.U8(p[1]);
            w.U8(p[0]);
        }
        for (uint32_t pad = width * 3; pad < stride; ++pad) w.U8(0);
    }
    return out;
}

}  // namespace ovimage
