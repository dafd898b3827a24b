// The task answer dialog and the jumble and matching generators over the lesson being edited. The answer
// dialog's two edit windows stay bound to the current answer and its feedback; every move between answers
// stores them first. A task in the empty last slot becomes a real task on OK and goes back to what it was on
// Cancel.
#include "authoring/win/AnswerDialogs.h"

#include <string>
#include <vector>

#include "suite/ovarc/AnswerDlgIds.h"
#include "editor/host/win/AuthorHost.h"
#include "compat/win/Subclass.h"
#include "authoring/win/AuthoringCommands.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleWindow.h"
#include "authoring/win/OptionsDialogs.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "authoring/core/ScriptColours.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ColourSwatches.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/core/TaskGenerators.h"
#include "authoring/win/TaskPanes.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/ZelauthShell.h"

namespace {

using namespace ovauthor;

constexpr UINT kCaretFormatString = ovscript::ss::CaretPosition;  // "<CUR: line,column>"
constexpr int kKindCount = 4;

// The type the last task had before a generator made it a jumble or matching task, for the answer dialog that
// follows: its Cancel puts that type back.
int g_typeBeforeGenerator = -1;

LessonNode& Root() { return *ZelauthLesson().root; }
LessonNode* CurrentTask() { return GetCurrentTask(Root()); }
bool OnLastTask() { return GetCurrentTaskIndex(Root()) + 1 >= CountTasks(Root()); }

bool TwoChoiceMode(int mode) { return mode >= 4 && mode <= 6; }
bool AppendingMode(int mode) { return mode == 1 || mode == 3 || mode == 7 || mode == 8; }

std::wstring FieldText(HWND field) {
    std::wstring text;
    if (HGLOBAL block = Mle_ToUnicode(field, 0, 0, 0, 0, 1)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(block))) {
            text = p;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    return text;
}

std::string ShortText(HWND dialog, int control) {
    char text[5] = {};
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

// The line at the caret as it stands, then Enter. The text goes in without the direction marks that a paste
// puts around a run of the other direction: a mark inside a command would be taken for part of an operand.
void TypeLine(HWND pane, const std::wstring& text) {
    if (!text.empty()) {
        const uint64_t caret = Mle_GetCaret(pane);
        const int32_t col = int32_t(uint32_t(caret)), line = int32_t(caret >> 32);
        Mle_Replace(pane, col, line, 0, 0, text.c_str(), uint32_t(text.size()), 0, nullptr, mle::kInsSplit);
        Mle_MoveCaretTo(pane, col + int32_t(text.size()), line);
    }
    SendMessageW(pane, WM_CHAR, 13, 0);
}

void StartLine(HWND pane) {
    if (uint32_t(Mle_GetCaret(pane)) != 0) SendMessageW(pane, WM_CHAR, 13, 0);
}

void ForgetDialog(HWND dialog) {
    if (ModelessDialog() == dialog) SetModelessDialog(nullptr);
    DestroyWindow(dialog);
}

void ErrorBox(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), ResString(IDS_ERROR_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The Answers dialog (mode 2) is modal to the frame: while it is open the frame takes no clicks, and Esc in its
// text fields cancels it as it does on its buttons. The text fields otherwise want every key, Esc included.
LRESULT EscapeLeavesField(const ovw::CallOn& next, HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_GETDLGCODE && lp) {
        const MSG* key = reinterpret_cast<const MSG*>(lp);
        if (key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE) return 0;
    }
    return next();
}

void LetEscapeCancel(HWND field) { ovw::Subclass<EscapeLeavesField>::Install(field); }

LessonStrings ProgramLessonStrings() {
    LessonStrings strings;
    if (const WCHAR* text = GetUserIntText(shell::kUserIntDefaultResponse))
        strings.defaultResponse = reinterpret_cast<const char16_t*>(text);
    return strings;
}

// The task's own options in the options dialog (12), or new options made for it first (`fresh`).
void TaskOptions(HWND dialog, int fresh) {
    LessonNode* task = CurrentTask();
    if (!task) return;
    int parameter = 12;
    if (!FirstChildOfType(task, kMarkingOptions)) {
        NodeAppendChild(*task, NewMarkingOptions());
        NodeAppendChild(*task, NewResponseTexts(ProgramLessonStrings()));
        parameter = fresh;
    }
    RunModalDialog(Shell().resources, dialog, IDD_OPTIONS, OAOptDlgProc, parameter);
}

// ---- the answer dialog

LessonNode* AnswerAt(LessonNode& task, size_t i) { return NodeNthChildOfType(&task, i, kAnswerNode); }

void WriteTaskRecord(LessonNode& task) { task.SetWord(3, uint16_t(CountTaskAnswers(task))); }

std::u16string DefaultAnswerText(int userText, UINT stringId) {
    if (const WCHAR* text = GetUserIntText(userText)) return reinterpret_cast<const char16_t*>(text);
    const std::wstring s = ResString(stringId);
    return std::u16string(s.begin(), s.end());
}

struct DefaultAnswer {
    uint16_t kind;
    int userText;  // 0: an empty answer
    UINT stringId;
};

// The next empty task after the one just completed, through the frame's Append command.
void AppendNextTask(HWND frame) {
    SendMessageW(frame, WM_COMMAND, IDM_APPEND_TASK, 0);
    SetPaneTaskNumbers(unsigned(GetCurrentTaskIndex(Root()) + 1));
}

constexpr UINT kHelpTopics[9] = {0, 225, 228, 228, 226, 227, 0, 0, 0};
constexpr UINT kTitles[9] = {0,
                             IDS_TITLE_FREE_ANSWER,
                             IDS_TITLE_ANSWERS,
                             IDS_TITLE_MULTIPLE_CHOICE,
                             IDS_TITLE_TRUE_FALSE,
                             IDS_TITLE_TRUE_FALSE,
                             IDS_TITLE_TWO_CHOICE,
                             IDS_TITLE_MATCHING_ANSWERS,
                             IDS_TITLE_JUMBLE_ANSWERS};

// The answers of the current task in one of the eight modes (the creation parameter; 1 when out of range). OK
// and Cancel destroy the dialog and this object with it: nothing of it is touched after them.
class AnswerDialog : public ovw::DialogObject<AnswerDialog> {
public:
    AnswerDialog(HWND dialog, LPARAM mode)
        : DialogObject(dialog), mode_(int(mode) >= 1 && int(mode) <= 8 ? int(mode) : 1) {}

    INT_PTR OnInitDialog() {
        LessonNode* task = CurrentTask();
        typeAtOpening_ = uint16_t(task ? task->Word(1) : 0);
        if (mode_ >= 7 && g_typeBeforeGenerator >= 0) typeAtOpening_ = uint16_t(g_typeBeforeGenerator);
        g_typeBeforeGenerator = -1;
        SetTitleFromString(dialog_, kTitles[mode_]);
        SetDlgItemTextW(dialog_, IDC_ANSWER_NUMBER, L"0");
        SetDlgItemTextW(dialog_, IDC_ANSWER_COUNT, L"0");
        SetUpAnswers();
        if (mode_ == 1 || mode_ >= 7) FillInsertableTexts();
        if (mode_ == 2) {
            LetEscapeCancel(GetDlgItem(dialog_, IDC_ANSWER_TEXT));
            LetEscapeCancel(GetDlgItem(dialog_, IDC_ANSWER_FEEDBACK));
            EnableWindow(Shell().frame, FALSE);
        }
        if (task) ShowNumbers(*task);
        SetFocus(GetDlgItem(dialog_, IDC_ANSWER_TEXT));
        return FALSE;
    }

    INT_PTR OnCommand(int id, int notification) {
        Command(id, notification);
        return TRUE;
    }

    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CLOSE:
            Cancel();
            return TRUE;
        case WM_DESTROY:
            ReleaseFrame();
            return FALSE;
        case WM_NEXTDLGCTL:
            if (LOWORD(lp)) {
                SetFocus(reinterpret_cast<HWND>(wp));
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

private:
    bool TwoChoice() const { return TwoChoiceMode(mode_); }
    bool Appending() const { return AppendingMode(mode_); }

    void Command(int id, int notification) {
        LessonNode* task = CurrentTask();
        if (id >= IDC_ANSWER_KIND_FIRST && id <= IDC_ANSWER_KIND_LAST) {
            if (LessonNode* a = task ? AnswerAt(*task, task->Word(2)) : nullptr)
                a->SetWord(0, uint16_t(id - IDC_ANSWER_KIND_FIRST));
            return;
        }
        switch (id) {
        case IDC_ANSWER_TEXT:
            if (notification == int(kMleChangeNotice) && !TwoChoice()) {
                EnableDlgItem(dialog_, IDC_ANSWER_NEXT, TRUE);
                EnableDlgItem(dialog_, IDC_ANSWER_DELETE, mode_ == 1 || mode_ == 3 || (mode_ != 2 && task && task->Word(2) > 1));
            }
            return;
        case IDC_ANSWER_INSERT:
            if (notification == CBN_SELCHANGE) InsertChosenText();
            return;
        case IDC_ANSWER_NEXT:
        case IDC_ANSWER_PREVIOUS:
        case IDC_ANSWER_DELETE:
            if (!task || (mode_ == 2 && CountTaskAnswers(*task) == 0)) {
                if (id != IDC_ANSWER_DELETE) SendMessageW(dialog_, WM_NEXTDLGCTL, id == IDC_ANSWER_PREVIOUS, FALSE);
                return;
            }
            StoreAnswer();
            if (id == IDC_ANSWER_NEXT) MoveNext(*task);
            else if (id == IDC_ANSWER_PREVIOUS) MovePrevious(*task);
            else DeleteAnswer(*task);
            SetFocus(GetDlgItem(dialog_, IDC_ANSWER_TEXT));
            return;
        case IDC_TASK_OPTIONS:
            TaskOptions(dialog_, mode_ >= 7 ? 13 : 11);
            return;
        case IDC_ANSWER_HELP:
            if (kHelpTopics[mode_]) ShowHelpTopic(HELP_CONTEXT, kHelpTopics[mode_]);
            return;
        case IDOK:
            Ok();
            return;
        case IDCANCEL:
            Cancel();
            return;
        }
    }

    void BindAnswer(LessonNode* answer) {
        HWND text = GetDlgItem(dialog_, IDC_ANSWER_TEXT), feedback = GetDlgItem(dialog_, IDC_ANSWER_FEEDBACK);
        SendMessageW(text, kMleBindNode, WPARAM(answer), 0);
        SendMessageW(feedback, kMleBindNode, WPARAM(answer ? &AnswerFeedback(*answer) : nullptr), 0);
        if (!answer) return;
        SendMessageW(text, kMleReloadNode, 0, 0);
        SendMessageW(feedback, kMleReloadNode, 0, 0);
    }

    void StoreAnswer() {
        SendMessageW(GetDlgItem(dialog_, IDC_ANSWER_TEXT), kMleStoreNode, 0, 0);
        SendMessageW(GetDlgItem(dialog_, IDC_ANSWER_FEEDBACK), kMleStoreNode, 0, 0);
    }

    void ShowNumbers(const LessonNode& task) {
        const size_t count = CountTaskAnswers(task);
        SetDlgItemTextW(dialog_, IDC_ANSWER_NUMBER, std::to_wstring(count ? task.Word(2) + 1u : 0u).c_str());
        SetDlgItemTextW(dialog_, IDC_ANSWER_COUNT, std::to_wstring(count).c_str());
    }

    void CheckKind(uint16_t kind) {
        if (kind >= kKindCount) kind = TwoChoice() || mode_ >= 7 ? 0xFFFF : 0;
        for (int i = 0; i < kKindCount; ++i)
            CheckDlgButton(dialog_, IDC_ANSWER_KIND_FIRST + i, i == kind ? BST_CHECKED : BST_UNCHECKED);
    }

    uint16_t CheckedKind() {
        for (int i = 0; i < kKindCount; ++i)
            if (IsDlgButtonChecked(dialog_, IDC_ANSWER_KIND_FIRST + i) == BST_CHECKED) return uint16_t(i);
        return 0;
    }

    // The buttons for the current answer: previous unless it is the first, next unless it is the last (the
    // appending modes append there), delete and the insertable texts past the first two answers in the modes 4-8.
    void SetButtons(const LessonNode& task) {
        const size_t count = CountTaskAnswers(task), current = task.Word(2);
        EnableDlgItem(dialog_, IDC_ANSWER_PREVIOUS, current > 0);
        const bool last = current + 1 >= count;
        EnableDlgItem(dialog_, IDC_ANSWER_NEXT, !last || mode_ == 1 || mode_ == 3);
        if (mode_ >= 4) {
            EnableDlgItem(dialog_, IDC_ANSWER_DELETE, current > 1);
            EnableDlgItem(dialog_, IDC_ANSWER_INSERT, current > 1 || mode_ >= 7);
        } else {
            EnableDlgItem(dialog_, IDC_ANSWER_DELETE, count > 1 && mode_ != 2);  // the Answers dialog deletes nothing
        }
    }

    // Shows answer `index` of the task: numbers, kind, buttons, the bound edit windows.
    void ShowAnswer(LessonNode& task, size_t index) {
        task.SetWord(2, uint16_t(index));
        LessonNode* answer = AnswerAt(task, index);
        ShowNumbers(task);
        CheckKind(answer ? answer->Word(0) : 0);
        SetButtons(task);
        BindAnswer(answer);
    }

    // A new empty answer at the end with its feedback; it becomes the current one.
    LessonNode& AppendAnswer(LessonNode& task, uint16_t kind) {
        LessonNode& a = AddTaskAnswerInDlg(dialog_, task);
        a.SetWord(0, kind);
        a.SetText(std::u16string());
        AnswerFeedback(a);
        ShowAnswer(task, CountTaskAnswers(task) - 1);
        return a;
    }

    void RemoveAnswer(LessonNode& task, size_t index) {
        BindAnswer(nullptr);
        if (LessonNode* a = AnswerAt(task, index)) NodeRemoveChild(task, a);
        WriteTaskRecord(task);
    }

    // The empty last task set up for the mode: its type, its default answers and the current one.
    void SetUpLastTask(LessonNode& task) {
        static const DefaultAnswer kEmpty[] = {{0, 0, 0}};
        static const DefaultAnswer kTrueFalse[] = {{0, shell::kUserIntAnswerTrue, IDS_ANSWER_TRUE},
                                                   {1, shell::kUserIntAnswerFalse, IDS_ANSWER_FALSE}};
        static const DefaultAnswer kFalseTrue[] = {{1, shell::kUserIntAnswerTrue, IDS_ANSWER_TRUE},
                                                   {0, shell::kUserIntAnswerFalse, IDS_ANSWER_FALSE}};
        static const DefaultAnswer kTwoChoice[] = {{0, shell::kUserIntChoiceA, IDS_ANSWER_CHOICE_A},
                                                   {0, shell::kUserIntChoiceB, IDS_ANSWER_CHOICE_B}};
        struct SetUp {
            TaskType type;
            const DefaultAnswer* answers;
            size_t count;
            uint16_t current;
        };
        if (mode_ == 3) {
            StartTaskAnswers(dialog_, &task);
            WriteTaskRecord(task);
            ShowNumbers(task);
            return;
        }
        const SetUp setUp = mode_ == 1   ? SetUp{kTaskFree, kEmpty, 1, 0}
                            : mode_ == 4 ? SetUp{kTaskTrueFalse, kTrueFalse, 2, 0}
                            : mode_ == 5 ? SetUp{kTaskTrueFalseAlt, kFalseTrue, 2, 1}
                                         : SetUp{kTaskTwoChoice, kTwoChoice, 2, 0};
        task.SetWord(0, uint16_t(GetCurrentTaskIndex(Root())));
        task.SetWord(1, setUp.type);
        for (size_t i = 0; i < setUp.count; ++i) {
            const DefaultAnswer& d = setUp.answers[i];
            AddAnswer(task, d.kind, d.userText ? DefaultAnswerText(d.userText, d.stringId) : std::u16string());
        }
        WriteTaskRecord(task);
        ShowAnswer(task, setUp.current);
        CheckKind(0);
        if (mode_ == 1) {
            EnableDlgItem(dialog_, IDC_ANSWER_NEXT, FALSE);
            EnableDlgItem(dialog_, IDC_ANSWER_DELETE, FALSE);
        }
    }

    // The Answers dialog (mode 2) sets nothing up: it shows the task's answers as they are, to be gone through
    // and changed, whatever the task's type.
    void SetUpAnswers() {
        LessonNode* task = CurrentTask();
        if (!task) return;
        // A multiple-choice task whose first answer is empty starts again from the empty slot's set-up.
        if (mode_ == 3 && !OnLastTask()) {
            LessonNode* first = AnswerAt(*task, 0);
            if (first && NodeTextEmpty(first)) {
                NodeRemoveChild(*task, first);
                if (CountTaskAnswers(*task) == 0) {
                    SetUpLastTask(*task);
                    return;
                }
                task->SetWord(2, 0);
                WriteTaskRecord(*task);
            }
        }
        if (OnLastTask() && mode_ <= 6 && mode_ != 2) {
            SetUpLastTask(*task);
            return;
        }
        const size_t count = CountTaskAnswers(*task);
        ShowAnswer(*task, count ? std::min<size_t>(task->Word(2), count - 1) : 0);
    }

    void MoveNext(LessonNode& task) {
        const size_t current = task.Word(2), count = CountTaskAnswers(task);
        if (current + 1 < count) {
            ShowAnswer(task, current + 1);
        } else if (Appending()) {
            AppendAnswer(task, CheckedKind());
            WriteTaskRecord(task);
            EnableDlgItem(dialog_, IDC_ANSWER_NEXT, FALSE);
        }
    }

    void MovePrevious(LessonNode& task) {
        const size_t current = task.Word(2), count = CountTaskAnswers(task);
        if (current == 0) return;
        // An empty answer left at the end of the list goes.
        const LessonNode* left = AnswerAt(task, current);
        const bool drop = Appending() && current + 1 == count && NodeTextEmpty(left);
        if (drop) RemoveAnswer(task, current);
        ShowAnswer(task, current - 1);
    }

    void DeleteAnswer(LessonNode& task) {
        if (mode_ == 2 || mode_ >= 7) return;
        const size_t current = task.Word(2), count = CountTaskAnswers(task);
        if (TwoChoice() && current < 2) return;
        if ((mode_ == 1 || mode_ == 3) && current + 1 == count) AddAnswer(task, CheckedKind(), u"");
        RemoveAnswer(task, current);
        const size_t after = CountTaskAnswers(task);
        ShowAnswer(task, current < after ? current : after - 1);
    }

    // The number (from 1) of the answer that blocks OK: the current one when its text is empty, else the first
    // answer whose text is there but empty; 0 when none.
    size_t BlockingAnswer(LessonNode& task) {
        if (FieldText(GetDlgItem(dialog_, IDC_ANSWER_TEXT)).empty()) return task.Word(2) + 1u;
        const size_t count = CountTaskAnswers(task);
        if (count < 2) return 0;
        for (size_t i = 0; i < count; ++i) {
            const LessonNode* a = AnswerAt(task, i);
            if (a->HasText() && a->Text()->empty()) return i + 1;
        }
        return 0;
    }

    // The task as it stands; an answer without text keeps the dialog open and is named. The last task
    // completed brings the next empty one.
    void Ok() {
        LessonNode* task = CurrentTask();
        if (task && !(mode_ == 2 && CountTaskAnswers(*task) == 0)) {
            StoreAnswer();
            if (const size_t blocking = BlockingAnswer(*task)) {
                UpdateTaskGroups();
                if (TwoChoice())
                    MessageBoxFromString(Shell().resources, IDS_TWO_ANSWERS_EMPTY, MB_OK | MB_ICONSTOP);
                else
                    MessageBoxFromString(Shell().resources, IDS_ANSWER_EMPTY, MB_OK | MB_ICONSTOP,
                                         {std::to_wstring(blocking)});
                SetFocus(GetDlgItem(dialog_, IDC_ANSWER_TEXT));
                return;
            }
            WriteTaskRecord(*task);
            UpdateTaskGroups();
            if (OnLastTask() && mode_ != 2) AppendNextTask(Shell().frame);
        }
        SetLessonModified(Shell().frame, 1);
        ReleaseFrame();
        ForgetDialog(dialog_);
    }

    // The empty last task goes back to what it was at the opening.
    void Cancel() {
        LessonNode* task = CurrentTask();
        if (task && OnLastTask() && mode_ != 2) {
            BindAnswer(nullptr);
            while (LessonNode* a = AnswerAt(*task, 0)) NodeRemoveChild(*task, a);
            task->SetWord(1, typeAtOpening_);
            task->SetWord(2, 0);
            task->SetWord(3, 0);
        }
        ReleaseFrame();
        ForgetDialog(dialog_);
    }

    // The frame takes clicks again before the dialog goes, so that it is the window activated then.
    void ReleaseFrame() {
        if (mode_ == 2 && !IsWindowEnabled(Shell().frame)) EnableWindow(Shell().frame, TRUE);
    }

    void FillInsertableTexts() {
        HWND combo = GetDlgItem(dialog_, IDC_ANSWER_INSERT);
        for (UINT id = IDS_ANSWER_INSERT_FIRST; id <= IDS_ANSWER_INSERT_LAST; ++id)
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(ResString(id).substr(0, 44).c_str()));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }

    void InsertChosenText() {
        HWND combo = GetDlgItem(dialog_, IDC_ANSWER_INSERT);
        const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (chosen <= 0) return;
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(chosen), 0);
        if (length <= 0) return;
        std::wstring text(size_t(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(chosen), LPARAM(text.data()));
        text.resize(std::min<size_t>(size_t(length), 54));
        HWND field = GetDlgItem(dialog_, IDC_ANSWER_TEXT);
        SendMessageW(field, EM_REPLACESEL, 0, LPARAM(text.c_str()));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        EnableDlgItem(dialog_, IDC_ANSWER_NEXT, TRUE);
        EnableDlgItem(dialog_, IDC_ANSWER_DELETE, TRUE);
        SetFocus(field);
    }

    const int mode_;
    // The task's type when the dialog opened (before a generator changed it): what Cancel puts back.
    uint16_t typeAtOpening_ = 0;
};

HWND OpenAnswerDialog(HWND parent, int mode) {
    return RunModelessDialog(Shell().resources, parent, IDD_TASK_ANSWERS, AnswerDlgProc, mode);
}

// ---- the generators

struct GeneratorControls {
    std::string first, second, width, height;
    GeneratorButtons buttons;
};

LessonRandom& ProgramRandom() {
    static LessonRandom random(GetTickCount());
    return random;
}

// The swatches of the generators' two colour lists.
INT_PTR ColourListItem(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_MEASUREITEM && msg != WM_DRAWITEM) return FALSE;
    if (wp == IDC_GEN_BACK_COLOUR || wp == IDC_GEN_TEXT_COLOUR) return AnswerColourListItem(msg, lp);
    return FALSE;
}

// What the jumble and matching generators share: the button settings with their defaults, the colour lists,
// Generate, Close and Options. T provides Generate(), which reads its own fields and calls MakeTask. Generate
// and Close destroy the dialog and this object with it.
template <class T>
class GeneratorDialog : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK:
            static_cast<T&>(*this).Generate();
            return TRUE;
        case IDCANCEL:
            ForgetDialog(dialog_);
            return TRUE;
        case IDC_TASK_OPTIONS:
            TaskOptions(dialog_, 13);
            return TRUE;
        }
        return FALSE;
    }

    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_CLOSE) {
            ForgetDialog(dialog_);
            return TRUE;
        }
        return ColourListItem(msg, wp, lp);
    }

    // The colour lists measure their items while the dialog manager makes them, before the object is made.
    static INT_PTR Early(HWND, UINT msg, WPARAM wp, LPARAM lp) { return ColourListItem(msg, wp, lp); }

protected:
    using ovw::DialogObject<T>::dialog_;

    void FillDefaults(int first, int second) {
        const std::pair<int, int> numbers[] = {{IDC_GEN_FIRST_LINE, first}, {IDC_GEN_SECOND_LINE, second},
                                               {IDC_GEN_WIDTH, 105}, {IDC_GEN_HEIGHT, 25}};
        for (const auto& [id, value] : numbers) {
            SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, 4, 0);
            SetDlgItemInt(dialog_, id, UINT(value), FALSE);
        }
        for (int id : {IDC_GEN_BACK_COLOUR, IDC_GEN_TEXT_COLOUR}) {
            for (const ScriptColour& c : kScriptColourTable) {
                const COLORREF rgb = RGB(c.value >> 16 & 0xFF, c.value >> 8 & 0xFF, c.value & 0xFF);
                SendDlgItemMessageW(dialog_, id, CB_ADDSTRING, 0, LPARAM(rgb));
            }
            SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, id == IDC_GEN_BACK_COLOUR ? 22 : 2, 0);
        }
        // The first three button kinds of the button dialog, in the author's language.
        for (UINT id = IDS_BUTTON_KIND_FIRST; id < IDS_BUTTON_KIND_FIRST + 3; ++id)
            SendDlgItemMessageW(dialog_, IDC_GEN_KIND, CB_ADDSTRING, 0, LPARAM(ResString(id).c_str()));
        SendDlgItemMessageW(dialog_, IDC_GEN_KIND, CB_SETCURSEL, 0, 0);
    }

    GeneratorControls ReadControls() {
        GeneratorControls c;
        c.first = ShortText(dialog_, IDC_GEN_FIRST_LINE);
        c.second = ShortText(dialog_, IDC_GEN_SECOND_LINE);
        c.buttons.width = ShortText(dialog_, IDC_GEN_WIDTH);
        c.buttons.height = ShortText(dialog_, IDC_GEN_HEIGHT);
        auto chosen = [&](int id, size_t fallback) {
            const LRESULT i = SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0);
            return i >= 0 ? size_t(i) : fallback;
        };
        const size_t kind = chosen(IDC_GEN_KIND, 0);
        c.buttons.kind = std::string(kGeneratorButtonKinds[kind < 3 ? kind : 0]);
        if (const ScriptColour* colour = ColourByIndex(chosen(IDC_GEN_BACK_COLOUR, 22)))
            c.buttons.backColour = std::string(colour->name);
        if (const ScriptColour* colour = ColourByIndex(chosen(IDC_GEN_TEXT_COLOUR, 2)))
            c.buttons.textColour = std::string(colour->name);
        return c;
    }

    // True when the input can be generated; otherwise the reason is shown.
    bool Accepted(GeneratorProblem problem) {
        switch (problem) {
        case GeneratorProblem::kNone:
            return true;
        case GeneratorProblem::kNoWords:
            ErrorBox(dialog_, ResString(IDS_JUMBLE_NO_WORDS));
            return false;
        case GeneratorProblem::kNoPair:
            ErrorBox(dialog_, ResString(IDS_MATCHING_NO_PAIR));
            return false;
        case GeneratorProblem::kTooManyWords:
            ErrorBox(dialog_, ResString(IDS_JUMBLE_TOO_MANY_WORDS));
            return false;
        case GeneratorProblem::kWordTooLong:
            ErrorBox(dialog_, ResString(IDS_JUMBLE_WORD_TOO_LONG));
            return false;
        }
        return false;
    }

    // Types the prologue strings and the button lines into the main text, "<BLA Q>" into the directions, sets the
    // task up and hands over to the answer dialog in `answerMode`. The generator's dialog is gone after it.
    void MakeTask(UINT prologue1, UINT prologue2, const std::vector<std::u16string>& lines, TaskType type,
                  size_t sources, size_t targets, int answerMode) {
        LessonNode* task = CurrentTask();
        if (!task) return;
        HWND main = GetPaneWnd(kPaneMainText);
        StartLine(main);
        TypeLine(main, ResString(prologue1));
        TypeLine(main, ResString(prologue2));
        for (const std::u16string& line : lines) TypeLine(main, std::wstring(line.begin(), line.end()));
        HWND directions = GetPaneWnd(kPaneDirections);
        StartLine(directions);
        TypeLine(directions, L"<BLA Q>");
        g_typeBeforeGenerator = task->Word(1);
        SetUpGeneratedTask(*task, type, GetCurrentTaskIndex(Root()), sources, targets, ProgramLessonStrings());
        SetFocus(main);
        ForgetDialog(dialog_);
        SetModelessDialog(OpenAnswerDialog(Shell().frame, answerMode));
    }
};

class JumbleDialog : public GeneratorDialog<JumbleDialog> {
public:
    using GeneratorDialog::GeneratorDialog;

    INT_PTR OnInitDialog() {
        FillDefaults(4, 12);
        CheckDlgButton(dialog_, IDC_JUMBLE_PUNCTUATION, BST_CHECKED);
        SetFocus(GetDlgItem(dialog_, IDC_JUMBLE_SENTENCE));
        return FALSE;
    }

    void Generate() {
        const GeneratorControls c = ReadControls();
        const std::wstring sentence = FieldText(GetDlgItem(dialog_, IDC_JUMBLE_SENTENCE));
        const bool punctuation = IsDlgButtonChecked(dialog_, IDC_JUMBLE_PUNCTUATION) == BST_CHECKED;
        const std::vector<std::u16string> words =
            SplitJumbleWords(std::u16string(sentence.begin(), sentence.end()), punctuation);
        if (!Accepted(CheckJumbleWords(words))) return;
        const std::vector<uint16_t> order = ProgramRandom().ShuffleIndexes(words.size());
        const std::wstring caret = ResString(kCaretFormatString);
        const std::vector<std::u16string> lines = JumbleButtonLines(words, order, c.first, c.second, c.buttons,
                                                                    std::u16string(caret.begin(), caret.end()));
        MakeTask(IDS_JUMBLE_PROLOGUE_1, IDS_JUMBLE_PROLOGUE_2, lines, kTaskJumble, words.size(), words.size(), 8);
    }
};

class MatchingDialog : public GeneratorDialog<MatchingDialog> {
public:
    using GeneratorDialog::GeneratorDialog;

    INT_PTR OnInitDialog() {
        FillDefaults(30, 80);
        SendDlgItemMessageW(dialog_, IDC_GEN_SPACING, EM_LIMITTEXT, 1, 0);
        SetDlgItemInt(dialog_, IDC_GEN_SPACING, 3, FALSE);
        SetFocus(GetDlgItem(dialog_, IDC_MATCHING_LEFT_FIRST));
        return FALSE;
    }

    void Generate() {
        const GeneratorControls c = ReadControls();
        std::vector<std::u16string> left, right;
        for (int i = 0; i < int(kMatchingRows); ++i) {
            const std::wstring l = FieldText(GetDlgItem(dialog_, IDC_MATCHING_LEFT_FIRST + i));
            const std::wstring r = FieldText(GetDlgItem(dialog_, IDC_MATCHING_RIGHT_FIRST + i));
            left.emplace_back(l.begin(), l.end());
            right.emplace_back(r.begin(), r.end());
        }
        const MatchingRows rows = CollectMatchingRows(left, right);
        if (!Accepted(CheckMatchingRows(rows))) return;
        const std::vector<uint16_t> order = ProgramRandom().ShuffleIndexes(rows.right.size());
        const std::wstring caret = ResString(kCaretFormatString);
        char spacing[2] = {};
        GetDlgItemTextA(dialog_, IDC_GEN_SPACING, spacing, sizeof spacing);
        const std::vector<std::u16string> lines = MatchingButtonLines(
            rows, order, c.first, c.second, spacing, c.buttons, std::u16string(caret.begin(), caret.end()));
        MakeTask(IDS_MATCHING_PROLOGUE_1, IDS_MATCHING_PROLOGUE_2, lines, kTaskMatching, rows.left.size(),
                 rows.right.size(), 7);
    }
};

HWND OpenGenerator(HWND parent, int id, DLGPROC procedure, int answerMode) {
    if (!CurrentTask()) return nullptr;
    if (!OnLastTask()) return OpenAnswerDialog(parent, answerMode);
    return RunModelessDialog(Shell().resources, parent, id, procedure, 0);
}

}  // namespace

void SetTitleFromString(HWND window, UINT stringId) {
    SetWindowTextW(window, ResString(stringId).substr(0, 200).c_str());
}

HWND OpenAnswerDlgMode1(HWND parent) { return OpenAnswerDialog(parent, 1); }
HWND OpenAnswerDlgMode2(HWND parent) { return OpenAnswerDialog(parent, 2); }
HWND OpenAnswerDlgMode3(HWND parent) { return OpenAnswerDialog(parent, 3); }
HWND OpenAnswerDlgMode4(HWND parent) { return OpenAnswerDialog(parent, 4); }
HWND OpenAnswerDlgMode5(HWND parent) { return OpenAnswerDialog(parent, 5); }
HWND OpenAnswerDlgMode6(HWND parent) { return OpenAnswerDialog(parent, 6); }

INT_PTR CALLBACK AnswerDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AnswerDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK JumbleDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<JumbleDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK MatchingDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<MatchingDialog>(dialog, msg, wp, lp);
}

HWND OpenJumbleDlg(HWND parent) { return OpenGenerator(parent, IDD_JUMBLE, JumbleDlgProc, 8); }
HWND OpenMatchingDlg(HWND parent) { return OpenGenerator(parent, IDD_MATCHING, MatchingDlgProc, 7); }

bool DoAnswerDialogCommand(HWND frame, UINT id, int* result) {
    HWND (*open)(HWND) = nullptr;
    switch (id) {
    case IDM_TASK_FREE_ANSWER: open = OpenAnswerDlgMode1; break;
    case IDM_TASK_ANSWERS: open = OpenAnswerDlgMode2; break;
    case IDM_TASK_MULTIPLE_CHOICE: open = OpenAnswerDlgMode3; break;
    case IDM_TASK_TRUE: open = OpenAnswerDlgMode4; break;
    case IDM_TASK_FALSE: open = OpenAnswerDlgMode5; break;
    case IDM_TASK_TWO_CHOICE: open = OpenAnswerDlgMode6; break;
    case IDM_JUMBLE: open = OpenJumbleDlg; break;
    case IDM_MATCHING: open = OpenMatchingDlg; break;
    default: return false;
    }
    *result = 1;
    // One task dialog at a time: the one open comes to the front instead of a second.
    if (HWND open_ = ModelessDialog(); open_ && IsWindow(open_)) {
        SetActiveWindow(open_);
        return true;
    }
    SetModelessDialog(open(frame));
    return true;
}
