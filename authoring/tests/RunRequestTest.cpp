// The skip list of a run: the tasks not asked for, as ranges the player leaves out.
#include <gtest/gtest.h>

#include <map>

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/RunRequest.h"

namespace ovauthor {
namespace {

// A lesson of `count` tasks (the last the empty slot); the tasks named in `cloze` are cloze tasks with that
// many marks in their first answer.
NodePtr Lesson(size_t count, const std::map<size_t, size_t>& cloze = {}) {
    NodePtr root = NewLesson();
    while (CountTasks(*root) < count) AppendTask(*root);
    for (const auto& [number, marks] : cloze) {
        LessonNode& task = *NthTask(*root, number - 1);
        SetTaskType(task, kTaskCloze);
        LessonNode& passage = AddTaskAnswer(task);
        for (size_t m = 0; m < marks; ++m) NodeAppendChild(passage, NodeCreate(kMarkNode));
    }
    return root;
}

TEST(SkipList, IsTheComplementOfTheTypedTasks) {
    const NodePtr ten = Lesson(10);
    const NodePtr cloze = Lesson(10, {{3, 4}, {5, 2}});
    const struct {
        const LessonNode* root;
        const char* typed;
        const char* ranges;
        bool stray;
    } cases[] = {
        {ten.get(), "4", "1--3,5--9", false},
        {ten.get(), "3-5", "1--2,6--9", false},
        {ten.get(), "1", "2--9", false},
        {ten.get(), "9", "1--8", false},
        {ten.get(), "2,,4", "1,3,5--9", false},
        {ten.get(), " 2 , 4 ", "1,3,5--9", true},     // the leading blank is a stray character
        {ten.get(), "5-3", "1--2,6--9", false},       // a reversed range is the same range
        {ten.get(), "8-12", "1--7", false},           // beyond the lesson names nothing
        {ten.get(), "1-9", "", false},
        {ten.get(), "2;4", "1--9", true},             // ";" is no separator: "24" names nothing
        {cloze.get(), "4", "1--3.4,5.1--9", false},
        {cloze.get(), "1-2,4", "3.1--3.4,5.1--9", false},
        {cloze.get(), "1-4,6-9", "5.1--5.2", false},
        {cloze.get(), "1,3", "2,4--9", false},
    };
    for (const auto& c : cases) {
        const SkipList list = BuildSkipList(*c.root, c.typed);
        EXPECT_EQ(list.ranges, c.ranges) << c.typed;
        EXPECT_EQ(list.strayCharacters, c.stray) << c.typed;
        EXPECT_FALSE(list.tooLong) << c.typed;
    }
}

TEST(SkipList, NamesWhenNothingWouldRunAndWhenTheListOutgrowsTheRequest) {
    const NodePtr ten = Lesson(10);
    for (const char* typed : {"", "12", "0", "abc", "10"}) EXPECT_TRUE(BuildSkipList(*ten, typed).nothingToRun) << typed;
    EXPECT_FALSE(BuildSkipList(*ten, "9").nothingToRun);
    // Every second task of a long lesson: one range per task left out.
    const NodePtr long_ = Lesson(120);
    std::string typed;
    for (int t = 2; t < 120; t += 2) typed += std::to_string(t) + ",";
    const SkipList list = BuildSkipList(*long_, typed);
    EXPECT_TRUE(list.tooLong);
    EXPECT_GT(list.ranges.size(), kMaxSkipListLength);
    // A huge number does not wrap round into a task number.
    EXPECT_TRUE(BuildSkipList(*ten, "18446744073709551619").nothingToRun);
}

TEST(SkipList, FormatsOneRangeBetweenTwoTaskNumbers) {
    const NodePtr root = Lesson(10, {{3, 4}});
    std::string out;
    EXPECT_FALSE(FormatSkipRange(*root, 4, 5, out, true));    // nothing between
    EXPECT_FALSE(FormatSkipRange(*root, 4, 11, out, true));   // beyond the tasks
    EXPECT_TRUE(FormatSkipRange(*root, 2, 4, out, true));
    EXPECT_TRUE(FormatSkipRange(*root, 4, 6, out, false));
    EXPECT_EQ(out, "3.1--3.4,5");
}

}  // namespace
}  // namespace ovauthor
