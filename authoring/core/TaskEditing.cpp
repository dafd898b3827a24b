// The task-list operations: moving between tasks, appending and deleting, going to a task by number, the
// task types a task may change to, and arranging tasks by moving, copying and swapping them.
#include "authoring/core/TaskEditing.h"

#include <algorithm>
#include <utility>

#include "authoring/core/ClozeMarks.h"

namespace ovauthor {

namespace {

size_t Current(const TaskContext& ctx) { return GetCurrentTaskIndex(ctx.root); }

void SetCurrent(TaskContext& ctx, size_t index) { ctx.root.SetWord(4, uint16_t(index)); }

void BindCurrent(TaskContext& ctx) { ctx.panes.BindTaskPanes(GetCurrentTask(ctx.root)); }

// The tree's own count of tasks, kept in the root's record for the readers of the object file.
void StoreTaskCount(LessonNode& root) { root.SetWord(3, uint16_t(CountTasks(root))); }

// Runs `step` with the task at `index` as the current task, then puts the current task back.
template <typename Step>
void WithCurrent(TaskContext& ctx, size_t index, Step step) {
    const size_t saved = Current(ctx);
    SetCurrent(ctx, index);
    step();
    SetCurrent(ctx, saved);
}

}  // namespace

void ApplyMainReadOnly(TaskContext& ctx, bool allMultiPart) {
    const LessonNode* t = GetCurrentTask(ctx.root);
    if (!t || CountTaskAnswers(*t) == 0) return;
    const uint16_t type = t->Word(1);
    if (type == kTaskCloze || (allMultiPart && (type == kTaskJumble || type == kTaskMatching)))
        ctx.panes.SetMainReadOnly(FirstAnswerMarks(*t) > 0);
}

void LeaveCurrentTask(TaskContext& ctx, bool backward) {
    ctx.panes.StoreTaskPanes();
    CheckTaskGroupStart(ctx);
    NumberTaskGroups(ctx.root);
    ctx.session.backwardMove = backward;
    CheckTaskGroupEnd(ctx);
    CheckTaskGroupBegin(ctx);
    ctx.session.backwardMove = false;
}

LessonNode* GoToNextTask(TaskContext& ctx) {
    LeaveCurrentTask(ctx, false);
    const size_t c = Current(ctx);
    if (c + 1 >= CountTasks(ctx.root)) return nullptr;
    SetCurrent(ctx, c + 1);
    BindCurrent(ctx);
    ApplyMainReadOnly(ctx, true);
    return GetCurrentTask(ctx.root);
}

LessonNode* GoToPreviousTask(TaskContext& ctx) {
    LeaveCurrentTask(ctx, true);
    const size_t c = Current(ctx);
    if (c == 0) return GetCurrentTask(ctx.root);
    SetCurrent(ctx, c - 1);
    BindCurrent(ctx);
    ApplyMainReadOnly(ctx, true);
    return GetCurrentTask(ctx.root);
}

int AppendNewTask(TaskContext& ctx, const LessonStrings& strings) {
    ctx.panes.StoreTaskPanes();
    const size_t n = CountTasks(ctx.root);
    AppendTask(ctx.root, strings);
    SetCurrent(ctx, n);
    StoreTaskCount(ctx.root);
    BindCurrent(ctx);
    return 1;
}

LessonNode* DeleteCurrentTask(TaskContext& ctx) {
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    if (c + 1 < n) {
        // Nothing is bound to the task's nodes once it is gone: the task that follows is bound at once.
        NodePtr gone = NodeDetachNthOfType(ctx.root, c, kTaskNode);
        BindCurrent(ctx);
        gone.reset();
        StoreTaskCount(ctx.root);
    }
    return GetCurrentTask(ctx.root);
}

int FlushPanesToLesson(TaskContext& ctx) {
    LeaveCurrentTask(ctx, false);
    return 1;
}

GoToResult GoToTaskNumber(TaskContext& ctx, size_t n) {
    if (n == 0) return GoToResult::kZero;
    if (n > CountTasks(ctx.root)) return GoToResult::kBeyondLast;
    ctx.panes.StoreTaskPanes();
    SetCurrent(ctx, n - 1);
    BindCurrent(ctx);
    ApplyMainReadOnly(ctx, false);
    return GoToResult::kDone;
}

namespace {
constexpr std::pair<int, uint16_t> kTypeButtons[] = {
    {111, kTaskFree}, {112, kTaskChoice}, {113, kTaskTrueFalse}, {114, kTaskTrueFalseAlt},
    {222, kTaskTwoChoice}, {223, kTaskCloze},
};
}  // namespace

std::optional<uint16_t> TaskTypeOfButton(int button) {
    for (const auto& [b, type] : kTypeButtons)
        if (b == button) return type;
    return std::nullopt;
}

int ButtonOfTaskType(uint16_t type) {
    for (const auto& [b, t] : kTypeButtons)
        if (t == type) return b;
    return 0;
}

bool TaskMayTakeType(const LessonNode& task, uint16_t type) {
    // A multiple-choice task of one answer would reach the student as a question with a single choice.
    if (type == kTaskTwoChoice || type == kTaskTrueFalse || type == kTaskTrueFalseAlt || type == kTaskChoice)
        return CountTaskAnswers(task) >= 2;
    return true;
}

std::optional<size_t> InsertTaskAt(LessonNode& root, NodePtr task, size_t n) {
    if (root.Type() != kLessonRoot || !task) return std::nullopt;
    LessonNode* placed = NodeInsertChild(root, n, std::move(task));
    const size_t index = *TaskIndexOf(root, placed);
    root.SetWord(4, uint16_t(index == 1 ? 0 : index));
    StoreTaskCount(root);
    return index;
}

std::optional<size_t> CheckArrangeRequest(const LessonNode& root, const ArrangeRequest& r) {
    const size_t n = CountTasks(root);
    auto real = [&](size_t k) { return k >= 1 && k + 1 <= n; };
    if (r.moveFrom && r.moveTo) {
        if (!real(r.moveFrom)) return r.moveFrom;
        if (!real(r.moveTo)) return r.moveTo;
    }
    if (r.copyFrom && r.copyTo) {
        if (!real(r.copyFrom)) return r.copyFrom;
        if (r.copyTo > n) return r.copyTo;
    }
    if (r.swapA && r.swapB) {
        if (!real(r.swapA)) return r.swapA;
        if (!real(r.swapB)) return r.swapB;
    }
    return std::nullopt;
}

namespace {

// After an operation that put a task at the head of the lesson: the task pushed to second place keeps its
// group only while it needs it, and the new first task begins a group.
void RepairHeadGroups(TaskContext& ctx) {
    if (TaskGroupOf(NthTask(ctx.root, 1)))
        WithCurrent(ctx, 1, [&] {
            CheckTaskGroupStart(ctx);
            NumberTaskGroups(ctx.root);
        });
    if (!TaskGroupOf(NthTask(ctx.root, 0)))
        WithCurrent(ctx, 0, [&] {
            UpdateTaskGroups(ctx);
            NumberTaskGroups(ctx.root);
        });
}

}  // namespace

void MoveTask(TaskContext& ctx, size_t from, size_t to) {
    LessonNode& root = ctx.root;
    if (from == to) return;
    const LessonNode* source = NthTask(root, from - 1);
    if (!source) return;
    InsertTaskAt(root, NodeCopyTree(*source), from < to ? to + 1 : to);
    NodeDetachNthOfType(root, from >= to ? from : from - 1, kTaskNode);
    SetCurrent(ctx, to - 1);
    BindCurrent(ctx);
    // The head of the lesson changed also when its first task moved away.
    if (to == 1 || from == 1) RepairHeadGroups(ctx);
    RegroupAfterMove(ctx);
    NumberTaskGroups(root);
    StoreTaskCount(root);
}

void CopyTask(TaskContext& ctx, size_t from, size_t to) {
    LessonNode& root = ctx.root;
    const LessonNode* source = NthTask(root, from - 1);
    if (!source) return;
    InsertTaskAt(root, NodeCopyTree(*source), to);
    SetCurrent(ctx, std::min(to, CountTasks(root)) - 1);
    BindCurrent(ctx);
    if (to == 1) RepairHeadGroups(ctx);
    RegroupAfterCopy(ctx);
    RenumberTaskGroups(root);
}

void SwapTasks(TaskContext& ctx, size_t a, size_t b) {
    LessonNode& root = ctx.root;
    const size_t m = std::min(a, b), big = std::max(a, b);
    LessonNode* first = NthTask(root, m - 1);
    LessonNode* second = NthTask(root, big - 1);
    if (!first || !second) return;
    if (m != big) {
        auto& children = root.MutableChildren();
        auto at = [&](const LessonNode* t) {
            return std::find_if(children.begin(), children.end(), [t](const NodePtr& p) { return p.get() == t; });
        };
        std::iter_swap(at(first), at(second));
    }
    // The task now numbered with the larger number (the former task of the smaller one) is current.
    SetCurrent(ctx, big - 1);
    BindCurrent(ctx);
    if (m == 1) RepairHeadGroups(ctx);
    RegroupSwappedTask(ctx, m);
    RegroupSwappedTask(ctx, big);
    RegroupAfterMove(ctx);
    RenumberTaskGroups(root);
}

void ArrangeTasks(TaskContext& ctx, const ArrangeRequest& r) {
    ctx.panes.StoreTaskPanes();
    if (r.moveFrom && r.moveTo) MoveTask(ctx, r.moveFrom, r.moveTo);
    if (r.copyFrom && r.copyTo) CopyTask(ctx, r.copyFrom, r.copyTo);
    if (r.swapA && r.swapB) SwapTasks(ctx, r.swapA, r.swapB);
    BindCurrent(ctx);
}

}  // namespace ovauthor
