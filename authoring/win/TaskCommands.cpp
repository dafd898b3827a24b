// The task-list commands of the frame: next, previous, append and delete, the group commands, and the dialogs
// Task by Number, Arrange Tasks and Change Task Type.
#include <array>
#include <string>

#include "editor/host/win/AuthorHost.h"
#include "authoring/win/AuthoringCommands.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/win/MediaDialogs.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/SmallDialog.h"
#include "suite/ovarc/TaskListIds.h"
#include "authoring/win/TaskPanes.h"
#include "authoring/win/ZelauthShell.h"

using namespace ovauthor;

namespace {

LessonNode& Root() { return *ZelauthLesson().root; }

unsigned CurrentNumber() { return unsigned(GetCurrentTaskIndex(Root()) + 1); }

// What every command that changed the current task or the task list does after it: the pane titles show the
// current task's number, the active pane's title its text's media, and the lesson counts as changed.
void AfterTaskChange(HWND frame, bool changedLesson) {
    SetPaneTaskNumbers(CurrentNumber());
    ShowPaneMediaSummary(GetCurrentTask(Root()), CurrentNumber());
    if (changedLesson) SetLessonModified(frame, 1);
}

// A message of the module over a dialog, titled with the program's name, with the exclamation icon.
void DialogMessage(HWND dialog, UINT stringId, std::initializer_list<std::wstring_view> values = {}) {
    const std::wstring text = FillValues(ResString(stringId), values);
    MessageBoxW(dialog, text.c_str(), ResString(IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// A task number typed into a field; 0 for an empty field or one that holds no number.
size_t FieldNumber(HWND dialog, int control) {
    BOOL ok = FALSE;
    const UINT n = GetDlgItemInt(dialog, control, &ok, FALSE);
    return ok ? n : 0;
}

// Task by Number: the current task becomes the one whose number is typed; a number that names no task is
// refused with its message and the dialog stays.
class GoToTaskDialog : public SmallDialog<GoToTaskDialog> {
public:
    using SmallDialog::SmallDialog;
    static constexpr INT_PTR kCancelAnswer = 0;
    static constexpr std::array kLimits{FieldLimit{IDC_GO_TO_TASK_NUMBER, 4}};

    void Ok() {
        const size_t n = FieldNumber(dialog_, IDC_GO_TO_TASK_NUMBER);
        TaskContext ctx = TaskListContext();
        switch (GoToTaskNumber(ctx, n)) {
        case GoToResult::kZero:
            DialogMessage(dialog_, IDS_TASK_NUMBER_ZERO);
            return;
        case GoToResult::kBeyondLast:
            DialogMessage(dialog_, IDS_TASK_NUMBER_BEYOND, {std::to_wstring(CountTasks(Root()))});
            return;
        case GoToResult::kDone:
            SetPaneTaskNumbers(unsigned(n));
            End(1);
            return;
        }
    }
};

// Arrange Tasks: a move, a copy and a swap of tasks by number, each left out while one of its numbers is 0.
class ArrangeTasksDialog : public SmallDialog<ArrangeTasksDialog> {
public:
    using SmallDialog::SmallDialog;
    static constexpr INT_PTR kCancelAnswer = 0;
    static constexpr std::array kLimits{
        FieldLimit{IDC_ARRANGE_MOVE_FROM, 4}, FieldLimit{IDC_ARRANGE_MOVE_TO, 4}, FieldLimit{IDC_ARRANGE_COPY_FROM, 4},
        FieldLimit{IDC_ARRANGE_COPY_TO, 4},   FieldLimit{IDC_ARRANGE_SWAP_A, 4},  FieldLimit{IDC_ARRANGE_SWAP_B, 4}};

    void Init() {
        for (const FieldLimit& field : kLimits) SetDlgItemInt(dialog_, field.control, 0, FALSE);
    }

    void Ok() {
        ArrangeRequest r;
        r.moveFrom = FieldNumber(dialog_, IDC_ARRANGE_MOVE_FROM);
        r.moveTo = FieldNumber(dialog_, IDC_ARRANGE_MOVE_TO);
        r.copyFrom = FieldNumber(dialog_, IDC_ARRANGE_COPY_FROM);
        r.copyTo = FieldNumber(dialog_, IDC_ARRANGE_COPY_TO);
        r.swapA = FieldNumber(dialog_, IDC_ARRANGE_SWAP_A);
        r.swapB = FieldNumber(dialog_, IDC_ARRANGE_SWAP_B);
        // A number beyond the real tasks would put a task behind the empty last one, where the script never
        // writes it, or copy a task that is not there: such a request changes nothing.
        if (const std::optional<size_t> bad = CheckArrangeRequest(Root(), r)) {
            const size_t last = CountTasks(Root()) - 1;
            DialogMessage(dialog_, IDS_ARRANGE_NUMBER_OUT_OF_RANGE, {std::to_wstring(*bad), std::to_wstring(last)});
            return;
        }
        const bool changed = (r.moveFrom && r.moveTo) || (r.copyFrom && r.copyTo) || (r.swapA && r.swapB);
        // The panes are bound anew below, the lesson text's too: what was typed is stored first.
        StoreAllPanes();
        TaskContext ctx = TaskListContext();
        ArrangeTasks(ctx, r);
        BindTaskToPanes();
        AfterTaskChange(Shell().frame, changed);
        StorePanePlacements();
        End(1);
    }

    INT_PTR OnControl(int id, int) {
        if (id != IDC_ARRANGE_HELP) return FALSE;
        ShowHelpTopic(HELP_CONTEXT, IDH_ARRANGE_TASKS);
        return TRUE;
    }
};

constexpr int kTypeButtons[] = {IDC_TYPE_FREE,       IDC_TYPE_CHOICE,     IDC_TYPE_TRUE_FALSE, IDC_TYPE_TRUE_FALSE_ALT,
                                IDC_TYPE_TWO_CHOICE, IDC_TYPE_CLOZE,      IDC_TYPE_JUMBLE,     IDC_TYPE_MATCHING};

// Change Task Type: a click on a type's button changes the current task's type at once, when the task can take
// it; Cancel gives the task back the type it had when the dialog opened.
class ChangeTaskTypeDialog : public ovw::DialogObject<ChangeTaskTypeDialog> {
public:
    explicit ChangeTaskTypeDialog(HWND dialog)
        : DialogObject(dialog), task_(GetCurrentTask(Root())), typeOnOpening_(task_ ? task_->Word(1) : 0) {}

    INT_PTR OnInitDialog() {
        if (const int button = ButtonOfTaskType(typeOnOpening_)) EnableWindow(GetDlgItem(dialog_, button), TRUE);
        CheckTypeButton(typeOnOpening_);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        if (id == IDOK) return End(1);
        if (id == IDCANCEL) {
            if (task_) task_->SetWord(1, typeOnOpening_);
            return End(0);
        }
        const std::optional<uint16_t> type = TaskTypeOfButton(id);
        if (!type || !task_ || code != BN_CLICKED) return FALSE;
        if (TaskMayTakeType(*task_, *type)) {
            task_->SetWord(1, *type);
        } else {
            MessageBeep(MB_ICONASTERISK);
            DialogMessage(dialog_, IDS_TYPE_NEEDS_TWO_ANSWERS, {std::to_wstring(CountTaskAnswers(*task_))});
            CheckTypeButton(task_->Word(1));
        }
        return TRUE;
    }

private:
    void CheckTypeButton(uint16_t type) {
        const int button = ButtonOfTaskType(type);
        for (int b : kTypeButtons) CheckDlgButton(dialog_, b, b == button ? BST_CHECKED : BST_UNCHECKED);
    }

    LessonNode* task_;
    uint16_t typeOnOpening_;
};

}  // namespace

INT_PTR CALLBACK OAGoToTaskDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<GoToTaskDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK OAArrangeTaskDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<ArrangeTasksDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK ChangeTaskToDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ChangeTaskTypeDialog>(dialog, msg, wp, lp);
}

bool DoTaskListCommand(HWND frame, UINT id, int* result) {
    // The commands that change the current task wait while a task dialog is open on it; the task editors
    // themselves append the next task when the author completes the last one.
    const bool dialogOpen = ModelessDialog() != nullptr;
    switch (id) {
    case IDM_NEXT_TASK:
    case IDM_PREVIOUS_TASK: {
        if (dialogOpen) break;
        LessonNode* task = id == IDM_NEXT_TASK ? GoToNextTask() : GoToPreviousTask();
        AfterTaskChange(frame, false);
        *result = task ? 1 : 0;
        return true;
    }
    case IDM_APPEND_TASK:
        *result = AppendNewTask();
        AfterTaskChange(frame, true);
        return true;
    case IDM_DELETE_TASK: {
        if (dialogOpen) break;
        // The last task is the empty one in which the next task is built: there is nothing to delete.
        if (GetCurrentTaskIndex(Root()) + 1 >= CountTasks(Root())) {
            *result = 0;
            return true;
        }
        *result = 1;
        if (MessageBoxFromString(IDS_DELETE_TASK_PROMPT, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
            return true;
        TaskContext ctx = TaskListContext();
        const size_t before = CountTasks(Root());
        DeleteCurrentTask(ctx);
        const bool deleted = CountTasks(Root()) < before;
        AfterTaskChange(frame, deleted);
        if (deleted) {
            ovauthor::UpdateTaskGroups(ctx);
            AdjustGroupsForDeletedTask(ctx);
        }
        return true;
    }
    case IDM_BEGIN_GROUP:
    case IDM_END_GROUP: {
        TaskContext ctx = TaskListContext();
        if (id == IDM_BEGIN_GROUP)
            BeginTaskGroup(ctx);
        else
            EndTaskGroup(ctx);
        *result = 1;
        return true;
    }
    case IDM_GO_TO_TASK:
        if (dialogOpen) break;
        *result = int(RunModalDialog(Shell().resources, frame, IDD_GO_TO_TASK, OAGoToTaskDlgProc, 0));
        return true;
    case IDM_ARRANGE_TASKS:
        if (dialogOpen) break;
        *result = int(RunModalDialog(Shell().resources, frame, IDD_ARRANGE_TASKS, OAArrangeTaskDlgProc, 0));
        return true;
    case IDM_CHANGE_TASK_TYPE: {
        if (dialogOpen) break;
        const LessonNode* task = GetCurrentTask(Root());
        if (task && task->Word(1) == kTaskCloze) {
            MessageBoxFromString(IDS_CLOZE_TYPE_FIXED, 0);
            *result = 0;
            return true;
        }
        const uint16_t before = task ? task->Word(1) : 0;
        *result = int(RunModalDialog(Shell().resources, frame, IDD_CHANGE_TASK_TYPE, ChangeTaskToDlgProc, 0));
        if (task && task->Word(1) != before) SetLessonModified(frame, 1);
        return true;
    }
    default:
        return false;
    }
    // A task dialog is open: the command waits.
    *result = 0;
    return true;
}
