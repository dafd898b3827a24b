// The player program: its application object, the player-wide state that start-up sets and every window
// reads, and the functions of the main window, the lesson start and end and the author's texts.
//
// Everything runs on the user-interface thread. Nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include "compat/framework/Application.h"
#include "player/app/core/RunRange.h"
#include "player/app/win/FeedbackTexts.h"
#include "lessonfile/core/LessonLoad.h"
#include "player/session/core/LessonKeyboard.h"
#include "player/session/core/LessonSession.h"
#include "player/session/core/OutsideCommands.h"
#include "resources/ovres/OvresIds.h"
#include "player/session/core/TaskList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline constexpr wchar_t kPlayerClass[] = L"WinOrvan";
inline constexpr wchar_t kSplashClass[] = L"WinOrvan Tarn Copyright";
inline constexpr wchar_t kSelectClass[] = L"WinOrvan Selection";
inline constexpr char kRunScriptMessage[] = "WinOrvan Run Script";
inline constexpr UINT kTimerWaitCommand = 1, kTimerMedia = 2, kTimerWaitLimit = 3;
// The Unicode browser's messages: a chosen character, the browser closed, a character and maybe the close.
inline constexpr UINT kBrowserChar = 0x432, kBrowserClosed = 0x433, kBrowserCharAndClose = 0x43A;

// Player-wide values, set at start-up and read everywhere; what belongs to one lesson is in its session.
struct PlayerState {
    std::string iniPath;                 // full path of winorvan.ini; empty when it was not found
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    HMENU languageMenu = nullptr;
    HWND selection = nullptr;            // the lesson selection window
    bool selectionShown = false;         // the selection window is the visible top-level window
    HACCEL selectionAccelerators = nullptr;
    std::wstring runRequest;             // a lesson handed to the selection window with its command 9
    HWND splash = nullptr;
    HWND mediaBar = nullptr;
    HWND chineseStatus = nullptr;
    HWND modeless = nullptr;             // the modeless dialog of the moment
    UINT runScriptMessage = 0;
    UINT browserMessage = 0;             // "UnicodeBrowser"
    UINT lessonLanguage = 0;             // the language id kept current for lessons
    player::LessonKeyboard keyboard;     // the lesson's, a task's and the student's keyboard, and F3's other
    int clientWidth = 0, clientHeight = 0;
    bool closeConfirmed = false;         // the student said yes to closing; the close waits for a walk to end
    bool helpUsed = false;
    bool grayKey = false;
    bool ctrlForwarded = false, shiftForwarded = false;   // key-downs handed to the keyboard-help popup
    int recordsWritten = 0;              // lesson lines appended to the student's records (one per lesson run)
    player::RunRange runRange;           // task ranges handed over with a run request, for its lesson only
    UINT splashMs = 3000;                // how long the splash shows at start-up
    player::AuthorTexts authorTexts;
    std::vector<std::string> tools;      // the Tools menu's items, id 700 + index
};

PlayerState& Player();
// The session of the lesson started last, kept until the next starts; null before the first.
player::LessonSession* Player_Session();
// A lesson runs: from the start of its loading until its end.
bool Player_LessonRunning();
// The task table of the lesson that runs; null while none runs or its table is empty.
player::TaskList* Player_RunningTasks();

class CPlayerApp : public ovfw::CWinApp {
public:
    // The command line after the program name as the user wrote it: the 8-bit one loses the letters that the
    // code page has not got. Empty: the 8-bit one is all there is.
    std::wstring m_wideCmdLine;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;
};

// ---- Shared helpers
// The player's message box: a playing sound or video clip stops before it shows (a recording never runs
// beside one: it waits for its end), and a video window that was shown comes back after it. `text` and
// `title` are each 8-bit text or, below 0x10000, a resource string id. The box's result.
int PlayerMessageBox(HWND owner, LPCSTR text, LPCSTR title, UINT flags);
// The same box for a UTF-16 text and caption.
int PlayerBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
// Opens a help file (none: the player's own, found in the data folder). 1.
int PlayerHelp(HWND owner, LPCSTR file, UINT command, ULONG_PTR data);
LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// ---- Main window
LRESULT CALLBACK PlayerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Shows the continue prompt at the end of `window`'s text and pumps messages until `*waitSwitch` is cleared:
// 1, or 0 when a quit message arrived (it is posted again, so the program's loop ends too).
int WaitPrompt(bool* waitSwitch, HWND window);
void Menu_Update(HMENU menu);
// Makes a lesson's language current, with its keyboard, so that the student types in it; the language menu
// follows. A name that is empty or that the registry does not know leaves the current language the lesson's.
void Player_UseLessonLanguage(const std::string& name);
// The task being asked names its own language: it is current, with its keyboard, until the next task. A name
// the registry does not know changes nothing.
void Player_UseTaskLanguage(const std::string& name);
// A task is about to be asked (again): the lesson's language comes back unless the task names its own.
void Player_TaskAsked();
// Makes the language at `index` of the registry current again (0xFFFF: none, nothing changes).
void Player_RestoreLanguage(WORD index);
// Give Up and Pass are grayed while the task does not allow them, and the accelerator of a grayed item sends
// nothing: a key press of theirs is served here instead, so the student is told why. True when served.
bool Player_RefusedTaskKey(const MSG& m);
// Serves the messages waiting in the queue while a long walk runs (the lesson windows' hook): Quit Lesson,
// Exit, closing the window and the time limit reach their handlers, which defer them and so stop the walk;
// painting, timers and the menu bar are served; typed keys and clicks wait until the walk has returned, but
// for Esc, which asks whether to quit the lesson.
void Player_LookDuringWalk();
void Tools_Build();
int Tools_Run(UINT id);
// Starts the program that opens `document` (a name in the lesson's folder), or brings forward the one that
// was started for it before. 1 when a program runs for it, 0 otherwise.
// `folder`: where the document lies (null: the current folder).
int Launcher_Open(LPCSTR document, LPCSTR folder = nullptr);
// Saves the text of a lesson window (none: the student chooses it) to `path` (none: the student names it) as
// UTF-16 with the suite's signature: 1 when the whole file was written.
int SaveWindowText(HWND window, LPCSTR path);
// The file `name` in the lesson's folder.
std::filesystem::path LessonFolderPath(const char* name);
// SAVE's new file `name` of window `window`'s text (0: `receiving`), in the lesson's folder or, when it cannot
// be written there, in the capture folder: the path written, empty when the text was not saved.
std::filesystem::path SaveNewWindowFile(HWND receiving, uint16_t window, const char* name);
// MAIL: window `window`'s text saved to a fresh capture file and sent as an attachment to `address` through
// Simple MAPI; every failure after the save is shown to the student. 1 when the mail was sent.
int SendCaptureMail(HWND receiving, uint16_t window, const std::string& address);
// HTML: shows `page` (a web address, or a file of the lesson's folder by its name in UTF-8) in the HTML View
// dialog until the student closes it; always 1.
int ShowHtmlView(const player::HtmlPage& page);
// Puts the text of a lesson window (none: the student chooses it) on the clipboard as Unicode text: 1 on success.
int CopyWindowText(HWND window);
// Dictionary Mode: a lesson window's text (the student chooses the window) goes to the clipboard and the
// composition editor beside the player starts, to take it from there. 1 when the editor was started.
int Player_DictionaryMode();
// The composition editor's program beside the player; empty when it is not there.
std::wstring Player_ComposerPath();
// The main window's part of a menu command: 1 when it was served.
int Player_Command(HWND hwnd, UINT id, UINT notify);
// The quit question: kind 1 quits the lesson, 0 exits the program. 1 for Yes.
int Lsn_ConfirmQuit(int kind);
// The About box (dialog 104): 0 when closed, -1 when it cannot be shown.
int Player_About(HWND owner);
// Download Exercises from the Internet (dialog 103): lesson files into the current folder. 0 when closed,
// -1 when it cannot be shown.
int Player_Download(HWND owner);

// ---- The popup edit window (window number 5 of the lesson commands)
// The window while it exists, else null.
HWND Popup_Window();
// Pops it up over the lesson (the edit-window library's menus built once, before the first window) and gives it
// the focus; 1 when it was made. Only while a lesson runs without a wait command, and never a second one.
int Popup_Show(HWND main);
// Closes it and repaints the main window; 1 when there was one. Only while a lesson runs without a wait command.
int Popup_Close(HWND main);
// Takes it away whatever runs (the lesson's end, the main window's end).
void Popup_Destroy();
// Its text, hard line ends as CR LF, at most `maxUnits` units; false when there is no window.
bool Popup_GetText(size_t maxUnits, std::u16string* text);

// ---- Lesson selection window
// Creates the window (hidden) for the window-size mode and the list's ListBoxDisplay setting; false on failure.
// The selection window's command that opens the run-request path.
inline constexpr UINT kSelectRunRequest = 9;
bool SelectWindow_Create(int sizeMode, long listBoxDisplay);
// Shows it in place of the main window.
void SelectWindow_Show();

// ---- Lesson start and end
// Asks the main window to run the lesson at `path` in place of one that runs; a walk that runs ends first. The
// path travels with the posted command (IDM_RUN_LESSON, whose parameter owns it: Player_LessonRequest).
void Player_RunLesson(const std::filesystem::path& path);
// The command's parameter for `path`, for a caller that sends the command itself; the command frees it.
LPARAM Player_LessonRequest(const std::filesystem::path& path);
// Starts the lesson at `path`: its session is made and handed on. 1 = the lesson runs, 0 = not loaded.
int Lsn_Start(const std::filesystem::path& path);
int Lsn_End();
// What the lesson readers need of the player, for the lesson that runs (glue and include files of commands).
lessonfile::LessonHost& Lsn_LessonHost();
// The handlers of the lesson commands that reach files beside the lesson (glue, include, help, documents, save).
void InstallFileCommands();
void* Blk_New(size_t size);
void* Blk_Chain(size_t size, void* data);
int Blk_FreeChain(void* data);

// ---- The author's texts
void Lsn_LoadFeedback();
const char16_t* Fb_RandomCorrect();
const char16_t* Fb_RandomIncorrect();
const std::u16string* Fb_Text(int section);
size_t Fb_RandomIndex(size_t count);

// A lesson's path as the title and the transcript name it: without its extension, in capitals.
std::wstring Lsn_TitleName(const std::filesystem::path& lessonPath);
// The base of an 8-bit path: the file name's last '.' and what follows go; a '.' of a folder never cuts it.
std::string PathWithoutExtension(const std::string& path);
