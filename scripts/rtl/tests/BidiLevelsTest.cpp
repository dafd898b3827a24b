// Embedding levels and right-to-left character classes.
#include "scripts/rtl/core/BidiLevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
        {12, u"\u202B", 1, 13, 0, 1},
        {12, u"\u202E", 1, 13, 0x202E, 1},
        {13, u"\u202D", 1, 14, 0x202D, 1},
        {0, u"\u202C", 1, 0, 0, 0},                 // PDF on an empty stack
        {0, u"\u202Ax", 0, 0, 0, 0},                // not a control
        {0, u"\u202B\u202A\u202B\u202C\u202C", 1, 1, 0, 1},
        {0, u"\u202B\u202B\u202C", 1, 0, 0, 0},     // the second RLE opened nothing: PDF closes the first
        // An override at a level already of its direction is still a push, so that its PDF ends it.
        {0, u"\u202D", 1, 0, 0x202D, 1},
        {0, u"\u202D\u202C", 1, 0, 0, 0},
        {1, u"\u202E\u202C", 1, 1, 0, 0},
        {0, u"\u202B\u202E", 1, 1, 0x202E, 2},
        {0, u"\u202B\u202E\u202C", 1, 1, 0, 1},
        {0, u"\u202E\u202D", 1, 2, 0x202D, 2},       // RLO then LRO: each raises
        {0, u"\u202E\u202D\u202C\u202C", 1, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        BidiLevelState st = AtLevel(c.startLevel);
        int r = -1;
        for (char16_t code : c.codes) r = ApplyEmbeddingControl(code, &st);
        EXPECT_EQ(r, c.result) << "case " << i;
        EXPECT_EQ(st.currentLevel, c.level) << "case " << i;
        EXPECT_EQ(st.currentOverride, c.override) << "case " << i;
        EXPECT_EQ(st.depth, c.depth) << "case " << i;
    }
}

TEST(BidiLevels, NestingFillsTheFifteenEntriesAndNoMore) {
    // Alternating embeddings raise the level by one each: fourteen pushes reach level 14, then both are refused.
    BidiLevelState st = AtLevel(0);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(ApplyEmbeddingControl(k % 2 ? kLre : kRle, &st), 1) << k;
    EXPECT_EQ(st.currentLevel, 14);
    EXPECT_EQ(st.depth, 14);
    const BidiLevelState full = st;
    for (char16_t code : {kLre, kRle, kLro, kRlo}) {
        EXPECT_EQ(ApplyEmbeddingControl(code, &st), 0);
        EXPECT_EQ(std::memcmp(&st, &full, sizeof st), 0) << "a refusal changes nothing";
    }
    for (int k = 14; k > 0; --k) {
        EXPECT_EQ(st.stack[k].level, k - 1);
        ApplyEmbeddingControl(kPdf, &st);
    }
    EXPECT_EQ(st.currentLevel, 0);
    EXPECT_EQ(st.depth, 0);

    // Overrides that keep the level fill the stack before the level limit: the fifteenth is refused, not
    // written past the stack.
    st = AtLevel(0);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(ApplyEmbeddingControl(kLro, &st), 1) << k;
    EXPECT_EQ(st.depth, 14);
    EXPECT_EQ(ApplyEmbeddingControl(kLro, &st), 0);
    EXPECT_EQ(ApplyEmbeddingControl(kRle, &st), 0);
    EXPECT_EQ(st.depth, 14);
    EXPECT_EQ(st.currentLevel, 0);

    ClearEmbeddings(&st);
    EXPECT_EQ(st.depth, 0);
    EXPECT_EQ(st.currentOverride, 0x202D);  // level and override stay
    EXPECT_EQ(st.stack[14].level, 0);
    EXPECT_EQ(st.stack[14].override, 0);

    // A caller's state with a depth out of range is neither read nor written beyond the stack.
    st = AtLevel(1);
    st.depth = 99;
    EXPECT_EQ(ApplyEmbeddingControl(kPdf, &st), 1);
    EXPECT_EQ(ApplyEmbeddingControl(kRlo, &st), 0);
    EXPECT_EQ(st.currentLevel, 1);
    EXPECT_EQ(ApplyEmbeddingControl(kRle, nullptr), 0);
    ClearEmbeddings(nullptr);
}

// Every range of every class, checked at both ends and just outside them.
TEST(BidiLevels, ClassRangeBoundaries) {
    struct Range {
        char16_t lo, hi;
    };
    struct Class {
        const char* name;
        int (*test)(char16_t);
        std::vector<Range> ranges;
    };
    const Class classes[] = {
        {"right-to-left", IsRtlChar,
         {{0x0590, 0x065F}, {0x066A, 0x06EF}, {0x06FA, 0x07FF}, {0xF800, 0xF8FF}, {0xFB1E, 0xFBFF}, {0xFC00, 0xFDFF},
          {0xFE70, 0xFEFC}}},
        {"right-joining", JoinsRightOnly,
         {{0x0622, 0x0625}, {0x0627, 0x0627}, {0x0629, 0x0629}, {0x062F, 0x0632}, {0x0648, 0x0649}, {0x0672, 0x0673},
          {0x0675, 0x0677}, {0x0688, 0x0699}, {0x06C0, 0x06C0}, {0x06C2, 0x06CB}, {0x06CD, 0x06CD}, {0x06D2, 0x06D3},
          {0xFB88, 0xFB8D}, {0xFBA4, 0xFBA5}, {0xFBAE, 0xFBB1}, {0xFCC8, 0xFCC9}, {0xFCD2, 0xFCD2}, {0xFE80, 0xFE88},
          {0xFE8D, 0xFE8E}, {0xFE93, 0xFE94}, {0xFEA9, 0xFEB0}, {0xFEED, 0xFEF0}, {0xFEF5, 0xFEFC}}},
        {"non-joining", JoinsNeitherSide,
         {{0x0610, 0x0610}, {0x0621, 0x0622}, {0x0640, 0x0640}, {0x0671, 0x0671}, {0x0674, 0x0674}, {0x06D5, 0x06D5},
          {0xF833, 0xF833}, {0xFB50, 0xFB51}, {0xFE80, 0xFE80}}},
        {"zero-width", IsZeroWidthChar, {{0x200B, 0x200F}, {0x2028, 0x202E}}},
    };
    for (const Class& c : classes) {
        auto inside = [&](char16_t ch) {
            for (const Range& r : c.ranges)
                if (ch >= r.lo && ch <= r.hi) return 1;
            return 0;
        };
        for (const Range& r : c.ranges) {
            for (char16_t ch : {char16_t(r.lo - 1), r.lo, r.hi, char16_t(r.hi + 1)})
                EXPECT_EQ(c.test(ch), inside(ch)) << c.name << " U+" << std::hex << int(ch);
        }
        EXPECT_EQ(c.test(0), 0) << c.name;
        EXPECT_EQ(c.test(0xFFFF), 0) << c.name;
    }
    EXPECT_EQ(IsRtlChar(0x0665), 0);  // Arabic-Indic digits are not right-to-left
    EXPECT_EQ(IsRtlChar(0xF8A0), 1);  // the private-use row is
}
