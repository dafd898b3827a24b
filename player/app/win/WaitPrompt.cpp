// The continue prompt, which holds the lesson until the student presses Space, the quit question and the look
// at the message queue while a long walk runs.
#include "player/app/win/Player.h"
#include "player/app/win/MainWindow.h"

#include "player/app/core/PromptTexts.h"
#include "player/windows/win/LessonWindows.h"
#include "player/windows/win/WinHelpers.h"

namespace mainwin {

// The two flags belong to the lesson's wait state. A running WaitPrompt watches just the switch
// its caller handed in, so the two meet only when that switch is one of these flags.
bool WaitOn() { return Lsn_Waits().prompt || Lsn_Waits().diagnostic; }

// Clears both flags, whichever of them was set. A WaitPrompt loop on one of them ends when the
// message being handled returns, not at this call.
void EndWaits(HWND hwnd) {
    Lsn_Waits().prompt = false;
    Lsn_Waits().diagnostic = false;
    SetActiveWindow(hwnd);
}

}  // namespace mainwin

// Kind 1 asks about quitting the lesson, every other value about leaving the player. Closing the
// box without Yes counts as No and gives 0.
int Lsn_ConfirmQuit(int kind) {
    // The author's question is shown as text, cut to 50 characters, never as a format.
    const int section = kind == 1 ? player::kFeedbackQuitLesson : player::kFeedbackExit;
    const UINT builtIn = kind == 1 ? IDS_QUIT_LESSON_QUESTION : IDS_EXIT_QUESTION;
    const std::wstring fallback = player::ResourceString(builtIn);
    const std::u16string question =
        player::QuitQuestion(Fb_Text(section), std::u16string(fallback.begin(), fallback.end()));
    return PlayerBoxW(Player().main, std::wstring(question.begin(), question.end()),
                      player::ResourceString(IDS_PLAYER_TITLE), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// Returns 0 only when the message loop ended by a quit or an error, so that the caller can stop. A
// missing switch or window, or a window without lines, has nothing to wait for and gives 1 at
// once.
int WaitPrompt(bool* waitSwitch, HWND window) {
    if (!waitSwitch || !window) return 1;
    HWND previous = Lsn_GetCurrentWindow();
    // The line is in the high word and the column in the low word; both are put back after the
    // wait.
    const DWORD caret = Wnd_GetCaretPos(window);
    Lsn_SetCurrentWindow(window);
    const int lines = Wnd_GetLineCount(window);
    if (lines == 0) {
        Lsn_SetCurrentWindow(previous);
        return 1;
    }
    Wnd_MoveCaret(window, lines + 1, 1, true);
    const UINT sizeClass = Wnd_GetSizeClass(window);
    Wnd_SetSizeClass(window, 1);
    // The author's continue text is shown as it is; without one, the built-in prompt.
    std::wstring prompt;
    if (const std::u16string* t = Fb_Text(player::kFeedbackContinue))
        prompt.assign(t->begin(), t->end());
    else
        prompt = player::ResourceString(IDS_PRESS_SPACE);
    Wnd_InsertText(window, prompt.c_str(), int(prompt.size()));
    Wnd_SetSizeClass(window, sizeClass);
    if (window == Wnd_FromNumber(kDiagnosticWindow)) {
        Wnd_PlaceDiagnostic();
        ShowWindow(window, SW_SHOW);
        BringWindowToTop(window);
        SetActiveWindow(window);
    }

    *waitSwitch = true;
    bool quit = false;
    ovfw::CWinApp* app = ovfw::CWinApp::Current();
    // The switch is cleared by code that a dispatched message runs, so messages must keep flowing
    // here.
    while (*waitSwitch) {
        if (app) {
            if (!app->PumpMessage()) { quit = true; break; }
            continue;
        }
        MSG m{};
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // GetMessageW has taken WM_QUIT off the queue. It is posted again with its exit code,
            // or the outer loop would never see it; a failed call posts code 1.
            PostQuitMessage(got == 0 ? int(m.wParam) : 1);
            quit = true;
            break;
        }
        if (!Player().accelerators || !TranslateAcceleratorW(Player().main, Player().accelerators, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    *waitSwitch = false;
    // Messages handled during the wait may have destroyed either window, so both handles are
    // tested before they are used again.
    if (IsWindow(window)) {
        Wnd_MoveCaret(window, lines + 1, 1, true);
        Wnd_Clear(window, 0);
        Wnd_MoveCaret(window, HIWORD(caret), LOWORD(caret), true);
    }
    Lsn_SetCurrentWindow(previous && IsWindow(previous) ? previous : nullptr);
    return quit ? 0 : 1;
}

// Takes at most 200 messages in one call, so that a steady stream cannot hold up the walk. The
// stop flag is tested before each one, as a dispatched message may have set it.
void Player_LookDuringWalk() {
    MSG m{};
    for (int n = 0; n < 200 && !Lsn_WalkStopping() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            Lsn_StopWalk();
            return;
        }
        if (m.message == WM_MOUSEMOVE && !(m.wParam & (MK_LBUTTON | MK_RBUTTON))) continue;  // a drag's are kept
        const bool esc = m.message == WM_KEYDOWN && (m.wParam == VK_ESCAPE || m.wParam == VK_CANCEL);
        // The Alt key messages named here are left out of the input and dispatched at once.
        const bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.message != WM_SYSKEYDOWN &&
                            m.message != WM_SYSKEYUP && m.message != WM_SYSCHAR) ||
                           (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST);
        if (input && !esc) {
            Lsn_DeferIfBusy(m.hwnd, m.message, m.wParam, m.lParam);
            continue;
        }
        // Escape is not translated: its WM_CHAR would come back as ordinary input and be deferred.
        if (!esc) TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}
