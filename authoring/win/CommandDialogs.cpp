// What the command dialogs share: targets and insertion, the command list and edit, colour and picture lists,
// number fields, counters, and the answer a clickable is recorded as.
#include "authoring/win/CommandDialogs.h"
#include "authoring/win/CommandDialogObject.h"

#include <algorithm>
#include <array>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "compat/win/DialogFields.h"
#include "editor/shell/win/ShellState.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/core/LessonNode.h"
#include "editor/mle/win/MleEditor.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ScriptColours.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/TaskPanes.h"
#include "authoring/win/ZelauthShell.h"

#include "ovrtwImports.h"

using namespace ovauthor;

namespace {

// The program's strings from its resource module, as 8-bit texts.
class ModuleStrings : public ScriptStrings {
public:
    std::optional<std::string> Load(uint16_t id) const override { return ResString8(id); }
};

// Null while no lesson is open, so the callers test it before they use it. The pointer is
// borrowed: the lesson object keeps ownership.
LessonNode* LessonRoot() { return ZelauthLesson().root.get(); }

// Holds the last number given out, so it starts at 0 and is raised before use. The button and
// drawing counters below hold the next number to give, so they start at 1.
unsigned g_tagCounter = 0;
const LessonNode* g_tagCounterLesson = nullptr;  // the lesson whose numbers the counter has been raised past
unsigned g_buttonCounter = 1;
std::array<unsigned, 3> g_drawingCounters = {1, 1, 1};
constexpr const char16_t* kShapeNames[] = {u"line", u"box", u"ellipse"};

// The 0 for no lesson makes a caller's "highest + 1" come out as 1, the same as in a lesson
// without such a number.
unsigned HighestInLesson(const std::u16string& prefix) {
    const LessonNode* root = LessonRoot();
    return root ? HighestNumberAfter(*root, prefix) : 0;
}

// Scans the lesson once per root pointer. Links and tags share one counter, so the higher of the
// two counts: with the counter at 4, links up to 7 and tags up to 9 it becomes 9, and
// NextNumberedTag answers 10. The old value takes part in the maximum, so changing to a lesson
// with lower numbers does not set the counter back.
void RaiseTagCounterPastLesson() {
    const LessonNode* root = LessonRoot();
    if (!root || root == g_tagCounterLesson) return;
    g_tagCounterLesson = root;
    g_tagCounter = std::max({g_tagCounter, HighestInLesson(Composer().LinkNumberPrefix()),
                             HighestInLesson(Composer().TagNumberPrefix())});
}

// Takes ownership of the block and frees it even when it cannot be locked; the caller must not
// touch it afterwards. A null block gives an empty text. The text is read up to its first zero
// character, so the block must hold a terminated one.
std::u16string FromBlock(HGLOBAL block) {
    std::u16string out;
    if (!block) return out;
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
        out = p;
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return out;
}

// Tells the program's own editor windows from plain edit controls. The helpers below use the Mle
// functions for the former and ordinary window messages for the latter.
bool IsEditWindow(HWND w) { return w && Mle_GetData(w); }

// The picture folder of the rich-text window library, empty when the library or its answer is missing.
std::string PictureFolder() {
    HMODULE library = LoadLibraryW(ovimport::ovrtw::kFile);
    if (!library) return {};
    using GetFolder = int(WINAPI*)(char*, int);
    // The function pointer holds only while the library is loaded, so the call comes before
    // FreeLibrary; the answer lies in the local buffer and outlasts the unloading.
    auto get = ovw::BindOrdinal<GetFolder>(library, ovimport::ovrtw::RTW_GetPictureFolder);
    char folder[260] = {};
    const bool ok = get && get(folder, 260);
    FreeLibrary(library);
    return ok ? std::string(folder) : std::string();
}

}  // namespace

void SetEditWindowText(HWND edit, const std::u16string& text) {
    if (!IsEditWindow(edit)) {
        SetWindowTextW(edit, reinterpret_cast<const wchar_t*>(text.c_str()));
        return;
    }
    // One character more than the text for the closing zero: 5 characters take 12 bytes. When the
    // allocation fails, the window keeps its old text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!block) return;
    auto* p = static_cast<char16_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(block);
    Mle_SetText(edit, block);
    // The block still belongs to this function after Mle_SetText and is freed here.
    GlobalFree(block);
}

// Both objects are made at the first call. The strings are declared first because the composer is
// built on them; statics go in reverse order, so they also outlast it.
const CommandComposer& Composer() {
    static ModuleStrings strings;
    static CommandComposer composer(strings);
    return composer;
}

unsigned NextNumberedTag() {
    RaiseTagCounterPastLesson();
    return ++g_tagCounter;
}

void SetNumberedTagCounter(unsigned n) {
    // Marks the open lesson as already scanned. Otherwise the next NextNumberedTag would raise the
    // counter past the lesson's numbers again: with n = 2 in a lesson that uses 9, the next number
    // is 3, not 10.
    g_tagCounterLesson = LessonRoot();  // the author's number stands
    g_tagCounter = n;
}

// The lesson is scanned at each call, since the prefix depends on the label passed in, while one
// counter serves all prefixes. With the counter at 3 and a highest number of 5, this answers 6 and
// leaves 7.
unsigned NextButtonNumber(const std::u16string& labelPrefix) {
    g_buttonCounter = std::max(g_buttonCounter, HighestInLesson(Composer().ButtonHead(labelPrefix)) + 1);
    return g_buttonCounter++;
}

// Lifts the counter past the lesson's numbers but uses none up: repeated calls answer the same
// number until RaiseDrawingNumber is called or the lesson gains a higher one. A shape outside 0 to
// 2 answers 0, which is no drawing's number.
unsigned PeekDrawingNumber(int shape) {
    if (shape < 0 || shape > 2) return 0;
    const std::u16string prefix = Composer().S(ovscript::ss::DrawingCommand) + u" " + kShapeNames[shape];
    unsigned& counter = g_drawingCounters[size_t(shape)];
    counter = std::max(counter, HighestInLesson(prefix) + 1);
    return counter;
}

void RaiseDrawingNumber(int shape) {
    if (shape >= 0 && shape <= 2) ++g_drawingCounters[size_t(shape)];
}

// While a modeless dialog is open, the active pane is never the fallback, so the result can be
// null; InsertAtCaret and InsertCommandLine accept that and do nothing.
HWND GetCommandTarget(bool shape) {
    if (HWND dialog = ModelessDialog()) {
        if (shape)
            if (HWND field = GetDlgItem(dialog, kCmdShapeField)) return field;
        return GetDlgItem(dialog, kCmdEdit);
    }
    return GetActivePane();
}

void InsertAtCaret(HWND target, const std::u16string& text) {
    if (!target) return;
    if (IsEditWindow(target)) {
        // The caret comes as two 32-bit halves in one value, the low half passed first:
        // 0x0000000500000002 is split into 2 and 5.
        const uint64_t caret = Mle_GetCaret(target);
        Mle_Replace(target, int32_t(caret & 0xFFFFFFFFu), int32_t(caret >> 32), 0, 0,
                    reinterpret_cast<const WCHAR*>(text.c_str()), uint32_t(text.size()), 0, nullptr, 0x10);
    } else {
        SendMessageW(target, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void InsertCommandLine(HWND target, const std::u16string& text) {
    if (!target) return;
    InsertAtCaret(target, text);
    // Sent as a typed character, so the window's own key handling makes the line break, and only
    // after the text is in place.
    SendMessageW(target, WM_CHAR, 13, 0);
}

// Unlike GetCommandTarget, this never answers a pane: without a modeless dialog the result is
// null.
HWND TaskDialogCommandField(bool passage) {
    HWND dialog = ModelessDialog();
    if (!dialog) return nullptr;
    for (int control : {kCmdShapeField, kCmdEdit})
        if (HWND field = GetDlgItem(dialog, control)) return field;
    return passage ? GetDlgItem(dialog, kCmdPassageField) : nullptr;
}

void ReplaceSelection(HWND edit, const std::u16string& text) {
    if (!edit) return;
    SendMessageW(edit, WM_CLEAR, 0, 0);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::u16string EditWindowText(HWND edit, POINT start, POINT end) {
    if (!IsEditWindow(edit)) {
        // Plain controls ignore start and end and give their whole text. The extra character is
        // room for the closing zero; the resize then cuts the string to the length really copied.
        std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
        return std::u16string(text.begin(), text.end());
    }
    return FromBlock(Mle_ToUnicode(edit, start.x, start.y, end.x, end.y, 0));
}

// Both pointers must be valid, as they are zeroed first. For a plain edit control they stay zero
// and the answer is false, whatever is selected there.
bool EditSelection(HWND edit, POINT* start, POINT* end) {
    *start = *end = POINT{};
    if (!IsEditWindow(edit)) return false;
    Mle_GetSelection(edit, start, end);
    return start->x != end->x || start->y != end->y;
}

void FillCommandList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kCmdCommandList);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ResString(IDS_NO_COMMAND).c_str()));
    for (int n = 1; n < kCommandListItems; ++n) {
        // Item n stands for string kCommandListBase + n, and CommandListPick relies on that order.
        // The cut to 47 characters affects only what the list shows; the pick loads the full
        // string again.
        std::u16string item = Composer().S(uint16_t(kCommandListBase + n)).substr(0, 47);
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

void CommandListPick(HWND dialog) {
    HWND edit = GetDlgItem(dialog, kCmdEdit);
    const LRESULT n = SendDlgItemMessageW(dialog, kCmdCommandList, CB_GETCURSEL, 0, 0);
    // Leaves out both item 0, "No command", and the -1 that CB_GETCURSEL answers when nothing is
    // chosen.
    if (!edit || n <= 0 || n >= kCommandListItems) return;
    const std::u16string command = Composer().S(uint16_t(kCommandListBase + n));
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(command.c_str()));
    SetFocus(edit);
}

void InitCommandEdit(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, kCmdEdit))
        SetEditWindowText(edit, Composer().Format(ovscript::ss::DefaultCommand, {}).substr(0, 124));
}

void FillStringList(HWND dialog, int control, UINT firstId, int count, int selected) {
    HWND list = GetDlgItem(dialog, control);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ResString(firstId + UINT(i)).c_str()));
    SendMessageW(list, CB_SETCURSEL, WPARAM(selected), 0);
}

void FillColourList(HWND dialog, int control, int selected) {
    HWND list = GetDlgItem(dialog, control);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const ScriptColour& c : kScriptColourTable) {
        // The table keeps red in the high byte, a COLORREF in the low one: 0xFF8000 becomes
        // 0x000080FF.
        const COLORREF value = RGB((c.value >> 16) & 0xFF, (c.value >> 8) & 0xFF, c.value & 0xFF);
        // The item is the colour value itself, not a pointer to text, which works only for an
        // owner-drawn list without strings of its own.
        SendMessageW(list, CB_ADDSTRING, 0, LPARAM(value));
    }
    SendMessageW(list, CB_SETCURSEL, WPARAM(selected), 0);
}

void FillPictureList(HWND dialog, int control) {
    HWND list = GetDlgItem(dialog, control);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    SendMessageW(list, CB_LIMITTEXT, 260, 0);
    static constexpr const char* kPatterns[] = {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.wmf"};
    // A pattern without a path searches the current folder, so the result depends on what that is
    // when the dialog fills its list.
    for (const char* pattern : kPatterns) SendMessageA(list, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(pattern));
    const std::string folder = PictureFolder();
    if (!folder.empty())
        for (const char* pattern : kPatterns) {
            const std::string path = folder + "\\" + pattern;
            // The 8-bit message matches the 8-bit folder name. CB_DIR adds bare file names, so an
            // item does not show which of the two folders it came from.
            SendMessageA(list, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(path.c_str()));
        }
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

void SetNumberField(HWND dialog, int control, unsigned value) { SetDlgItemInt(dialog, control, value, FALSE); }

std::u16string ReadField(HWND dialog, int control, int most) {
    const std::wstring text = ovw::FieldText(dialog, control, size_t(most));
    return std::u16string(text.begin(), text.end());
}

bool IsChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

int ListSelection(HWND dialog, int control) {
    return int(SendDlgItemMessageW(dialog, control, CB_GETCURSEL, 0, 0));
}

void EnableControls(HWND dialog, std::initializer_list<int> controls, bool enable) {
    for (int c : controls) EnableDlgItem(dialog, c, enable);
}

// The kind is the radio's distance from the first one: radio 113 checked gives 2.
int CheckedAnswerKind(HWND dialog, int fallback) {
    for (int k = 0; k < 4; ++k)
        if (IsChecked(dialog, kCmdAnswerKindFirst + k)) return k;
    return fallback;
}

// The answer stays null when there is no lesson or no current task, and FinishCommandAnswer then
// does nothing.
CommandAnswer BeginCommandAnswer(HWND dialog, int defaultKind) {
    CommandAnswer a;
    LessonNode* root = LessonRoot();
    if (!root) return a;
    const size_t count = CountTasks(*root);
    a.taskIndex = GetCurrentTaskIndex(*root);
    a.task = GetCurrentTask(*root);
    if (!a.task) return a;
    // Indexes count from 0, so of 5 tasks the last is 4. The test for a count above 0 keeps the
    // unsigned subtraction from wrapping round.
    a.wasLast = count > 0 && a.taskIndex == count - 1;
    if (a.wasLast) {
        a.task->SetWord(1, kTaskFree);
        a.task->SetWord(0, uint16_t(a.taskIndex));
        a.task->SetWord(2, 0);
    }
    // The dialog's own fields keep their texts: they are the button's or link's, not the answer's.
    a.answer = &AddTaskAnswer(*a.task);
    // Called for its effect: the new answer has its feedback from here on, still empty until
    // FinishCommandAnswer sets the text.
    AnswerFeedback(*a.answer);
    a.answer->SetWord(0, uint16_t(CheckedAnswerKind(dialog, defaultKind)));
    return a;
}

// Uses the node pointers kept since BeginCommandAnswer, so a dialog must not remove that task or
// answer in between.
void FinishCommandAnswer(HWND frame, const CommandAnswer& a, const std::u16string& answerText,
                         const std::u16string& feedback) {
    if (!a.answer) return;
    a.answer->SetText(answerText);
    AnswerFeedback(*a.answer).SetText(feedback);
    UpdateTaskGroups();
    if (a.wasLast) {
        // Sent, not posted, so the frame has handled the command before the panes get their
        // number. The new task follows the old one and shown numbers count from 1: index 4 leads
        // to number 6.
        SendMessageW(frame, WM_COMMAND, IDM_APPEND_TASK, 0);
        SetPaneTaskNumbers(unsigned(a.taskIndex + 2));
    }
    SetLessonModified(frame, 1);
}

void PlaceOverOwnerClient(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT client{}, placed{};
    // A minimized owner has no useful client area; the dialog then stays where it was.
    if (!owner || IsIconic(owner) || !GetClientRect(owner, &client) || !GetWindowRect(dialog, &placed)) return;
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const LONG width = placed.right - placed.left, height = placed.bottom - placed.top;
    // The maximum keeps a dialog wider than the client area from starting left of it: 600 wide
    // over 100 to 500 would be centred at 0 and is held at 100. The next line does the same for
    // the height.
    LONG x = std::max(client.left, (client.left + client.right - width) / 2);
    LONG y = std::max(client.top, (client.top + client.bottom - height) / 2);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The right edge is limited first and the left edge last, so a dialog larger than the work
        // area keeps its left and top edges visible. With a work area from 0 to 1920 and a width
        // of 600, an x of 1500 becomes 1320.
        x = std::max(work.left, std::min(x, work.right - width));
        y = std::max(work.top, std::min(y, work.bottom - height));
    }
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool FileNameField8(HWND dialog, int id, size_t max, std::string* out) {
    const std::wstring typed = ovw::FieldText(dialog, id, max);
    if (base::NarrowAnsiPath(typed, out)) return true;
    MessageBoxFromString(Shell().resources, IDS_PATH_BEYOND_CODE_PAGE, MB_OK | MB_ICONEXCLAMATION, {typed});
    // Comes after the box has closed, so that the author returns to the field with its text
    // selected for retyping.
    ovw::ReselectField(dialog, id);
    return false;
}
