// Writes one render table of the legacy fonts: uni2fnt<n>.ovf, one little-endian uint16 render code (legacy
// font index * 256 + glyph byte) per code point of the table's range.
//
// What the tables say: the legacy font families are cut by Unicode row, so a character's render code is its
// own code point (font index = high byte, glyph = low byte); font 0 is the Western font of Windows code page
// 1252. Two exceptions follow from that code page:
//   - the characters that Windows-1252 places at bytes 0x80-0x9F are drawn from font 0 at those bytes;
//   - the C1 control codes U+0080-U+009F have no glyph and draw as a middle dot (U+00B7 in font 0).
//
//   mkrendertables <n 1-7> <output file>
#include "base/core/FileIO.h"
#include "langinfo/font/core/RenderTables.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kMiddleDot = 0x00B7;

// Windows-1252 bytes 0x80-0x9F and the characters they stand for (the five unused bytes are absent).
struct Cp1252Extra {
    uint16_t ch;
    uint8_t byte;
};
constexpr Cp1252Extra kCp1252Extras[] = {
    {0x20AC, 0x80},  // euro sign
    {0x201A, 0x82},  // single low-9 quotation mark
    {0x0192, 0x83},  // f with hook
    {0x201E, 0x84},  // double low-9 quotation mark
    {0x2026, 0x85},  // horizontal ellipsis
    {0x2020, 0x86},  // dagger
    {0x2021, 0x87},  // double dagger
    {0x02C6, 0x88},  // modifier circumflex
    {0x2030, 0x89},  // per mille sign
    {0x0160, 0x8A},  // S with caron
    {0x2039, 0x8B},  // single left-pointing angle quotation mark
    {0x0152, 0x8C},  // ligature OE
    {0x017D, 0x8E},  // Z with caron
    {0x2018, 0x91},  // left single quotation mark
    {0x2019, 0x92},  // right single quotation mark
    {0x201C, 0x93},  // left double quotation mark
    {0x201D, 0x94},  // right double quotation mark
    {0x2022, 0x95},  // bullet
    {0x2013, 0x96},  // en dash
    {0x2014, 0x97},  // em dash
    {0x02DC, 0x98},  // small tilde
    {0x2122, 0x99},  // trade mark sign
    {0x0161, 0x9A},  // s with caron
    {0x203A, 0x9B},  // single right-pointing angle quotation mark
    {0x0153, 0x9C},  // ligature oe
    {0x017E, 0x9E},  // z with caron
    {0x0178, 0x9F},  // Y with diaeresis
};

uint16_t RenderCode(uint32_t ch) {
    for (const Cp1252Extra& extra : kCp1252Extras) {
        if (extra.ch == ch) return extra.byte;
    }
    if (ch >= 0x80 && ch <= 0x9F) return kMiddleDot;
    return uint16_t(ch);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc == 3 ? std::atoi(argv[1]) : 0;
    if (n < 1 || n > int(ovkey::font::kRenderTableCount)) {
        std::fprintf(stderr, "usage: mkrendertables <table 1-7> <output file>\n");
        return 2;
    }
    const ovkey::font::RenderRange& range = ovkey::font::kRenderRanges[size_t(n - 1)];
    std::vector<char> bytes;
    for (uint32_t ch = range.first; ch <= range.last; ++ch) {
        const uint16_t code = RenderCode(ch);
        bytes.push_back(char(code & 0xFF));
        bytes.push_back(char(code >> 8));
    }
    std::string error;
    const base::ByteSpan span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!base::WriteFileReplacing(argv[2], span, &error)) {
        std::fprintf(stderr, "mkrendertables: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
