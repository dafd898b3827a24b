// The editor shell's operations: start-up and shutdown, the main frame, the command dispatch, the menu state
// with the recent lists, and the settings with their INI access and the desktop.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "editor/shell/win/ShellBuild.h"
#include "editor/shell/win/ShellState.h"

// ---- Resource module ----
std::wstring ResString(UINT id);                 // the resource module's string; empty when missing
std::string ResString8(UINT id);                 // the same, 8-bit
HMENU ResLoadMenu(UINT id);
HACCEL ResLoadAccelerators(UINT id);

// ---- Start-up and shutdown ----
BOOL RegisterFrameClass();
int RegisterWindowClasses();
BOOL CreateMainFrame();
int CreateWorkspace(const char* commandLine, int show);
extern "C" LRESULT CALLBACK MsgFilterFunc(int code, WPARAM wp, LPARAM lp);
extern "C" LRESULT CALLBACK CopyrightProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);
void ShowChineseStatusWnd(int show);
void FreeUserIntTexts();
// The lesson named on the command line, opened after the workspace stands.
void OpenCommandLineLesson(const char* commandLine);
// Loads the file `path` (none: the open dialog asks) into the active pane with the open command's dialog and
// the shared conversion state; on success the status bar names it, its changes are cleared and it goes to the
// recent documents. Non-zero when loaded.
int LoadDocumentIntoActivePane(const wchar_t* path);

// ---- Frame ----
// The frame's layout of the MDI client, the Chinese status window and the status bar.
void LayoutFrame();
HWND GetChineseStatusWindow();

// ---- Command dispatch ----
LRESULT RouteFrameCommand(HWND frame, UINT msg, WPARAM wp, LPARAM lp);
int DoMenuCommand(HWND frame, UINT id, LPARAM lp);
void SetPaneTaskNumbers(unsigned n);
extern "C" BOOL CALLBACK EnumPrintProc(HWND window, LPARAM classAtom);
// The frame's title cut at its first blank (and colon, with `colonToo`), with " : " and `title` appended when
// given.
void RetitleFrame(bool colonToo, const std::wstring* title);
// The position of the language popup (one further while the active pane is maximised).
int LanguageMenuPosition();

// ---- Find and replace ----
// The modeless Find (18) and Replace (19) dialogs over the frame, searching the current pane; they become the
// modeless dialog of the moment. One already open is brought forward, the other one closed first. Null, after a
// box, when the dialog cannot be made, and while another program dialog is the modeless one.
HWND OpenFindDialog();
HWND OpenReplaceDialog();
// Whether `dialog` is the open Find or Replace dialog.
bool IsSearchDialog(HWND dialog);
extern "C" INT_PTR CALLBACK FindTextProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ReplaceTextProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Keeps a copy of the Find dialog's record (its text copied) for FindAgain.
void SaveFindRecord(const struct tagFINDREPLACEW& record);
// The saved search in the active pane; 0 before any search.
int FindAgain();

// ---- Menu state and recent files ----
int UpdateMenus(HMENU menu);
void LoadRecentFiles();
void AddRecentFile(bool script, const std::wstring& path, int format);
std::wstring GetRecentItemPath(UINT id);
int SaveRecentFiles();
// The File menu's recent popup (documents or scripts), null when not found.
HMENU RecentSubmenu(bool script);

// ---- Settings ----
// Section, key and default below 0x10000 are resource string ids (key 0: none, the section's keys).
DWORD GetIniString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size);
BOOL WriteIniString(LPCSTR section, LPCSTR key, LPCSTR value);
std::string IniGet(LPCSTR section, LPCSTR key, LPCSTR def, DWORD size);
const char* IniPath();
int SaveSettings();
int LoadSettings(LPCSTR section);
int ApplyPanePlacement(HWND pane, std::string_view text);
std::string PanePlacementText(HWND pane, UINT formatId);
int RestorePanePlacements();
int StorePanePlacements();
void LoadUserIntFile();
const WCHAR* GetUserIntText(int section);        // 22..31 or 15; null when the slot is empty

// ---- Status bar (the status-bar module) ----
ATOM RegisterStatusBarClass(HINSTANCE instance);
HWND CreateStatusBar();
int StatusBarHeight();
void ToggleStatusBar();
void StatusOnMenuSelect(HWND frame, HMENU menu, UINT item, UINT flags);
void ShowStatusMessage(HWND bar, const wchar_t* value, int stringId, bool repaint);
void UpdateNumIndicator(HWND bar);
void UpdateCapsIndicator(HWND bar);
void UpdateLineColumn(HWND bar);
void GoToLineDialog(HWND bar);

// ---- Tools menu, dialogs and help (the tools and dialogs module) ----
int BuildToolsMenu(bool separator);
int RemoveToolsItems();
int RunTool(UINT id);
int ShowToolsDialog();
int ShowHelpTopic(UINT command, ULONG_PTR data);
// Shift+F1 or a help-mode click in an edit window: the help's keyword search at the window's word, or the
// message that the help file is not installed.
void ShowContextKeyHelp(HWND window);
int MessageBoxFromString(UINT id, UINT style, ...);
std::string ChooseLanguageToAdd(HWND owner);     // dialog 22: the chosen language's INI file, empty for none
std::string ChooseLanguageToDelete(HWND owner);  // dialog 21: the chosen language's name, empty for none
void ShowAboutBox(HWND owner);                   // dialog 20
bool ShowHighlightCommands(HWND owner);          // dialog 75
int ShowFontsDialog();
void LookUpSelection(HWND edit);
int GenerateDictionaryIndex(HWND window);      // dialog 12, then the index; 1 when built
int CompileKeyboardFile(HWND pane, int command);
int CompileCharInfoFile(HWND pane, int command);
