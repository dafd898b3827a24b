// The task list of the lesson being edited: moving between tasks, appending, deleting and arranging them, and
// the automatic task groups kept up to date on the way. The panes that show the current task's texts are
// reached through TaskPanes, so that the operations run without windows. Platform-neutral.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/NodeTypes.h"

#include <cstddef>
#include <optional>

namespace ovauthor {

// What the task-list operations ask of the panes that show the current task: panes 2, 1, 0 and 4 (directions,
// pane 1, the main text, pane 4).
class TaskPanes {
public:
    // Writes panes 2, 1, 0 and 4 into their nodes, so that typing is never lost.
    virtual void StoreTaskPanes() = 0;
    // Binds panes 2, 1, 0 and 4 to the task's nodes and reloads them; a missing node (or a null task) unbinds.
    virtual void BindTaskPanes(LessonNode* task) = 0;
    // Pane 0 read-only or editable.
    virtual void SetMainReadOnly(bool readOnly) = 0;

protected:
    ~TaskPanes() = default;
};

// The state of the task list that lasts for the program's run.
struct TaskSession {
    bool backwardMove = false;      // set while the current task is left towards the previous one
    size_t openGroupMarker = 0;     // the task at which the open group began; 0 when none is open
};

struct TaskContext {
    LessonNode& root;
    TaskPanes& panes;
    TaskSession& session;
};

// ---- Tasks ----
// The number of blank marks in the task's first answer (the marked passage of a cloze task).
size_t FirstAnswerMarks(const LessonNode& task);
// A jumble or matching task, or a cloze task of at least two marks.
bool IsMultiPartTask(const LessonNode* task);

// Leaving the current task: the panes stored, then the group checks (with the backward-move flag for a move to
// the previous task).
void LeaveCurrentTask(TaskContext& ctx, bool backward);
// The next task; null when the current one is the last (nothing moves).
LessonNode* GoToNextTask(TaskContext& ctx);
// The previous task; the first task stays current.
LessonNode* GoToPreviousTask(TaskContext& ctx);
// A new empty task at the end, made current and bound; 1.
int AppendNewTask(TaskContext& ctx, const LessonStrings& strings = {});
// Frees the current task; the task that followed it takes its place and is bound. The last (empty) task is
// never deleted: it comes back unchanged. Returns the task now at the current index.
LessonNode* DeleteCurrentTask(TaskContext& ctx);
// The panes stored and the groups checked as for a forward move, without moving; 1.
int FlushPanesToLesson(TaskContext& ctx);

enum class GoToResult { kDone, kZero, kBeyondLast };
// Makes task number n (1-based) current, as the Task by Number dialog does; no group checks run.
GoToResult GoToTaskNumber(TaskContext& ctx, size_t n);

// After a move to a task: pane 0 is read-only exactly when a cloze (or, with `allMultiPart`, a jumble or
// matching) task with answers has a mark in its first answer.
void ApplyMainReadOnly(TaskContext& ctx, bool allMultiPart);

// The task type of a radio button of the Change Task Type dialog; none for the buttons that leave it.
std::optional<uint16_t> TaskTypeOfButton(int button);
// The radio button of a task type; 0 for the types without one.
int ButtonOfTaskType(uint16_t type);
// Whether the task may take the type: two-choice, true/false and multiple-choice tasks need at least two answers.
bool TaskMayTakeType(const LessonNode& task, uint16_t type);

// ---- Arranging ----
// Inserts the task before the n-th (1-based) task (at the end when there are fewer) and makes it current;
// when it lands at index 1, task 0 is made current instead. Returns its index; none when the root is no root.
std::optional<size_t> InsertTaskAt(LessonNode& root, NodePtr task, size_t n);

struct ArrangeRequest {
    size_t moveFrom = 0, moveTo = 0;
    size_t copyFrom = 0, copyTo = 0;
    size_t swapA = 0, swapB = 0;
};
// The first number of the request that names no task it may act on (a real task 1..N-1, or for the copy's
// target 1..N, before the empty last task); none when every asked operation is sound.
std::optional<size_t> CheckArrangeRequest(const LessonNode& root, const ArrangeRequest& request);
// Moves, copies and swaps as asked (a pair with a 0 is not asked for), repairing the groups after each.
void ArrangeTasks(TaskContext& ctx, const ArrangeRequest& request);
void MoveTask(TaskContext& ctx, size_t from, size_t to);
void CopyTask(TaskContext& ctx, size_t from, size_t to);
void SwapTasks(TaskContext& ctx, size_t a, size_t b);

// ---- Task groups ----
// The group that begins at a task; null when none does.
LessonNode* TaskGroupOf(const LessonNode* task);
void BeginTaskGroup(TaskContext& ctx);
void EndTaskGroup(TaskContext& ctx);
void NumberTaskGroups(LessonNode& root);
void RenumberTaskGroups(LessonNode& root);
void CheckTaskGroupStart(TaskContext& ctx);
void MergeTaskGroup(TaskContext& ctx);
void CheckTaskGroupEnd(TaskContext& ctx);
void CheckTaskGroupBegin(TaskContext& ctx);
void UpdateTaskGroups(TaskContext& ctx);
void AdjustGroupsForDeletedTask(TaskContext& ctx);
void RegroupAfterMove(TaskContext& ctx);
void RegroupAfterCopy(TaskContext& ctx);
void RegroupSwappedTask(TaskContext& ctx, size_t index);

}  // namespace ovauthor
