// The main window's menu commands: the lesson's, the windows', the help's, the media's, the languages' and
// the Chinese and Korean items that stand for keys of the answer field.
#include "player/app/win/Player.h"
#include "player/app/win/MainWindow.h"

#include "player/answers/win/Answers.h"
#include "player/app/core/PromptTexts.h"
#include "player/flow/win/LessonFlow.h"
#include "player/media/win/Media.h"
#include "player/windows/win/LessonWindows.h"
#include "player/windows/win/WinHelpers.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

using namespace mainwin;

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
    const bool chinese = IsLangChinese() != 0;
    HWND status = Player().chineseStatus;
    if (IsWindowVisible(window)) {
        ShowWindow(window, SW_HIDE);
        SetWindowTextW(window, player::TitleWithoutKeyHint(buf).c_str());
        if (chinese && status && !IsWindowVisible(status)) ShowWindow(status, SW_SHOWNA);
        return;
    }
    SetWindowTextW(window, player::TitleWithKeyHint(buf, keyHint, ovwin::ResourceString(IDS_TO_CLOSE)).c_str());
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    SetActiveWindow(window);
    if (chinese && status) ShowWindow(status, SW_HIDE);
}

}  // namespace

int Player_Command(HWND hwnd, UINT id, UINT) {
    PlayerState& p = Player();
    if (WaitOn()) {
        if (id == IDM_END_WAIT) {
            EndWaits(hwnd);
            return 1;
        }
        // A lesson whose time ran out ends even while it holds the student in a wait.
        if (id == IDM_QUIT_LESSON && p.lessonRunning && Flow_TimeUp()) {
            EndWaits(hwnd);
            PostMessageW(hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0);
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
