// The lesson tree and its node types: sizes, child operations, copies, the new lesson and its defaults.
#include "authoring/core/LessonNode.h"
#include "authoring/core/NodeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovauthor::test {
namespace {

// Exercises the lesson tree from single nodes up to whole lessons. Each test builds its own tree,
// so the tests share no state and can run in any order, but the steps inside a test build on one
// another. A NodePtr holds the top node, while appending moves a child into its parent and gives
// back a plain pointer or reference for later checks. Most expectations read record words or byte
// offsets directly, so a change to a record's layout shows up here.
TEST(LessonTreeTest, TypeSizesAndInvalidTypes) {
    struct Case { uint32_t type; size_t size; };
    const Case kCases[] = {{0, 12}, {1, 22}, {2, 40}, {5, 20}, {8, 16}, {10, 62}, {11, 42}, {12, 92}, {13, 137},
                           {14, 1012}, {15, 1212}, {17, 308}, {18, 234}, {20, 12}, {21, 302}, {22, 278}};
    for (const Case& c : kCases) {
        EXPECT_EQ(NodeTypeSize(c.type), c.size) << c.type;
        // The listed size counts 12 bytes that are not part of the record: type 1 with 22 has a
        // 10-byte record, types 0 and 20 have an empty one.
        EXPECT_EQ(NodeCreate(c.type)->RecordSize(), c.size - 12) << c.type;
    }
    // 16 and 19 are gaps between listed types, and 23 lies just past the highest one.
    for (uint32_t bad : {16u, 19u, 23u, 0xFFFFu}) {
        try {
            NodeCreate(bad);
            ADD_FAILURE() << "type " << bad << " was created";
        } catch (const TreeError& e) {
            EXPECT_EQ(e.StringId(), kErrInvalidType);
        }
    }
}

TEST(LessonTreeTest, BrokenTreeAccessIsAnError) {
    NodePtr answer = NodeCreate(kAnswerNode);
    EXPECT_THROW(answer->Word(2), TreeError);            // a 4-byte record has words 0 and 1 only
    EXPECT_THROW(answer->SetU32At(2, 1), TreeError);
    EXPECT_THROW(NodeLock(answer.get(), kTaskNode), TreeError);
    EXPECT_THROW(NodeLock(static_cast<LessonNode*>(nullptr), kTaskNode), TreeError);
    // Five bytes do not fit the answer's 4-byte record, and the setter refuses them instead of
    // resizing it.
    EXPECT_THROW(answer->SetRecord(std::vector<uint8_t>(5)), TreeError);
}

// Children: counted among their own type, inserted before the n-th of their type, never linked as null.
TEST(LessonTreeTest, ChildOperations) {
    NodePtr task = NodeCreate(kTaskNode);
    LessonNode* a0 = NodeAppendChild(*task, NodeCreate(kAnswerNode));
    NodeAppendChild(*task, NodeCreate(kDirectionsNode));
    LessonNode* a1 = NodeAppendChild(*task, NodeCreate(kAnswerNode));
    // The index counts answers only: a1 is the third child but answer 1, counted from 0.
    EXPECT_EQ(NodeNthChildOfType(task.get(), 1, kAnswerNode), a1);
    EXPECT_EQ(NodeNthChildOfType(task.get(), 2, kAnswerNode), nullptr);  // other children follow: still none
    EXPECT_EQ(NodeNthChild(task.get(), 3), nullptr);
    EXPECT_EQ(NodeNthChildOfType(nullptr, 0, kAnswerNode), nullptr);

    struct Case { size_t n; size_t expectedPosition; };
    // Here n counts from 1, and 0 or an n past the last answer appends. From answer, directions,
    // answer, the first two inserts land at 3 and 4. Then n = 2 goes before the second answer, at
    // position 2, and n = 1 before the first, at 0. The rows depend on this order.
    const Case kInserts[] = {{0, 3}, {9, 4}, {2, 2}, {1, 0}};
    for (const Case& c : kInserts) {
        LessonNode* added = NodeInsertChild(*task, c.n, NodeCreate(kAnswerNode));
        EXPECT_EQ(task->Children()[c.expectedPosition].get(), added) << "n = " << c.n;
    }
    EXPECT_EQ(NodeAppendChild(*task, nullptr), nullptr);
    EXPECT_EQ(NodeInsertChild(*task, 1, nullptr), nullptr);
    // Three children and four inserts make seven; the null ones added nothing.
    EXPECT_EQ(task->ChildCount(), 7u);

    NodePtr stranger = NodeCreate(kAnswerNode);
    EXPECT_EQ(NodeRemoveChild(*task, stranger.get()), nullptr);
    EXPECT_EQ(task->ChildCount(), 7u);
    // Removal hands ownership to the caller, so a0 stays valid as long as taken holds it.
    NodePtr taken = NodeRemoveChild(*task, a0);
    EXPECT_EQ(taken.get(), a0);
    EXPECT_EQ(task->ChildCount(), 6u);
    EXPECT_EQ(NodeDetachNthOfType(*task, 9, kAnswerNode), nullptr);
    EXPECT_NE(NodeDetachNthOfType(*task, 0, kDirectionsNode), nullptr);
    EXPECT_EQ(FirstChildOfType(task.get(), kDirectionsNode), nullptr);
}

TEST(LessonTreeTest, CopyKeepsNoTextApartFromEmptyText) {
    NodePtr root = NodeCreate(kLessonRoot);
    root->SetWord(4, 3);
    NodeAppendChild(*root, NodeCreate(kTextItem));
    NodeAppendChild(*root, NodeCreate(kTextItem))->SetText(u"");
    NodeAppendChild(*NodeAppendChild(*root, NodeCreate(kTaskNode)), NodeCreate(kAnswerNode))->SetText(u"x");
    NodePtr copy = NodeCopyTree(*root);
    EXPECT_EQ(copy->Word(4), 3);
    EXPECT_FALSE(copy->Children()[0]->HasText());
    ASSERT_TRUE(copy->Children()[1]->HasText());
    EXPECT_TRUE(copy->Children()[1]->Text()->empty());
    LessonNode* answer = copy->Children()[2]->Children()[0].get();
    // Changing the copy and then reading the original would expose a node shared by both trees.
    answer->SetText(u"changed");
    EXPECT_EQ(*root->Children()[2]->Children()[0]->Text(), u"x");  // a deep copy
}

TEST(LessonTreeTest, TaskOptionsFallBackToTheLessonsCreatedWhenMissing) {
    // A bare root has no marking options yet, so the lookup below has to create them in the
    // lesson.
    NodePtr root = NodeCreate(kLessonRoot);
    LessonNode& task = *NodeAppendChild(*root, NewTask());
    LessonNode& options = FindChildOrLessonDefault(*root, task, kMarkingOptions);
    EXPECT_EQ(FirstChildOfType(root.get(), kMarkingOptions), &options);
    LessonNode& own = OwnMarkingOptions(*root, task);
    EXPECT_NE(&own, &options);
    // Once the task has its own options, the same lookup finds those before the lesson's.
    EXPECT_EQ(&FindChildOrLessonDefault(*root, task, kMarkingOptions), &own);
}

TEST(LessonTreeTest, NewLessonHoldsOneEmptySlot) {
    NodePtr root = NewLesson();
    // Stops here on a wrong count, because the next line dereferences the task.
    ASSERT_EQ(CountTasks(*root), 1u);
    const LessonNode& task = *NthTask(*root, 0);
    EXPECT_EQ(task.Word(1), kTaskUnset);
    EXPECT_EQ(CountTaskAnswers(task), 0u);
    for (NodeType pane : {kDirectionsNode, kPane1TextNode, kMainTextNode, kPane4TextNode})
        EXPECT_NE(FirstChildOfType(&task, pane), nullptr) << pane;
    ASSERT_TRUE(task.HasText());
    EXPECT_EQ(root->Word(1) & 0x10, 0x10);
    EXPECT_EQ(root->Word(3), 0);
    const LessonNode* responses = FirstChildOfType(root.get(), kResponseTexts);
    ASSERT_EQ(CountChildrenOfType(responses, kTextItem), 3u);
    EXPECT_TRUE(NodeNthChild(responses, 0)->HasText());
    EXPECT_FALSE(NodeNthChild(responses, 1)->HasText());

    // Fourteen values are given; the other eleven words are expected to be zero.
    const uint16_t kDefaults[25] = {1, 2, 0, 0x9FDF, 99, 1, 19, 7, 5, 0x717, 0, 0, 1, 0};
    const LessonNode* options = FirstChildOfType(root.get(), kMarkingOptions);
    for (size_t w = 0; w < 25; ++w) EXPECT_EQ(options->Word(w), kDefaults[w]) << "word " << w;

    LessonNode& second = AppendTask(*root);
    EXPECT_EQ(CountTasks(*root), 2u);
    EXPECT_EQ(second.Word(0), 1);
    EXPECT_NE(FirstChildOfType(&second, kResponseTexts), nullptr);
    CompleteTask(*root, *NthTask(*root, 0));  // not the last task: nothing appended
    EXPECT_EQ(CountTasks(*root), 2u);
    // Completing the last task appends a new empty one, so the count goes from 2 to 3.
    CompleteTask(*root, second);
    EXPECT_EQ(CountTasks(*root), 3u);
}

TEST(LessonTreeTest, AnswersAreNumberedAsTheyAreAdded) {
    NodePtr task = NewTask();
    for (uint16_t k = 0; k < 3; ++k) {
        LessonNode& a = AddTaskAnswer(*task);
        EXPECT_EQ(a.Word(1), k);
        // Word 2 follows the newest answer's index and word 3 the count: after the third answer
        // they are 2 and 3.
        EXPECT_EQ(task->Word(2), k);
        EXPECT_EQ(task->Word(3), k + 1);
    }
    NodePtr mark = NodeCreate(kMarkNode);
    AddMarkAnswer(*mark);
    LessonNode& second = AddMarkAnswer(*mark);
    EXPECT_EQ(second.Word(1), 1);
    // A mark keeps the same pair in words 7 and 8.
    EXPECT_EQ(mark->Word(7), 1);
    EXPECT_EQ(mark->Word(8), 2);
}

TEST(LessonTreeTest, FieldsAndClipDefaults) {
    NodePtr task = NewTask();
    SetTutorialRef(*task, 10, std::string(60, 'n'), "second");
    const LessonNode* refs = FirstChildOfType(task.get(), kTutorialRefs);
    // Entry 10 starts at 9 * 50 = 450, and its second text lies 500 bytes further on. The 60
    // characters are cut to 49, which leaves one byte of the 50 for the terminator.
    EXPECT_EQ(refs->Text8At(450, 50), std::string(49, 'n'));
    EXPECT_EQ(refs->Text8At(950, 50), "second");
    EXPECT_THROW(SetTutorialRef(*task, 11, "x", ""), TreeError);

    LessonNode& v = NewVideoClip(*task);
    EXPECT_EQ(v.U16At(0), 0x08);
    // Offsets count bytes, not words, so odd ones such as 27 are valid.
    EXPECT_EQ(v.U16At(27), 0x02);
    EXPECT_EQ(v.U16At(41), 100);
    EXPECT_EQ(v.U16At(61), 100);
    EXPECT_EQ(v.U16At(73), 0);
    LessonNode& a = NewAudioClip(*task, {});
    EXPECT_EQ(a.U16At(30), 1);
    EXPECT_EQ(a.ByteAt(62), 5);
    EXPECT_EQ(a.Text8At(122, 20), "sound.wav");
}

TEST(LessonTreeTest, ShuffleGivesPermutations) {
    LessonRandom random(12345);
    for (size_t n : {0u, 1u, 2u, 7u, 26u}) {
        std::vector<uint16_t> slots = random.ShuffleIndexes(n);
        ASSERT_EQ(slots.size(), n);
        // Sorted slots equal 0 to n - 1 only if no index is missing or repeated; n = 0 must give
        // an empty list.
        std::sort(slots.begin(), slots.end());
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(slots[i], i);
    }
    LessonRandom a(1), b(1);
    EXPECT_EQ(a.NextRandom(), b.NextRandom());
    // The result is the state's upper half: 0x40001 shifted right by 16 is 4. This pins the
    // generator's arithmetic, not just its repeatability.
    EXPECT_EQ(LessonRandom(0).NextRandom(), 0x0004);  // state 0x40001 after one step
}

}  // namespace
}  // namespace ovauthor::test
