/*
 * Answers what the edit windows ask of the program around them, out of a single state shared by
 * all the functions here. The program fills that state through the setters, and InstallAuthorHost
 * gives the edit engine a table of the answering functions. These read the state when they are
 * called, so the frame, the node access or the key help may be set after installing and changed
 * later. Decisions that need no window are left to the authorhost functions; this side fetches
 * titles, ids and key states for them and carries out the result. Without a main frame, message
 * boxes and popup menus fall back to the asking window, and most frame commands are left out.
 */
#include "editor/host/win/AuthorHost.h"

#include <map>
#include <vector>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/core/MleUndo.h"
#include "editor/mle/win/MleWindow.h"
#include "langinfo/ovkey.h"

namespace {

// The window and menu handles are borrowed: they are stored and used here, not destroyed.
// `activePane` and `currentEditor` change together when an MDI pane is activated, but
// SetCurrentEditor moves the second alone, so the two may differ.
struct HostState {
    HWND frame = nullptr;
    HMENU languageMenu = nullptr;
    HWND statusBar = nullptr;
    HWND activePane = nullptr;
    HWND currentEditor = nullptr;
    HWND modelessDialog = nullptr;
    bool helpMode = false;
    void (*keyHelp)(HWND) = nullptr;
    authorhost::NodeTextAccess nodeTexts;
    std::string lessonFile;
    std::string programName = "Author";
    std::map<HWND, AuthorFrameState> frames;
};

HostState& Host() {
    static HostState state;
    return state;
}

// Only marks the bar for repainting, without erasing its background. Several calls in a row, as
// during typing, can end in one paint.
void RefreshStatusBar() {
    if (Host().statusBar) InvalidateRect(Host().statusBar, nullptr, FALSE);
}

}  // namespace

void SetMainFrame(HWND frame, HMENU languageMenu, HWND statusBar) {
    Host().frame = frame;
    Host().languageMenu = languageMenu;
    Host().statusBar = statusBar;
}
HWND GetMainFrame() { return Host().frame; }
void SetModelessDialog(HWND dialog) { Host().modelessDialog = dialog; }
HWND GetModelessDialog() { return Host().modelessDialog; }
void SetLessonFileName(const std::string& path) { Host().lessonFile = path; }
void SetProgramName(const std::string& name) { Host().programName = name; }
HWND GetActivePane() { return Host().activePane; }
HWND GetCurrentEditor() { return Host().currentEditor; }
void SetKeyHelpProc(void (*proc)(HWND)) { Host().keyHelp = proc; }
void SetNodeTextAccess(const authorhost::NodeTextAccess& access) { Host().nodeTexts = access; }

// The title is written back only when the marker really changes, so further typing in a modified
// pane does not redraw its caption. The engine's own flag is set in either case, which keeps the
// two in step.
int SetModifiedMarker(HWND window, int flag) {
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    const std::u16string before(reinterpret_cast<const char16_t*>(title));
    const std::u16string after = authorhost::TitleWithMarker(before, flag != 0);
    if (after != before) SetWindowTextW(window, reinterpret_cast<const wchar_t*>(after.c_str()));
    Mle_SetModified(window, flag);
    return 1;
}

void* GetBoundNode(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? reinterpret_cast<void*>(d->boundNode) : nullptr;
}

// The pane being left and the pane being entered both get this message. When A gives way to B, the
// call for A clears both handles and the call for B sets them to B. The message still has to reach
// DefMDIChildProcW, which does the MDI side of the activation.
LRESULT PaneMdiActivate(HWND window, HWND deactivated, HWND activated) {
    if (activated == window) {
        Host().activePane = Host().currentEditor = window;
        RefreshStatusBar();
    } else {
        Host().activePane = Host().currentEditor = nullptr;
    }
    return DefMDIChildProcW(window, WM_MDIACTIVATE, WPARAM(deactivated), LPARAM(activated));
}

void SetCurrentEditor(HWND window) { Host().currentEditor = window; }
int IsActivePaneZoomed() { return Host().activePane && IsZoomed(Host().activePane) ? 1 : 0; }
HMENU GetMainFrameMenu() { return Host().frame ? GetMenu(Host().frame) : nullptr; }

int TrackFramePopup(HWND window, HMENU menu, UINT flags, int x, int y) {
    // The owner gets the menu's messages, so with a main frame they go there and not to the pane
    // that opened the menu.
    return TrackPopupMenu(menu, flags, x, y, 0, Host().frame ? Host().frame : window, nullptr);
}

int EnterHelpMode(int key) {
    if (key != VK_F1) return 0;
    SetCursor(LoadCursorW(nullptr, IDC_HELP));
    Host().helpMode = true;
    return 1;
}

// Tells whether the mode was on while ending it, so a caller can test and clear in one step.
int LeaveHelpMode() {
    if (!Host().helpMode) return 0;
    Host().helpMode = false;
    return 1;
}

int InHelpMode() { return Host().helpMode ? 1 : 0; }

// A click in help mode ends the mode and asks for the key help of the word clicked; Shift+F1 asks for that of
// the word at the caret.
void HelpModeKeyHelp(HWND window) {
    // The order matters: LeaveHelpMode runs first, so the click ends the mode even when no key
    // help procedure is set.
    if (LeaveHelpMode() && Host().keyHelp) Host().keyHelp(window);
}

void ShiftF1KeyHelp(HWND window, int key) {
    if (key == VK_F1 && Host().keyHelp) Host().keyHelp(window);
}

// The key's original message data is passed on unchanged, and the keyboard window's answer becomes
// the result. Other keys, or no keyboard window, give 0.
LRESULT ForwardShiftToKeyboardHelp(HWND, int key, LPARAM data, int down) {
    if (key != VK_SHIFT && key != VK_CONTROL) return 0;
    HWND keyboard = DoIHaveaKeyboard(Host().frame);
    if (!keyboard) return 0;
    return SendMessageW(keyboard, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key), data);
}

void CapsLockChanged() {
    RefreshStatusBar();
    // Uses the same message as a released Shift in ForwardShiftToKeyboardHelp, with no key data.
    if (HWND keyboard = DoIHaveaKeyboard(Host().frame)) SendMessageW(keyboard, WM_KEYUP, VK_SHIFT, 0);
}

void NumLockChanged() { RefreshStatusBar(); }

int DialogEditReturnKey(HWND window) {
    switch (GetDlgCtrlID(window)) {
    case IDC_FIND_TEXT:  // also the replacement of the Replace dialog
        // Posted, not sent, so the field finishes handling the key before the dialog acts on OK.
        // Return counts as handled here even when no modeless dialog is set.
        if (Host().modelessDialog) PostMessageW(Host().modelessDialog, WM_COMMAND, IDOK, 0);
        return 1;
    case IDC_REPLACE_FIND_TEXT:
        // The character goes back to the field itself, so moving on is left to the field's own
        // handling of a Tab.
        PostMessageW(window, WM_CHAR, VK_TAB, 0);
        return 1;
    default:
        return 0;
    }
}

int DialogEditTabKey(int dialogField, HWND window) {
    if (!dialogField) return 0;
    HWND parent = GetParent(window);
    std::vector<HWND> siblings;
    std::vector<int> ids;
    size_t current = 0;
    // Walks all siblings from the first in z-order. `siblings` and `ids` grow together, so an
    // index found in one is valid in the other, and the field itself is among them, so neither
    // list is empty.
    for (HWND w = GetWindow(window, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == window) current = siblings.size();
        siblings.push_back(w);
        ids.push_back(GetDlgCtrlID(w));
    }
    // A negative key state means that Shift is down, which reverses the direction.
    const size_t next = authorhost::NextTabField(ids, current, GetKeyState(VK_SHIFT) < 0);
    // TRUE says that the first parameter is a window handle and not a direction. Posting lets the
    // key message finish before the focus moves.
    PostMessageW(parent, WM_NEXTDLGCTL, WPARAM(siblings[next]), TRUE);
    return 1;
}

// Serves as AltKeysEnabled in the table: the value handed in is itself the answer.
int DefaultMessageHook(int value) { return value; }
int NotifyHostStub(HWND) { return 1; }

// The window plays no part, as the language is asked for the program as a whole. An offset of
// 0xFFFF gives 0 without looking up an id.
UINT GetCurrentLangID(HWND) { return GetCurrentLangOffset() == 0xFFFF ? 0 : GetLangID(LangCurrent, 0); }
int SetWindowLanguage(HWND, UINT) { return 1; }

void LoadPreviousLanguage(int menuPos) {
    LoadKeyBindings(LangByLanguageID, LONG_PTR(GetPrevLangID()), Host().languageMenu, Host().frame, menuPos, 1);
}

void UpdateChineseStatusWnd() {
    HWND status = Host().frame ? GetChineseStatusWindow(Host().frame) : nullptr;
    if (!status) return;
    // Looked up by name at each call. When the function can't be had, the status window is hidden,
    // as it is when the answer is no.
    auto chinese = Mle_ScriptProc<int(WINAPI*)()>(L"ovchn.dll", "IsLangChinese");
    ShowWindow(status, chinese && chinese() ? SW_SHOW : SW_HIDE);
}

void PaintChineseStatusButtons(HWND window) {
    if (auto paint = Mle_ScriptProc<void(WINAPI*)(HWND)>(L"ovchn.dll", "PaintStatusButtons")) paint(window);
}

// The selection gets the main frame in place of the asking window. Without the library's function
// the result is 0 and `result` is left untouched.
int KoreanSelectHook(HWND, const WCHAR* text, UINT flags, void* result) {
    auto select = Mle_ScriptProc<int(WINAPI*)(HWND, const WCHAR*, DWORD, void*)>(L"ovkrn.dll", "KoreanSelect");
    return select ? select(Host().frame, text, flags, result) : 0;
}

int LanguageXSelectHook(HWND, const WCHAR* text, UINT flags, void* result) {
    auto select = Mle_ScriptProc<int(WINAPI*)(HWND, const WCHAR*, DWORD, void*)>(L"ovdct.dll", "LanguageXSelect");
    return select ? select(Host().frame, text, flags, result) : 0;
}

// Any window other than the one in the scratch slot marks the lesson, even one that is in no slot.
// The scratch slot must therefore be filled before typing starts in that pane.
void MarkLessonModified(HWND window) {
    if (!Host().frame) return;
    AuthorFrameState* frame = GetFrameObject(Host().frame);
    if (frame->windows[kScratchPane] == window) return;
    frame->lessonModified = 1;
}

// The box is modal and the Exit command is sent, not posted, so the frame has dealt with it before
// this returns. The window may be gone by then. The constant 0 lets a caller return the call's
// result as its own failure.
int EditorError(HWND window, const char* tag) {
    const std::string caption = Host().programName + " Editor error";
    MessageBoxA(Host().frame ? Host().frame : window, tag, caption.c_str(), MB_OK | MB_ICONSTOP);
    if (Host().frame) SendMessageW(Host().frame, WM_COMMAND, kCmdExit, 0);
    return 0;
}

// Ends like EditorError, but both texts are literals, so no string has to be built while resources
// are short.
int OutOfResources(HWND window) {
    MessageBoxA(Host().frame ? Host().frame : window,
                "Program is out of System resources\n you can save your work and restart", "Author/Versedit",
                MB_OK | MB_ICONSTOP);
    if (Host().frame) SendMessageW(Host().frame, WM_COMMAND, kCmdExit, 0);
    return 0;
}

void ToggleWordWrap() {
    // A reference to the engine's shared flag, so the change holds for every pane at once, and is
    // made even when there is no frame or menu.
    bool& wrap = mle::Globals().wordWrap;
    wrap = !wrap;
    if (HMENU menu = GetMainFrameMenu()) CheckMenuItem(menu, kCmdWordWrap, MF_BYCOMMAND | (wrap ? MF_CHECKED : MF_UNCHECKED));
    if (!Host().frame) return;
    // Every pane is laid out again, the one the user is in first: a short text at once, a long one in slices
    // between messages, so that the program answers all the while. The history stays: wrapping changes no text,
    // and the records find their places by paragraph.
    HWND current = Host().activePane;
    // Handled apart from the loop, so the active pane is laid out even if it is in no slot of the
    // frame. The loop then leaves it out, and passes over slots without an editor.
    if (Mle_GetEditor(current)) Mle_StartRewrap(current);
    for (HWND pane : GetFrameObject(Host().frame)->windows)
        if (pane != current && Mle_GetEditor(pane)) Mle_StartRewrap(pane);
}

int ClassifyTextDirection(const WCHAR* text, size_t n) {
    return authorhost::ClassifyTextDirection(reinterpret_cast<const char16_t*>(text), n);
}

int GetLessonFileName(char* buffer, size_t size) {
    authorhost::CopyTerminated(Host().lessonFile, buffer, size);
    return 1;
}

// The first lookup of a frame creates its record, so the result is never null, also for a null
// frame. Map entries keep their address when others are added, so the pointer stays good while
// further frames appear.
AuthorFrameState* GetFrameObject(HWND frame) { return &Host().frames[frame]; }
void SetLessonModified(HWND frame, int flag) { GetFrameObject(frame)->lessonModified = flag; }
int GetLessonModified(HWND frame) { return GetFrameObject(frame)->lessonModified; }
HWND GetChineseStatusWindow(HWND frame) { return GetFrameObject(frame)->chineseStatus; }
void SetChineseStatusWindow(HWND frame, HWND window) { GetFrameObject(frame)->chineseStatus = window; }
WNDPROC GetSavedMarkWndProc(HWND frame) { return GetFrameObject(frame)->savedMarkProc; }
void SetSavedMarkWndProc(HWND frame, WNDPROC procedure) { GetFrameObject(frame)->savedMarkProc = procedure; }

// Slots run from 0 to 8 and any other index is ignored. A null window empties the slot.
void SetFrameWindow(HWND frame, int index, HWND window) {
    if (index >= 0 && index <= 8) GetFrameObject(frame)->windows[index] = window;
}

// --- The set ----------------------------------------------------------------------------------------------------

MleWinHost AuthorHostSet() {
    MleWinHost h{};
    h.FrameWindow = [](HWND window) { return Host().frame ? Host().frame : window; };
    h.GetHostMenu = GetMainFrameMenu;
    h.GetLanguageMenu = [] { return Host().languageMenu; };
    h.IsActivePaneZoomed = IsActivePaneZoomed;
    h.TrackFramePopup = TrackFramePopup;
    h.NotifyHost = NotifyHostStub;
    h.SetModifiedMarker = SetModifiedMarker;
    h.SetCurrentEditor = SetCurrentEditor;
    h.PaneMdiActivate = PaneMdiActivate;
    h.MarkLessonModified = MarkLessonModified;
    // Both outputs are cleared first, so after a 0 the caller finds a null text of length 0 and
    // not old values. On success the caller owns an array made with new[].
    h.NodeGetText = [](intptr_t node, WCHAR** text, size_t* n) {
        std::u16string s;
        *text = nullptr;
        *n = 0;
        if (!authorhost::NodeGetText(Host().nodeTexts, reinterpret_cast<const void*>(node), &s)) return 0;
        *text = new (std::nothrow) WCHAR[s.size() + 1];
        // The allocation does not throw: short memory is reported as a node without text, and no
        // exception passes through the engine.
        if (!*text) return 0;
        // The length leaves out the terminator: for "ab" three characters are allocated and `*n`
        // is 2.
        std::copy(s.begin(), s.end(), *text);
        (*text)[s.size()] = 0;
        *n = s.size();
        return 1;
    };
    // The length decides, so the text needs no terminator. It is copied into a string of its own
    // before the program's access gets it, and the engine may reuse its buffer afterwards.
    h.NodeSetText = [](intptr_t node, const WCHAR* text, size_t n) {
        return authorhost::NodeSetText(Host().nodeTexts, reinterpret_cast<void*>(node),
                                       std::u16string(reinterpret_cast<const char16_t*>(text), n))
                   ? 1
                   : 0;
    };
    h.InHelpMode = InHelpMode;
    h.EnterHelpMode = EnterHelpMode;
    h.LeaveHelpMode = LeaveHelpMode;
    h.HelpModeKeyHelp = HelpModeKeyHelp;
    h.ShiftF1KeyHelp = ShiftF1KeyHelp;
    h.ForwardShiftToKeyboardHelp = ForwardShiftToKeyboardHelp;
    h.CapsLockChanged = CapsLockChanged;
    h.NumLockChanged = NumLockChanged;
    h.DialogEditReturnKey = DialogEditReturnKey;
    h.DialogEditTabKey = DialogEditTabKey;
    h.AltKeysEnabled = DefaultMessageHook;
    h.GetWindowLanguage = GetCurrentLangID;
    h.SetWindowLanguage = SetWindowLanguage;
    h.LoadPreviousLanguage = LoadPreviousLanguage;
    h.UpdateChineseStatusWnd = UpdateChineseStatusWnd;
    h.PaintChineseStatusButtons = PaintChineseStatusButtons;
    h.KoreanSelect = KoreanSelectHook;
    h.LanguageXSelect = LanguageXSelectHook;
    // The line and column have no repaint of their own: the whole status bar is marked, whichever
    // window asks.
    h.RefreshLineColumn = [](HWND) { RefreshStatusBar(); };
    h.EditorError = EditorError;
    h.OutOfResources = OutOfResources;
    return h;
}

void InstallAuthorHost() { Mle_SetHost(AuthorHostSet()); }
