// The main window's keys: the answer field's keys and characters, the dead key on its release, Esc's quit
// question, the keyboard-help popup's shift keys and the task's refusal of Give Up and Pass by their keys.
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"
#include "player/app/win/MainWindow.h"

#include "player/answers/win/Answers.h"
#include "player/app/core/MenuStates.h"
#include "player/windows/win/LessonWindows.h"
#include "langinfo/ovkey.h"

#include <vector>

namespace {

using mainwin::WaitOn;

// Esc: the student is asked whether to quit the lesson.
bool QuitKey(HWND hwnd, UINT key) {
    if (key != VK_ESCAPE && key != VK_CANCEL) return false;
    if (Player_LessonRunning() && Lsn_ConfirmQuit(1)) PostMessageW(hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0);
    return true;
}

// The answer field's key and character handlers; Esc, which the field leaves, asks whether to quit the lesson.
void AnswerKey(HWND hwnd, UINT key) {
    if (Answers_OnKeyDown(hwnd, key)) return;
    QuitKey(hwnd, key);
}
void AnswerChar(HWND hwnd, WCHAR ch) { Answers_OnChar(hwnd, ch); }

// Ctrl and Shift go once to the keyboard-help popup, so that it can show the shifted layout.
void ForwardShiftKey(HWND hwnd, UINT msg, UINT key, LPARAM lp) {
    PlayerState& p = Player();
    bool& forwarded = key == VK_CONTROL ? p.ctrlForwarded : p.shiftForwarded;
    HWND help = DoIHaveaKeyboard(hwnd);
    if (msg == WM_KEYDOWN) {
        if (help && !forwarded) {
            SendMessageW(help, WM_KEYDOWN, key, lp);
            forwarded = true;
        }
    } else {
        if (help && forwarded) SendMessageW(help, WM_KEYUP, key, lp);
        forwarded = false;
    }
}

}  // namespace

namespace mainwin {

UINT DeadKey() { return GetDeadKey(LangCurrent, 0); }

void OnKeyDown(HWND hwnd, UINT key, LPARAM lp) {
    PlayerState& p = Player();
    if (key == VK_CONTROL || key == VK_SHIFT) ForwardShiftKey(hwnd, WM_KEYDOWN, key, lp);
    // A WAIT or a walk locks the keys, but Esc still quits: a lesson that waits or loops for hours never
    // keeps the student in it.
    if (Flow_Waiting() || (Lsn_WalkBusy() && !WaitOn())) {
        QuitKey(hwnd, key);
        return;
    }
    if (key == VK_NEXT || key == VK_PRIOR) {
        HWND window = (GetKeyState(VK_SHIFT) < 0) ? Wnd_FromNumber(kTextWindow) : Lsn_GetCurrentWindow();
        if (HWND rtw = Wnd_GetRichText(window))
            PostMessageW(rtw, WM_VSCROLL, key == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
        return;
    }
    p.grayKey = key == VK_ADD || key == VK_SUBTRACT;
    const bool repeat = (lp & 0xFFFF) >= 2;
    if (WaitOn() || repeat || key == DeadKey()) return;
    AnswerKey(hwnd, key);
}

void OnKeyUp(HWND hwnd, UINT key, LPARAM lp) {
    if (key == VK_CONTROL || key == VK_SHIFT) ForwardShiftKey(hwnd, WM_KEYUP, key, lp);
    // The dead key reaches the answer field on its release.
    if (Flow_Waiting() || WaitOn() || key != DeadKey()) return;
    AnswerKey(hwnd, key);
}

// Shift+F11 and F12 released: Close and Pop up Edit Window. 1 when served. Shift+F10 is Tutorial 10 through the
// accelerator table already: serving its release too would show the window and hide it again at once.
bool OnSysKeyUp(HWND hwnd, UINT key) {
    if (GetKeyState(VK_SHIFT) >= 0) return false;
    if (key == VK_F10) return true;
    const UINT command = key == VK_F11 ? IDM_CLOSE_EDIT : key == VK_F12 ? IDM_POPUP_EDIT : 0;
    if (!command) return false;
    PostMessageW(hwnd, WM_COMMAND, command, 0);
    return true;
}

void OnChar(HWND hwnd, WCHAR ch) {
    PlayerState& p = Player();
    if (Flow_Waiting()) return;
    if (WaitOn()) {
        if (ch == L' ') EndWaits(hwnd);
        return;
    }
    if (p.grayKey) return;
    AnswerChar(hwnd, ch);
}

}  // namespace mainwin

bool Player_RefusedTaskKey(const MSG& m) {
    using mainwin::WaitOn;
    PlayerState& p = Player();
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    player::TaskList* tasks = Player_RunningTasks();
    if (!p.main || !p.accelerators || Flow_Waiting() || WaitOn() || !tasks) return false;
    const uint16_t task = tasks->GetCurrent();
    if (task == 0) return false;
    const int count = CopyAcceleratorTableW(p.accelerators, nullptr, 0);
    if (count <= 0) return false;
    std::vector<ACCEL> table(static_cast<size_t>(count));
    CopyAcceleratorTableW(p.accelerators, table.data(), count);
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : table) {
        if (!(a.fVirt & FVIRTKEY) || a.key != m.wParam) continue;
        if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
            ((a.fVirt & FALT) != 0) != alt)
            continue;
        if (!player::TaskRefusesCommand(a.cmd, tasks->GetFlags(task))) return false;
        SendMessageW(p.main, WM_COMMAND, a.cmd, 0);
        return true;
    }
    return false;
}
