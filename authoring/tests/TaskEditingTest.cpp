// The task list without windows: panes that hold a text and write it into their node on a store, as the edit
// windows do; an author typing into them and moving through the lesson; the groups that follow.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "authoring/core/NodeTypes.h"
#include "authoring/core/TaskEditing.h"

using namespace ovauthor;

namespace {

class FakePanes final : public TaskPanes {
public:
    void StoreTaskPanes() override {
        for (auto& [type, pane] : panes)
            if (pane.node) pane.node->SetText(pane.text);
        ++stores;
    }
    void BindTaskPanes(LessonNode* task) override {
        for (NodeType type : {kDirectionsNode, kPane1TextNode, kMainTextNode, kPane4TextNode}) {
            Pane& p = panes[type];
            p.node = task ? FirstChildOfType(task, type) : nullptr;
            p.text = p.node && p.node->HasText() ? *p.node->Text() : u"";
        }
        bound = task;
    }
    void SetMainReadOnly(bool r) override { readOnly = r; }

    struct Pane {
        LessonNode* node = nullptr;
        std::u16string text;
    };
    std::map<NodeType, Pane> panes;
    LessonNode* bound = nullptr;
    bool readOnly = false;
    int stores = 0;
};

struct Author {
    NodePtr root = NewLesson();
    FakePanes panes;
    TaskSession session;
    TaskContext ctx{*root, panes, session};

    Author() { panes.BindTaskPanes(GetCurrentTask(*root)); }

    void Type(NodeType pane, std::u16string text) { panes.panes[pane].text = std::move(text); }
    // A task written as the task editors finish one: its text typed, its type chosen, the groups updated and
    // the next empty task appended.
    void Task(std::u16string text, uint16_t type = kTaskFree, std::u16string directions = {}) {
        Type(kMainTextNode, std::move(text));
        Type(kDirectionsNode, std::move(directions));
        SetTaskType(*GetCurrentTask(*root), TaskType(type));
        UpdateTaskGroups(ctx);
        AppendNewTask(ctx);
    }
    std::u16string Order() const {
        std::u16string s;
        for (size_t i = 0; i + 1 < CountTasks(*root); ++i) {
            const LessonNode* main = FirstChildOfType(NthTask(*root, i), kMainTextNode);
            s += main && main->HasText() ? *main->Text() : u"?";
        }
        return s;
    }
    std::u16string CurrentText() const {
        const LessonNode* main = FirstChildOfType(GetCurrentTask(*root), kMainTextNode);
        return main && main->HasText() ? *main->Text() : u"";
    }
    // (first, last) of every group in task order, after the save's renumbering.
    std::vector<std::pair<int, int>> Groups() {
        RenumberTaskGroups(*root);
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < CountTasks(*root); ++i)
            if (const LessonNode* g = TaskGroupOf(NthTask(*root, i))) {
                EXPECT_EQ(g->Word(0), out.size() + 1);
                out.push_back({g->Word(2), g->Word(3)});
            }
        return out;
    }
};

using Groups = std::vector<std::pair<int, int>>;

TEST(TaskList, MovingStoresThePanesAndBindsTheNewTask) {
    Author a;
    a.Task(u"W");
    a.Task(u"X");
    a.Task(u"Y");
    ASSERT_EQ(CountTasks(*a.root), 4u);
    EXPECT_EQ(GetCurrentTaskIndex(*a.root), 3u);
    EXPECT_EQ(a.root->Word(3), 4u);
    // The last, empty task has no next one.
    EXPECT_EQ(GoToNextTask(a.ctx), nullptr);
    EXPECT_EQ(GetCurrentTaskIndex(*a.root), 3u);
    // Typing reaches the tree when the author moves on.
    a.Type(kPane1TextNode, u"typed");
    EXPECT_EQ(GoToPreviousTask(a.ctx), NthTask(*a.root, 2));
    EXPECT_EQ(*FirstChildOfType(NthTask(*a.root, 3), kPane1TextNode)->Text(), u"typed");
    EXPECT_EQ(a.panes.bound, NthTask(*a.root, 2));
    EXPECT_EQ(a.panes.panes[kMainTextNode].text, u"Y");
    GoToPreviousTask(a.ctx);
    GoToPreviousTask(a.ctx);
    EXPECT_EQ(GoToPreviousTask(a.ctx), NthTask(*a.root, 0));  // the first task stays
    EXPECT_EQ(a.CurrentText(), u"W");
    EXPECT_EQ(GoToNextTask(a.ctx), NthTask(*a.root, 1));
}

TEST(TaskList, AppendDeleteAndGoTo) {
    Author a;
    for (const char16_t* t : {u"W", u"X", u"Y", u"Z"}) a.Task(t);
    // Appending from the middle adds an empty task at the end and makes it current.
    ASSERT_EQ(GoToTaskNumber(a.ctx, 2), GoToResult::kDone);
    EXPECT_EQ(a.CurrentText(), u"X");
    AppendNewTask(a.ctx);
    EXPECT_EQ(CountTasks(*a.root), 6u);
    EXPECT_EQ(GetCurrentTaskIndex(*a.root), 5u);
    EXPECT_EQ(GetCurrentTask(*a.root)->Word(1), kTaskUnset);
    // Deleting the current task: the one after it takes its place.
    GoToTaskNumber(a.ctx, 2);
    EXPECT_EQ(DeleteCurrentTask(a.ctx), NthTask(*a.root, 1));
    EXPECT_EQ(a.CurrentText(), u"Y");
    EXPECT_EQ(a.panes.bound, NthTask(*a.root, 1));
    EXPECT_EQ(CountTasks(*a.root), 5u);
    EXPECT_EQ(a.root->Word(3), 5u);
    // The last task is the empty one: it is never deleted.
    GoToTaskNumber(a.ctx, 5);
    DeleteCurrentTask(a.ctx);
    EXPECT_EQ(CountTasks(*a.root), 5u);
    // Numbers from 1 to the last (empty) task are taken.
    EXPECT_EQ(GoToTaskNumber(a.ctx, 0), GoToResult::kZero);
    EXPECT_EQ(GoToTaskNumber(a.ctx, 6), GoToResult::kBeyondLast);
    EXPECT_EQ(GetCurrentTaskIndex(*a.root), 4u);
}

TEST(TaskList, ClozeWithMarksMakesTheMainPaneReadOnly) {
    Author a;
    a.Task(u"W");
    a.Task(u"X");
    LessonNode& cloze = *NthTask(*a.root, 1);
    SetTaskType(cloze, kTaskCloze);
    LessonNode& passage = AddAnswer(cloze, 0, u"[[X]]");
    GoToTaskNumber(a.ctx, 1);
    GoToNextTask(a.ctx);
    EXPECT_FALSE(a.panes.readOnly);
    NodeAppendChild(passage, NodeCreate(kMarkNode));
    GoToTaskNumber(a.ctx, 1);
    GoToTaskNumber(a.ctx, 2);
    EXPECT_TRUE(a.panes.readOnly);
}

TEST(TaskList, TypeChangesNeedTwoAnswersForTheChoiceTypes) {
    NodePtr task = NewTask();
    AddAnswer(*task, 0, u"yes");
    for (int button : {111, 112, 113, 114, 222, 223}) {
        const uint16_t type = *TaskTypeOfButton(button);
        EXPECT_EQ(ButtonOfTaskType(type), button);
        const bool choices = type == kTaskTwoChoice || type == kTaskTrueFalse || type == kTaskTrueFalseAlt ||
                             type == kTaskChoice;
        EXPECT_EQ(TaskMayTakeType(*task, type), !choices) << button;
    }
    EXPECT_FALSE(TaskTypeOfButton(224));
    EXPECT_EQ(ButtonOfTaskType(kTaskJumble), 0);
    AddAnswer(*task, 1, u"no");
    EXPECT_TRUE(TaskMayTakeType(*task, kTaskTrueFalse));
    EXPECT_TRUE(TaskMayTakeType(*task, kTaskChoice));
}

TEST(TaskGroups, PlainQuestionsMakeOneGroup) {
    Author a;
    for (const char16_t* t : {u"W", u"X", u"Y", u"Z"}) a.Task(t);
    FlushPanesToLesson(a.ctx);
    EXPECT_EQ(a.Groups(), (Groups{{1, 4}}));
}

TEST(TaskGroups, DirectionsJumbleAndEmptiedDirections) {
    Author a;
    for (const char16_t* t : {u"1", u"2", u"3", u"4", u"5", u"6"}) a.Task(t);
    // Directions written into task 5 and the author moves on: a group begins there.
    GoToTaskNumber(a.ctx, 5);
    a.Type(kDirectionsNode, u"Now listen.");
    GoToNextTask(a.ctx);
    EXPECT_EQ(a.Groups(), (Groups{{1, 4}, {5, 6}}));
    // A jumble task at position 3 begins a group, and so does the task after it.
    GoToTaskNumber(a.ctx, 3);
    SetTaskType(*GetCurrentTask(*a.root), kTaskJumble);
    GoToNextTask(a.ctx);
    GoToNextTask(a.ctx);
    EXPECT_EQ(a.Groups(), (Groups{{1, 2}, {3, 3}, {4, 4}, {5, 6}}));
    // Emptying the directions of task 5 removes its group when the author leaves it.
    GoToTaskNumber(a.ctx, 5);
    a.Type(kDirectionsNode, u"");
    GoToPreviousTask(a.ctx);
    EXPECT_EQ(a.Groups(), (Groups{{1, 2}, {3, 3}, {4, 6}}));
}

TEST(TaskGroups, DeletingATaskKeepsTheGroupsContiguous) {
    Author a;
    a.Task(u"1");
    a.Task(u"2", kTaskFree, u"Read.");
    a.Task(u"3");
    a.Task(u"4", kTaskFree, u"Write.");
    a.Task(u"5");
    FlushPanesToLesson(a.ctx);
    ASSERT_EQ(a.Groups(), (Groups{{1, 1}, {2, 3}, {4, 5}}));
    GoToTaskNumber(a.ctx, 3);
    DeleteCurrentTask(a.ctx);
    UpdateTaskGroups(a.ctx);
    AdjustGroupsForDeletedTask(a.ctx);
    EXPECT_EQ(a.Order(), u"1245");
    EXPECT_EQ(a.Groups(), (Groups{{1, 1}, {2, 2}, {3, 4}}));
    // The first task deleted: the new first task begins a group.
    GoToTaskNumber(a.ctx, 1);
    DeleteCurrentTask(a.ctx);
    UpdateTaskGroups(a.ctx);
    AdjustGroupsForDeletedTask(a.ctx);
    EXPECT_EQ(a.Order(), u"245");
    EXPECT_EQ(a.Groups(), (Groups{{1, 1}, {2, 3}}));
}

TEST(ArrangeTasks, MoveCopyAndSwap) {
    struct Case {
        const char* what;
        ArrangeRequest request;
        std::u16string order;
        std::u16string current;
    };
    const Case cases[] = {
        {"move 1 to 3", {1, 3, 0, 0, 0, 0}, u"XYWZ", u"W"},
        {"move 3 to 1", {3, 1, 0, 0, 0, 0}, u"YWXZ", u"Y"},
        {"move 2 to 4", {2, 4, 0, 0, 0, 0}, u"WYZX", u"X"},
        {"copy 2 to 4", {0, 0, 2, 4, 0, 0}, u"WXYXZ", u"X"},
        {"copy 4 to 5", {0, 0, 4, 5, 0, 0}, u"WXYZZ", u"Z"},
        {"swap 1 and 3", {0, 0, 0, 0, 1, 3}, u"YXWZ", u"W"},
        {"swap 4 and 2", {0, 0, 0, 0, 4, 2}, u"WZYX", u"X"},
        {"nothing", {0, 0, 0, 0, 0, 0}, u"WXYZ", u"W"},
    };
    for (const Case& c : cases) {
        Author a;
        for (const char16_t* t : {u"W", u"X", u"Y", u"Z"}) a.Task(t);
        GoToTaskNumber(a.ctx, 1);
        ASSERT_FALSE(CheckArrangeRequest(*a.root, c.request)) << c.what;
        ArrangeTasks(a.ctx, c.request);
        EXPECT_EQ(a.Order(), c.order) << c.what;
        EXPECT_EQ(a.CurrentText(), c.current) << c.what;
        EXPECT_EQ(a.panes.bound, GetCurrentTask(*a.root)) << c.what;
        // The empty task stays last, and the groups stay whole.
        EXPECT_EQ(GetCurrentTask(*a.root) == NthTask(*a.root, CountTasks(*a.root) - 1), false) << c.what;
        EXPECT_TRUE(NodeTextEmpty(FirstChildOfType(NthTask(*a.root, CountTasks(*a.root) - 1), kMainTextNode)));
        EXPECT_EQ(a.root->Word(3), CountTasks(*a.root)) << c.what;
        EXPECT_EQ(a.Groups().front().first, 1) << c.what;
    }
}

// The groups after arranging a lesson whose third task has directions and whose groups were made as the author
// went through it: the moved task takes its group along, the head of the lesson keeps a group of its own.
TEST(ArrangeTasks, GroupsFollowTheTasks) {
    struct Case {
        const char* what;
        ArrangeRequest request;
        std::u16string order;
        Groups groups;
    };
    const Case cases[] = {
        {"directions to the front", {3, 1, 0, 0, 0, 0}, u"YWXZ", {{1, 4}}},
        {"directions to the end", {3, 4, 0, 0, 0, 0}, u"WXZY", {{1, 3}, {4, 4}}},
        {"first task to the end", {1, 4, 0, 0, 0, 0}, u"XYZW", {{1, 1}, {2, 4}}},
        {"copy of the directions", {0, 0, 3, 2, 0, 0}, u"WYXYZ", {{1, 1}, {2, 3}, {4, 5}}},
        {"swap around the directions", {0, 0, 0, 0, 3, 1}, u"YXWZ", {{1, 4}}},
    };
    for (const Case& c : cases) {
        Author a;
        a.Task(u"W");
        a.Task(u"X");
        a.Task(u"Y", kTaskFree, u"Listen.");
        a.Task(u"Z");
        FlushPanesToLesson(a.ctx);
        ASSERT_EQ(a.Groups(), (Groups{{1, 2}, {3, 4}}));
        ArrangeTasks(a.ctx, c.request);
        EXPECT_EQ(a.Order(), c.order) << c.what;
        // The author walks through the lesson once, as before a save.
        GoToTaskNumber(a.ctx, 1);
        while (GoToNextTask(a.ctx)) {
        }
        FlushPanesToLesson(a.ctx);
        EXPECT_EQ(a.Groups(), c.groups) << c.what;
    }
}

TEST(ArrangeTasks, ACopyIsDeepAndNumbersOutsideTheRealTasksAreRefused) {
    Author a;
    for (const char16_t* t : {u"W", u"X", u"Y"}) a.Task(t);
    AddAnswer(*NthTask(*a.root, 0), 0, u"answer");
    ArrangeTasks(a.ctx, {0, 0, 1, 4, 0, 0});
    EXPECT_EQ(a.Order(), u"WXYW");
    LessonNode& copy = *GetCurrentTask(*a.root);
    FirstChildOfType(&copy, kAnswerNode)->SetText(u"changed");
    a.Type(kMainTextNode, u"V");
    GoToTaskNumber(a.ctx, 1);
    EXPECT_EQ(*FirstChildOfType(NthTask(*a.root, 0), kAnswerNode)->Text(), u"answer");
    EXPECT_EQ(a.Order(), u"WXYV");
    // Tasks 1-4 are real, 5 is the empty one; a copy may go before it, nothing may go behind it.
    const std::pair<ArrangeRequest, size_t> refused[] = {
        {{5, 1, 0, 0, 0, 0}, 5}, {{1, 5, 0, 0, 0, 0}, 5}, {{0, 0, 9, 1, 0, 0}, 9},
        {{0, 0, 1, 6, 0, 0}, 6}, {{0, 0, 0, 0, 2, 5}, 5},
    };
    for (const auto& [request, bad] : refused) EXPECT_EQ(CheckArrangeRequest(*a.root, request), bad);
    EXPECT_FALSE(CheckArrangeRequest(*a.root, {0, 0, 1, 5, 0, 0}));
    EXPECT_FALSE(CheckArrangeRequest(*a.root, {9, 0, 0, 3, 0, 0}));  // half-filled pairs are not asked for
}

}  // namespace
