// The panes bound to the lesson's nodes, and the task list of the program's lesson over them.
#include "authoring/win/TaskPanes.h"

#include "suite/ovarc/AnswerDlgIds.h"
#include "editor/host/win/AuthorHost.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/Shell.h"
#include "compat/win/Subclass.h"
#include "authoring/win/ZelauthShell.h"

using namespace ovauthor;

namespace {

// The task's panes in the order they are stored and bound.
struct TaskPaneRole {
    int pane;
    NodeType type;
};
// StoreTaskPaneTexts, BindTaskPanes and BindTaskToPanes loop over this table, so a pane added here
// is stored and bound by them; StoreAllPanes keeps its own list and needs the pane as well.
constexpr TaskPaneRole kTaskPaneRoles[] = {
    {kPaneDirections, kDirectionsNode},
    {kPaneTaskText, kPane1TextNode},
    {kPaneMainText, kMainTextNode},
    {kPaneCarriedText, kPane4TextNode},
};

// Controls of a task dialog bound like panes, in the order GetActivePaneNode asks them.
constexpr int kDialogNodeControls[] = {IDC_ANSWER_FEEDBACK, IDC_CLOZE_PASSAGE, IDC_CLOZE_FEEDBACK, IDC_DIRECTIONS_TEXT};
constexpr int kPassageControl = IDC_CLOZE_PASSAGE;

// Kept when the subclass is removed, so that BindTaskToPanes can put it back when a task with
// marks comes up again.
WNDPROC g_markProcedure = nullptr;  // the cloze editor's mark procedure, as last installed
HWND g_markWindow = nullptr;        // the window it is installed on

// A null window is skipped, so callers pass the result of GetPaneWnd or GetDlgItem without a check
// of their own.
void Send(HWND window, UINT msg, WPARAM wp = 0) {
    if (window) SendMessageW(window, msg, wp, 0);
}

// The node is bound before the reload, because the reload message names no node. Without a node
// the window is emptied. Nothing here stores the old text: a caller that wants to keep what was
// typed stores it first, as Arrange Tasks does with StoreAllPanes.
void BindAndReload(HWND window, LessonNode* node) {
    if (!window) return;
    SendMessageW(window, kMleBindNode, reinterpret_cast<WPARAM>(node), 0);
    if (node)
        SendMessageW(window, kMleReloadNode, 0, 0);
    else
        Mle_SetText(window, nullptr);
}

void StoreTaskPaneTexts() {
    for (const TaskPaneRole& r : kTaskPaneRoles) PaneStoreText(GetPaneWnd(r.pane));
}

// Sends the message without calling SetFocus, so the pane runs its focus handling but the system's
// keyboard focus is not moved by this.
void FocusActivePane() { Send(GetActivePane(), WM_SETFOCUS); }

class WindowPanes final : public TaskPanes {
public:
    void StoreTaskPanes() override { StoreTaskPaneTexts(); }
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    void BindTaskPanes(LessonNode* task) override { ::BindTaskPanes(task); }
    void SetMainReadOnly(bool readOnly) override {
        if (HWND main = GetPaneWnd(kPaneMainText)) Mle_SetReadOnly(main, readOnly ? 1 : 0);
    }
};

WindowPanes g_panes;
// One session handed to each context TaskListContext makes, so it outlives the single command;
// ResetTaskSession starts it afresh.
TaskSession g_session;

}  // namespace

void PaneStoreText(HWND window) { Send(window, kMleStoreNode); }

void DlgItemStoreText(HWND dialog, int control) {
    if (dialog) PaneStoreText(GetDlgItem(dialog, control));
}

// Lets the editor read and write node texts through untyped pointers. The reader returns false and
// leaves *text alone when the node has no text.
authorhost::NodeTextAccess LessonNodeTexts() {
    return {
        [](const void* node, std::u16string* text) {
            const auto* n = static_cast<const LessonNode*>(node);
            if (!n->HasText()) return false;
            *text = *n->Text();
            return true;
        },
        [](void* node, std::u16string text) { static_cast<LessonNode*>(node)->SetText(std::move(text)); },
    };
}

// The cast holds only for windows bound to a LessonNode, since the binding itself is untyped.
LessonNode* GetPaneNode(HWND window) { return static_cast<LessonNode*>(GetBoundNode(window)); }

// Binds without a reload; callers that want the node's text shown send kMleReloadNode themselves,
// as AddTaskAnswerInDlg does.
void PaneBindNode(HWND window, LessonNode* node) { Send(window, kMleBindNode, reinterpret_cast<WPARAM>(node)); }

void DlgItemBindNode(HWND dialog, int control, LessonNode* node) {
    if (dialog) PaneBindNode(GetDlgItem(dialog, control), node);
}

// Stores the lesson text pane besides the task's four, so it suits callers about to run
// BindTaskToPanes, which rebinds all five.
void StoreAllPanes() {
    for (int pane : {kPaneMainText, kPaneTaskText, kPaneDirections, kPaneLessonText, kPaneCarriedText})
        PaneStoreText(GetPaneWnd(pane));
}

// Leaves the lesson text pane as it is; a null task empties the four task panes.
void BindTaskPanes(LessonNode* task) {
    for (const TaskPaneRole& r : kTaskPaneRoles)
        BindAndReload(GetPaneWnd(r.pane), task ? &TaskPane(*task, r.type) : nullptr);
    FocusActivePane();
}

void BindTaskToPanes() {
    LessonNode& root = *ZelauthLesson().root;
    Shell().lessonRoot = &root;
    BindAndReload(GetPaneWnd(kPaneLessonText), &FindOrCreateChild(root, kLessonTextNode));
    LessonNode* task = GetCurrentTask(root);
    for (const TaskPaneRole& r : kTaskPaneRoles)
        BindAndReload(GetPaneWnd(r.pane), task ? &TaskPane(*task, r.type) : nullptr);
    // Pane 4 is activated so that it takes its new text in; the pane the author was in (the desktop's active
    // pane at start-up) then becomes the active one again.
    HWND before = GetActivePane();
    if (HWND carried = GetPaneWnd(kPaneCarriedText); carried && Shell().mdiClient) {
        SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(carried), 0);
        // Skipped when pane 4 was already the active one or no pane was.
        if (before && before != carried) SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(before), 0);
    }
    // The mark subclass belongs to the cloze editor's passage: it is put in place while the editor is open on a
    // task with marks, and taken away otherwise.
    const bool marked = task && FirstAnswerMarks(*task) > 0;
    HWND passage = ModelessDialog() ? GetDlgItem(ModelessDialog(), kPassageControl) : nullptr;
    // Going from a marked task to an unmarked one removes the subclass but keeps g_markProcedure,
    // so the next marked task gets it back here. If it is still installed, SubclassMarkWindow does
    // nothing.
    if (marked && passage && g_markProcedure)
        SubclassMarkWindow(passage, g_markProcedure);
    else if (!marked && g_markWindow)
        UnsubclassMarkWindow(g_markWindow);
    // For a cloze task with answers the main text is locked while its first answer has marks: 3
    // marks give read-only 1, none give 0. Other tasks leave the pane's state unchanged here.
    if (task && task->Word(1) == kTaskCloze && CountTaskAnswers(*task) > 0)
        if (HWND main = GetPaneWnd(kPaneMainText)) Mle_SetReadOnly(main, marked ? 1 : 0);
}

// While a task dialog is open the frame's panes are not asked: the first listed control the dialog
// contains decides, whether or not it has the focus. Without a dialog, an active pane 4 gives
// null, as it is not in the list.
LessonNode* GetActivePaneNode() {
    if (HWND dialog = ModelessDialog()) {
        for (int control : kDialogNodeControls)
            if (HWND field = GetDlgItem(dialog, control)) return GetPaneNode(field);
        return nullptr;
    }
    HWND active = GetActivePane();
    for (int pane : {kPaneMainText, kPaneTaskText, kPaneDirections, kPaneLessonText})
        if (active && GetPaneWnd(pane) == active) return GetPaneNode(active);
    return nullptr;
}

int GetActivePaneNodeType() {
    const LessonNode* node = GetActivePaneNode();
    return node ? int(node->Type()) : 0;
}

LessonNode* FindPaneVideo(LessonNode* node) {
    return FirstChildOfType(node ? node : GetActivePaneNode(), kVideoClip);
}

LessonNode* FindPaneAudio(LessonNode* node) {
    return FirstChildOfType(node ? node : GetActivePaneNode(), kAudioClip);
}

// One window at a time: a second installation is refused with 0, because it would overwrite the
// saved procedure that UnsubclassMarkWindow has to restore.
int SubclassMarkWindow(HWND window, WNDPROC markProcedure) {
    HWND frame = Shell().frame;
    if (!window || !markProcedure || GetSavedMarkWndProc(frame)) return 0;
    // Stored while the window still runs its own procedure.
    PaneStoreText(window);
    g_markProcedure = markProcedure;
    g_markWindow = window;
    SetSavedMarkWndProc(frame, ovw::ReplaceWindowProcedure(window, markProcedure));
    return 1;
}

int UnsubclassMarkWindow(HWND window) {
    HWND frame = Shell().frame;
    const WNDPROC previous = GetSavedMarkWndProc(frame);
    if (!previous) return 0;
    // The recorded window wins over the argument, since the saved procedure belongs to it.
    HWND target = g_markWindow ? g_markWindow : window;
    // The window may have gone with its dialog. The saved procedure is cleared even then, or the
    // next SubclassMarkWindow would be refused.
    if (target && IsWindow(target)) ovw::ReplaceWindowProcedure(target, previous);
    SetSavedMarkWndProc(frame, nullptr);
    g_markWindow = nullptr;
    return 1;
}

// The lesson's root changes with New and Open: a context names the lesson of the moment.
TaskContext TaskListContext() { return TaskContext{*ZelauthLesson().root, g_panes, g_session}; }

void ResetTaskSession() { g_session = TaskSession{}; }

void CloseTaskDialog() {
    HWND dialog = ModelessDialog();
    if (!dialog || !IsWindow(dialog)) return;
    // Sent, not posted, so the dialog's own Cancel handling has finished before the check below.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    // A dialog that stays after its Cancel is taken down with the lesson it was bound to.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    // Cleared only if it still names this dialog, as the Cancel handling may have changed it
    // already.
    if (ModelessDialog() == dialog) SetModelessDialog(nullptr);
}

LessonNode* GoToNextTask() {
    TaskContext ctx = TaskListContext();
    return ovauthor::GoToNextTask(ctx);
}
LessonNode* GoToPreviousTask() {
    TaskContext ctx = TaskListContext();
    return ovauthor::GoToPreviousTask(ctx);
}
int AppendNewTask() {
    TaskContext ctx = TaskListContext();
    return ovauthor::AppendNewTask(ctx);
}
int FlushPanesToLesson() {
    TaskContext ctx = TaskListContext();
    return ovauthor::FlushPanesToLesson(ctx);
}
void UpdateTaskGroups() {
    TaskContext ctx = TaskListContext();
    ovauthor::UpdateTaskGroups(ctx);
}
void RenumberTaskGroups() { ovauthor::RenumberTaskGroups(*ZelauthLesson().root); }

namespace {

// The radio button of an answer's kind (one per kind 0-3), checked in the answer dialog.
void CheckKindButton(HWND dialog, const LessonNode& answer) {
    const uint16_t kind = answer.Word(0);
    // The buttons' ids must be consecutive: kind 2 checks the first id + 2. A kind above 3 falls
    // back to the first button.
    CheckRadioButton(dialog, IDC_ANSWER_KIND_FIRST, IDC_ANSWER_KIND_LAST,
                     kind <= 3 ? IDC_ANSWER_KIND_FIRST + kind : IDC_ANSWER_KIND_FIRST);
}

}  // namespace

// Both fields are stored before the new answer takes over the text field. The feedback field is
// not rebound here; that is left to the caller.
LessonNode& AddTaskAnswerInDlg(HWND dialog, LessonNode& task) {
    DlgItemStoreText(dialog, IDC_ANSWER_TEXT);
    DlgItemStoreText(dialog, IDC_ANSWER_FEEDBACK);
    LessonNode& answer = AddTaskAnswer(task);
    DlgItemBindNode(dialog, IDC_ANSWER_TEXT, &answer);
    Send(GetDlgItem(dialog, IDC_ANSWER_TEXT), kMleReloadNode);
    return answer;
}

void StartTaskAnswers(HWND dialog, LessonNode* task) {
    if (!task) return;
    task->SetWord(1, kTaskChoice);
    // The index counts from 0, so the third task stores 2.
    task->SetWord(0, uint16_t(GetCurrentTaskIndex(*ZelauthLesson().root)));
    task->SetWord(2, 0);
    for (int control : {IDC_ANSWER_PREVIOUS, IDC_ANSWER_DELETE, IDC_ANSWER_NEXT})
        EnableWindow(GetDlgItem(dialog, control), FALSE);
    AddTaskAnswerInDlg(dialog, *task);
    LessonNode& first = *FirstChildOfType(task, kAnswerNode);
    CheckKindButton(dialog, first);
    // CheckRadioButton sends no click notification, so the click is sent by hand to run the
    // dialog's handler for the first kind.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ANSWER_KIND_FIRST, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, IDC_ANSWER_KIND_FIRST)));
    NodeAppendChild(first, NodeCreate(kTextItem));
    DlgItemBindNode(dialog, IDC_ANSWER_TEXT, &first);
    // The feedback goes to the answer's last text item, the one just appended: with two items the
    // index is 1.
    DlgItemBindNode(dialog, IDC_ANSWER_FEEDBACK,
                    NodeNthChildOfType(&first, CountChildrenOfType(&first, kTextItem) - 1, kTextItem));
    Send(GetDlgItem(dialog, IDC_ANSWER_TEXT), kMleReloadNode);
    Send(GetDlgItem(dialog, IDC_ANSWER_FEEDBACK), kMleReloadNode);
}
