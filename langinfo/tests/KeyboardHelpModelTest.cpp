// The keyboard help's key model: rows of each layout type, label planes and cap colours.
#include "langinfo/core/KeyboardHelpModel.h"

#include <gtest/gtest.h>

namespace {

using ovkey::CapColour;
using ovkey::CapKind;

// Each case gives the key count of the four rows and the kinds at both ends of the last row. The
// counts are the base for key positions, which run on from row to row, so a key added to one row
// shifts every position after it.
TEST(KeyboardHelpModel, RowsOfEachLayoutType) {
    struct Case { int type; size_t keys[4]; CapKind row4First, row4Last; };
    const Case cases[] = {
        {0, {14, 12, 13, 12}, CapKind::Shift, CapKind::Shift},
        {1, {13, 13, 13, 12}, CapKind::Shift, CapKind::Shift},
        {2, {13, 12, 13, 13}, CapKind::Sft, CapKind::AltGr},
        {7, {14, 12, 13, 12}, CapKind::Shift, CapKind::Shift},  // unknown types draw type 0
    };
    for (const Case& c : cases) {
        const auto rows = ovkey::HelpLayout(c.type);
        for (size_t r = 0; r < 4; ++r) EXPECT_EQ(rows[r].size(), c.keys[r]) << "type " << c.type << " row " << r;
        EXPECT_EQ(rows[2].front().kind, CapKind::Ctrl);
        // In type 2 the backslash key is the thirteenth and last key of this row, so the row ends
        // in a character key instead of Ctrl.
        EXPECT_EQ(rows[2].back().kind, c.type == 2 ? CapKind::Character : CapKind::Ctrl);
        EXPECT_EQ(rows[3].front().kind, c.row4First);
        EXPECT_EQ(rows[3].back().kind, c.row4Last);
    }
    // Where the backslash key sits, and the extra keys of type 2.
    EXPECT_EQ(ovkey::HelpLayout(0)[0].back().scanCode, 0x2B);
    EXPECT_EQ(ovkey::HelpLayout(1)[1].back().scanCode, 0x2B);
    EXPECT_EQ(ovkey::HelpLayout(2)[2][12].scanCode, 0x2B);
    EXPECT_EQ(ovkey::HelpLayout(2)[3][1].scanCode, 0x56);
    // Scan code 0x56 exists in type 2 but not in type 0, and a key the layout lacks gives -1,
    // which must not be used as an index.
    EXPECT_EQ(ovkey::PlanePosition(0, 0x56), -1);
    EXPECT_EQ(ovkey::PlanePosition(0, 0x29), 0);
    EXPECT_EQ(ovkey::PlanePosition(0, 0x10), 14);  // Q starts the second row after 14 keys
    // Type 1 has 13 keys in its first row, one fewer than type 0, so Q moves from 14 to 13.
    EXPECT_EQ(ovkey::PlanePosition(1, 0x10), 13);
}

TEST(KeyboardHelpModel, PlanesTakeEachKeyOnceAndSkipModifiers) {
    // A translator that gives the scan code itself, upper-case in the Shift plane; Shift, Ctrl and Alt would
    // give 0xEE.
    auto translate = [](unsigned scan, ovkey::Plane plane) -> uint8_t {
        // 0xEE marks a modifier that was translated by mistake; the last loop looks for it in the
        // plain plane.
        if (scan == 0x2A || scan == 0x36 || scan == 0x1D || scan == 0x38) return 0xEE;
        return uint8_t(plane == ovkey::Plane::Shift ? scan + 0x80 : plane == ovkey::Plane::AltGr ? 0 : scan);
    };
    for (int type = 0; type < ovkey::kKeyboardTypes; ++type) {
        const ovkey::LabelPlanes planes = ovkey::BuildLabelPlanes(type, translate);
        for (const auto& row : ovkey::HelpLayout(type)) {
            for (const ovkey::HelpKey& key : row) {
                if (key.kind != CapKind::Character) continue;
                // The fake label equals the scan code, so a match shows that the key's label
                // landed at its own position and was not overwritten by another key.
                EXPECT_EQ(planes.plain[size_t(key.position)], key.scanCode) << type;
                EXPECT_EQ(planes.shift[size_t(key.position)], key.scanCode + 0x80) << type;
                EXPECT_EQ(planes.altGr[size_t(key.position)], 0) << type;
            }
        }
        for (uint8_t b : planes.plain) EXPECT_NE(b, 0xEE);
    }
}

TEST(KeyboardHelpModel, CapColours) {
    struct Case { const char* what; ovkey::CapFacts facts; CapColour colour; unsigned shown; };
    // The third value is the Ctrl output: 0xE7 differs from 'c' and is shown on white, while 'c'
    // itself means no combination and shows nothing. For the pending accent, 'e' turning into 0xE9
    // makes the cap green. The pending accent key is also an accent key, yet red wins over cyan.
    const Case cases[] = {
        {"no label", {0, false, 0, false, 0, 0, 0, 0}, CapColour::LightGray, 0},
        {"ctrl combination", {'c', true, 0xE7, false, 'c', 'c', 0, 0}, CapColour::White, 0xE7},
        {"ctrl without one", {'c', true, 'c', false, 'c', 'c', 0, 0}, CapColour::Face, 0},
        {"plain key", {'a', false, 0, false, 'a', 'a', 0, 0}, CapColour::Face, 'a'},
        {"accent key", {'\'', false, 0, true, 0x301, 0x301, 0, 0}, CapColour::Cyan, 0x301},
        {"accented by pending", {'e', false, 0, false, 'e', 0xE9, '\'', 0}, CapColour::Green, 0xE9},
        {"pending accent key", {'\'', false, 0, true, '\'', '\'', '\'', 0}, CapColour::Red, '\''},
        {"dead key", {';', false, 0, false, ';', ';', 0, ';'}, CapColour::Blue, ';'},
    };
    for (const Case& c : cases) {
        const ovkey::CapLook look = ovkey::ChooseCap(c.facts);
        EXPECT_EQ(look.colour, c.colour) << c.what;
        EXPECT_EQ(look.shown, c.shown) << c.what;
    }
}

}  // namespace
