// The lesson windows of the player: child windows of the main window of the class "OrvanWindow", each
// hosting one rich-text control ("RTW_EnhancedEdit") that stores and draws its text; the window-number map
// through which lesson commands address them; their layout in the main window; and the command walk that
// sends a task's commands to the current lesson window, with the handlers of the text-format, window,
// caret, mark, line and window-format commands.
//
// Everything here runs on the user-interface thread. Nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include "resources/ovres/OvresIds.h"
#include "player/session/core/CaretMarks.h"
#include "player/session/core/Interpreter.h"
#include "player/session/core/LessonSession.h"
#include "base/core/PathNames.h"
#include "player/session/core/PlayerSettings.h"
#include "player/session/core/TaskList.h"
#include "player/windows/core/LessonLayout.h"
#include "player/windows/core/LessonWindowKinds.h"

#include <functional>
#include <string>

// Window kinds, which are also the child ids of the lesson windows and the window numbers of the commands.
using player::LessonWindowKind;
using player::kDiagnosticWindow;
using player::kQuestionWindow;
using player::kTextWindow;
using player::kDirectionsWindow;
using player::kPopupEditWindow;
using player::kTutorialBase;
using player::kMaxTutorials;
using player::IsTutorialKind;
using player::TutorialMenuId;

// Layout modes of the Text window beside the Question window.
using player::kTextHigh;
using player::kTextLow;
using player::kTextLeft;
using player::kTextRight;
using player::kTextPlaced;

inline constexpr wchar_t kOrvanWindowClass[] = L"OrvanWindow";
inline constexpr int kOrvanWindowExtra = 26;  // window extra bytes of the class; the data pointer is at 0

// What the lesson windows need of the parts of the player built elsewhere. Every member may stay empty:
// the command or mouse action that needs it then fails or does nothing.
struct LessonHooks {
    // A control notification (WM_COMMAND from the rich-text control, `isCommand` 1) or one of the
    // control's messages 0x464-0x466 (0): the word-task handler of the response lists.
    std::function<void(LPARAM param, int isCommand)> wordTask;
    // The cursor for a mouse point over a hot spot (null: none) and a click on one.
    std::function<HCURSOR(HWND window, POINT pt)> hotspotCursor;
    std::function<void(HWND window, POINT pt)> hotspotClick;
    // Text marked with the right button, from the press point to the release point.
    std::function<void(HWND window, POINT from, POINT to)> textGrab;
    // The answer length that a task's answer list asks for (answer blanks of length 0).
    std::function<int(uint16_t task)> answerLength;
    // The first correct answer of the current task (command 0x503); false when there is none.
    std::function<bool(std::u16string* answer)> firstCorrectAnswer;
    // Whether a name is a lesson variable (then 0x61D is an assignment, handled by `assign`).
    std::function<bool(const std::string& name)> isVariable;
    std::function<intptr_t(HWND window, player::ByteSpan block)> assign;
    // The lesson time limit of the window-format sub-command 11.
    std::function<void(const std::u16string& text)> timeLimit;
    // A language set for the Question window's text, where the student types: its keyboard becomes current.
    std::function<void(const std::string& languageName)> answerLanguage;
    // Called about every kWalkLookMs while a walk runs: serves the messages waiting in the queue, so that
    // Quit and close reach a long walk.
    std::function<void()> lookDuringWalk;
};
inline constexpr DWORD kWalkLookMs = 50;

// What the sequencer and the answers wait on: the continue prompt, a feedback being read, a wait command.
struct LessonWaits {
    bool prompt = false;        // the continue prompt waits for the student
    bool diagnostic = false;    // a feedback window waits to be read
    bool running = false;       // a wait command runs: the mouse is ignored
};
LessonWaits& Lsn_Waits();
// What the lesson windows need of the rest of the player (set once at start-up, member by member).
LessonHooks& Lsn_Hooks();
// The default looks of each kind of lesson window, which the settings fill at start-up.
player::WindowKindStyles& Wnd_KindStyles();
// The caret marks the lesson has set in its windows.
const player::CaretMarks& Lsn_Marks();
// The main window: the lesson windows' parent.
HWND Wnd_Main();
// The edit-window library's popup while it is shown (made and ended by the main window), else null.
void Wnd_SetPopupEdit(HWND popup);
HWND Wnd_PopupEdit();

// Registers the class "OrvanWindow" and sets up the command table; `main` is the player's main window.
// The styles start from the built-in default. True on success.
bool LessonWindows_Init(HINSTANCE instance, HWND main);
// The lesson start: the windows are handed the session of the lesson, whose tasks, answers and files their
// commands use until the lesson ends; the tutorials' titles are forgotten.
void LessonWindows_StartLesson(player::LessonSession& session);
// Destroys every lesson window and forgets the lesson's marks and titles and its session (the lesson end).
void LessonWindows_DestroyAll();

// ---- Lesson windows
// Creates a lesson window of `kind` (lines: its height in lines of the parent's font, -1 for the whole client
// height) under `parent` and registers it in the slot of its kind. Null for a kind without a slot.
HWND Wnd_Create(UINT kind, int lines, HWND parent);
int Wnd_Destroy(HWND window);
// The window of a number (1-4, 0x11-0x1C); null when it does not exist or the number has no slot.
HWND Wnd_FromNumber(UINT number);
// The window behind the interpreter's id of it.
inline HWND Wnd_FromId(player::WindowId id) { return reinterpret_cast<HWND>(id); }
// The window a command names: 0 is the window that received it; 5 (the popup edit window, which the
// edit-window library provides) and numbers without a slot name none.
inline HWND Wnd_Target(HWND receiving, UINT number) { return number == 0 ? receiving : Wnd_FromNumber(number); }
UINT Wnd_Kind(HWND window);          // 0 for no lesson window
LRESULT CALLBACK OrvanWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Text wrappers over the window's rich-text control; each does nothing for a window without one. Text written
// where an open blank waits goes into the blank; elsewhere it overtypes.
int Wnd_InsertTextA(HWND window, const char* text);
int Wnd_InsertText(HWND window, const wchar_t* text, int length = 0);
int Wnd_MoveCaret(HWND window, int line, int column, bool move);
DWORD Wnd_GetCaretPos(HWND window);  // line in the high word, column in the low; (1, 1) for no window
int Wnd_GetTopLine(HWND window);
int Wnd_GetLineCount(HWND window);
int Wnd_ShowCaret(HWND window, bool shown);
int Wnd_GetLineMetric(HWND window, int line);
// Bit 0 clear: erase from the caret to the end; bit 0 set: the rest of the caret's line, or with bit 1 too
// the caret's whole line. Marks the content changed. 1.
int Wnd_Clear(HWND window, BYTE flags);

// Per-window data.
// The window and its control take the default look (font, size class, attributes, colours) of a kind of lesson
// window, language 0; for windows outside a lesson, such as the selection window's panes.
void Wnd_ApplyKindStyle(HWND window, player::StyleKind kind);
HWND Wnd_GetRichText(HWND window);
bool Wnd_GetChanged(HWND window);
void Wnd_SetChanged(HWND window, bool changed);
UINT Wnd_GetLanguage(HWND window);
void Wnd_SetLanguage(HWND window, UINT language);
UINT Wnd_GetSizeClass(HWND window);
void Wnd_SetSizeClass(HWND window, UINT sizeClass);
UINT Wnd_GetAttributes(HWND window);
void Wnd_SetAttributes(HWND window, UINT attributes);
COLORREF Wnd_GetTextColour(HWND window);
void Wnd_SetTextColour(HWND window, COLORREF colour);
COLORREF Wnd_GetBackColour(HWND window);
void Wnd_SetBackColour(HWND window, COLORREF colour);
bool Wnd_GetPlaced(HWND window);
void Wnd_SetPlaced(HWND window, bool placed);
void Wnd_SetName(HWND window, const char* name);

// Resets the text format of the window to its defaults: language, font, attributes, text colour and size.
void Wnd_ResetFormat(HWND window);

// ---- Layout in the main window
// Places the window at percent of the main window's client area when all four unit codes are 2; 0 otherwise.
int Wnd_SetGeometry(HWND window, const UINT units[4], int left, int top, int right, int bottom);
void Wnd_PlacePartner(HWND window);
void Wnd_Arrange();
void Wnd_PlaceDiagnostic();

// ---- Command walk
// Runs a command section (its length word first, reaching no further than the body it lies in) in the
// current lesson window: 0 for no section, else 1.
int Lsn_RunTaskBody(player::ByteSpan section);
// Runs one command group in the current lesson window (the include files' records, handlers).
int Lsn_RunCommandGroup(player::ByteSpan group, bool* caretPlaced);
// Sends one command to a window with its operand bytes and gives the dispatcher's result.
LRESULT Lsn_SendCommand(HWND window, UINT opcode, player::ByteSpan operand);
bool Lsn_IsCommand(UINT word);
// The lesson window procedure's entry for messages from 0x400 up. A command message that does not come
// from a walk of this library is ignored (result 0), except the posted 0x429 (next task), which has no
// operand.
LRESULT Lsn_DispatchCommand(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// The whole text of a lesson window (lines ending in CR LF), at most 9,999 UTF-16 units; false when the window
// has no rich-text control.
bool Wnd_GetText(HWND window, std::u16string* text);
// Tells the student that a file the lesson names is not a file of the lesson's folder (`why` says what the name
// has), in a message box; the command that named it does nothing.
void Lsn_RefuseFileName(std::u16string_view name, const std::string& why);
// A file name a lesson gives in the 8-bit code page (`codePage` 0: the system's) of the file and media
// functions; false, after a box that tells the student so, when a character has no form there.
bool Lsn_NarrowFileName(std::u16string_view name, std::string* narrowed, unsigned codePage = 0);
// A file the lesson names, in the 8-bit code page (`codePage` 0: the system's) of the 8-bit file functions and
// checked to stay in its folder: the name as it is relative to that folder, or the path beside the lesson;
// empty when it is refused (the student was told, as above), a letter the code page has not got included.
std::string Lsn_ConfinedName(const std::u16string& name, unsigned codePage = 0);
std::string Lsn_LessonFilePath(const std::u16string& name);
// The path beside the lesson of a name already confined to its folder, for the 8-bit file functions; empty
// when the lesson's folder has no 8-bit form (neither its name nor a short form).
std::string Lsn_BesideLesson(const std::string& confined);
// Serves an opcode with a handler of another part of the player (the sequencer, variables, media...).
void Lsn_SetCommandHandler(UINT opcode, player::CommandDispatcher::Handler handler);
// The same for a handler that takes the receiving window and the command's operand.
void Lsn_SetWindowHandler(UINT opcode, intptr_t (*handler)(HWND window, const player::CommandOperand& operand));
void Lsn_SetCurrentWindow(HWND window);
HWND Lsn_GetCurrentWindow();
// The window the lesson's commands go to: the current one, else the Question window; null when neither is.
HWND Lsn_CommandWindow();
// Posts the next-task command to that window, as the sequencer is entered after an answer or a step.
void Lsn_PostNextTask();

// Marks a walk of lesson commands as running for its scope: a walk, the sequencer and a WAIT hold one. The
// outermost one posts again, when it ends, what was deferred meanwhile (Lsn_DeferIfBusy).
class LessonWalk {
public:
    LessonWalk();
    ~LessonWalk();
    LessonWalk(const LessonWalk&) = delete;
    LessonWalk& operator=(const LessonWalk&) = delete;
};
// True while a walk runs (a command handler, a WAIT or a wait of the sequencer included).
bool Lsn_WalkBusy();
// A message that would end the lesson or replace its tasks (the lesson end command, a close, a run request),
// a next-task command, or the student's input, while a walk runs: it is kept and posted again once the
// outermost walk has returned. True when deferred; the caller then returns at once. Everything but the
// next-task command and input also stops the walk: its commands, WAITs and the tasks after it are not run.
bool Lsn_DeferIfBusy(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// The walk under way has been asked to stop (a deferred lesson end, a close, a quit message).
bool Lsn_WalkStopping();
// Asks the walk under way to stop (the quit message of the program).
void Lsn_StopWalk();

// ---- Settings
// The player's settings file as an IniSource (8-bit values through the private-profile functions).
class ProfileIni : public player::IniSource {
public:
    explicit ProfileIni(std::string path) : path_(std::move(path)) {}
    std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                     size_t maxChars) override;
    std::vector<std::string> Keys(std::string_view section) override;
    std::string Folder() override { return std::string(base::FolderOf(path_)); }

private:
    std::string path_;
};
// [WinOrvan] CaptureFolder with its backslash into a 260-byte buffer: 1; when it is not set, a message box
// says so and the result is 0 (the caller uses the lesson folder).
int GetCaptureFolder(player::IniSource& ini, char buffer[260]);
// Makes [WinOrvan] Scripts the current folder; the system call's result.
BOOL SetScriptsFolder(player::IniSource& ini);
