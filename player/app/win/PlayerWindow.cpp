// The main window "WinOrvan": parent of the lesson windows, keeper of the menu bar and its commands, the
// run request of the authoring program, the wait prompt, the menu-state rules and the Tools menu.
#include "player/app/win/Player.h"

#include "player/answers/win/Answers.h"
#include "player/flow/win/LessonFlow.h"
#include "player/windows/win/LessonWindows.h"
#include "player/media/win/Media.h"
#include "base/core/PathNames.h"
#include "scripts/chinese/ovchn.h"
#include "scripts/dictionary/ovdct.h"
#include "suite/ovtxt/TextServices.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <cstring>

namespace {

bool WaitOn() { return Lesson().promptWait || Lesson().diagnosticWait; }

void EndWaits(HWND hwnd) {
    Lesson().promptWait = false;
    Lesson().diagnosticWait = false;
    SetActiveWindow(hwnd);
}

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

// Esc: the student is asked whether to quit the lesson.
bool QuitKey(HWND hwnd, UINT key) {
    if (key != VK_ESCAPE && key != VK_CANCEL) return false;
    if (Player().lessonRunning && Lsn_ConfirmQuit(1)) PostMessageW(hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0);
    return true;
}

// The answer field's key and character handlers; Esc, which the field leaves, asks whether to quit the lesson.
void AnswerKey(HWND hwnd, UINT key) {
    if (Answers_OnKeyDown(hwnd, key)) return;
    QuitKey(hwnd, key);
}
void AnswerChar(HWND hwnd, WCHAR ch) { Answers_OnChar(hwnd, ch); }

// Hides the main window for the selection window; until that window exists, the main window stays up.
void ShowSelection(HWND hwnd) {
    PlayerState& p = Player();
    if (p.selection) {
        ShowWindow(hwnd, SW_HIDE);
        SelectWindow_Show();
    } else if (!IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, (GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
}

// The menu-bar position of the menu that holds `id` (-1 when none does).
HMENU SubMenuHolding(HMENU bar, UINT id) {
    const int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (sub && GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) return sub;
    }
    return nullptr;
}

void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

// The run request of the authoring program: the script to compile and run.
void OnRunRequest(HWND hwnd) {
    PlayerState& p = Player();
    // A task body being walked (a WAIT, a sequencer's wait) is never replaced under it: the request comes
    // back once the walk has returned. A wait prompt is ended first, below.
    if (!WaitOn() && Lsn_DeferIfBusy(hwnd, p.runScriptMessage, 0, 0)) return;
    LPSTR path = nullptr, ranges = nullptr;
    if (!lzelGetRunScript(&path, &ranges) || !path) return;
    std::string script = PathWithoutExtension(path) + ".zel";
    if (p.lessonRunning) {
        if (WaitOn()) {
            // The wait ends first; the request comes back after it. The library keeps the request until then.
            lzelSetRunScript(path, ranges);
            if (ranges) GlobalFree(ranges);
            PostMessageW(hwnd, WM_CHAR, L' ', 0);
            PostMessageW(hwnd, p.runScriptMessage, 0, 0);
            return;
        }
        Lsn_End();
    }
    p.runRange = ranges ? ranges : "";
    p.runRangeLesson = path;
    p.runRangePending = ranges && *ranges;
    if (ranges) GlobalFree(ranges);
    p.lessonRunning = false;
    // The selection window opens the script: it compiles it and runs the compiled lesson.
    if (p.selection) {
        ShowWindow(hwnd, SW_HIDE);
        SelectWindow_Show();
        p.runRequest = script;
        PostMessageW(p.selection, WM_COMMAND, kSelectRunRequest, 0);
        return;
    }
    if (!lzelCompileLesson(script.c_str())) {
        PlayerMessageBox(hwnd, MAKEINTRESOURCEA(IDS_CANNOT_RUN_LESSON), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string lesson = PathWithoutExtension(script) + ".ovl";
    std::memset(p.lessonFile, 0, sizeof p.lessonFile);
    std::strncpy(p.lessonFile, lesson.c_str(), MAX_PATH - 1);
    PostMessageW(hwnd, WM_COMMAND, IDM_RUN_LESSON, 0);
}

// Whether two 8-bit paths name the same lesson: the same file, whatever its extension.
bool SameLesson(const char* a, const char* b) {
    char fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
    const DWORD na = GetFullPathNameA(a, MAX_PATH, fullA, nullptr);
    const DWORD nb = GetFullPathNameA(b, MAX_PATH, fullB, nullptr);
    if (na == 0 || na >= MAX_PATH || nb == 0 || nb >= MAX_PATH) return false;
    return lstrcmpiA(PathWithoutExtension(fullA).c_str(), PathWithoutExtension(fullB).c_str()) == 0;
}

// The task ranges of a run request are for the lesson it named only. A player that the authoring program
// started finds the request still waiting when that lesson starts, and takes it then. A request or a pending
// range for another lesson (its player was never found, or its lesson did not compile) is dropped, so that it
// never leaves tasks out of a lesson the student chose.
void TakeRunRange(const char* lesson) {
    PlayerState& p = Player();
    if (p.runRangePending && !SameLesson(p.runRangeLesson.c_str(), lesson)) {
        p.runRange.clear();
        p.runRangePending = false;
    }
    if (p.runRangePending) return;
    LPSTR path = nullptr, ranges = nullptr;
    if (!lzelGetRunScript(&path, &ranges)) return;
    if (path && ranges && *ranges && SameLesson(path, lesson)) {
        p.runRange = ranges;
        p.runRangeLesson = path;
        p.runRangePending = true;
    }
    if (ranges) GlobalFree(ranges);
}

void RunLesson(HWND hwnd) {
    PlayerState& p = Player();
    if (p.lessonRunning) Lsn_End();
    char path[MAX_PATH] = {};
    std::memcpy(path, p.lessonFile, MAX_PATH - 1);
    TakeRunRange(path);
    if (!Lsn_Start(path)) return;
    if (p.selection) ShowWindow(p.selection, SW_HIDE);
    p.selectionShown = false;
    ShowWindow(hwnd, SW_SHOW);
    if (Lesson().current) PostMessageW(Lesson().current, player::op::kNextTask, 0, 0);
}

UINT DeadKey() { return GetDeadKey(LangCurrent, 0); }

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

void OnKeyDown(HWND hwnd, UINT key, LPARAM lp) {
    PlayerState& p = Player();
    if (key == VK_CONTROL || key == VK_SHIFT) ForwardShiftKey(hwnd, WM_KEYDOWN, key, lp);
    // A WAIT or a walk locks the keys, but Esc still quits: a lesson that waits or loops for hours never
    // keeps the student in it.
    if (p.waitCommand || (Lsn_WalkBusy() && !WaitOn())) {
        QuitKey(hwnd, key);
        return;
    }
    if (key == VK_NEXT || key == VK_PRIOR) {
        HWND window = (GetKeyState(VK_SHIFT) < 0) ? Lesson().text : Lesson().current;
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
    if (Player().waitCommand || WaitOn() || key != DeadKey()) return;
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
    if (p.waitCommand) return;
    if (WaitOn()) {
        if (ch == L' ') EndWaits(hwnd);
        return;
    }
    if (p.grayKey) return;
    AnswerChar(hwnd, ch);
}

// The player's author help topic, or its contents when no topic was set.
void AuthorHelp(HWND hwnd) {
    PlayerState& p = Player();
    if (p.authorHelp.empty()) return;
    // The help file of the lesson's folder, its name confined when the lesson gave it.
    const std::string file = Lsn_BesideLesson(p.authorHelp);
    if (p.authorHelpTopic == -1) PlayerHelp(hwnd, file.c_str(), HELP_CONTENTS, 100);
    else PlayerHelp(hwnd, file.c_str(), HELP_CONTEXT, ULONG_PTR(p.authorHelpTopic));
    p.helpUsed = true;
}


// Shows or hides a Directions or Tutorial window, its title telling the key that closes it again.
void ToggleLessonWindow(HWND window, const std::wstring& keyHint) {
    if (!window || !IsWindow(window)) return;
    wchar_t buf[256] = {};
    GetWindowTextW(window, buf, 256);
    std::wstring title(buf);
    const size_t bracket = title.find(L'[');
    if (bracket != std::wstring::npos) title.resize(bracket);
    const bool chinese = IsLangChinese() != 0;
    HWND status = Player().chineseStatus;
    if (IsWindowVisible(window)) {
        ShowWindow(window, SW_HIDE);
        SetWindowTextW(window, title.c_str());
        if (chinese && status && !IsWindowVisible(status)) ShowWindow(status, SW_SHOWNA);
        return;
    }
    title += L"[" + keyHint + ovwin::ResourceString(IDS_TO_CLOSE) + L"]";
    SetWindowTextW(window, title.c_str());
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    SetActiveWindow(window);
    if (chinese && status) ShowWindow(status, SW_HIDE);
}

// After the current language changed: the Chinese status window and the Cangjie window follow it.
void LanguageChanged() {
    PlayerState& p = Player();
    if (p.chineseStatus) ShowWindow(p.chineseStatus, IsLangChinese() ? SW_SHOWNA : SW_HIDE);
    if (p.main) ChnResetCangjieState(p.main, IsLangCangjie());
    p.lessonLanguage = GetLangID(LangCurrent, 0);
    Answers_LanguageChanged();
}

// Hands one change to the keyboard object and puts its outcome in force: the current language with its
// keyboard (by registry `index` when one is given, else by language id) and the previous language for F3.
// `change` answers false when nothing is to change. A keyboard that cannot be loaded changes nothing.
template <class Change>
void ChangeKeyboard(Change change, std::optional<WORD> index = std::nullopt) {
    PlayerState& p = Player();
    const bool known = GetCurrentLangOffset() != 0xFFFF;
    p.keyboard.Sync(WORD(GetLangID(LangByIndex, 0)), WORD(GetLangID(LangCurrent, 0)), WORD(GetPrevLangID()));
    const player::LessonKeyboard before = p.keyboard;
    if (!change(p.keyboard)) return;
    const bool load = index || !known || p.keyboard.Current() != before.Current();
    if (load) {
        const BOOL loaded = index ? LoadKeyBindings(LangByIndex, LONG_PTR(*index), p.languageMenu, p.main, 3, 1)
                                  : LoadKeyBindings(LangByLanguageID, LONG_PTR(p.keyboard.Current()), p.languageMenu,
                                                    p.main, 3, 1);
        if (!loaded) {
            p.keyboard = before;
            return;
        }
    }
    SetPrevLangID(p.keyboard.Previous());
    if (load) LanguageChanged();
}

// F3: the previous language and the lesson language change places.
void SwitchLanguages() {
    ChangeKeyboard([](player::LessonKeyboard& k) { return k.SwitchLanguages(); });
}

// A language chosen from the language menu.
void SelectLanguage(UINT index) {
    const WORD chosen = WORD(GetLangID(LangByIndex, LONG_PTR(index)));
    ChangeKeyboard([chosen](player::LessonKeyboard& k) { return k.SelectLanguage(chosen), true; }, WORD(index));
}

// The language id of a language name; none for an empty name or one the registry does not know.
std::optional<WORD> LanguageNamed(const std::string& name) {
    if (name.empty() || !IsLanguagePresent(name.c_str())) return std::nullopt;
    return WORD(GetLangID(LangByName, reinterpret_cast<LONG_PTR>(name.c_str())));
}

}  // namespace

int Player_Command(HWND hwnd, UINT id, UINT) {
    PlayerState& p = Player();
    if (WaitOn()) {
        if (id == IDM_END_WAIT) {
            EndWaits(hwnd);
            return 1;
        }
        if (id != IDM_HELP) return 0;
    }
    const bool lessonInput = p.lessonRunning && !p.waitCommand && !Lsn_WalkBusy();
    switch (id) {
    case IDM_QUIT_LESSON:
        // Never while a task body is walked: the lesson ends once the walk has returned.
        if (Lsn_DeferIfBusy(hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0)) return 1;
        if (p.lessonRunning) Lsn_End();
        ShowSelection(hwnd);
        return 1;
    case IDM_EXIT:
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 1;
    case IDM_ABOUT:
        Player_About(hwnd);
        return 1;
    case IDM_PREVIOUS_ANSWER:
        if (lessonInput) Answers_OnKeyDown(hwnd, VK_UP);
        return 1;
    case IDM_RUN_LESSON:
        if (Lsn_DeferIfBusy(hwnd, WM_COMMAND, IDM_RUN_LESSON, 0)) return 1;
        RunLesson(hwnd);
        return 1;
    case IDM_GIVE_UP:
        if (lessonInput) Lsn_GiveUp();
        return 1;
    case IDM_PASS_BACK:
    case IDM_PASS_FORWARD:
        if (lessonInput) Lsn_Pass(uint16_t(id));
        return 1;
    case IDM_DIRECTIONS:
        if (p.lessonRunning) ToggleLessonWindow(Lesson().directions, L"F9");
        return 1;
    case IDM_SWITCH_LANGUAGES:
        SwitchLanguages();
        return 1;
    case IDM_ADD_ACCENT:
        SendMessageW(hwnd, WM_KEYUP, VK_F2, 0);
        return 1;
    case IDM_CHINESE_OPTIONS:
        ChnSetSearchMode(UpdateChineseMenu(ChnGetSearchMode()));
        PaintStatusButtons(p.chineseStatus);
        return 1;
    case IDM_UNICODE_BROWSER:
        p.modeless = Mle_uniscroll(hwnd);
        return 1;
    case IDM_VIRTUAL_KEYBOARD:
        PopupKeyboardHelp(0, hwnd);
        return 1;
    case IDM_HELP:
        PlayerHelp(hwnd, nullptr, HELP_CONTEXT, 200);
        p.helpUsed = true;
        return 1;
    case IDM_AUTHOR_HELP:
        AuthorHelp(hwnd);
        return 1;
    case IDM_PLAY_AUDIO:
        if (lessonInput) Media_PlaySegment(false);
        return 1;
    case IDM_PLAY_VIDEO:
        if (lessonInput) Clip_Play(false);
        return 1;
    case IDM_MEDIA_CONTROLS:
        Media_ToggleControls();
        return 1;
    case IDM_POPUP_EDIT:
        Popup_Show(hwnd);
        return 1;
    case IDM_CLOSE_EDIT:
        Popup_Close(hwnd);
        return 1;
    case IDM_SAVE_AS: SaveWindowText(nullptr, nullptr); return 1;
    case IDM_COPY_WINDOW: CopyWindowText(nullptr); return 1;
    case IDM_DICTIONARY_MODE: Player_DictionaryMode(); return 1;
    case IDM_LOOK_UP_WORD:
        if (lessonInput) Answers_LookUpWord(p.iniPath);
        return 1;
    default:
        break;
    }
    // The Chinese and Korean items stand for keys of the answer field: a key press, or a system-key release
    // (Alt+F10 carries the Alt context bit, so that it is told from F10).
    struct KeyItem { UINT id; UINT msg; UINT key; LPARAM lp; };
    static const KeyItem kKeyItems[] = {
        {IDM_CHINESE_RESELECT, WM_KEYDOWN, VK_F4, 1},
        {IDM_CHINESE_CHARACTER_SEARCH, WM_KEYDOWN, VK_F7, 1},
        {IDM_CHINESE_ALL_TONE_SEARCH, WM_KEYDOWN, VK_F8, 1},
        {IDM_CHINESE_DEFAULT_SELECTION, WM_SYSKEYUP, VK_F10, 0},
        {IDM_CHINESE_CACHE_MODE, WM_SYSKEYUP, VK_F3, 0},
        {IDM_CHINESE_CONVERT_MODE, WM_SYSKEYUP, VK_F5, 0},
        {IDM_CHINESE_WORD_MODE, WM_SYSKEYUP, VK_F7, 0},
        {IDM_CHINESE_TONE_MODE, WM_SYSKEYUP, VK_F8, 0},
        {IDM_CHINESE_STYLE, WM_SYSKEYUP, VK_F9, 0},
        {IDM_CHINESE_DEFAULT_MODE, WM_SYSKEYUP, VK_F10, LPARAM(1) << 29},
        {IDM_CHINESE_DISK_MODE, WM_SYSKEYUP, VK_F12, 0},
        {IDM_HANJA_TO_HANGUL, WM_KEYDOWN, VK_F7, 1},
        {IDM_HANGUL_TO_HANJA, WM_KEYDOWN, VK_F8, 1},
    };
    for (const KeyItem& k : kKeyItems) {
        if (k.id != id) continue;
        SendMessageW(hwnd, k.msg, k.key, k.lp);
        return 1;
    }
    for (UINT n = 1; n <= kMaxTutorials; ++n) {
        if (id != TutorialMenuId(n)) continue;
        if (p.lessonRunning) ToggleLessonWindow(Lesson().tutorials[n - 1], L"Shift+F" + std::to_wstring(n));
        return 1;
    }
    if (id >= IDM_TOOL_FIRST && id <= IDM_TOOL_LAST) return Tools_Run(id);
    if (id >= IDM_LANGUAGE_FIRST && id <= IDM_LANGUAGE_LAST) {
        SelectLanguage(id - IDM_LANGUAGE_FIRST);
        return 1;
    }
    return 0;
}

namespace {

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
        if (p.lessonRunning) Lsn_End();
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
        Player_Command(hwnd_, LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_SYSCOMMAND:
        if (WaitOn() && ((wp & 0xFFF0) == SC_KEYMENU || (wp & 0xFFF0) == SC_MOUSEMENU)) return 0;
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_TIMER:
        // Timer 1 ends the running wait command; the lesson flow's WAIT keeps its own procedure.
        if (wp == kTimerWaitCommand) {
            KillTimer(hwnd_, kTimerWaitCommand);
            p.waitCommand = false;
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
        HWND rtw = Lesson().current ? Wnd_GetRichText(Lesson().current) : nullptr;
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
        if (Lesson().question) Wnd_ShowCaret(Lesson().question, false);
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
        Lesson().promptWait = Lesson().diagnosticWait = false;
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }
    if (p.lessonRunning) {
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
    if (HWND q = Lesson().question) {
        const uint16_t task = p.lessonRunning && p.tasks.Exists() ? p.tasks.GetCurrent() : 0;
        const bool shown = task == 0 || (p.tasks.GetFlags(task) & player::kTaskShowCaret) != 0;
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

int Lsn_ConfirmQuit(int kind) {
    // The author's question is shown as text, cut to 50 characters, never as a format.
    const int section = kind == 1 ? player::kFeedbackQuitLesson : player::kFeedbackExit;
    const UINT builtIn = kind == 1 ? IDS_QUIT_LESSON_QUESTION : IDS_EXIT_QUESTION;
    std::wstring question;
    if (const std::u16string* t = Fb_Text(section)) question.assign(t->begin(), t->begin() + std::min<size_t>(t->size(), 50));
    if (question.empty()) question = ovwin::ResourceString(builtIn);
    return PlayerBoxW(Player().main, question, ovwin::ResourceString(IDS_PLAYER_TITLE), MB_YESNO | MB_ICONQUESTION) ==
                   IDYES ? 1 : 0;
}

int WaitPrompt(bool* waitSwitch, HWND window) {
    if (!waitSwitch || !window) return 1;
    HWND previous = Lsn_GetCurrentWindow();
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
        prompt = ovwin::ResourceString(IDS_PRESS_SPACE);
    Wnd_InsertText(window, prompt.c_str(), int(prompt.size()));
    Wnd_SetSizeClass(window, sizeClass);
    if (window == Lesson().diagnostic) {
        Wnd_PlaceDiagnostic();
        ShowWindow(window, SW_SHOW);
        BringWindowToTop(window);
        SetActiveWindow(window);
    }

    *waitSwitch = true;
    bool quit = false;
    ovfw::CWinApp* app = ovfw::CWinApp::Current();
    while (*waitSwitch) {
        if (app) {
            if (!app->PumpMessage()) { quit = true; break; }
            continue;
        }
        MSG m{};
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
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
    if (IsWindow(window)) {
        Wnd_MoveCaret(window, lines + 1, 1, true);
        Wnd_Clear(window, 0);
        Wnd_MoveCaret(window, HIWORD(caret), LOWORD(caret), true);
    }
    Lsn_SetCurrentWindow(previous && IsWindow(previous) ? previous : nullptr);
    return quit ? 0 : 1;
}

void Player_UseLessonLanguage(const std::string& name) {
    const std::optional<WORD> named = LanguageNamed(name);
    ChangeKeyboard([named](player::LessonKeyboard& k) { return k.StartLesson(named), true; });
}

void Player_UseTaskLanguage(const std::string& name) {
    const std::optional<WORD> named = LanguageNamed(name);
    if (!named) return;
    ChangeKeyboard([named](player::LessonKeyboard& k) { return k.TaskLanguage(*named), true; });
}

void Player_TaskAsked() {
    if (!Player().lessonRunning) return;
    ChangeKeyboard([](player::LessonKeyboard& k) { return k.BeginTask(), true; });
}

void Player_RestoreLanguage(WORD index) {
    if (index == 0xFFFF || index >= LanguageCount()) return;
    const WORD own = WORD(GetLangID(LangByIndex, index));
    // By index, so that the very entry the student had is checked in the menu again.
    const std::optional<WORD> byIndex = index == GetCurrentLangOffset() ? std::nullopt : std::optional<WORD>(index);
    ChangeKeyboard([own](player::LessonKeyboard& k) { return k.EndLesson(own), true; }, byIndex);
}

bool Player_RefusedTaskKey(const MSG& m) {
    PlayerState& p = Player();
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if (!p.main || !p.accelerators || !p.lessonRunning || p.waitCommand || WaitOn() || !p.tasks.Exists())
        return false;
    const uint16_t task = p.tasks.GetCurrent();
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
        const uint32_t flags = p.tasks.GetFlags(task);
        const bool refused = a.cmd == IDM_GIVE_UP ? !(flags & player::kTaskGiveUpAllowed)
                             : a.cmd == IDM_PASS_BACK || a.cmd == IDM_PASS_FORWARD ? !(flags & player::kTaskPassAllowed)
                                                                                  : false;
        if (!refused) return false;
        SendMessageW(p.main, WM_COMMAND, a.cmd, 0);
        return true;
    }
    return false;
}

void Menu_Update(HMENU menu) {
    if (!menu) return;
    PlayerState& p = Player();
    LessonState& s = Lesson();
    const int tops = GetMenuItemCount(menu);
    const bool locked = p.waitCommand || WaitOn() || Lsn_WalkBusy();
    for (int i = 0; i < tops; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        const int n = sub ? GetMenuItemCount(sub) : 0;
        for (int k = 0; k < n; ++k) EnableMenuItem(sub, UINT(k), MF_BYPOSITION | (locked ? MF_GRAYED : MF_ENABLED));
    }
    if (locked) {
        // A WAIT or a walk can last long: the lesson can still be quit and the program left.
        if (!WaitOn()) {
            Enable(menu, IDM_QUIT_LESSON, p.lessonRunning);
            Enable(menu, IDM_EXIT, true);
        }
        if (p.main) DrawMenuBar(p.main);
        return;
    }
    // The Japanese dictionary is a feature this player does not have: its item stays gray rather than do nothing.
    Enable(menu, IDM_JAPANESE_DICTIONARY, false);
    // Play Video with a video clip open, Play Audio with a sound ready to play again; the Media Controls item
    // with either, checked while its window shows.
    Enable(menu, IDM_PLAY_VIDEO, p.lessonRunning && Media_VideoOpen());
    Enable(menu, IDM_PLAY_AUDIO, p.lessonRunning && Media_AudioReady());
    Enable(menu, IDM_MEDIA_CONTROLS, p.mediaBar && (Media_VideoOpen() || Media_AudioReady()));
    CheckMenuItem(menu, IDM_MEDIA_CONTROLS,
                  MF_BYCOMMAND | (p.mediaBar && IsWindowVisible(p.mediaBar) ? MF_CHECKED : MF_UNCHECKED));
    Enable(menu, IDM_UNICODE_BROWSER, !(p.modeless && IsWindow(p.modeless)));
    // Add Accent is offered only when F2 is the current language's dead key.
    DeleteMenu(menu, IDM_ADD_ACCENT, MF_BYCOMMAND);
    if (DeadKey() == VK_F2)
        InsertMenuW(menu, IDM_SWITCH_LANGUAGES, MF_BYCOMMAND | MF_STRING, IDM_ADD_ACCENT,
                    ovwin::ResourceString(IDS_ADD_ACCENT_ITEM).c_str());
    // The lesson's own commands act only while a lesson runs.
    const uint16_t task = p.lessonRunning && p.tasks.Exists() ? p.tasks.GetCurrent() : 0;
    const uint32_t flags = task ? p.tasks.GetFlags(task) : 0;
    Enable(menu, IDM_QUIT_LESSON, p.lessonRunning);
    Enable(menu, IDM_POPUP_EDIT, p.lessonRunning);
    Enable(menu, IDM_CLOSE_EDIT, p.lessonRunning);
    // Saving and copying a window's text, unless the settings turn them off.
    ProfileIni settings(p.iniPath);
    const bool saving = p.lessonRunning && player::SaveAsEnabled(settings);
    Enable(menu, IDM_SAVE_AS, saving);
    Enable(menu, IDM_COPY_WINDOW, saving);
    // Dictionary Mode hands the text on to the composition editor: gray without one beside the player.
    Enable(menu, IDM_DICTIONARY_MODE, saving && !Player_ComposerPath().empty());
    Enable(menu, IDM_DIRECTIONS, p.lessonRunning && s.directions != nullptr);
    Enable(menu, IDM_GIVE_UP, p.lessonRunning && (flags & player::kTaskGiveUpAllowed) != 0);
    Enable(menu, IDM_PASS_BACK, p.lessonRunning && (flags & player::kTaskPassAllowed) != 0);
    Enable(menu, IDM_PASS_FORWARD, p.lessonRunning && (flags & player::kTaskPassAllowed) != 0);
    Enable(menu, IDM_PREVIOUS_ANSWER, p.lessonRunning);
    Enable(menu, IDM_LOOK_UP_WORD, p.lessonRunning);
    const bool chinese = IsLangChinese() != 0;
    for (UINT id = IDM_CHINESE_RESELECT; id <= IDM_CHINESE_DISK_MODE; ++id) Enable(menu, id, chinese);
    Enable(menu, IDM_CHINESE_STATUS, chinese);
    CheckMenuItem(menu, IDM_CHINESE_STATUS,
                  MF_BYCOMMAND | (p.chineseStatus && IsWindowVisible(p.chineseStatus) ? MF_CHECKED : MF_UNCHECKED));
    // Hanja and Hangul conversion for the Korean languages (script ids 21 to 30).
    const UINT script = GetScriptID(LangCurrent, 0);
    Enable(menu, IDM_HANJA_TO_HANGUL, script >= 21 && script <= 30);
    Enable(menu, IDM_HANGUL_TO_HANJA, script >= 21 && script <= 30);
    for (UINT n = 1; n <= 10; ++n) {
        HWND t = s.tutorials[n - 1];
        Enable(menu, TutorialMenuId(n), p.lessonRunning && t && IsWindow(t) && Wnd_GetLineCount(t) > 0);
    }
    if (p.authorHelp.empty()) {
        ModifyMenuW(menu, IDM_AUTHOR_HELP, MF_BYCOMMAND | MF_STRING, IDM_AUTHOR_HELP,
                    ovwin::ResourceString(IDS_AUTHOR_HELP_NONE).c_str());
        Enable(menu, IDM_AUTHOR_HELP, false);
    } else {
        const std::wstring text = ovwin::ResourceString(IDS_AUTHOR_HELP) + base::WidenAnsi(p.authorHelp);
        ModifyMenuW(menu, IDM_AUTHOR_HELP, MF_BYCOMMAND | MF_STRING, IDM_AUTHOR_HELP, text.c_str());
        Enable(menu, IDM_AUTHOR_HELP, true);
    }
    if (p.main) DrawMenuBar(p.main);
}

void Tools_Build() {
    PlayerState& p = Player();
    p.tools.clear();
    ProfileIni settings(p.iniPath);
    HMENU tools = SubMenuHolding(GetMenu(p.main), IDM_COPY_WINDOW);
    for (const player::ToolEntry& t : player::ReadTools(settings)) {
        if (p.tools.size() >= player::kMaxTools) break;
        const UINT id = IDM_TOOL_FIRST + UINT(p.tools.size());
        p.tools.push_back(t.name);
        if (tools) AppendMenuW(tools, MF_STRING, id, base::WidenAnsi(t.name).c_str());
    }
    if (p.main) DrawMenuBar(p.main);
}

int Tools_Run(UINT id) {
    PlayerState& p = Player();
    char text[25] = {};
    if (!GetMenuStringA(GetMenu(p.main), id, text, int(sizeof text), MF_BYCOMMAND)) text[0] = '\0';
    char command[MAX_PATH + 1] = {};
    if (text[0]) GetPrivateProfileStringA("Tools", text, "", command, MAX_PATH, p.iniPath.c_str());
    if (!command[0] || WinExec(command, SW_SHOWNORMAL) < 32) {
        PlayerMessageBox(p.main, MAKEINTRESOURCEA(IDS_CANNOT_RUN_TOOL), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

std::wstring Player_ComposerPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    const std::wstring composer = base::JoinPath(base::FolderOf(std::wstring_view(path, n)), L"draftpad.exe");
    const DWORD attributes = GetFileAttributesW(composer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return composer;
}

int Player_DictionaryMode() {
    if (!CopyWindowText(nullptr)) return 0;
    // The editor of the player's own folder, never one that the current folder or the search path offers.
    const std::wstring composer = Player_ComposerPath();
    std::wstring command = base::QuoteArgument(composer);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // The editor starts in the player's data folder, where it finds the settings and languages the player uses
    // (the player's own current folder is the lesson's).
    const std::wstring data(base::FolderOf(base::WidenAnsi(Player().iniPath)));
    if (composer.empty() || !CreateProcessW(composer.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            data.empty() ? nullptr : data.c_str(), &si, &pi)) {
        PlayerMessageBox(Player().main, MAKEINTRESOURCEA(IDS_CANNOT_RUN_TOOL), MAKEINTRESOURCEA(IDS_PLAYER_TITLE),
                         MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The player does not wait for the editor.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}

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
        const bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.message != WM_SYSKEYDOWN &&
                            m.message != WM_SYSKEYUP && m.message != WM_SYSCHAR) ||
                           (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST);
        if (input && !esc) {
            Lsn_DeferIfBusy(m.hwnd, m.message, m.wParam, m.lParam);
            continue;
        }
        if (!esc) TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}
