// Stand-ins for the status bar, the tools menu and the small dialogs until their module is part of the shell:
// a plain bar that shows the status message, no tools, and dialogs that choose nothing.
#include <cstdarg>
#include <string>

#include "MainFrame.h"

namespace {

// Written by ShowStatusMessage and read when the bar paints, so the text outlasts the call that
// set it.
std::wstring g_message;

LRESULT CALLBACK PlainBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r{};
        GetClientRect(w, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        r.left += 4;
        DrawTextW(dc, g_message.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        EndPaint(w, &ps);
        return 0;
    }
    // Ignores the size in the message and takes the place from the frame, so LayoutFrame can send
    // WM_SIZE with zeros to have the bar moved. With a client height of 600 and a bar of 22, its
    // top is at 578. The move may send WM_SIZE again, but the second pass finds the size unchanged
    // and it ends there.
    if (msg == WM_SIZE && Shell().frame) {
        RECT r{};
        GetClientRect(Shell().frame, &r);
        SetWindowPos(w, nullptr, 0, r.bottom - StatusBarHeight(), r.right, StatusBarHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

// Must run before CreateStatusBar, which creates its window by this class name.
ATOM RegisterStatusBarClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PlainBarProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"StatusBar";
    return RegisterClassW(&wc);
}

// Needs Shell().frame as the parent. The bar starts hidden and without size, and the caller has to
// store the handle in Shell().statusBar before StatusBarHeight counts it.
HWND CreateStatusBar() {
    return CreateWindowExW(0, L"StatusBar", nullptr, WS_CHILD, 0, 0, 0, 0, Shell().frame, nullptr, Shell().instance,
                           nullptr);
}

// Depends on the bar's existence, not on whether it is shown; LayoutFrame checks the shown flag
// itself.
int StatusBarHeight() { return Shell().statusBar ? 22 : 0; }

void ToggleStatusBar() {
    ShellState& s = Shell();
    // The flag is flipped first because the menu mark, the window's visibility and LayoutFrame all
    // follow it.
    s.statusBarShown = !s.statusBarShown;
    CheckMenuItem(GetMenu(s.frame), 1611, MF_BYCOMMAND | (s.statusBarShown ? MF_CHECKED : MF_UNCHECKED));
    ShowWindow(s.statusBar, s.statusBarShown ? SW_SHOW : SW_HIDE);
    LayoutFrame();
}

void StatusOnMenuSelect(HWND, HMENU, UINT, UINT) {}

void ShowStatusMessage(HWND bar, const wchar_t* value, int stringId, bool repaint) {
    std::wstring text = ResString(UINT(stringId));
    const size_t at = text.find(L"%s");
    // Only the first %s is filled in, and a null value removes it.
    if (at != std::wstring::npos) text.replace(at, 2, value ? value : L"");
    g_message = text;
    // The text is kept even without a bar or a repaint, and appears the next time the bar paints.
    if (bar && repaint) InvalidateRect(bar, nullptr, TRUE);
}

const std::wstring& StatusMessageText() { return g_message; }

void UpdateNumIndicator(HWND) {}
void UpdateCapsIndicator(HWND) {}
void UpdateLineColumn(HWND) {}
void GoToLineDialog(HWND) {}

int BuildToolsMenu(bool) { return 0; }
int RemoveToolsItems() { return 1; }
int RunTool(UINT) { return 0; }
int ShowToolsDialog() { return 1; }
int ShowHelpTopic(UINT, ULONG_PTR) { return 1; }

// The further arguments are not read, so the resource text is shown as it stands. With no owner
// window, MB_TASKMODAL is what blocks the thread's other top-level windows.
int MessageBoxFromString(UINT id, UINT style, ...) {
    return MessageBoxW(nullptr, ResString(id).c_str(), ResString(1).c_str(), style | MB_TASKMODAL);
}

std::string ChooseLanguageToAdd(HWND) { return {}; }
std::string ChooseLanguageToDelete(HWND) { return {}; }
void ShowAboutBox(HWND) {}
bool ShowHighlightCommands(HWND) { return false; }
int ShowFontsDialog() { return 1; }
void LookUpSelection(HWND) {}
int CompileKeyboardFile(HWND, int) { return 0; }
int CompileCharInfoFile(HWND, int) { return 0; }
