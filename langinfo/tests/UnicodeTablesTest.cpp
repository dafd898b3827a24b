// The Unicode browser's tables and grid arithmetic.
#include "langinfo/core/UnicodeTables.h"

#include "resources/ovres/OvresIds.h"

#include <gtest/gtest.h>

namespace {

using ovkey::GridKey;
using ovkey::HexEntryAction;

// Checks the tables that name blocks and pages, and the arithmetic behind the grid, without
// opening a window. The plane from 0 to 0xFFFF is split into 512 pages of 128 cells, 16 columns by
// 8 rows. BlockNameId names the block of a single code point, while PageNameId is given the start
// of a page, which PageStartOf derives from a code point.
constexpr uint32_t kUndefined = IDS_UNDEFINED;

TEST(UnicodeTables, BlocksCoverThePlaneInOrder) {
    // Wider than 16 bits because the last block ends at 0xFFFF and one past it is 0x10000.
    // Requiring first to equal next rules out gaps and overlaps, so undefined ranges need entries
    // of their own.
    uint32_t next = 0;
    for (size_t i = 0; i < ovkey::kUnicodeBlockCount; ++i) {
        const ovkey::UnicodeRange& b = ovkey::kUnicodeBlocks[i];
        EXPECT_EQ(b.first, next) << "block " << i;
        EXPECT_LE(b.first, b.last) << "block " << i;
        const bool named = (b.nameId >= IDS_BLOCK_BASIC_LATIN && b.nameId <= IDS_BLOCK_HIGH_SURROGATES) ||
                           (b.nameId >= IDS_BLOCK_HIGH_PRIVATE_USE_SURROGATES &&
                            b.nameId <= IDS_BLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS);
        EXPECT_TRUE(named || b.nameId == kUndefined) << "block " << i << " name " << b.nameId;
        next = uint32_t(b.last) + 1;
    }
    EXPECT_EQ(next, 0x10000u);
}

TEST(UnicodeTables, EveryPageHasAName) {
    for (int page = 0; page < ovkey::kGridPageCount; ++page) {
        // The last page, 511, starts at 511 * 128 = 0xFF80, so the cast loses nothing.
        const uint32_t id = ovkey::PageNameId(uint16_t(page * 128));
        const bool named = (id >= IDS_PAGE_BASIC_LATIN && id <= IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A) ||
                           (id >= IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A_UNDEFINED &&
                            id <= IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED);
        EXPECT_TRUE(named || id == kUndefined) << "page " << page;
    }
}

TEST(UnicodeTables, NamesOfCodePointsAndPages) {
    struct Case { uint16_t cp; uint32_t block; uint32_t page; };
    // Neighbours can differ in block but not in page: 0x052F and 0x0530 are both on the page
    // 0x0500 to 0x057F and so share its name.
    const Case cases[] = {
        {0x0041, IDS_BLOCK_BASIC_LATIN, IDS_PAGE_BASIC_LATIN},
        {0x052F, kUndefined, IDS_PAGE_UNDEFINED_ARMENIAN},  // the gap before Armenian
        {0x0530, IDS_BLOCK_ARMENIAN, IDS_PAGE_UNDEFINED_ARMENIAN},
        {0x1800, IDS_BLOCK_MONGOLIAN, IDS_PAGE_MONGOLIAN},  // the first of the two entries at U+1800 names that page
        {0x18B0, kUndefined, IDS_PAGE_MONGOLIAN_UNDEFINED},  // and the second one the page U+1880
        {0x4E2D, IDS_BLOCK_CJK_UNIFIED_IDEOGRAPHS, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS},
        {0x9FA6, kUndefined, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_UNDEFINED},
        {0xFEFF, IDS_BLOCK_SPECIALS, IDS_PAGE_ARABIC_PRESENTATION_FORMS_B_UNDEFINED},  // Specials, twice in the blocks
        {0xFFF0, IDS_BLOCK_SPECIALS, IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED},
        {0xFFFF, kUndefined, IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovkey::BlockNameId(c.cp), c.block) << std::hex << c.cp;
        EXPECT_EQ(ovkey::PageNameId(ovkey::PageStartOf(c.cp)), c.page) << std::hex << c.cp;
    }
    // A boundary line separates U+052F and U+0530.
    EXPECT_NE(ovkey::BlockIndexOf(0x052F), ovkey::BlockIndexOf(0x0530));
    EXPECT_EQ(ovkey::BlockIndexOf(0x0500), ovkey::BlockIndexOf(0x052F));
}

TEST(UnicodeGrid, HexEntry) {
    struct Case { const char16_t* text; HexEntryAction::Kind kind; uint16_t cp; };
    // Digits fill from the left and missing ones count as zero, so 4E2 gives 0x4E20. Two or three
    // digits scroll and four select; shorter, longer or non-hexadecimal text does nothing.
    const Case cases[] = {
        {u"", HexEntryAction::None, 0},
        {u"4", HexEntryAction::None, 0},
        {u"4E", HexEntryAction::ScrollTo, 0x4E00},
        {u"4E2", HexEntryAction::ScrollTo, 0x4E20},   // shown on the page U+4E00
        {u"4E2D", HexEntryAction::Select, 0x4E2D},
        {u"4e2d", HexEntryAction::Select, 0x4E2D},
        {u"FF", HexEntryAction::ScrollTo, 0xFF00},
        {u"FFF", HexEntryAction::ScrollTo, 0xFFF0},
        {u"FFFF", HexEntryAction::Select, 0xFFFF},
        {u"4G", HexEntryAction::None, 0},
        {u"12345", HexEntryAction::None, 0},
    };
    for (const Case& c : cases) {
        const HexEntryAction a = ovkey::HexEntryChanged(c.text);
        EXPECT_EQ(a.kind, c.kind) << std::u16string_view(c.text).size();
        if (a.kind != HexEntryAction::None) EXPECT_EQ(a.codePoint, c.cp);
    }
    EXPECT_EQ(ovkey::PageStartOf(ovkey::HexEntryChanged(u"4E2").codePoint), 0x4E00);
}

TEST(UnicodeGrid, KeyboardMovementStaysInThePlane) {
    struct Case { uint16_t from; GridKey key; bool ctrl; uint16_t to; };
    // A step that would leave the plane is refused, not clamped: Up from 0x0005 stays there
    // instead of going to 0, and 0xFFF5 + 0x10 would wrap to 0x0005 in 16 bits. Home and End stay
    // in the row of 16, or with ctrl go to the ends of the plane.
    const Case cases[] = {
        {0x0041, GridKey::Right, false, 0x0042}, {0xFFFF, GridKey::Right, false, 0xFFFF},
        {0x0000, GridKey::Left, false, 0x0000},  {0x0041, GridKey::Down, false, 0x0051},
        {0x0005, GridKey::Up, false, 0x0005},    {0xFFF5, GridKey::Down, false, 0xFFF5},
        {0x0105, GridKey::PageUp, false, 0x0085}, {0x0005, GridKey::PageUp, false, 0x0005},
        {0x4E2D, GridKey::PageDown, false, 0x4EAD}, {0xFFAD, GridKey::PageDown, false, 0xFFAD},
        {0x4E2D, GridKey::Home, false, 0x4E20},  {0x4E2D, GridKey::End, false, 0x4E2F},
        {0x4E2D, GridKey::Home, true, 0x0000},   {0x4E2D, GridKey::End, true, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ovkey::MoveSelection(c.from, c.key, c.ctrl), c.to) << std::hex << c.from << " key " << int(c.key);
}

TEST(UnicodeGrid, HitTestMatchesTheDrawnCells) {
    // Widths that do and do not divide evenly: less 40 for the labels, 400 leaves 360 for 16
    // columns, 22.5 each, and 296 leaves 256, exactly 16 each.
    for (const auto& [w, h] : {std::pair{400, 200}, std::pair{296, 151}, std::pair{137, 61}}) {
        for (int r = 0; r < ovkey::kGridRows; ++r) {
            for (int c = 0; c < ovkey::kGridColumns; ++c) {
                // The last pixel of a cell is probed because a hit test that rounds differently
                // from the drawing would land in the neighbour there.
                const int right = ovkey::GridColumnLeft(c + 1, w) - 1;
                const int bottom = ovkey::GridRowTop(r + 1, h) - 1;
                int hc = -1, hr = -1;
                ASSERT_TRUE(ovkey::GridHitTest(right, bottom, w, h, &hc, &hr)) << w << "x" << h;
                EXPECT_EQ(hc, c) << w << "x" << h << " row " << r;
                EXPECT_EQ(hr, r) << w << "x" << h << " column " << c;
            }
        }
        int hc, hr;
        EXPECT_FALSE(ovkey::GridHitTest(10, 10, w, h, &hc, &hr));       // the label column
        EXPECT_FALSE(ovkey::GridHitTest(w + 5, 10, w, h, &hc, &hr));    // right of the cells
        EXPECT_FALSE(ovkey::GridHitTest(50, h + 5, w, h, &hc, &hr));    // below them
    }
    int hc, hr;
    EXPECT_FALSE(ovkey::GridHitTest(40, 5, 40, 100, &hc, &hr));  // no room for cells: no division by zero
    // Here the room for cells is negative, 30 - 40 = -10, which a test for zero alone would miss.
    EXPECT_FALSE(ovkey::GridHitTest(45, 5, 30, 100, &hc, &hr));
}

TEST(UnicodeGrid, ScrollingIsClamped) {
    using ovkey::GridScroll;
    // Results are page indexes from 0 to 511. A line moves one page and a page step two, so 1 - 2
    // is cut to 0 and 510 + 2 to 511. The thumb goes to the last argument, cut the same way.
    EXPECT_EQ(ovkey::ScrollTargetPage(0, GridScroll::LineUp, 0), 0);
    EXPECT_EQ(ovkey::ScrollTargetPage(1, GridScroll::PageUp, 0), 0);
    EXPECT_EQ(ovkey::ScrollTargetPage(510, GridScroll::PageDown, 0), 511);
    EXPECT_EQ(ovkey::ScrollTargetPage(5, GridScroll::LineDown, 0), 6);
    EXPECT_EQ(ovkey::ScrollTargetPage(5, GridScroll::Thumb, 600), 511);
    EXPECT_EQ(ovkey::ScrollTargetPage(5, GridScroll::Thumb, 156), 156);
}

}  // namespace
