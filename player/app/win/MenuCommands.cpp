// The main window's menu commands: the lesson's, the windows', the help's, the media's, the languages' and
// the Chinese and Korean items that stand for keys of the answer field.
#include "player/app/win/Player.h"
#include "player/app/win/MainWindow.h"

#include "base/core/CodeTable.h"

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
    const player::LessonSession* session = Player_Session();
    if (!session || session->authorHelp.empty()) return;
    // The help file of the lesson's folder, its name confined when the lesson gave it.
    const std::string file = Lsn_BesideLesson(session->authorHelp);
    if (session->authorHelpTopic == -1) PlayerHelp(hwnd, file.c_str(), HELP_CONTENTS, 100);
    else PlayerHelp(hwnd, file.c_str(), HELP_CONTEXT, ULONG_PTR(session->authorHelpTopic));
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
    SetWindowTextW(window, player::TitleWithKeyHint(buf, keyHint, player::ResourceString(IDS_TO_CLOSE)).c_str());
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    SetActiveWindow(window);
    if (chinese && status) ShowWindow(status, SW_HIDE);
}

// What a menu command acts on: the main window, the command, and whether the lesson takes the student's
// input now (running, not waiting on a command and not inside a walk).
struct MenuCommand {
    HWND hwnd;
    UINT id;
    PlayerState& p;
    bool lessonInput;
};

// The menu commands with a handler of their own, each answering 1; the Chinese and Korean key items, the
// tutorials, the tools and the languages follow as ranges below.
struct MenuRow {
    UINT code;
    void (*run)(const MenuCommand&);
};
constexpr MenuRow kMenuRows[] = {
    {IDM_QUIT_LESSON,
     [](const MenuCommand& c) {
         // Never while a task body is walked: the lesson ends once the walk has returned.
         if (Lsn_DeferIfBusy(c.hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0)) return;
         if (Player_LessonRunning()) Lsn_End();
         ShowSelection(c.hwnd);
     }},
    {IDM_EXIT, [](const MenuCommand& c) { PostMessageW(c.hwnd, WM_CLOSE, 0, 0); }},
    {IDM_ABOUT, [](const MenuCommand& c) { Player_About(c.hwnd); }},
    {IDM_PREVIOUS_ANSWER,
     [](const MenuCommand& c) {
         if (c.lessonInput) Answers_OnKeyDown(c.hwnd, VK_UP);
     }},
    {IDM_GIVE_UP,
     [](const MenuCommand& c) {
         if (c.lessonInput) Lsn_GiveUp();
     }},
    {IDM_PASS_BACK,
     [](const MenuCommand& c) {
         if (c.lessonInput) Lsn_Pass(uint16_t(c.id));
     }},
    {IDM_PASS_FORWARD,
     [](const MenuCommand& c) {
         if (c.lessonInput) Lsn_Pass(uint16_t(c.id));
     }},
    {IDM_DIRECTIONS,
     [](const MenuCommand&) {
         if (Player_LessonRunning()) ToggleLessonWindow(Wnd_FromNumber(kDirectionsWindow), L"F9");
     }},
    {IDM_SWITCH_LANGUAGES, [](const MenuCommand&) { SwitchLanguages(); }},
    {IDM_ADD_ACCENT, [](const MenuCommand& c) { SendMessageW(c.hwnd, WM_KEYUP, VK_F2, 0); }},
    {IDM_CHINESE_OPTIONS,
     [](const MenuCommand& c) {
         ChnSetSearchMode(UpdateChineseMenu(ChnGetSearchMode()));
         PaintStatusButtons(c.p.chineseStatus);
     }},
    {IDM_UNICODE_BROWSER, [](const MenuCommand& c) { c.p.modeless = Mle_uniscroll(c.hwnd); }},
    {IDM_VIRTUAL_KEYBOARD, [](const MenuCommand& c) { PopupKeyboardHelp(0, c.hwnd); }},
    {IDM_HELP,
     [](const MenuCommand& c) {
         PlayerHelp(c.hwnd, nullptr, HELP_CONTEXT, 200);
         c.p.helpUsed = true;
     }},
    {IDM_AUTHOR_HELP, [](const MenuCommand& c) { AuthorHelp(c.hwnd); }},
    {IDM_PLAY_AUDIO,
     [](const MenuCommand& c) {
         if (c.lessonInput) Media_PlaySegment(false);
     }},
    {IDM_PLAY_VIDEO,
     [](const MenuCommand& c) {
         if (c.lessonInput) Clip_Play(false);
     }},
    {IDM_MEDIA_CONTROLS, [](const MenuCommand&) { Media_ToggleControls(); }},
    {IDM_POPUP_EDIT, [](const MenuCommand& c) { Popup_Show(c.hwnd); }},
    {IDM_CLOSE_EDIT, [](const MenuCommand& c) { Popup_Close(c.hwnd); }},
    {IDM_SAVE_AS, [](const MenuCommand&) { SaveWindowText(nullptr, nullptr); }},
    {IDM_COPY_WINDOW, [](const MenuCommand&) { CopyWindowText(nullptr); }},
    {IDM_DICTIONARY_MODE, [](const MenuCommand&) { Player_DictionaryMode(); }},
    {IDM_LOOK_UP_WORD,
     [](const MenuCommand& c) {
         if (c.lessonInput) Answers_LookUpWord(c.p.iniPath);
     }},
};
static_assert(base::CodesUnique(kMenuRows), "two rows for one menu command");

}  // namespace

int Player_Command(HWND hwnd, UINT id, UINT) {
    PlayerState& p = Player();
    if (WaitOn()) {
        if (id == IDM_END_WAIT) {
            EndWaits(hwnd);
            return 1;
        }
        // A lesson whose time ran out ends even while it holds the student in a wait.
        if (id == IDM_QUIT_LESSON && Player_LessonRunning() && Flow_TimeUp()) {
            EndWaits(hwnd);
            PostMessageW(hwnd, WM_COMMAND, IDM_QUIT_LESSON, 0);
            return 1;
        }
        if (id != IDM_HELP) return 0;
    }
    if (const MenuRow* row = base::FindCode(kMenuRows, id)) {
        row->run(MenuCommand{hwnd, id, p, Player_LessonRunning() && !Flow_Waiting() && !Lsn_WalkBusy()});
        return 1;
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
        if (Player_LessonRunning()) ToggleLessonWindow(Wnd_FromNumber(kTutorialBase + n), L"Shift+F" + std::to_wstring(n));
        return 1;
    }
    if (id >= IDM_TOOL_FIRST && id <= IDM_TOOL_LAST) return Tools_Run(id);
    if (id >= IDM_LANGUAGE_FIRST && id <= IDM_LANGUAGE_LAST) {
        SelectLanguage(id - IDM_LANGUAGE_FIRST);
        return 1;
    }
    return 0;
}
