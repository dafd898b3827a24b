// Coverage read from 'cmap' tables built here: which subtable is used, which segments count, and damaged
// tables that must be refused rather than read past their end.
#include "langinfo/font/core/Cmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovkey::font {
namespace {

struct Segment {
    uint16_t start, end;
    uint16_t delta = 0;
    std::vector<uint16_t> glyphs = {};  // when given, the segment's glyphs come from the glyph array
};
struct Record {
    uint16_t platform, encoding;
};

void Be16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Be32(std::vector<uint8_t>& b, uint32_t v) {
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}

// A format-4 subtable: header, endCode[], pad, startCode[], idDelta[], idRangeOffset[].
std::vector<uint8_t> Format4(const std::vector<Segment>& segments, uint16_t format = 4) {
    std::vector<uint8_t> b;
    const uint16_t n = uint16_t(segments.size());
    Be16(b, format);
    Be16(b, uint16_t(16 + 8 * n));
    Be16(b, 0);
    Be16(b, uint16_t(2 * n));
    Be16(b, 0), Be16(b, 0), Be16(b, 0);
    for (const Segment& s : segments) Be16(b, s.end);
    Be16(b, 0);
    for (const Segment& s : segments) Be16(b, s.start);
    for (const Segment& s : segments) Be16(b, s.delta);
    // idRangeOffset[i] counts from its own place to the segment's first entry of the glyph array.
    size_t arrayAt = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        Be16(b, s.glyphs.empty() ? 0 : uint16_t(2 * (n - i) + 2 * arrayAt));
        arrayAt += s.glyphs.size();
    }
    for (const Segment& s : segments)
        for (uint16_t g : s.glyphs) Be16(b, g);
    return b;
}

// A cmap whose encoding records all point at the same subtable.
std::vector<uint8_t> Cmap(const std::vector<Record>& records, const std::vector<uint8_t>& subtable) {
    std::vector<uint8_t> b;
    Be16(b, 0);
    Be16(b, uint16_t(records.size()));
    const uint32_t offset = uint32_t(4 + 8 * records.size());
    for (const Record& r : records) {
        Be16(b, r.platform);
        Be16(b, r.encoding);
        Be32(b, offset);
    }
    b.insert(b.end(), subtable.begin(), subtable.end());
    return b;
}

const std::vector<Segment> kLatinGreek = {{0x41, 0x5A}, {0x3B1, 0x3C9}, {0x100, 0x0FF}, {0xFFFF, 0xFFFF}};

TEST(CmapCoverage, SegmentsOfTheWindowsBmpSubtable) {
    Coverage coverage;
    ASSERT_TRUE(ReadCmapCoverage(Cmap({{0, 3}, {3, 1}}, Format4(kLatinGreek)), &coverage));
    struct {
        char16_t ch;
        bool covered;
    } const kCases[] = {
        {u'A', true}, {u'Z', true}, {u'@', false}, {u'[', false}, {u'α', true}, {u'ω', true}, {0x3CA, false},
        {0x100, false},   // a segment ending before it starts counts for nothing
        {0xFFFF, false},  // the closing segment is not a character
    };
    for (const auto& c : kCases) EXPECT_EQ(coverage.Covers(c.ch), c.covered) << std::hex << int(c.ch);
}

TEST(CmapCoverage, CodesMappedToTheMissingGlyphAreNotCovered) {
    // Fonts keep whole blocks in one segment and map the letters they lack to glyph 0, which draws a box: by
    // the delta (B lands on glyph 0) or by the glyph array (two Arabic marks without glyphs, and a segment
    // whose array runs past the table's end).
    const std::vector<Segment> segments = {{0x41, 0x43, uint16_t(0x10000 - 0x42)},
                                           {0x657, 0x65A, 7, {5, 0, 0, 6}},
                                           {0x6F0, 0x6F9, 0, {9, 9}},
                                           {0xFFFF, 0xFFFF}};
    Coverage coverage;
    ASSERT_TRUE(ReadCmapCoverage(Cmap({{3, 1}}, Format4(segments)), &coverage));
    struct {
        char16_t ch;
        bool covered;
    } const kCases[] = {
        {u'A', true}, {u'B', false}, {u'C', true}, {0x657, true}, {0x658, false}, {0x659, false}, {0x65A, true},
        {0x6F0, true}, {0x6F1, true}, {0x6F2, false},
    };
    for (const auto& c : kCases) EXPECT_EQ(coverage.Covers(c.ch), c.covered) << std::hex << int(c.ch);
}

TEST(CmapCoverage, RefusesWhatCannotBeReadSafely) {
    const std::vector<uint8_t> good = Cmap({{3, 1}}, Format4(kLatinGreek));
    std::vector<uint8_t> manyRecords = Cmap(std::vector<Record>(33, {3, 1}), Format4(kLatinGreek));
    std::vector<uint8_t> offsetPastEnd = good;
    offsetPastEnd[8] = 0x7F;  // subtable offset far beyond the table
    std::vector<uint8_t> segmentsPastEnd = good;
    segmentsPastEnd[12 + 6] = 0xFF;  // segCountX2 = 0xFF08: arrays far longer than the table
    const std::vector<uint8_t> cutInArrays(good.begin(), good.begin() + 12 + 14 + 4);
    const std::vector<uint8_t> cutInRecords(good.begin(), good.begin() + 7);
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } const kCases[] = {
        {"empty", {}},
        {"no Windows BMP subtable", Cmap({{0, 3}, {3, 10}}, Format4(kLatinGreek))},
        {"more than 32 encoding records", manyRecords},
        {"subtable offset past the end", offsetPastEnd},
        {"segment arrays past the end", segmentsPastEnd},
        {"cut inside the arrays", cutInArrays},
        {"cut inside the records", cutInRecords},
        {"not format 4", Cmap({{3, 1}}, Format4(kLatinGreek, 6))},
    };
    for (const auto& c : kCases) {
        Coverage coverage;
        coverage.SetRange(0, 0xFFFF);
        EXPECT_FALSE(ReadCmapCoverage(c.bytes, &coverage)) << c.name;
        EXPECT_FALSE(coverage.Covers(u'A')) << c.name;
    }
}

TEST(CmapCoverage, FirstWindowsBmpRecordWins) {
    // Two 3/1 records: the first points at a Greek-only subtable.
    std::vector<uint8_t> b;
    const std::vector<uint8_t> greek = Format4({{0x3B1, 0x3C9}, {0xFFFF, 0xFFFF}});
    const std::vector<uint8_t> latin = Format4({{0x41, 0x5A}, {0xFFFF, 0xFFFF}});
    Be16(b, 0);
    Be16(b, 2);
    Be16(b, 3), Be16(b, 1), Be32(b, 20);
    Be16(b, 3), Be16(b, 1), Be32(b, uint32_t(20 + greek.size()));
    b.insert(b.end(), greek.begin(), greek.end());
    b.insert(b.end(), latin.begin(), latin.end());
    Coverage coverage;
    ASSERT_TRUE(ReadCmapCoverage(b, &coverage));
    EXPECT_TRUE(coverage.Covers(u'β'));
    EXPECT_FALSE(coverage.Covers(u'A'));
}

}  // namespace
}  // namespace ovkey::font
