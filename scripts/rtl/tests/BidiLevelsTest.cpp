// Embedding levels and right-to-left character classes.
#include "BidiLevels.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovr2l;

namespace {

BidiLevelState AtLevel(int level) {
    BidiLevelState st{};
    st.currentLevel = level;
    return st;
}

}  // namespace

TEST(BidiLevels, ControlsTable) {
    struct Case {
        int startLevel;
        std::u16string codes;
        int result;   // of the last code
        int level, override, depth;
    };
    const Case cases[] = {
        {0, u"\u202A", 1, 0, 0, 0},                 // LRE at an even level opens nothing
        {0, u"\u202B", 1, 1, 0, 1},
        {0, u"\u202B\u202C", 1, 0, 0, 0},           // PDF restores level and override
        {13, u"\u202A", 1, 14, 0, 1},
        {13, u"\u202B", 0, 13, 0, 0},               // refused: nothing changes
        {13, u"\u202E", 0, 13, 0, 0},
        {14, u"\u202A", 0, 14, 0, 0},
        {14, u"\u202D", 0, 14, 0, 0},
        {0, u"\u202D", 1, 0, 0x202D, 0},            // override without a push
        {0, u"\u202D\u202C", 1, 0, 0x202D, 0},      // PDF on an empty stack keeps it
        {0, u"\u202C", 1, 0, 0, 0},
        {0, u"\u202Ax", 0, 0, 0, 0},                // not a control
        {0, u"\u202B\u202A\u202B\u202C\u202C", 1, 1, 0, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        BidiLevelState st = AtLevel(c.startLevel);
        int r = -1;
        for (char16_t code : c.codes) r = Mle_Level(code, &st);
        EXPECT_EQ(r, c.result) << "case " << i;
        EXPECT_EQ(st.currentLevel, c.level) << "case " << i;
        EXPECT_EQ(st.currentOverride, c.override) << "case " << i;
        EXPECT_EQ(st.depth, c.depth) << "case " << i;
    }
}

TEST(BidiLevels, DeepestNestingStaysInsideTheStack) {
    BidiLevelState st = AtLevel(0);
    for (int k = 0; k < 40; ++k) Mle_Level(k % 2 ? kLre : kRle, &st);
    EXPECT_EQ(st.currentLevel, 14);
    EXPECT_EQ(st.depth, 14);
    clear_stack(&st);
    EXPECT_EQ(st.depth, 0);
    EXPECT_EQ(st.currentLevel, 14);  // the level stays
    EXPECT_EQ(st.stack[14].level, 0);
}

TEST(BidiLevels, CharacterClasses) {
    EXPECT_FALSE(Mle_IsCharR_L(0x0665));
    EXPECT_FALSE(Mle_IsCharR_L(0x06F5));
    EXPECT_TRUE(Mle_IsCharR_L(0x05D0));
    EXPECT_TRUE(Mle_IsCharR_L(0xF8A0));
    EXPECT_TRUE(Mle_IsCharR_L(0x0627));
    EXPECT_FALSE(Mle_IsCharR_L(u'a'));
    EXPECT_FALSE(Mle_IsCharR_L(0xFEFD));
    EXPECT_TRUE(Mle_RgtLnk(0x0622) && Mle_NoLnk(0x0622));  // in both classes
    EXPECT_TRUE(Mle_RgtLnk(0xFE80) && Mle_NoLnk(0xFE80));
    EXPECT_TRUE(Mle_RgtLnk(0x062F));
    EXPECT_FALSE(Mle_RgtLnk(0x0628));
    EXPECT_TRUE(Mle_IsZeroWidthChar(0x200D));
    EXPECT_FALSE(Mle_IsZeroWidthChar(0x2027));
}
