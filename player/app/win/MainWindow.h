// The parts of the main window that its files share: the continue prompts' waits, the key handlers, the run
// request of the authoring program and the language changes of the menu.
#pragma once

#include <windows.h>

#include <filesystem>

namespace mainwin {

// A continue prompt waits for Space or a click (at the end of a window's text or in the Diagnostic window).
bool WaitOn();
// Ends the continue prompts' waits; the main window becomes active.
void EndWaits(HWND hwnd);

// The main window's keys: a press, a release, a system key's release (true when served) and a character.
void OnKeyDown(HWND hwnd, UINT key, LPARAM lp);
void OnKeyUp(HWND hwnd, UINT key, LPARAM lp);
bool OnSysKeyUp(HWND hwnd, UINT key);
void OnChar(HWND hwnd, WCHAR ch);
// The current language's dead key.
UINT DeadKey();

// The run request of the authoring program: the script to compile and run.
void OnRunRequest(HWND hwnd);
// The command IDM_RUN_LESSON: `request` owns the path of the lesson to run (Player_LessonRequest). Deferred
// while a walk runs; then the lesson runs in place of one that runs.
void OnRunLesson(HWND hwnd, LPARAM request);

// F3: the previous language and the lesson language change places.
void SwitchLanguages();
// A language chosen from the language menu, by its index there.
void SelectLanguage(UINT index);

}  // namespace mainwin
