// The Media Controls window ("MCI Control Bar"): play, pause/resume, stop, to start and to end buttons drawn
// from the player's button images, and a position bar, driving whichever player was used last.
#include "player/media/win/Media.h"

#include "player/media/win/MediaState.h"
#include "player/windows/win/LessonWindows.h"
#include "player/media/core/MediaRules.h"
#include "compat/win/Guards.h"
#include "resources/ovres/OvresIds.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"

#include <mmsystem.h>

#include <algorithm>

namespace {

constexpr UINT kBarTimer = 1;
// Private message that MediaBar_RaiseAfterOwner posts to this window.
constexpr UINT kRaise = WM_APP + 1;  // put the window on top of its owner again
constexpr int kButtonWidth = 24, kButtonHeight = 22;
constexpr int kBarTop = 23, kBarWidth = 120, kBarHeight = 16;
// Rows of the button images: one per state.
constexpr int kRowDisabled = 0, kRowUp = 1, kRowFocused = 3, kRowDown = 5;

struct BarState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HBITMAP buttons = nullptr;
    bool playing = true;   // the play/pause flag: button 201 shows pause while set
    bool wanted = false;   // the lesson asked for the window
};

BarState& B() {
    static BarState b;
    return b;
}

HWND Child(UINT id) { return B().window ? GetDlgItem(B().window, int(id)) : nullptr; }

// The bar runs from 0 to the span given to MediaBar_SetRange, so this recovers that span instead
// of keeping a second copy. It is 0 until a range has been set.
int Span() {
    int lo = 0, hi = 0;
    GetScrollRange(Child(IDC_MEDIA_BAR), SB_CTL, &lo, &hi);
    return hi - lo;
}

void RedrawPause() {
    if (HWND b = Child(IDC_MEDIA_PAUSE)) InvalidateRect(b, nullptr, FALSE);
}

class MediaBarWindow {
public:
    explicit MediaBarWindow(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE: return OnCreate();
        case WM_DESTROY:
            // Also reached when OnCreate returns -1, since the system then destroys the window.
            // The shared state is cleared here so that no function uses a dead handle.
            KillTimer(hwnd_, kBarTimer);
            if (B().buttons) DeleteObject(B().buttons);
            B().buttons = nullptr;
            if (B().window == hwnd_) B().window = nullptr;
            return 0;
        case WM_SHOWWINDOW:
            // Each time the window appears the button starts as pause, whatever it showed when the
            // window was hidden.
            if (wp) B().playing = true;
            return DefWindowProcW(hwnd_, msg, wp, lp);
        case WM_DRAWITEM: return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_COMMAND: return OnCommand(LOWORD(wp));
        case WM_TIMER:
            if (wp == kBarTimer) ShowPosition();
            return 0;
        case MM_MCINOTIFY:
            // The device reports that a play command is over: polling stops, and one last reading
            // shows the final position, which the last 500 ms tick may have missed.
            KillTimer(hwnd_, kBarTimer);
            ShowPosition();
            return 0;
        case WM_HSCROLL: return OnScroll(LOWORD(wp), short(HIWORD(wp)));
        case kRaise:
            // The window is above its owner already as the system keeps them; passing through the topmost
            // windows moves it, so that the display puts it on top again too.
            if (IsWindowVisible(hwnd_)) {
                const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
                SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, flags);
                SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
            }
            return 0;
        case WM_CLOSE:
            // Closing only hides, so the handle, the images and the wanted flag survive and the
            // window can be shown again.
            ShowWindow(hwnd_, SW_HIDE);
            return 0;
        default: return DefWindowProcW(hwnd_, msg, wp, lp);
        }
    }

private:
    LRESULT OnCreate() {
        // Set before the children are made, as Child() finds them through it and CreateWindowExW
        // has not yet returned the handle to its caller.
        B().window = hwnd_;
        // The ids 200 to 204 run on without a gap, and both the button's place and its column in
        // the image come from the id minus 200: stop, 202, sits at x = 48.
        for (UINT id = IDC_MEDIA_PLAY; id <= IDC_MEDIA_TO_END; ++id)
            if (!CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                 int(id - IDC_MEDIA_PLAY) * kButtonWidth, 0, kButtonWidth, kButtonHeight, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), B().instance, nullptr))
                return -1;
        if (!CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, kBarTop, kBarWidth,
                             kBarHeight, hwnd_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MEDIA_BAR)),
                             B().instance, nullptr))
            return -1;
        SetScrollRange(Child(IDC_MEDIA_BAR), SB_CTL, 0, 0, FALSE);
        // The images live in the player's resource module.
        HMODULE module = GetModuleHandleW(L"ovres.dll");
        if (!module) module = LoadLibraryW(L"ovres.dll");
        B().buttons = module ? LoadBitmapW(module, MAKEINTRESOURCEW(IDB_MEDIA_BUTTONS)) : nullptr;
        return B().buttons ? 0 : -1;
    }

    // The row is chosen in two steps: a full redraw starts from the latched look of the pause
    // button, then disabled, selected or focused override it. With the player paused, button 201
    // redrawn in full takes row 5; pressing it then takes row 1, the look it is about to have.
    LRESULT OnDrawItem(const DRAWITEMSTRUCT& d) {
        if (d.CtlType != ODT_BUTTON || d.CtlID < IDC_MEDIA_PLAY || d.CtlID > IDC_MEDIA_TO_END) return FALSE;
        const bool pause = d.CtlID == IDC_MEDIA_PAUSE;
        int row = kRowUp;
        if (d.itemAction & ODA_DRAWENTIRE) {
            row = pause && !B().playing ? kRowDown : kRowUp;
        }
        if (d.itemAction & (ODA_SELECT | ODA_FOCUS | ODA_DRAWENTIRE)) {
            if (d.itemState & ODS_DISABLED) row = kRowDisabled;
            else if (d.itemState & ODS_SELECTED) row = pause ? (B().playing ? kRowDown : kRowUp) : kRowDown;
            else if ((d.itemState & ODS_FOCUS) && !pause && !(d.itemAction & ODA_DRAWENTIRE)) row = kRowFocused;
        }
        ovw::MemoryDC mem(d.hDC);
        if (!mem || !B().buttons) return TRUE;
        ovw::SelectGuard keep(mem, B().buttons);
        // Columns are buttons and rows are states: to-start (203) pressed is copied from x = 3 *
        // 24 = 72, y = 5 * 22 = 110.
        BitBlt(d.hDC, d.rcItem.left, d.rcItem.top, kButtonWidth, kButtonHeight, mem,
               int(d.CtlID - IDC_MEDIA_PLAY) * kButtonWidth, row * kButtonHeight, SRCCOPY);
        return TRUE;
    }

    // Only the id is passed in, not the notification code, so the double-click notice of an
    // owner-drawn button runs the command like a click.
    LRESULT OnCommand(UINT id) {
        switch (id) {
        case IDC_MEDIA_PLAY: Media_PlayFromBar(); break;
        case IDC_MEDIA_PAUSE:
            // The flag is passed before it is flipped: true asks for a pause and leaves the button
            // down, and the next click passes false and resumes.
            Media_PauseResume(B().playing);
            B().playing = !B().playing;
            RedrawPause();
            break;
        case IDC_MEDIA_STOP: Media_StopActive(); break;
        case IDC_MEDIA_TO_START: OnScroll(media::kToStart, 0); break;
        case IDC_MEDIA_TO_END: OnScroll(media::kToEnd, 0); break;
        default: return 0;
        }
        // Any other button puts 201 back to pause, so its next click does not send a resume.
        if (id != IDC_MEDIA_PAUSE) {
            B().playing = true;
            RedrawPause();
        }
        if (HWND q = Wnd_FromNumber(kQuestionWindow)) SendMessageW(q, WM_SETFOCUS, 0, 0);
        return 0;
    }

    LRESULT OnScroll(int action, int thumb) {
        HWND bar = Child(IDC_MEDIA_BAR);
        if (action == SB_THUMBTRACK || action == SB_THUMBPOSITION) {
            // The 32-bit track position: the message's word holds only 16 bits of it.
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(bar, SB_CTL, &si)) thumb = si.nTrackPos;
            // Dragging the thumb and letting it go are one action to Media_Scroll.
            if (action == SB_THUMBPOSITION) action = SB_THUMBTRACK;
        }
        const int pos = Media_Scroll(action, thumb, Span());
        if (pos >= 0) SetScrollPos(bar, SB_CTL, pos, TRUE);
        B().playing = true;
        RedrawPause();
        return 0;
    }

    void ShowPosition() {
        const int pos = Media_Scroll(media::kNoAction, 0, Span());
        if (pos >= 0) SetScrollPos(Child(IDC_MEDIA_BAR), SB_CTL, pos, TRUE);
    }

    HWND hwnd_;
};

}  // namespace

// Has to run before MediaBar_Create, which needs both the class and the instance kept here.
bool MediaBar_Register(HINSTANCE instance) {
    B().instance = instance;
    ovw::WindowClass c;
    c.name = kMediaBarClassName;
    c.procedure = ovw::StatelessWindowProc<MediaBarWindow>;
    c.instance = instance;
    c.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    c.cursor = ovw::SystemCursor(IDC_ARROW);
    c.background = ovw::SystemColourBackground(COLOR_BTNFACE);
    return ovw::EnsureWindowClass(c) != 0;
}

HWND MediaBar_Create(HWND owner) {
    // The window's outside follows from the children's client area: five buttons over the position bar.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // A client area of 120 by 39 pixels. AdjustWindowRectEx adds the caption and borders around
    // it, turning left and top negative, so the sizes below are differences.
    RECT r{0, 0, kBarWidth, kBarTop + kBarHeight};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    return CreateWindowExW(WS_EX_TOOLWINDOW, kMediaBarClassName, player::ResourceString(IDS_MEDIA_CONTROLS).c_str(),
                           style, 507, 30, r.right - r.left, r.bottom - r.top, owner, nullptr, B().instance, nullptr);
}

HWND MediaBar_Window() { return B().window; }

void MediaBar_SetRange(int span) {
    if (HWND bar = Child(IDC_MEDIA_BAR)) SetScrollRange(bar, SB_CTL, 0, std::max(span, 0), TRUE);
}
void MediaBar_SetPosition(int pos) {
    if (HWND bar = Child(IDC_MEDIA_BAR)) SetScrollPos(bar, SB_CTL, pos, TRUE);
}
void MediaBar_StartTimer() {
    if (B().window) SetTimer(B().window, kBarTimer, 500, nullptr);
}
void MediaBar_StopTimer() {
    if (B().window) KillTimer(B().window, kBarTimer);
}
void MediaBar_SetWanted(bool wanted) {
    // Kept even without a window or an open device: MediaBar_ShowIfWanted acts on it later.
    B().wanted = wanted;
    if (!B().window) return;
    if (!wanted) ShowWindow(B().window, SW_HIDE);
    else if (Media_AnyOpen()) ShowWindow(B().window, SW_SHOWNA);
}
void MediaBar_ShowIfWanted() {
    if (B().window && B().wanted && !IsWindowVisible(B().window)) ShowWindow(B().window, SW_SHOWNA);
}
void MediaBar_RaiseAfterOwner() {
    // Posted, not sent, so that it runs after the message that is raising the owner has been
    // handled.
    if (B().window) PostMessageW(B().window, kRaise, 0, 0);
}
void Media_ToggleControls() {
    if (!B().window) return;
    // The wanted flag is left alone, so a window the lesson asked for can come back through
    // MediaBar_ShowIfWanted after the user hid it.
    ShowWindow(B().window, IsWindowVisible(B().window) ? SW_HIDE : SW_SHOWNA);
}
