// Lines of outside bytes through every decoder kind (with small tables of each kind), UTF-8 and UTF-7, and
// back through the matching encoder.
#include "editor/conv/core/LineCodecs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

conv::ConvTable Table(int choice, base::Bytes bytes) {
    conv::ConvTable t;
    conv::ConvLoadError error;
    t.Parse(choice, bytes, &error);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call and kept as const, so later inputs reuse the tables and no state
    // passes between runs.
    static const conv::ConvTable byteTable = Table(30, {0xAC, 0x20, 0xE9, 0x00});
    // Double-byte records hold the code low byte first and the character high byte first: 9F 88 4E
    // 9C maps 0x889F to U+4E9C.
    static const conv::ConvTable sjis = Table(62, {0xA1, 0x00, 0xFF, 0x61, 0x9F, 0x88, 0x4E, 0x9C});
    // One record for each JIS set: 0xA22F, with its second byte below 0x80, is supplementary and
    // 0xB0A1 is main.
    static const conv::ConvTable jis = Table(63, {0x2F, 0xA2, 0x02, 0xD8, 0xA1, 0xB0, 0x4E, 0x9C});
    static const conv::ConvTable remap = Table(60, {0x6F, 0x22, 0x6C, 0x49});
    static const conv::ConvTable eacc = Table(54, {0x21, 0x30, 0x21, 0x4E, 0x00});
    static const conv::ConvTable cccii = Table(55, {0x21, 0x30, 0x21, 0x4E, 0x00});
    // Shorter codes are padded with leading zeros; 'a' is also the start of 'a)', so the longest
    // match matters.
    static const conv::ConvTable beta = Table(100, {0x00, 0x00, 'a', 0x03, 0xB1, 0x00, 'a', ')', 0x1F, 0x00});
    // An empty input has no selector byte, and size - 1 would wrap round.
    if (size < 1) return 0;
    const conv::Line line(data + 1, size - 1);
    conv::Units out;
    std::string bytes;
    // The modulus must equal the number of cases; a first byte of 10 gives 1, the sjis pair.
    switch (data[0] % 9) {
    case 0: conv::DecodeByteLine(byteTable, line, out); conv::EncodeByteLine(byteTable, out, true, bytes); break;
    case 1: conv::DecodeDoubleByteLine(sjis, line, out); conv::EncodeDoubleByteLine(sjis, out, true, bytes); break;
    case 2: conv::DecodeDoubleByteLine(jis, line, out); conv::EncodeDoubleByteLine(jis, out, true, bytes); break;
    case 3: {
        // An odd last byte is dropped: 7 bytes give 3 units. Copying avoids reading char16_t from
        // an unaligned address.
        conv::Units units(line.size() / 2, u'\0');
        std::memcpy(units.data(), line.data(), units.size() * 2);
        conv::Decode16BitLine(remap, units);
        conv::Units back;
        conv::Encode16BitLine(remap, units, true, back);
        break;
    }
    case 4: conv::Decode24BitLine(eacc, line, out); conv::Encode24BitLine(eacc, out, true, bytes); break;
    case 5: conv::Decode24BitLine(cccii, line, out); conv::Encode24BitLine(cccii, out, true, bytes); break;
    case 6: conv::Decode24BitLine(beta, line, out); conv::Encode24BitLine(beta, out, true, bytes); break;
    case 7: conv::DecodeUtf8(line, out); conv::EncodeUtf8(out, true, bytes); break;
    case 8: conv::DecodeUtf7(line, out); conv::EncodeUtf7(out, true, bytes); break;
    }
    return 0;
}
