// The lesson windows' state, shared by the files of this library (and its tests): the window slots, the
// current window, the layout, the marks and open blank, and the session of the lesson that runs.
#pragma once

#include "player/windows/win/LessonWindows.h"

#include <string>

// A blank of a passage opened by placing the caret at its mark: the window's text written at the mark replaces
// the blank, and what the window writes next at the end of that text goes on in the blank, until the caret is
// placed anywhere else or the window is cleared.
struct OpenBlank {
    HWND window = nullptr;   // none: no blank is open
    std::string mark;        // the blank's mark; its end mark is this name followed by '/'
    bool written = false;    // the blank's old text has been replaced
};

// The lesson windows' own state. One per process.
struct LessonWindowsState {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;                 // the main window: parent of the lesson windows
    HWND diagnostic = nullptr, question = nullptr, text = nullptr, directions = nullptr;
    HWND tutorials[kMaxTutorials] = {};
    HWND popupEdit = nullptr;            // the edit-window library's popup (not made by this library)
    HWND current = nullptr;              // the current lesson window: where commands go
    char tutorialTitles[kMaxTutorials][81] = {};
    UINT arrangement = kTextHigh;
    LessonWaits waits;
    bool diagnosticShown = false;        // "shown" flags that the hide command clears
    bool windowShown = false;
    HWND lastOptionWindow = nullptr;     // the window that last used a window option
    HWND mouseWindow = nullptr;
    POINT pressPoint{}, lastPoint{};
    player::WindowKindStyles styles;
    player::CaretMarks marks;
    OpenBlank blank;
    player::LessonSession* session = nullptr;   // the lesson that runs, from its start to its end
    LessonHooks hooks;
};

LessonWindowsState& WindowsState();

// The task table of the lesson that runs; null between lessons.
inline player::TaskList* SessionTasks() {
    player::LessonSession* session = WindowsState().session;
    return session ? &session->tasks : nullptr;
}
