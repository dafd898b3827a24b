// The popup edit window: an edit window of the edit-window library (versed32.dll) over the lesson, in which
// the student writes freely in any language while the lesson runs. Shift+F12 or the lesson pops it up,
// Shift+F11 or the lesson closes it, the lesson's end takes it away; SAVE, PRINT, MAIL and CAPTURE of window 5
// read its text.
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"

#include "player/windows/win/LessonWindows.h"
#include "player/windows/win/WinHelpers.h"
#include "editlib/versed32.h"

#include <vector>

namespace {

// Where the window opens, in the main window's client area, and its size.
constexpr int kPopupX = 10, kPopupY = 50, kPopupWidth = 400, kPopupHeight = 150;
// A visible child with a caption and a sizing frame, in which Return starts a new line; it clips the lesson
// windows below it.
constexpr DWORD kPopupStyle = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_CLIPSIBLINGS | ES_WANTRETURN;

// The library's menus are built once a process, before the first window.
bool g_libraryReady = false;

}  // namespace

HWND Popup_Window() {
    HWND popup = Wnd_PopupEdit();
    if (popup && !IsWindow(popup)) Wnd_SetPopupEdit(popup = nullptr);
    return popup;
}

int Popup_Show(HWND main) {
    PlayerState& p = Player();
    if (!Player_LessonRunning() || Flow_Waiting() || Popup_Window()) return 0;
    if (!g_libraryReady) {
        if (!InitializeUniDLL(main)) return 0;
        g_libraryReady = true;
    }
    HWND popup = CreateVerseditWindow(nullptr, main, p.instance, kPopupStyle, 0, kPopupX, kPopupY, kPopupWidth,
                                      kPopupHeight);
    if (!popup) return 0;
    Wnd_SetPopupEdit(popup);
    SetWindowTextW(popup, player::ResourceString(IDS_EDIT_WINDOW_TITLE).c_str());
    BringWindowToTop(popup);
    // Activated as a child window is: its caption drawn active, and the focus.
    SendMessageW(popup, WM_NCACTIVATE, TRUE, 0);
    SetFocus(popup);
    return 1;
}

int Popup_Close(HWND main) {
    if (!Player_LessonRunning() || Flow_Waiting()) return 0;
    HWND popup = Popup_Window();
    if (!popup) return 0;
    Popup_Destroy();
    if (main) InvalidateRect(main, nullptr, TRUE);
    return 1;
}

void Popup_Destroy() {
    HWND popup = Popup_Window();
    if (!popup) return;
    // The focus goes back to the main window, where the answer is typed, before the window that holds it goes
    // (the main window then makes the lesson's language current again).
    if (GetFocus() == popup && Player().main && IsWindowVisible(Player().main)) SetFocus(Player().main);
    Wnd_SetPopupEdit(nullptr);
    DestroyVerseditWindow(popup);
}

bool Popup_GetText(size_t maxUnits, std::u16string* text) {
    HWND popup = Popup_Window();
    if (!popup || !text) return false;
    // The library always ends the text with a terminator within the room it is given.
    std::vector<wchar_t> buffer(maxUnits + 1, L'\0');
    const int n = SaveToBuffer(popup, DWORD(buffer.size()), buffer.data());
    if (n < 0) return false;
    text->assign(buffer.begin(), buffer.begin() + std::min<size_t>(size_t(n), maxUnits));
    return true;
}
