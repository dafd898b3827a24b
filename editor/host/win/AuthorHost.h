// The authoring program's host functions of its edit windows: the modified marker in pane titles, panes bound
// to nodes of the program's document tree, MDI activation and the current edit window, the frame's popups, context-help mode, Tab and
// Return in dialog fields, the language hooks, the error boxes that end in the frame's Exit, word wrap, and the
// frame's state that the engine and the panes reach through the frame window. The shell fills the frame state;
// InstallAuthorHost gives the engine the set.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/host/core/AuthorHostCore.h"
#include "editor/mle/win/MleHost.h"

// Pane numbers of the frame.
constexpr int kPaneCount = 6;
constexpr int kScratchPane = 5;  // its edits never make the lesson modified
constexpr UINT kCmdExit = 1110;
constexpr UINT kCmdWordWrap = 1211;

// The frame's state, one per frame window: the lesson-modified flag, the windows of the panes (and the other
// windows the frame keeps, indexes 0-8), the Chinese status window, the mark control's saved procedure.
struct AuthorFrameState {
    int lessonModified = 0;
    HWND windows[9] = {};
    HWND chineseStatus = nullptr;
    WNDPROC savedMarkProc = nullptr;
};

// --- the process-wide host state ---
void SetMainFrame(HWND frame, HMENU languageMenu, HWND statusBar);
HWND GetMainFrame();
void SetModelessDialog(HWND dialog);
HWND GetModelessDialog();
void SetLessonFileName(const std::string& path);
void SetProgramName(const std::string& name);  // the editor-error caption's first words
HWND GetActivePane();
HWND GetCurrentEditor();
// What opens the key help of an edit window's context (the program knows its help file); none: nothing opens.
void SetKeyHelpProc(void (*proc)(HWND window));
// How the panes reach the text of the node they are bound to (the program owns the tree); none: no node has text.
void SetNodeTextAccess(const authorhost::NodeTextAccess& access);

// --- the functions of the set ---
int SetModifiedMarker(HWND window, int flag);
// The node a pane or a dialog field is bound to, as the program gave it; null when none.
void* GetBoundNode(HWND window);
LRESULT PaneMdiActivate(HWND window, HWND deactivated, HWND activated);
void SetCurrentEditor(HWND window);
int IsActivePaneZoomed();
HMENU GetMainFrameMenu();
int TrackFramePopup(HWND window, HMENU menu, UINT flags, int x, int y);
int EnterHelpMode(int key);
int LeaveHelpMode();
int InHelpMode();
void HelpModeKeyHelp(HWND window);
void ShiftF1KeyHelp(HWND window, int key);
LRESULT ForwardShiftToKeyboardHelp(HWND window, int key, LPARAM data, int down);
void CapsLockChanged();
void NumLockChanged();
int DialogEditReturnKey(HWND window);
int DialogEditTabKey(int dialogField, HWND window);
int DefaultMessageHook(int value);
int NotifyHostStub(HWND window);
UINT GetCurrentLangID(HWND window);
int SetWindowLanguage(HWND window, UINT languageId);
void LoadPreviousLanguage(int menuPos);
void UpdateChineseStatusWnd();
void PaintChineseStatusButtons(HWND window);
int KoreanSelectHook(HWND window, const WCHAR* text, UINT flags, void* result);
int LanguageXSelectHook(HWND window, const WCHAR* text, UINT flags, void* result);
void MarkLessonModified(HWND window);
int EditorError(HWND window, const char* tag);
int OutOfResources(HWND window);
void ToggleWordWrap();
int ClassifyTextDirection(const WCHAR* text, size_t n);
int GetLessonFileName(char* buffer, size_t size);
AuthorFrameState* GetFrameObject(HWND frame);
void SetLessonModified(HWND frame, int flag);
int GetLessonModified(HWND frame);
HWND GetChineseStatusWindow(HWND frame);
void SetChineseStatusWindow(HWND frame, HWND window);
WNDPROC GetSavedMarkWndProc(HWND frame);
void SetSavedMarkWndProc(HWND frame, WNDPROC procedure);
void SetFrameWindow(HWND frame, int index, HWND window);

// The set above as the engine's host set, and its installation.
MleWinHost AuthorHostSet();
void InstallAuthorHost();
