// Render-table lookups: the range each code point belongs to, and files shorter or longer than their range.
#include "langinfo/font/core/RenderTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovkey::font {
namespace {

// A table's bytes whose entry for code point c is Mark(c), for `entries` entries from the range's start.
uint16_t Mark(uint32_t c) { return uint16_t(c ^ 0x5A5A); }
// Entries are two bytes, low byte first: for 0x0041, Mark gives 0x5A1B, stored as 1B 5A. Since the
// XOR changes every value, a marked answer cannot be mistaken for the character itself.
std::vector<uint8_t> TableBytes(size_t t, size_t entries) {
    std::vector<uint8_t> b;
    for (size_t i = 0; i < entries; ++i) {
        const uint16_t code = Mark(uint32_t(kRenderRanges[t].first + i));
        b.push_back(uint8_t(code));
        b.push_back(uint8_t(code >> 8));
    }
    return b;
}

// The cases are the first and last characters of each range, where an off-by-one would show.
// Lookup is checked besides RenderTableOf because the offset must restart too: 0x1E00 reads entry
// 0 of table 1.
TEST(RenderTables, EveryCodePointIsLookedUpInTheTableOfItsRange) {
    RenderTables tables;
    for (size_t t = 0; t < kRenderTableCount; ++t) tables.Set(t, TableBytes(t, RenderTableEntries(t)));
    ASSERT_TRUE(tables.Complete());
    struct {
        char16_t ch;
        size_t table;
    } const kCases[] = {
        {0x0000, 0}, {0x1DFF, 0}, {0x1E00, 1}, {0x2FFF, 1}, {0x3000, 2}, {0x4DFF, 2}, {0x4E00, 3},
        {0x7FFF, 3}, {0x8000, 4}, {0xABFF, 4}, {0xAC00, 5}, {0xD7FF, 5}, {0xD800, 6}, {0xFFFF, 6},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(RenderTableOf(c.ch), c.table) << std::hex << int(c.ch);
        EXPECT_EQ(tables.Lookup(c.ch), Mark(c.ch)) << std::hex << int(c.ch);
    }
}

TEST(RenderTables, ShortAndLongFilesAreReadWithinTheirRange) {
    RenderTables tables;
    for (size_t t = 0; t < kRenderTableCount; ++t) tables.Set(t, TableBytes(t, RenderTableEntries(t)));
    std::vector<uint8_t> shortFirst = TableBytes(0, 2);
    shortFirst.push_back(0x77);  // half an entry
    // Setting a table again replaces it. These five bytes hold two whole entries, so 0x0002, which
    // has only its low byte, is not read from them.
    tables.Set(0, shortFirst);
    std::vector<uint8_t> longLast = TableBytes(6, RenderTableEntries(6) + 100);
    tables.Set(6, longLast);

    EXPECT_EQ(tables.Lookup(0x0001), Mark(0x0001));
    EXPECT_EQ(tables.Lookup(0x0002), 0x0002) << "past the end of a short table: the character itself";
    EXPECT_EQ(tables.Lookup(0x1DFF), 0x1DFF);
    EXPECT_EQ(tables.Lookup(0xFFFF), Mark(0xFFFF));
    // The short table 0 leaves its neighbour's first entry in place.
    EXPECT_EQ(tables.Lookup(0x1E00), Mark(0x1E00));
}

TEST(RenderTables, IncompleteSetAnswersTheCharacterItself) {
    RenderTables tables;
    // Leaves out the last table, so even u'A', whose own table is loaded, is not mapped yet.
    for (size_t t = 0; t + 1 < kRenderTableCount; ++t) tables.Set(t, TableBytes(t, RenderTableEntries(t)));
    EXPECT_FALSE(tables.Complete());
    EXPECT_EQ(tables.Lookup(u'A'), u'A');
    // An empty table still counts as set, which completes the group and turns on the mapping of
    // the others.
    tables.Set(6, {});
    EXPECT_TRUE(tables.Complete());
    EXPECT_EQ(tables.Lookup(u'A'), Mark(u'A'));
    EXPECT_EQ(tables.Lookup(0xD800), 0xD800) << "an empty table maps nothing";
    tables.Clear();
    EXPECT_EQ(tables.Lookup(u'A'), u'A');
}

}  // namespace
}  // namespace ovkey::font
