// Caret marks (names without regard to letter case, per window) and the lesson-window layout arithmetic.
#include "player/session/core/CaretMarks.h"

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

TEST(CaretMarks, BlanksAndTheMarksThatMoveWhenOneIsWritten) {
    // essen <B1>______<B1/><B2>___<B2/> (Kuchen, <X>plural). / <B3/>next line<B3>
    CaretMarks marks;
    const uint32_t text = 3, question = 2;
    for (auto [name, pos] : std::initializer_list<std::pair<const char*, CaretPos>>{
             {"B1", {1, 7}}, {"b1/", {1, 13}}, {"B2", {1, 13}}, {"B2/", {1, 16}}, {"X", {1, 26}},
             {"B3/", {2, 1}}, {"B3", {2, 10}}, {"B4", {2, 1}}})
        marks.Set(text, 30, name, pos);
    marks.Set(question, 20, "B4/", {2, 5});
    EXPECT_EQ(marks.BlankOf(text, "b1")->from, (CaretPos{1, 7}));
    EXPECT_EQ(marks.BlankOf(text, "B1")->to, (CaretPos{1, 13}));
    EXPECT_FALSE(marks.BlankOf(text, "B3"));        // its end mark comes first
    EXPECT_FALSE(marks.BlankOf(text, "B4"));        // its end mark is another window's
    EXPECT_FALSE(marks.BlankOf(question, "B1"));
    EXPECT_FALSE(marks.BlankOf(text, "X"));         // no end mark
    EXPECT_FALSE(marks.BlankOf(text, ""));

    // The first blank answered longer ("ein Stueck Kuchen", 17): the marks from its end on move along the line.
    marks.Replaced(text, {1, 7}, {1, 13}, {1, 24}, "b1");
    const CaretPos after[] = {{1, 7}, {1, 24}, {1, 24}, {1, 27}, {1, 37}, {2, 1}, {2, 10}, {2, 1}};
    for (size_t i = 0; i < std::size(after); ++i) EXPECT_EQ(marks.All()[i].pos, after[i]) << marks.All()[i].name;
    EXPECT_EQ(marks.All()[8].pos, (CaretPos{2, 5}));  // another window's mark stays
    // The second shorter ("an", for three): its end mark follows the new text, the next line stays.
    marks.Replaced(text, {1, 24}, {1, 27}, {1, 26}, "B2");
    EXPECT_EQ(marks.BlankOf(text, "B1")->to, (CaretPos{1, 24}));
    EXPECT_EQ(marks.BlankOf(text, "B2")->from, (CaretPos{1, 24}));
    EXPECT_EQ(marks.BlankOf(text, "B2")->to, (CaretPos{1, 26}));
    EXPECT_EQ(marks.Find(&text, "x", {}), (CaretPos{1, 36}));
    // More written after it, with a line break: the blank grows, later lines move down.
    marks.Replaced(text, {1, 26}, {1, 26}, {2, 3}, "B2");
    EXPECT_EQ(marks.BlankOf(text, "B2")->from, (CaretPos{1, 24}));
    EXPECT_EQ(marks.BlankOf(text, "B2")->to, (CaretPos{2, 3}));
    EXPECT_EQ(marks.Find(&text, "x", {}), (CaretPos{2, 13}));
    EXPECT_EQ(marks.Find(&text, "b3", {}), (CaretPos{3, 10}));
    // Lines joined: a mark inside the replaced text goes to its start.
    marks.Replaced(text, {1, 7}, {3, 1}, {1, 8}, "B1");
    EXPECT_EQ(marks.Find(&text, "x", {}), (CaretPos{1, 7}));
    EXPECT_EQ(marks.Find(&text, "b3", {}), (CaretPos{1, 17}));

    // An empty blank written: its own mark stays where the text begins; the others there move behind it.
    CaretMarks empty;
    for (const char* name : {"e", "e/", "next"}) empty.Set(text, 30, name, {1, 5});
    empty.Replaced(text, {1, 5}, {1, 5}, {1, 8}, "E");
    EXPECT_EQ(empty.BlankOf(text, "e")->from, (CaretPos{1, 5}));
    EXPECT_EQ(empty.BlankOf(text, "e")->to, (CaretPos{1, 8}));
    EXPECT_EQ(empty.Find(&text, "next", {}), (CaretPos{1, 8}));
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
