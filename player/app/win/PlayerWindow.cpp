// The main window "WinOrvan": parent of the lesson windows and keeper of the menu bar; its messages go to the
// key handlers, the menu commands and states, the run request and the lesson windows' layout.
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"
#include "player/app/win/MainWindow.h"

#include "player/answers/win/Answers.h"
#include "player/media/win/Media.h"
#include "player/windows/win/LessonWindows.h"
#include "scripts/chinese/ovchn.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

namespace {

using namespace mainwin;

// A palette notice goes to the video window, then to the rich-text control of every lesson window of the main
// window, so that their pictures and the video keep their colours on a display with a palette. The window whose
// palette caused the change is not told again.
BOOL CALLBACK ForwardPaletteToChild(HWND child, LPARAM lp) {
    const auto* m = reinterpret_cast<const MSG*>(lp);
    if (GetParent(child) == m->hwnd) {
        HWND rtw = Wnd_GetRichText(child);
        if (rtw && reinterpret_cast<HWND>(m->wParam) != rtw) SendMessageW(rtw, m->message, m->wParam, m->lParam);
    }
    return TRUE;
}

void ForwardPalette(HWND main, UINT msg, WPARAM wp, LPARAM lp) {
    if (HWND video = Clip_VideoWindow(); video && reinterpret_cast<HWND>(wp) != video) SendMessageW(video, msg, wp, lp);
    MSG m{main, msg, wp, lp, 0, {}};
    EnumChildWindows(main, ForwardPaletteToChild, reinterpret_cast<LPARAM>(&m));
}

// The main window's messages. Its state is the player's (one main window a process): the class has no window
// extra bytes.
class PlayerWindow {
public:
    explicit PlayerWindow(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT OnCreate();
    LRESULT OnClose();
    LRESULT OnSetFocus();

    HWND hwnd_;
};

LRESULT PlayerWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    PlayerState& p = Player();
    if (msg != 0 && msg == p.runScriptMessage) {
        OnRunRequest(hwnd_);
        return 0;
    }
    if (msg != 0 && msg == p.browserMessage) {
        if (lp == 1) {
            p.modeless = nullptr;
            return DefWindowProcW(hwnd_, msg, wp, lp);
        }
        SendMessageW(hwnd_, WM_CHAR, wp, 0);
        return 0;
    }
    switch (msg) {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY:
        if (p.helpUsed) WinHelpA(hwnd_, nullptr, HELP_QUIT, 0);
        if (Player_LessonRunning()) Lsn_End();
        Popup_Destroy();
        p.main = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        p.clientWidth = LOWORD(lp);
        p.clientHeight = HIWORD(lp);
        Wnd_Arrange();
        return 0;
    case WM_PAINT:
        ValidateRect(hwnd_, nullptr);
        return 0;
    case WM_CLOSE: return OnClose();
    case WM_NCLBUTTONUP:
        if (WaitOn()) EndWaits(hwnd_);
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_KEYDOWN:
        OnKeyDown(hwnd_, UINT(wp), lp);
        return 0;
    case WM_KEYUP:
        OnKeyUp(hwnd_, UINT(wp), lp);
        return 0;
    case WM_SYSKEYUP:
        if (OnSysKeyUp(hwnd_, UINT(wp))) return 0;
        if (IsLangChinese() && !Answers_ChineseSysKey(UINT(wp), (lp & (LPARAM(1) << 29)) != 0)) return 0;
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_CHAR:
        OnChar(hwnd_, WCHAR(wp));
        return 0;
    case 0xC2: {   // replace selection: one character
        const auto* text = reinterpret_cast<const WCHAR*>(lp);
        if (text && *text) SendMessageW(hwnd_, WM_CHAR, *text, 0);
        return 0;
    }
    case WM_COMMAND:
        // The lesson to run travels with its command.
        if (LOWORD(wp) == IDM_RUN_LESSON) OnRunLesson(hwnd_, lp);
        else Player_Command(hwnd_, LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_SYSCOMMAND:
        if (WaitOn() && ((wp & 0xFFF0) == SC_KEYMENU || (wp & 0xFFF0) == SC_MOUSEMENU)) return 0;
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_TIMER:
        // Timer 1 ends the running wait command; the lesson flow's WAIT keeps its own procedure.
        if (wp == kTimerWaitCommand) {
            KillTimer(hwnd_, kTimerWaitCommand);
            Flow_EndWait();
        } else if (wp == kTimerMedia) {
            Clip_CheckEnd();
        }
        return 0;
    case WM_SHOWWINDOW:
        // Hidden, the media stop and the video's state is kept; shown again, so is the video.
        Media_MainShown(wp != 0);
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_PALETTECHANGED:
        ForwardPalette(hwnd_, msg, wp, lp);
        return 0;
    case WM_QUERYNEWPALETTE: {
        // The current lesson window's pictures choose the colours; when they change none, the others are told
        // as if that window had changed the palette.
        HWND rtw = Lsn_GetCurrentWindow() ? Wnd_GetRichText(Lsn_GetCurrentWindow()) : nullptr;
        if (!rtw) return 0;
        const LRESULT changed = SendMessageW(rtw, msg, wp, lp) & 0xFFFF;
        if (changed == 0) ForwardPalette(hwnd_, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(rtw), 0);
        return changed;
    }
    case WM_MOUSEACTIVATE:
        MediaBar_RaiseAfterOwner();
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_ACTIVATE:
        Media_MainActivated(LOWORD(wp) != WA_INACTIVE);
        if (LOWORD(wp) != WA_INACTIVE) {
            SetFocus(hwnd_);
            LoadKeyBindings(LangByLanguageID, LONG_PTR(p.lessonLanguage), p.languageMenu, hwnd_, 3, 1);
        }
        return 0;
    case WM_SETFOCUS: return OnSetFocus();
    case WM_KILLFOCUS:
        if (Wnd_FromNumber(kQuestionWindow)) Wnd_ShowCaret(Wnd_FromNumber(kQuestionWindow), false);
        ChnUnfocusCangjieInput(hwnd_, reinterpret_cast<HWND>(wp));
        return 0;
    case kBrowserChar:
        SendMessageW(hwnd_, WM_CHAR, wp, 0);
        return 0;
    case kBrowserClosed:
        p.modeless = nullptr;
        return 0;
    case kBrowserCharAndClose:
        if (lp == 1) p.modeless = nullptr;
        SendMessageW(hwnd_, WM_CHAR, wp, 0);
        return 0;
    case WM_INITMENU:
        Menu_Update(reinterpret_cast<HMENU>(wp));
        return 0;
    default:
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

LRESULT PlayerWindow::OnCreate() {
    PlayerState& p = Player();
    HMENU bar = GetMenu(hwnd_);
    if (bar) {
        p.languageMenu = CreateLanguageMenu(bar, 3, IDM_LANGUAGE_FIRST, IDM_LANGUAGE_LAST, 1);
        if (!p.languageMenu) return -1;
    }
    p.lessonLanguage = GetLangID(LangByIndex, 0);
    SetPrevLangID(p.lessonLanguage);
    p.browserMessage = RegisterWindowMessageW(L"UnicodeBrowser");
    KeySetBrowserClose(hwnd_, kBrowserClosed);
    return 0;
}

LRESULT PlayerWindow::OnClose() {
    PlayerState& p = Player();
    if (WaitOn()) {
        Lsn_Waits().prompt = Lsn_Waits().diagnostic = false;
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }
    if (Player_LessonRunning()) {
        if (!p.closeConfirmed && !Lsn_ConfirmQuit(0)) return 0;
        // Never while a task body is walked: the walk stops, and the close, asked once, comes back after it.
        p.closeConfirmed = true;
        if (Lsn_DeferIfBusy(hwnd_, WM_CLOSE, 0, 0)) return 0;
        p.closeConfirmed = false;
        Lsn_End();
    }
    DestroyWindow(hwnd_);
    return 0;
}

LRESULT PlayerWindow::OnSetFocus() {
    PlayerState& p = Player();
    KeySetBrowserClient(hwnd_, kBrowserChar);
    // The popup edit window types in a language of its own: back here, the lesson's is current again.
    if (Popup_Window() && GetCurrentLangOffset() != 0xFFFF && GetLangID(LangCurrent, 0) != p.lessonLanguage)
        LoadKeyBindings(LangByLanguageID, LONG_PTR(p.lessonLanguage), p.languageMenu, hwnd_, 3, 1);
    if (HWND q = Wnd_FromNumber(kQuestionWindow)) {
        player::TaskList* tasks = Player_RunningTasks();
        const uint16_t task = tasks ? tasks->GetCurrent() : 0;
        const bool shown = task == 0 || (tasks->GetFlags(task) & player::kTaskShowCaret) != 0;
        Wnd_ShowCaret(q, shown);
        // Characters chosen in the Cangjie window come back as the browser's characters.
        if (shown && IsLangCangjie()) ChnFocusCangjieInput(hwnd_);
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK PlayerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<PlayerWindow>(hwnd, msg, wp, lp);
}
