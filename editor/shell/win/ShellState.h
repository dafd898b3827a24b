// The process-wide state of the editor shell that the frame, the command dispatch, the menus and the panes
// share. Single-threaded: everything here is read and written on the message-loop thread.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "editor/shell/core/ShellText.h"

namespace conv { struct SurrogateMap; }

#include "editor/host/win/AuthorHost.h"   // kPaneCount, the panes' host state
// The panes by role.
enum PaneRole : int {
    kPaneMainText = 0,
    kPaneTaskText = 1,
    kPaneDirections = 2,
    kPaneLessonText = 3,
    kPaneCarriedText = 4,
    kPaneScratch = 5,
};

// What the edit windows' host set keeps (AuthorHost.h) is not repeated here: the active and current pane
// (GetActivePane), the current edit window (GetCurrentEditor), the modeless dialog (SetModelessDialog,
// ModelessDialog below), context-help mode (InHelpMode) and the frame's own state (GetFrameObject: the pane
// windows, the lesson-modified flag, the Chinese status window).
struct ShellState {
    HINSTANCE instance = nullptr;        // the program's module: icons, cursors, bitmap, window classes
    HMODULE resources = nullptr;         // the resource module (the build's)
    HWND frame = nullptr;
    HWND mdiClient = nullptr;
    HACCEL accelerators = nullptr;
    HMENU languageMenu = nullptr;
    void* lessonRoot = nullptr;          // the lesson model's root, as the program's lesson model keeps it
    HWND statusBar = nullptr;
    bool statusBarShown = true;
    UINT lastMenuCommand = 0;            // the menu item last highlighted: the F1 help subject
    HHOOK messageHook = nullptr;         // the F1 message-filter hook
    HCURSOR helpCursor = nullptr;
    int tagNumber = 0;
    std::unique_ptr<conv::SurrogateMap> surrogateMap;  // allocated by the first document Open
    UINT unicodeBrowserMsg = 0;          // registered "UnicodeBrowser"
    UINT runScriptMsg = 0;               // registered "WinOrvan Run Script"
    int commandColorIndex = shell::kDefaultCommandColor;
    shell::UserIntTexts userInt;         // the user-interface texts of userint.mle
};

ShellState& Shell();

inline HWND ModelessDialog() { return GetModelessDialog(); }

// The pane windows, kept by the frame.
HWND GetPaneWnd(int n);                  // none for n outside 0..5
int GetPaneIndex(HWND window);           // 0 for a window that is no pane
