// The automatic task groups. A group begins at the first task, at every task with directions, at every
// multi-part task and at the task after one; it is a TaskGroup node under the task at which it begins (word 0
// its number, word 2 its first task's number, word 3 its last task's number, 0 while it is open). The checks
// below keep the groups as the author moves through the lesson; RenumberTaskGroups makes every record exact
// before a save.
#include "authoring/core/TaskEditing.h"

#include "authoring/core/ClozeMarks.h"

namespace ovauthor {

namespace {

size_t Current(const TaskContext& ctx) { return GetCurrentTaskIndex(ctx.root); }

LessonNode* TaskAt(const LessonNode& root, size_t index) { return NthTask(root, index); }

LessonNode* Previous(const TaskContext& ctx) {
    const size_t c = Current(ctx);
    return c > 0 ? TaskAt(ctx.root, c - 1) : nullptr;
}

bool IsClozeJumbleOrMatching(const LessonNode* task) {
    if (!task) return false;
    const uint16_t type = task->Word(1);
    return type == kTaskJumble || type == kTaskMatching || type == kTaskCloze;
}

// The task's directions node when it has a text block; null otherwise.
const LessonNode* DirectionsWithText(const LessonNode* task) {
    const LessonNode* d = FirstChildOfType(task, kDirectionsNode);
    return d && d->HasText() ? d : nullptr;
}

// The nearest group beginning before the task at `index`, and the nearest beginning after it.
LessonNode* GroupBefore(const LessonNode& root, size_t index) {
    for (size_t i = index; i-- > 0;)
        if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) return g;
    return nullptr;
}

LessonNode* GroupAfter(const LessonNode& root, size_t index, size_t* at = nullptr) {
    const size_t n = CountTasks(root);
    for (size_t i = index + 1; i < n; ++i)
        if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) {
            if (at) *at = i;
            return g;
        }
    return nullptr;
}

size_t CountGroups(const LessonNode& root, size_t from, size_t to) {
    size_t k = 0;
    for (size_t i = from; i < to; ++i)
        if (TaskGroupOf(TaskAt(root, i))) ++k;
    return k;
}

// The number of a group that begins at the task at `index`, raising the numbers of the groups at or after it
// (the last task takes the number after all others).
uint16_t NewGroupNumberAt(LessonNode& root, size_t index) {
    const size_t n = CountTasks(root);
    if (index + 1 >= n) return uint16_t(1 + CountGroups(root, 0, n));
    for (size_t i = index; i < n; ++i)
        if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) g->SetWord(0, uint16_t(g->Word(0) + 1));
    return uint16_t(1 + CountGroups(root, 0, index));
}

LessonNode& CreateGroupAt(LessonNode& root, size_t index, uint16_t last) {
    const uint16_t number = NewGroupNumberAt(root, index);
    LessonNode& task = *TaskAt(root, index);
    LessonNode& g = *NodeAppendChild(task, NodeCreate(kTaskGroup));
    g.SetWord(0, number);
    g.SetWord(2, uint16_t(index + 1));
    g.SetWord(3, last);
    return g;
}

bool ClozeOfTwoMarks(const LessonNode* task) {
    return task && task->Word(1) == kTaskCloze && FirstAnswerMarks(*task) >= 2;
}

}  // namespace

size_t FirstAnswerMarks(const LessonNode& task) {
    return CountChildrenOfType(MarkedPassageAnswer(task), kMarkNode);
}

bool IsMultiPartTask(const LessonNode* task) {
    if (!task) return false;
    const uint16_t type = task->Word(1);
    return type == kTaskJumble || type == kTaskMatching || ClozeOfTwoMarks(task);
}

LessonNode* TaskGroupOf(const LessonNode* task) { return FirstChildOfType(task, kTaskGroup); }

void BeginTaskGroup(TaskContext& ctx) {
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    LessonNode* t = TaskAt(ctx.root, c);
    if (!t || TaskGroupOf(t)) return;
    // The first task always begins a group (a group left open further on does not end before it).
    if (c == 0 && c + 1 < n) {
        size_t next = 0;
        CreateGroupAt(ctx.root, c, GroupAfter(ctx.root, c, &next) ? uint16_t(next) : uint16_t(0));
        return;
    }
    if (c == 0 || c + 1 == n) {
        if (ctx.session.openGroupMarker != 0) return;
        CreateGroupAt(ctx.root, c, 0);
        if (c != 0) ctx.session.openGroupMarker = c;
        return;
    }
    // A group in the middle of the lesson lasts up to the task before the next group (or the last real task).
    size_t next = 0;
    const uint16_t last = GroupAfter(ctx.root, c, &next) ? uint16_t(next) : uint16_t(n - 1);
    CreateGroupAt(ctx.root, c, last);
}

void EndTaskGroup(TaskContext& ctx) {
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    if (c + 1 == n) {
        const size_t marker = ctx.session.openGroupMarker;
        if (marker != 0 || CountGroups(ctx.root, 0, c + 1) == 1) {
            if (LessonNode* open = TaskGroupOf(TaskAt(ctx.root, marker))) open->SetWord(3, uint16_t(c));
            ctx.session.openGroupMarker = 0;
        }
        return;
    }
    // The group before the current task ends at the task before it. (The groups after it keep their ends: a
    // backward move gives them no end before their own start.)
    if (c + 1 < n)
        if (LessonNode* before = GroupBefore(ctx.root, c)) before->SetWord(3, uint16_t(c));
}

void NumberTaskGroups(LessonNode& root) {
    uint16_t k = 0;
    const size_t n = CountTasks(root);
    for (size_t i = 0; i < n; ++i)
        if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) g->SetWord(0, ++k);
}

void RenumberTaskGroups(LessonNode& root) {
    uint16_t k = 0;
    LessonNode* previous = nullptr;
    const size_t n = CountTasks(root);
    for (size_t i = 0; i < n; ++i) {
        LessonNode* g = TaskGroupOf(TaskAt(root, i));
        if (!g) continue;
        g->SetWord(0, ++k);
        g->SetWord(2, uint16_t(i + 1));
        if (previous) previous->SetWord(3, uint16_t(i));
        previous = g;
    }
    // The last group runs to the last task the script holds (the empty last task is never written); a group
    // that begins at the empty task stays open.
    if (previous) previous->SetWord(3, previous->Word(2) < n ? uint16_t(n - 1) : uint16_t(0));
}

void CheckTaskGroupStart(TaskContext& ctx) {
    const size_t c = Current(ctx);
    const LessonNode* t = TaskAt(ctx.root, c);
    if (!t || !TaskGroupOf(t) || c == 0) return;
    if (!NodeTextEmpty(FirstChildOfType(t, kDirectionsNode))) return;
    if (IsClozeJumbleOrMatching(t)) return;
    const LessonNode* p = Previous(ctx);
    if (p && p->Word(1) == kTaskCloze) return;
    MergeTaskGroup(ctx);
}

void MergeTaskGroup(TaskContext& ctx) {
    ctx.panes.StoreTaskPanes();
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    LessonNode* t = TaskAt(ctx.root, c);
    if (!t || !NodeTextEmpty(FirstChildOfType(t, kDirectionsNode))) return;
    if (c == 0 && IsClozeJumbleOrMatching(t)) return;
    LessonNode* own = TaskGroupOf(t);
    if (!own) return;
    NodeRemoveChild(*t, own);
    size_t nextAt = 0;
    LessonNode* next = GroupAfter(ctx.root, c, &nextAt);
    if (next && next->Word(0) > 1) next->SetWord(0, uint16_t(next->Word(0) - 1));
    if (LessonNode* before = GroupBefore(ctx.root, c))
        before->SetWord(3, next ? uint16_t(next->Word(2) - 1) : uint16_t(n - 1));
}

void CheckTaskGroupEnd(TaskContext& ctx) {
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    const LessonNode* t = TaskAt(ctx.root, c);
    if (!t) return;
    const bool last = c + 1 == n;
    const bool middleWithoutGroup = c + 1 < n && !TaskGroupOf(t);
    if (const LessonNode* d = DirectionsWithText(t)) {
        if (d->Text()->empty() && !IsMultiPartTask(t) && !IsMultiPartTask(Previous(ctx))) return;
        if (last || middleWithoutGroup) EndTaskGroup(ctx);
        return;
    }
    if (IsMultiPartTask(t) && (last || middleWithoutGroup)) EndTaskGroup(ctx);
}

void CheckTaskGroupBegin(TaskContext& ctx) {
    const size_t c = Current(ctx), n = CountTasks(ctx.root);
    const LessonNode* t = TaskAt(ctx.root, c);
    if (!t) return;
    const LessonNode* p = Previous(ctx);
    if (IsMultiPartTask(p)) BeginTaskGroup(ctx);
    const LessonNode* d = DirectionsWithText(t);
    if (!d) return;
    const bool firstForward = c == 0 && !ctx.session.backwardMove;
    if (d->Text()->empty() && !IsMultiPartTask(t) && !IsMultiPartTask(p)) {
        if (firstForward) BeginTaskGroup(ctx);
        return;
    }
    if (c + 1 == n)
        BeginTaskGroup(ctx);
    else if (c + 1 < n && !TaskGroupOf(t))
        BeginTaskGroup(ctx);
    else if (firstForward)
        BeginTaskGroup(ctx);
}

void UpdateTaskGroups(TaskContext& ctx) {
    ctx.panes.StoreTaskPanes();
    const size_t c = Current(ctx);
    const LessonNode* t = TaskAt(ctx.root, c);
    const LessonNode* d = DirectionsWithText(t);
    if (!d) return;
    if (!d->Text()->empty() || c == 0 || IsMultiPartTask(t) || IsMultiPartTask(Previous(ctx))) {
        ctx.session.backwardMove = false;
        CheckTaskGroupEnd(ctx);
        CheckTaskGroupBegin(ctx);
    }
}

void AdjustGroupsForDeletedTask(TaskContext& ctx) {
    LessonNode& root = ctx.root;
    const size_t c = Current(ctx), n = CountTasks(root);
    // The groups from the deleted position on still carry the numbers they had before it.
    std::vector<LessonNode*> after;
    for (size_t i = c; i < n; ++i)
        if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) after.push_back(g);
    if (LessonNode* before = GroupBefore(root, c))
        before->SetWord(3, after.empty() ? uint16_t(n - 1) : uint16_t(after.front()->Word(2) - 2));
    else
        UpdateTaskGroups(ctx);
    // UpdateTaskGroups may have begun a group at the deleted position, numbered and placed already.
    if (LessonNode* fresh = TaskGroupOf(TaskAt(root, c)); fresh && (after.empty() || after.front() != fresh)) {
        NumberTaskGroups(root);
        return;
    }
    for (LessonNode* g : after)
        if (g->Word(2) > 1) g->SetWord(2, uint16_t(g->Word(2) - 1));
    for (size_t k = 0; k < after.size(); ++k) {
        LessonNode* g = after[k];
        const LessonNode* next = k + 1 < after.size() ? after[k + 1] : nullptr;
        if (g->Word(3) != 0)
            g->SetWord(3, uint16_t(g->Word(3) - 1));
        else if (next)
            g->SetWord(3, uint16_t(next->Word(2) - 1));
        if (g->Word(0) > 1) {
            g->SetWord(0, uint16_t(g->Word(0) - 1));
        } else {
            g->SetWord(2, 1);
            const size_t groups = CountGroups(root, 0, n);
            if (groups == 1)
                g->SetWord(3, uint16_t(n - 1));
            else if (c == 0 && next)
                g->SetWord(3, uint16_t(next->Word(2) - 1));
        }
    }
}

namespace {

// After a task was inserted at the current index: the groups around it moved by one task.
void RegroupInserted(TaskContext& ctx, bool anyMultiPart) {
    ctx.panes.StoreTaskPanes();
    LessonNode& root = ctx.root;
    const size_t c = Current(ctx), n = CountTasks(root);
    LessonNode* t = TaskAt(root, c);
    if (!t) return;
    auto raiseLater = [&] {
        for (size_t i = c + 1; i < n; ++i)
            if (LessonNode* g = TaskGroupOf(TaskAt(root, i))) {
                g->SetWord(2, uint16_t(g->Word(2) + 1));
                if (g->Word(3)) g->SetWord(3, uint16_t(g->Word(3) + 1));
            }
    };
    LessonNode* own = TaskGroupOf(t);
    if (!own) {
        if (LessonNode* before = GroupBefore(root, c); before && before->Word(3))
            before->SetWord(3, uint16_t(before->Word(3) + 1));
        raiseLater();
        return;
    }
    if (LessonNode* before = GroupBefore(root, c)) before->SetWord(3, uint16_t(c));
    raiseLater();
    own->SetWord(2, uint16_t(c + 1));
    size_t nextAt = 0;
    own->SetWord(3, GroupAfter(root, c, &nextAt) ? uint16_t(nextAt) : uint16_t(n - 1));
    // NewGroupNumberAt raises the task's own group with the later ones; its own number is then set over it.
    own->SetWord(0, NewGroupNumberAt(root, c));
    const bool multi = anyMultiPart ? IsMultiPartTask(t) : ClozeOfTwoMarks(t);
    if (multi && c + 1 < n && !TaskGroupOf(TaskAt(root, c + 1))) {
        CreateGroupAt(root, c + 1, 0);
        RenumberTaskGroups(root);
    }
}

}  // namespace

void RegroupAfterMove(TaskContext& ctx) { RegroupInserted(ctx, false); }

void RegroupAfterCopy(TaskContext& ctx) { RegroupInserted(ctx, true); }

void RegroupSwappedTask(TaskContext& ctx, size_t index) {
    LessonNode& root = ctx.root;
    if (index == 0 || index >= CountTasks(root)) return;
    if (ClozeOfTwoMarks(TaskAt(root, index - 1)) && !TaskGroupOf(TaskAt(root, index))) {
        CreateGroupAt(root, index, 0);
        RenumberTaskGroups(root);
    }
}

}  // namespace ovauthor
