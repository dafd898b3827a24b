// The options dialogs: the lesson's and a task's options with the feedback texts, the further options, the
// marking options of the lesson and of a task; the script options, the lesson directions and the tutorial
// references. Every dialog shows the record it edits and writes it back on OK only, so that Cancel leaves the
// lesson as it was.
#include "authoring/win/OptionsDialogs.h"

#include <algorithm>
#include <string>

#include "editor/host/win/AuthorHost.h"
#include "authoring/win/AuthoringCommands.h"
#include "authoring/win/CommandDialogs.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/core/MarkingOptionsRules.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleWindow.h"
#include "authoring/core/NodeTypes.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ChoiceDialogs.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/TaskPanes.h"
#include "authoring/win/ZelauthShell.h"
#include "base/core/AnsiText.h"
#include "langinfo/ovkey.h"

using namespace ovauthor;

namespace {

// Each dialog procedure hands its messages to one dialog class, which reaches the lesson tree anew
// through Root(), CurrentTask() or CurrentNode() and shows its values in the controls. Options are
// numbered 16-bit words in a kMarkingOptions node: the options dialog edits words 3 to 5, the
// further options words 8 to 13, the marking dialogs words 0, 1, 2, 6 and 7. A task without such a
// node gets a copy of the lesson's through OwnOptions, after which the two are independent. The
// feedback and directions dialogs instead bind their edit windows to text nodes, which have to
// exist first. DoOptionsCommand opens the dialogs from the frame, and Changed() marks the lesson
// once a dialog has written.
constexpr int kLevelLesson = 1, kLevelTask = 2, kLevelPaneZero = 3, kLevelLessonOptions = 5;
constexpr UINT kFontKeyword = 681, kCommandEnd = 513;   // the font command's keyword and its closing
// Which options node a dialog works on and how it is prepared: 10 takes the lesson's, the others
// the current task's, with 11 and 13 first refreshing it from the lesson and 12 leaving it as
// stored. The further options get the mode less 10, so the four values have to stay consecutive
// and in this order.
constexpr int kModeLesson = 10, kModeNewTask = 11, kModeOwnTask = 12, kModeNewSequence = 13;

// The lesson must have a root when this is called, since the pointer is dereferenced unchecked.
LessonNode& Root() { return *ZelauthLesson().root; }

LessonNode& CurrentTask() {
    LessonNode* task = GetCurrentTask(Root());
    return NodeLock(task, kTaskNode);
}

bool IsClozeTask(const LessonNode& task) { return task.Word(1) == kTaskCloze; }

// The node a dialog's level names: the lesson, the current task, pane 0's node (its text stored first, and only
// while pane 0 is the active pane), the lesson's options. Null for a level that names nothing now.
LessonNode* CurrentNode(int level) {
    switch (level) {
    case kLevelLesson: return &Root();
    case kLevelTask: return GetCurrentTask(Root());
    case kLevelPaneZero: {
        HWND pane = GetPaneWnd(kPaneMainText);
        if (!pane || GetActivePane() != pane) return nullptr;
        SendMessageW(pane, kMleStoreNode, 0, 0);
        return GetPaneNode(pane);
    }
    // This level yields an options node rather than a node that owns one, which is why callers
    // compare the type with kMarkingOptions before they look for a child.
    case kLevelLessonOptions: return &FindOrCreateChild(Root(), kMarkingOptions);
    default: return nullptr;
    }
}

// Even a caller that just reads may add a node here: a lesson without options gets them on the
// first call.
LessonNode& LessonOptions() { return FindOrCreateChild(Root(), kMarkingOptions); }

// The node's own options; a node without them gets a copy of the lesson's.
LessonNode& OwnOptions(LessonNode& node) {
    // An options node stands for itself, so a caller can pass on whatever CurrentNode returned,
    // the lesson's options included.
    if (node.Type() == kMarkingOptions) return node;
    if (LessonNode* own = FirstChildOfType(&node, kMarkingOptions)) return *own;
    NodePtr copy = NodeCreate(kMarkingOptions);
    // The whole record is copied, words the dialogs do not show included. Later changes to the
    // lesson's options do not reach the task through this copy.
    copy->SetRecord(LessonOptions().Record());
    return *NodeAppendChild(node, std::move(copy));
}

// The modified state is kept in two places, the frame and the lesson object, and both are set
// together here.
void Changed() {
    SetLessonModified(Shell().frame, 1);
    ZelauthLesson().modified = true;
}

constexpr UINT kMostTries = 99;

// An empty, non-numeric or too large entry fails to convert and counts as 0. Larger numbers stop
// at 65535 so that the callers' cast to 16 bits cannot wrap: 70000 gives 65535, where the bare
// cast would give 4464.
UINT FieldNumber(HWND dialog, int id) {
    BOOL ok = FALSE;
    const UINT n = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? std::min<UINT>(n, 0xFFFF) : 0;
}

void Help(UINT topic) { ShowHelpTopic(HELP_CONTEXT, topic); }

void Title(HWND dialog, UINT stringId) {
    const std::wstring title = ResString(stringId);
    // Without the string the caption from the dialog template stays.
    if (!title.empty()) SetWindowTextW(dialog, title.c_str());
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Box(HWND owner, UINT stringId, const wchar_t* caption, std::initializer_list<std::wstring_view> values = {}) {
    const std::wstring text = FillValues(ResString(stringId), values);
    MessageBoxW(owner, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

INT_PTR Modal(HWND owner, int id, DLGPROC procedure, LPARAM parameter) {
    return RunModalDialog(HINSTANCE(Shell().resources), owner, id, procedure, parameter);
}

// The edit windows of a dialog bound to lesson nodes: bound and loaded on opening, stored on OK, unbound when
// the dialog goes, so that no window is left on a node that may be freed.
void Bind(HWND dialog, int id, LessonNode* node) {
    if (HWND w = GetDlgItem(dialog, id)) {
        SendMessageW(w, kMleBindNode, reinterpret_cast<WPARAM>(node), 0);
        // A null node just unbinds the window; there is nothing to load then.
        if (node) SendMessageW(w, kMleReloadNode, 0, 0);
    }
}
void Store(HWND dialog, int id) {
    if (HWND w = GetDlgItem(dialog, id)) SendMessageW(w, kMleStoreNode, 0, 0);
}

// ---- Options (33) ---------------------------------------------------------------------------------------

constexpr int kFeedbackControls[] = {IDC_OPT_FEEDBACK_OTHER, IDC_OPT_FEEDBACK_RIGHT, IDC_OPT_FEEDBACK_WRONG};

// The options node of a mode: the lesson's (10), else the current task's own.
LessonNode& OptionsOfMode(int mode) { return mode == kModeLesson ? LessonOptions() : OwnOptions(CurrentTask()); }

// The task boxes a cloze task has no use for.
void DisableClozeTaskBoxes(HWND dialog) {
    for (int id : {IDC_OPT_EVERY_CORRECT, IDC_OPT_BLANK_AS_LONG, IDC_OPT_RUN_AGAIN, IDC_OPT_SHUFFLE_CHOICES})
        EnableDlgItem(dialog, id, FALSE);
}

// Edits words 3, 4 and 5 of the options and the three feedback texts of the lesson or the current
// task. The words stay in the controls until OK; the texts stay in edit windows bound to their
// nodes, so the nodes are made during opening. Ends with 1 on OK and 0 on Cancel, the reverse of
// the marking and script dialogs.
class OptionsDialog : public ovw::DialogObject<OptionsDialog> {
public:
    OptionsDialog(HWND dialog, LPARAM mode) : DialogObject(dialog), mode_(int(mode)) {}

    INT_PTR OnInitDialog() {
        Title(dialog_, mode_ == kModeLesson ? IDS_TITLE_LESSON_OPTIONS : IDS_TITLE_TASK_OPTIONS);
        EnableDlgItem(dialog_, IDC_OPT_CONTROL_115, TRUE);
        LessonNode& options = OptionsOfMode(mode_);
        if (mode_ != kModeLesson) {
            if (IsClozeTask(CurrentTask()) && mode_ != kModeNewSequence) DisableClozeTaskBoxes(dialog_);
            if (mode_ == kModeNewTask || mode_ == kModeNewSequence) {
                const LessonNode& lesson = LessonOptions();
                // Words 2 and 5 are missing from the list: a task that already had options keeps
                // its own values there, while a task whose options were just made has the lesson's
                // from the copy. These words go into the node at opening, before OK.
                for (size_t w : {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) options.SetWord(w, lesson.Word(w));
                // A new sequence gets bit 5 of word 9 set and bit 8 cleared, whatever the lesson
                // says: 0x0104 becomes 0x0124 and then 0x0024.
                if (mode_ == kModeNewSequence) options.SetWord(9, uint16_t((options.Word(9) | 0x20) & ~0x100));
            }
        }
        // Bit 0 belongs to the control IDC_OPT_TASK_BITS and bit 15 to the control fifteen ids
        // further, so the ids have to stay consecutive.
        SetCheckBits(dialog_, options.Word(3), IDC_OPT_TASK_BITS, 16);
        // Comes after the bits are shown, so that nothing resets the tick. It changes the box, not
        // the stored word.
        if (mode_ == kModeNewSequence) CheckDlgButton(dialog_, IDC_OPT_EVERY_CORRECT, BST_CHECKED);
        SetDlgItemInt(dialog_, IDC_OPT_FIELD_701, options.Word(4), FALSE);
        SetDlgItemInt(dialog_, IDC_OPT_FIELD_702, options.Word(5), FALSE);
        // Tries take two digits: the lesson compiler takes no more than 99.
        for (int field : {IDC_OPT_FIELD_701, IDC_OPT_FIELD_702}) SendDlgItemMessageW(dialog_, field, EM_LIMITTEXT, 2, 0);

        LessonNode& owner = mode_ == kModeLesson ? Root() : CurrentTask();
        LessonNode& texts = FindOrCreateChild(owner, kResponseTexts);
        // Tops the texts up to three and leaves existing ones alone. With none, the first new one
        // gets the default response and two empty ones follow; with one already there, two empty
        // ones are added.
        while (CountChildrenOfType(&texts, kTextItem) < 3) {
            // Has to be asked before the append below, after which the count is at least 1.
            const bool first = CountChildrenOfType(&texts, kTextItem) == 0;
            LessonNode& item = *NodeAppendChild(texts, NodeCreate(kTextItem));
            if (!first) {
                item.SetText(u"");
                continue;
            }
            // The user's own default response goes before the one in the resources; a missing or
            // empty setting falls back to the resource string.
            const WCHAR* author = GetUserIntText(shell::kUserIntDefaultResponse);
            std::wstring text = author && *author ? std::wstring(author) : ResString(IDS_DEFAULT_RESPONSE);
            // Copied unit by unit, which works because wchar_t is a UTF-16 unit on Windows, and
            // cut to 250 units.
            item.SetText(std::u16string(text.begin(), text.end()).substr(0, 250));
        }
        // The order of the controls is the order of the text nodes: other, right, wrong. The loop
        // above guarantees that all three nodes exist.
        for (size_t i = 0; i < 3; ++i) Bind(dialog_, kFeedbackControls[i], NodeNthChildOfType(&texts, i, kTextItem));
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            // The node is looked up again on OK; the dialog keeps the mode, not a reference into
            // the tree.
            LessonNode& options = OptionsOfMode(mode_);
            WORD w3 = 0;
            GetCheckBits(dialog_, &w3, IDC_OPT_TASK_BITS, 16);
            options.SetWord(3, w3);
            // EM_LIMITTEXT holds back typing but not text set by the program, so a stored 250 is
            // shown in full; the limit here turns it into 99.
            options.SetWord(4, uint16_t(std::min(FieldNumber(dialog_, IDC_OPT_FIELD_701), kMostTries)));
            options.SetWord(5, uint16_t(std::min(FieldNumber(dialog_, IDC_OPT_FIELD_702), kMostTries)));
            FindOrCreateChild(Root(), kResponseTexts);
            // The edit windows have to be still bound at this point; they are unbound on
            // WM_DESTROY, after EndDialog.
            for (int control : kFeedbackControls) Store(dialog_, control);
            Changed();
            EndDialog(dialog_, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        // Modes 10 to 13 become 0 to 3. The further options write words 8 to 13 on their own OK,
        // independently of this dialog's OK, which leaves those words alone.
        case IDC_OPT_MORE_BUTTON: Modal(dialog_, IDD_MORE_OPTIONS, OAMoreOptDlgProc, mode_ - kModeLesson); return TRUE;
        case IDC_OPT_HELP: Help(mode_ == kModeLesson ? 205 : 229); return TRUE;
        default: return FALSE;
        }
    }

    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) {
        // WM_DESTROY reaches a dialog before its child windows are destroyed, so the edit windows
        // can still be found and unbound.
        if (msg == WM_DESTROY)
            for (int control : kFeedbackControls) Bind(dialog_, control, nullptr);
        return FALSE;
    }

private:
    int mode_;
};

// ---- Further options (55) -------------------------------------------------------------------------------

struct NumberField {
    int control;
    size_t word;
};
// The ids do not run in the order of the words: field 705 holds word 8, while 703 holds word 10.
// Word 9 is absent because it is a set of bits shown in check boxes.
constexpr NumberField kMoreFields[] = {{IDC_OPT_FIELD_705, 8}, {IDC_OPT_FIELD_703, 10}, {IDC_OPT_FIELD_704, 11},
                                       {IDC_OPT_FIELD_706, 12}, {IDC_OPT_FIELD_707, 13}};

// Edits words 8 to 13 of the same options node as the dialog that opened it. Its mode is counted
// from 0: 0 is the lesson, 1 a new task, 2 a task's own options and 3 a new sequence.
class MoreOptionsDialog : public ovw::DialogObject<MoreOptionsDialog> {
public:
    MoreOptionsDialog(HWND dialog, LPARAM mode) : DialogObject(dialog), mode_(int(mode)) {}

    LessonNode& Options() { return mode_ == 0 ? LessonOptions() : OwnOptions(CurrentTask()); }

    INT_PTR OnInitDialog() {
        Title(dialog_, mode_ == 0 ? IDS_TITLE_LESSON_MORE_OPTIONS : IDS_TITLE_TASK_MORE_OPTIONS);
        if (mode_ != 0 && IsClozeTask(CurrentTask()))
            for (int id : {IDC_OPT_ASK_COUNT, IDC_OPT_CASE, IDC_OPT_ACCENTS, IDC_OPT_AT_MOST,
                           IDC_OPT_FEEDBACK_IN_QUESTION, IDC_OPT_FIELD_703, IDC_OPT_FIELD_704, IDC_OPT_FIELD_705})
                EnableDlgItem(dialog_, id, FALSE);
        const LessonNode& options = Options();
        for (const NumberField& f : kMoreFields) SetDlgItemInt(dialog_, f.control, options.Word(f.word), FALSE);
        // Twelve boxes show bits 0 to 11 of word 9. OK rebuilds the word from these boxes, so its
        // bits 12 to 15 are written as 0.
        SetCheckBits(dialog_, options.Word(9), IDC_OPT_MORE_BITS, 12);
        // A new sequence starts with these two boxes preset, whatever word 9 showed a moment ago;
        // the presets reach the node when OK reads the boxes.
        if (mode_ == 3) {
            CheckDlgButton(dialog_, IDC_OPT_QUESTION_IN_PLACE, BST_UNCHECKED);
            CheckDlgButton(dialog_, IDC_OPT_CASE, BST_CHECKED);
        }
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            LessonNode& options = Options();
            // An emptied field is stored as 0, and a number above 65535 as 65535. A field disabled
            // for a cloze task can still be read, so its word is written back as shown.
            for (const NumberField& f : kMoreFields) options.SetWord(f.word, uint16_t(FieldNumber(dialog_, f.control)));
            WORD w9 = 0;
            GetCheckBits(dialog_, &w9, IDC_OPT_MORE_BITS, 12);
            options.SetWord(9, w9);
            Changed();
            EndDialog(dialog_, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case IDC_OPT_HELP: Help(206); return TRUE;
        default: return FALSE;
        }
    }

private:
    int mode_;
};

// ---- Marking options (47) and the task's (52) -----------------------------------------------------------

bool g_markingOpenedBefore = false;

// Both marking dialogs: words 0, 1 and 2 in their boxes, the blank width (word 6) and word 7 in two fields, the
// blank width kept at least as long as the longest answer while box 212 is checked. The words live in the
// dialog until OK.
class MarkingDialogBase {
protected:
    // The derived dialogs pass their own field ids, as the width and word 7 sit in different
    // controls in the two templates. The window handle is kept here too, because this base is not
    // itself a dialog object.
    MarkingDialogBase(HWND dialog, int widthField, int word7Field)
        : box_(dialog), widthField_(widthField), word7Field_(word7Field) {}

    // Word 1 has 13 boxes and word 2 has 3. ReadWords builds both from nothing but these boxes, so
    // their higher bits are 0 after OK.
    void ShowWords() {
        SetCheckBits(box_, words_[0], IDC_OPT_MARKING_BITS, 16);
        SetCheckBits(box_, words_[1], IDC_OPT_RESPONSE_BITS, 13);
        SetCheckBits(box_, words_[2], IDC_OPT_WIDTH_BITS, 3);
        ShowWidth();
        SetDlgItemInt(box_, word7Field_, words_[7], FALSE);
    }
    void ShowWidth() {
        SetDlgItemInt(box_, widthField_, words_[6], FALSE);
        // The width can be typed while the fixed-width bit is set. When the field is disabled its
        // number can still be read, so word 6 is kept through ReadWords.
        EnableDlgItem(box_, widthField_, (words_[0] & opt0::kFixedWidth) != 0);
    }
    // Raises the width and does not lower it: width 8 with a longest answer of 12 becomes 12, with
    // a longest of 5 it stays 8. The length is limited to 65535 before the cast so that it cannot
    // wrap to a small width.
    void RaiseWidth(size_t longest) { words_[6] = uint16_t(std::max<size_t>(words_[6], std::min<size_t>(longest, 0xFFFF))); }
    void ReadWords() {
        GetCheckBits(box_, &words_[0], IDC_OPT_MARKING_BITS, 16);
        GetCheckBits(box_, &words_[1], IDC_OPT_RESPONSE_BITS, 13);
        GetCheckBits(box_, &words_[2], IDC_OPT_WIDTH_BITS, 3);
        words_[6] = uint16_t(FieldNumber(box_, widthField_));
        words_[7] = uint16_t(FieldNumber(box_, word7Field_));
    }
    // Box 212 clicked: the width follows the longest answer (raised now), or is left alone.
    void FixedWidthClicked(size_t longest) {
        // What has been typed is taken over first, since ShowWidth writes word 6 back into the
        // field. With 5 typed and a longest answer of 9, ticking the box shows 9; unticking it
        // afterwards leaves the 9 there, disabled.
        words_[6] = uint16_t(FieldNumber(box_, widthField_));
        if (Checked(box_, IDC_OPT_FIXED_WIDTH)) {
            words_[0] |= opt0::kFixedWidth;
            RaiseWidth(longest);
        } else {
            words_[0] &= uint16_t(~opt0::kFixedWidth);
        }
        ShowWidth();
    }
    // OK's check: with box 212 checked a width below the longest answer is raised, shown and refused once.
    bool WidthHoldsLongest(size_t longest) {
        // Judges the words in words_, so ReadWords has to run first. On false the caller keeps the
        // dialog open, and the raised width lets the next OK through unless the user lowers it
        // again.
        if (!(words_[0] & opt0::kFixedWidth) || words_[6] >= longest) return true;
        MessageBoxW(box_, ResString(IDS_BLANK_WIDTH_RAISED).c_str(), ResString(IDS_MESSAGE).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
        CheckDlgButton(box_, IDC_OPT_FIXED_WIDTH, BST_CHECKED);
        RaiseWidth(longest);
        ShowWidth();
        return false;
    }
    void WriteWords(LessonNode& options) {
        // Writes just the words these dialogs own. Words 3 to 5 in words_ may be out of date, as
        // the options dialog can be opened on top and store new ones meanwhile; writing them here
        // would undo that.
        for (size_t w : {0, 1, 2, 6, 7}) options.SetWord(w, words_[w]);
        Changed();
    }

    HWND box_;
    int widthField_, word7Field_;
    // A working copy of words 0 to 7 as they were at opening; words 3, 4 and 5 are loaded with the
    // rest but not written back.
    WORD words_[8] = {};
};

// Works by level, not by mode, and does not give the node options of its own until OK. Ends with 0
// on OK and 1 on Cancel.
class MarkingOptionsDialog : public ovw::DialogObject<MarkingOptionsDialog>, MarkingDialogBase {
public:
    MarkingOptionsDialog(HWND dialog, LPARAM level)
        : DialogObject(dialog), MarkingDialogBase(dialog, IDC_OPT_FIELD_701, IDC_OPT_FIELD_702), level_(int(level)) {}

    INT_PTR OnInitDialog() {
        node_ = CurrentNode(level_);
        // Three cases: an options node is used itself, another node gives its options child, and
        // no node gives null. Where this leaves null, the lesson's options are shown instead.
        LessonNode* options = node_ && node_->Type() != kMarkingOptions ? FirstChildOfType(node_, kMarkingOptions) : node_;
        const LessonNode& shown = options ? *options : LessonOptions();
        for (size_t w = 0; w < 8; ++w) words_[w] = shown.Word(w);
        g_markingOpenedBefore = true;
        // Raises the working copy; the stored width changes on OK.
        if (words_[0] & opt0::kFixedWidth) RaiseWidth(LongestClozeBlank(Root()));
        ShowWords();
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_OPT_FIXED_WIDTH: FixedWidthClicked(LongestClozeBlank(Root())); return TRUE;
        case IDOK: {
            ReadWords();
            // TRUE says the command was handled; without EndDialog the box stays open with the
            // raised width in view.
            if (!WidthHoldsLongest(LongestAnswerOfLesson())) return TRUE;
            // Here a node that was shown the lesson's options gets its own copy, and the edited
            // words go on top of it. Without a node the lesson's options are written.
            WriteWords(OwnOptions(node_ ? *node_ : Root()));
            EndDialog(dialog_, 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 1); return TRUE;
        case IDC_OPT_HELP: Help(214); return TRUE;
        default: return FALSE;
        }
    }

private:
    // Looks at cloze tasks alone. A lesson without one gives 0, which any width satisfies.
    static size_t LongestAnswerOfLesson() {
        size_t longest = 0;
        for (size_t i = 0, n = CountTasks(Root()); i < n; ++i)
            if (const LessonNode* task = NthTask(Root(), i); task && IsClozeTask(*task))
                longest = std::max(longest, GetLongestAnswerLength(*task));
        return longest;
    }

    int level_;
    LessonNode* node_ = nullptr;
};

// Edits the marking words of the current task, or of the lesson in mode 10, and shows words 3 to 5
// as information, to be changed through a button that opens the options dialog.
class TaskMarkingOptionsDialog : public ovw::DialogObject<TaskMarkingOptionsDialog>, MarkingDialogBase {
public:
    TaskMarkingOptionsDialog(HWND dialog, LPARAM mode)
        : DialogObject(dialog), MarkingDialogBase(dialog, IDC_OPT_TASK_WIDTH, IDC_OPT_TASK_WORD7), mode_(int(mode)) {}

    LessonNode& Options() { return OptionsOfMode(mode_); }

    INT_PTR OnInitDialog() {
        Title(dialog_, mode_ == kModeLesson ? IDS_TITLE_LESSON_OPTIONS : IDS_TITLE_TASK_MARKING_OPTIONS);
        LessonNode& options = Options();
        if (mode_ == kModeNewTask) {
            const LessonNode& lesson = LessonOptions();
            // The same words as the options dialog takes over for a new task, again without 2 and
            // 5. They are in the node from opening on; Cancel takes the whole node out again in
            // this mode.
            for (size_t w : {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) options.SetWord(w, lesson.Word(w));
        }
        for (size_t w = 0; w < 8; ++w) words_[w] = options.Word(w);
        g_markingOpenedBefore = true;
        LessonNode& task = CurrentTask();
        // The width is raised in the working copy whether or not the fixed-width bit is set. A
        // task opened with its own options (mode 12) shows the width as stored.
        if ((mode_ == kModeLesson || mode_ == kModeNewTask) && IsClozeTask(task))
            RaiseWidth(std::max(GetLongestMarkLength(task), GetLongestAnswerLength(task)));
        ShowWords();
        SetCheckBits(dialog_, options.Word(3), IDC_OPT_TASK_BITS, 16);
        SetDlgItemInt(dialog_, IDC_OPT_FIELD_701, options.Word(4), FALSE);
        SetDlgItemInt(dialog_, IDC_OPT_FIELD_702, options.Word(5), FALSE);
        // The sixteen task boxes are for display here, so clicks on them are ruled out; OK does
        // not read them.
        for (int i = 0; i < 16; ++i) EnableDlgItem(dialog_, IDC_OPT_TASK_BITS + i, FALSE);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_OPT_FIXED_WIDTH: FixedWidthClicked(LongestOfTask()); return TRUE;
        case IDOK:
            ReadWords();
            // OK asks for room for the answers alone, while ticking the box also counts the marks.
            // With a longest mark of 12 and a longest answer of 9, the tick raises the width to
            // 12, but a 9 typed afterwards is accepted.
            if (!WidthHoldsLongest(GetLongestAnswerLength(CurrentTask()))) return TRUE;
            WriteWords(Options());
            EndDialog(dialog_, 0);
            return TRUE;
        case IDCANCEL:
            if (mode_ == kModeNewTask) {
                // The options and feedback texts made for this dialog go again.
                LessonNode& task = CurrentTask();
                // Detaches the last node of each type, which is where OwnOptions appends. The test
                // on n skips a type the task has none of, for which n - 1 would wrap round.
                for (NodeType type : {kMarkingOptions, kResponseTexts})
                    if (size_t n = CountChildrenOfType(&task, type)) NodeDetachNthOfType(task, n - 1, type);
            }
            EndDialog(dialog_, 1);
            return TRUE;
        case IDC_OPT_TASK_OPTIONS_BUTTON:
            // Opened as a task's own options even when this dialog runs for a new task: mode 11
            // would copy the lesson's words over the task's again on each click.
            Modal(dialog_, IDD_OPTIONS, OAOptDlgProc, kModeOwnTask);
            // The nested dialog may have stored new words 3 to 5, so they are read from the node
            // again. After its Cancel this shows the same values.
            SetCheckBits(dialog_, Options().Word(3), IDC_OPT_TASK_BITS, 16);
            SetDlgItemInt(dialog_, IDC_OPT_FIELD_701, Options().Word(4), FALSE);
            SetDlgItemInt(dialog_, IDC_OPT_FIELD_702, Options().Word(5), FALSE);
            return TRUE;
        case IDC_OPT_HELP: Help(220); return TRUE;
        default: return FALSE;
        }
    }

private:
    static size_t LongestOfTask() {
        const LessonNode& task = CurrentTask();
        return std::max(GetLongestMarkLength(task), GetLongestAnswerLength(task));
    }
    int mode_;
};

// ---- Script options (48) --------------------------------------------------------------------------------

constexpr size_t kPrefixFieldChars = 64;   // read beyond 10 characters, to tell a long prefix from a cut one

// Empty when the lookup fails, so the label is then filled with an empty name.
std::wstring LanguageName(int mode, LONG_PTR key) {
    char name[80] = {};
    if (!GetLangName(name, mode, key)) return {};
    return base::WidenAnsi(name);
}

// Edits the language and five flag bits in the root's words 0 and 1, and the prefix of the task
// labels, which is held outside the node. Nothing is written until the prefix has passed its
// checks.
class ScriptOptionsDialog : public ovw::DialogObject<ScriptOptionsDialog> {
public:
    ScriptOptionsDialog(HWND dialog, LPARAM level) : DialogObject(dialog), level_(int(level)) {}

    INT_PTR OnInitDialog() {
        const LessonNode& root = Root();
        SetCheckBits(dialog_, root.Word(1), IDC_SCRIPT_FLAG_FIRST, 5);
        // With the box ticked the label names the language stored in the lesson's word 0,
        // otherwise the current one.
        const std::wstring language = Checked(dialog_, IDC_SCRIPT_LANGUAGE_FLAG)
                                          ? LanguageName(LangByIndex, root.Word(0))
                                          : LanguageName(LangCurrent, 0);
        const std::wstring label = FillValues(ResString(IDS_SCRIPT_LANGUAGE_FLAG), {language});
        if (!label.empty()) SetDlgItemTextW(dialog_, IDC_SCRIPT_LANGUAGE_FLAG, label.c_str());
        const std::string& prefix = TaskLabelPrefix();
        // There is no stored flag for the prefix: an empty prefix means none, and the box is
        // derived from that.
        CheckDlgButton(dialog_, IDC_SCRIPT_PREFIX_ON, prefix.empty() ? BST_UNCHECKED : BST_CHECKED);
        EnableDlgItem(dialog_, IDC_SCRIPT_PREFIX, !prefix.empty());
        SetDlgItemTextA(dialog_, IDC_SCRIPT_PREFIX, prefix.c_str());
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_SCRIPT_PREFIX_ON: {
            const bool on = Checked(dialog_, IDC_SCRIPT_PREFIX_ON);
            EnableDlgItem(dialog_, IDC_SCRIPT_PREFIX, on);
            // The text is cleared as well as disabled, so ticking the box again starts with an
            // empty field.
            if (!on) SetDlgItemTextW(dialog_, IDC_SCRIPT_PREFIX, L"");
            return TRUE;
        }
        case IDOK: return OnOk();
        case IDCANCEL: EndDialog(dialog_, 1); return TRUE;
        case IDC_OPT_HELP: Help(215); return TRUE;
        default: return FALSE;
        }
    }

private:
    INT_PTR OnOk() {
        std::string prefix;
        if (Checked(dialog_, IDC_SCRIPT_PREFIX_ON)) {
            const std::wstring typed = ovw::FieldText(dialog_, IDC_SCRIPT_PREFIX, kPrefixFieldChars);
            // A prefix that is too long is cleared and has to be typed anew; one with a wrong
            // character stays in the field, selected for correction.
            if (typed.size() > kMaxLabelPrefixLength) {
                Box(dialog_, IDS_PREFIX_TOO_LONG, ResString(IDS_PROGRAM_NAME).c_str());
                SetDlgItemTextW(dialog_, IDC_SCRIPT_PREFIX, L"");
                return TRUE;
            }
            // Narrowing replaces what the code page lacks, so widening the result gives back the
            // typed text just when nothing was lost.
            prefix = base::NarrowAnsi(typed);
            // A character outside the 8-bit code page is refused as any other the script cannot carry.
            const bool exact = base::WidenAnsi(prefix) == typed;
            if (!exact) Box(dialog_, IDS_PREFIX_BAD_CHARACTER, ResString(IDS_PROGRAM_NAME).c_str());
            // The short circuit keeps it to one message: ValidateLabelPrefix shows its own and is
            // not called after the one above.
            if (!exact || !ValidateLabelPrefix(prefix.c_str(), dialog_)) {
                ovw::ReselectField(dialog_, IDC_SCRIPT_PREFIX);
                return TRUE;
            }
        }
        // TaskLabelPrefix returns a reference, so this changes the prefix itself. With the box
        // unticked the string is still empty and the prefix is switched off.
        TaskLabelPrefix() = prefix;
        if (LessonNode* node = CurrentNode(level_); node && node->Type() != kMarkingOptions)
            FindOrCreateChild(*node, kMarkingOptions);
        LessonNode& root = Root();
        const WORD language = GetCurrentLangOffset();
        // 0xFFFF means there is no offset to store; the lesson then keeps the language it had.
        if (language != 0xFFFF) root.SetWord(0, language);
        WORD flags = 0;
        GetCheckBits(dialog_, &flags, IDC_SCRIPT_FLAG_FIRST, 5);
        // Replaces the low five bits and keeps the others: 0x0123 with flags 0x05 becomes 0x0120
        // and then 0x0125.
        root.SetWord(1, uint16_t((root.Word(1) & ~0x1F) | flags));
        Changed();
        // DoOptionsCommand tests for this 0 to mark the active pane.
        EndDialog(dialog_, 0);
        return TRUE;
    }

    int level_;
};

// ---- Lesson directions (53, modeless) -------------------------------------------------------------------

class DirectionsDialog : public ovw::DialogObject<DirectionsDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnInitDialog() {
        EnableDlgItem(dialog_, IDC_DIRECTIONS_TEXT, TRUE);
        LessonNode& root = Root();
        LessonNode* directions = FirstChildOfType(&root, kTaskGroup);
        if (!directions) {
            // The edit window needs a node to be bound to, so a missing one is made at opening.
            // Task numbers count from 1: with current index 4, both words 2 and 3 become 5.
            const uint16_t number = uint16_t(GetCurrentTaskIndex(root) + 1);
            directions = NodeAppendChild(root, NodeCreate(kTaskGroup));
            directions->SetWord(2, number);
            directions->SetWord(3, number);
        }
        Bind(dialog_, IDC_DIRECTIONS_TEXT, directions);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK:
            // Has to come before Close(), which destroys the window and thereby unbinds the text.
            Store(dialog_, IDC_DIRECTIONS_TEXT);
            Changed();
            Close();
            return TRUE;
        case IDCANCEL:
            SetPaneTaskNumbers(unsigned(GetCurrentTaskIndex(Root()) + 1));
            Close();
            return TRUE;
        case IDC_OPT_HELP: Help(221); return TRUE;
        default: return FALSE;
        }
    }

    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) {
        if (msg == WM_CLOSE) {
            // Closing from the title bar takes the same way as Cancel, so the registered handle is
            // cleared there too.
            SendMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        if (msg == WM_DESTROY) Bind(dialog_, IDC_DIRECTIONS_TEXT, nullptr);
        return FALSE;
    }

private:
    void Close() {
        // The handle is given up before the window goes, so that no one is left with a destroyed
        // one, and only if it is still this dialog's.
        if (GetModelessDialog() == dialog_) SetModelessDialog(nullptr);
        DestroyWindow(dialog_);
    }
};

// ---- Tutorial references (39) ---------------------------------------------------------------------------

constexpr int kTutorialFields = 20;

// The twenty fields are slots of equal size in one record: field k starts at (k - 1) times
// kTutorialFieldCapacity, so field 1 is at 0 and field 3 at twice the capacity.
class TutorialDialog : public ovw::DialogObject<TutorialDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnInitDialog() {
        // Opening adds no node: a task without references just shows the fields as the template
        // has them.
        if (const LessonNode* refs = FirstChildOfType(&CurrentTask(), kTutorialRefs))
            for (int k = 1; k <= kTutorialFields; ++k) {
                const std::string text = refs->Text8At(size_t(k - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity);
                SetDlgItemTextW(dialog_, IDC_TUTORIAL_FIELD_FIRST + k - 1, base::WidenAnsi(text).c_str());
            }
        for (int k = 1; k <= kTutorialFields; ++k)
            SendDlgItemMessageW(dialog_, IDC_TUTORIAL_FIELD_FIRST + k - 1, EM_LIMITTEXT, kTutorialFieldCapacity - 1, 0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            // The first fields name the tutorials' files, kept as 8-bit text: one the code page cannot spell is
            // refused before anything changes. The titles after them are texts.
            std::string texts[kTutorialFields];
            for (int k = 1; k <= kTutorialFields; ++k) {
                const int field = IDC_TUTORIAL_FIELD_FIRST + k - 1;
                if (k > int(kTutorialRefCount))
                    texts[k - 1] = base::NarrowAnsi(ovw::FieldText(dialog_, field, kTutorialFieldCapacity - 1));
                else if (!FileNameField8(dialog_, field, kTutorialFieldCapacity - 1, &texts[k - 1]))
                    return TRUE;
            }
            // Reached when every field has been read and accepted, so a refused file name leaves
            // no new node and no half-written record.
            LessonNode& refs = FindOrCreateChild(CurrentTask(), kTutorialRefs);
            for (int k = 1; k <= kTutorialFields; ++k)
                refs.SetText8At(size_t(k - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity, texts[k - 1]);
            Changed();
            EndDialog(dialog_, 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 1); return TRUE;
        case IDC_OPT_HELP: Help(207); return TRUE;
        default: return FALSE;
        }
    }
};

// ---- The frame's commands -------------------------------------------------------------------------------

void OpenLessonDirections(HWND frame) {
    // There is one modeless dialog at a time. One that is still open is brought forward instead of
    // a second being made; a handle whose window is gone does not stand in the way.
    if (HWND open = GetModelessDialog(); open && IsWindow(open)) {
        SetActiveWindow(open);
        return;
    }
    const LessonNode* node = GetPaneNode(GetActivePane());
    if (!node) return;
    const NodeType type = node->Type();
    // The directions open from a pane holding one of these four kinds of text; from others the
    // command does nothing.
    if (type != kMainTextNode && type != kPane1TextNode && type != kDirectionsNode && type != kLessonTextNode) return;
    if (HWND dialog = RunModelessDialog(HINSTANCE(Shell().resources), frame, IDD_LESSON_DIRECTIONS, OAScriptDirDlgProc, 0))
        SetModelessDialog(dialog);
}

// The font of the carried-text pane (4): the face chosen goes on a line of its own there as the font command, so
// that the tasks from here on are shown in it.
void InsertFontLine(HWND frame) {
    HWND pane = GetPaneWnd(kPaneCarriedText);
    if (!pane) return;
    const std::string face = ChooseFontFace(HINSTANCE(Shell().resources), frame, GetActivePane());
    if (face.empty()) return;
    // The low half of the caret is the position in the line, the high half the line. A caret at
    // position 5 is not at the start, so a Return goes in first; at 0 the command can start right
    // there.
    if (uint32_t(Mle_GetCaret(pane)) != 0) SendMessageW(pane, WM_CHAR, 13, 0);
    // Read again, because the Return has moved the caret.
    const uint64_t caret = Mle_GetCaret(pane);
    const std::u16string line = Composer().S(kFontKeyword) + std::u16string(face.begin(), face.end()) + Composer().S(kCommandEnd);
    Mle_Replace(pane, int32_t(uint32_t(caret)), int32_t(caret >> 32), 0, 0, reinterpret_cast<const WCHAR*>(line.c_str()),
                uint32_t(line.size()), 0, nullptr, 0x10);
    SetModifiedMarker(pane, 1);
}

// The font command at the active pane's selection.
void InsertFontCommand(HWND frame) {
    const std::string face = ChooseFontFace(HINSTANCE(Shell().resources), frame, GetActivePane());
    if (!face.empty()) InsertCommandWithText(kFontKeyword, face.c_str());
}

}  // namespace

// Replaces the word rather than adding to it: boxes 0 and 3 ticked give 0x0009. A box in the third
// state counts as unticked, as does an id the dialog does not have. A WORD has room for an n of up
// to 16.
int GetCheckBits(HWND dialog, WORD* word, int first, int n) {
    *word = 0;
    for (int i = 0; i < n; ++i)
        if (IsDlgButtonChecked(dialog, first + i) == BST_CHECKED) *word = WORD(*word | (1u << i));
    return 1;
}

// The counterpart of GetCheckBits: 0x0009 ticks the controls first and first + 3 and unticks the
// others of the n. Bits from n upwards are ignored.
int SetCheckBits(HWND dialog, WORD word, int first, int n) {
    for (int i = 0; i < n; ++i) CheckDlgButton(dialog, first + i, (word >> i) & 1 ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

// Returns 1 for a usable prefix; otherwise it tells the user why and returns 0. A null prefix is
// checked as an empty one.
int ValidateLabelPrefix(const char* prefix, HWND dialog) {
    const std::wstring caption = ResString(IDS_PROGRAM_NAME);
    switch (CheckLabelPrefix(prefix ? prefix : "")) {
    case LabelPrefixCheck::kOk: return 1;
    case LabelPrefixCheck::kTooLong: Box(dialog, IDS_PREFIX_TOO_LONG, caption.c_str()); return 0;
    case LabelPrefixCheck::kHasSpace: Box(dialog, IDS_PREFIX_HAS_SPACE, caption.c_str()); return 0;
    case LabelPrefixCheck::kReserved: Box(dialog, IDS_PREFIX_RESERVED, caption.c_str(), {base::WidenAnsi(prefix)}); return 0;
    case LabelPrefixCheck::kBadCharacter: Box(dialog, IDS_PREFIX_BAD_CHARACTER, caption.c_str()); return 0;
    }
    // A result outside the cases counts as a refusal, without a message.
    return 0;
}

// The procedures differ just in the class they name. The LPARAM given on opening reaches that
// class's constructor as its mode or level, so the caller has to pass the kind of number the class
// expects.
INT_PTR CALLBACK OAOptDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<OptionsDialog>(d, m, w, l); }
INT_PTR CALLBACK OAMoreOptDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<MoreOptionsDialog>(d, m, w, l); }
INT_PTR CALLBACK OAMarkOptDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<MarkingOptionsDialog>(d, m, w, l); }
INT_PTR CALLBACK OATaskMarkOptDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<TaskMarkingOptionsDialog>(d, m, w, l);
}
INT_PTR CALLBACK OAGenDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<ScriptOptionsDialog>(d, m, w, l); }
INT_PTR CALLBACK OAScriptDirDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<DirectionsDialog>(d, m, w, l); }
INT_PTR CALLBACK OATutorialDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<TutorialDialog>(d, m, w, l); }

// Returns false and leaves *result alone for a command that is not one of these, so the caller can
// try elsewhere. A command from the list gives true with *result 1, even if its dialog was
// cancelled.
bool DoOptionsCommand(HWND frame, UINT id, int* result) {
    switch (id) {
    case IDM_LESSON_OPTIONS: Modal(frame, IDD_OPTIONS, OAOptDlgProc, kModeLesson); break;
    case IDM_TUTORIAL_REFERENCES: Modal(frame, IDD_TUTORIAL_REFERENCES, OATutorialDlgProc, 0); break;
    // This dialog takes a level (1), unlike the options dialog above, which takes a mode (10).
    case IDM_MARKING_OPTIONS: Modal(frame, IDD_MARKING_OPTIONS, OAMarkOptDlgProc, kLevelLesson); break;
    case IDM_GENERAL_OPTIONS:
        if (Modal(frame, IDD_SCRIPT_OPTIONS, OAGenDlgProc, kLevelLesson) == 0) MarkActivePane();
        break;
    case IDM_SCRIPT_DIRECTIONS: OpenLessonDirections(frame); break;
    case IDM_RUN_LESSON: RunLessonCmd(); break;
    case IDM_FONT_LINE: InsertFontLine(frame); break;
    case IDM_FONT_COMMAND: InsertFontCommand(frame); break;
    default: return false;
    }
    *result = 1;
    return true;
}
