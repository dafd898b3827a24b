// Caret marks (names without regard to letter case, per window) and the lesson-window layout arithmetic.
#include "CaretMarks.h"

#include <gtest/gtest.h>

namespace {

using namespace player;

TEST(CaretMarks, SetFindAndFallbacks) {
    CaretMarks marks;
    const uint32_t question = 2, text = 3;
    EXPECT_EQ(marks.Find(&question, "a", {7, 7}), (CaretPos{1, 1}));  // no mark at all: line 1, column 1
    EXPECT_TRUE(marks.Set(question, 20, "Here", {3, 4}));
    EXPECT_TRUE(marks.Set(question, 20, "HERE", {5, 6}));  // the same mark
    EXPECT_EQ(marks.All().size(), 1u);
    EXPECT_EQ(marks.Find(&question, "here", {}), (CaretPos{5, 6}));
    EXPECT_EQ(marks.Find(&text, "here", {9, 2}), (CaretPos{9, 2}));  // another window's mark: the caret
    EXPECT_EQ(marks.Find(nullptr, "hErE", {9, 2}), (CaretPos{5, 6}));  // without a window: any window's
    EXPECT_EQ(marks.Find(nullptr, "none", {9, 2}), (CaretPos{1, 1}));
    EXPECT_TRUE(marks.Set(text, 30, "here", {1, 8}));
    EXPECT_EQ(marks.Find(&text, "here", {}), (CaretPos{1, 8}));
    EXPECT_FALSE(marks.Set(text, 30, "", {1, 1}));
    // names are kept to 79 characters
    EXPECT_TRUE(marks.Set(text, 30, std::string(100, 'x'), {4, 4}));
    EXPECT_EQ(marks.All().back().name.size(), 79u);
    EXPECT_EQ(marks.Find(&text, std::string(79, 'X') + "yyy", {}), (CaretPos{4, 4}));
    marks.FreeAll();
    EXPECT_TRUE(marks.All().empty());
}

TEST(LessonLayout, PercentPlacementAndArrangement) {
    EXPECT_EQ(PercentPlacement(800, 600, 0, 0, 100, 50), (PixelRect{0, 0, 800, 300}));
    EXPECT_EQ(PercentPlacement(800, 600, 25, 50, 75, 100), (PixelRect{200, 300, 400, 300}));
    EXPECT_EQ(PercentPlacement(800, 600, -10, -5, 50, 50), (PixelRect{0, 0, 400, 300}));  // negatives are 0
    EXPECT_EQ(PercentPlacement(799, 601, 33, 33, 66, 66), (PixelRect{263, 198, 263, 198}));

    struct Case { int text, question, h, expected; };
    const Case kCases[] = {
        {100, 200, 600, 500},  // both fit, the Text is small: the Question takes the rest
        {500, 50, 600, 200},   // both fit, the Text over two thirds: a third for the Question
        {150, 600, 600, 450},  // too tall, the Text under a third: the Question takes the rest
        {500, 400, 600, 200},  // too tall, the Text over two thirds
        {300, 400, 600, 342},  // too tall: in proportion (57 percent)
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ArrangeQuestionHeight(c.text, c.question, c.h), c.expected) << c.text << "/" << c.question;
}

}  // namespace
