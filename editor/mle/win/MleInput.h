// Keys and characters typed into an edit window: the handlers the window procedure passes WM_CHAR, WM_KEYDOWN,
// WM_KEYUP and WM_SYSKEYUP to, undo and redo by the window, and the table of the script libraries' exports
// that typing calls. What the program around the window does for them comes from its host set (MleHost.h) (the Chinese, Korean, dictionary and Japanese libraries, bound by ordinal when the table is
// first used; an export that is missing answers "not this language" and "no choice").
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/mle/core/MleCore.h"
#include "editor/mle/core/MleTyping.h"
#include "editor/mle/core/MleUndo.h"

// The message handlers; each answers what the window procedure returns for its message (0).
LRESULT Mle_OnChar(HWND window, mle::MleData* data, WPARAM wp, LPARAM lp);
LRESULT Mle_OnKeyDown(HWND window, mle::MleData* data, WPARAM wp, LPARAM lp);
LRESULT Mle_OnKeyUp(HWND window, mle::MleData* data, WPARAM wp, LPARAM lp);
LRESULT Mle_OnSysKeyUp(HWND window, mle::MleData* data, WPARAM wp, LPARAM lp);
// A blank with a conversion mode (F7-F9, Alt+F10 and the menu commands); a typed WM_CHAR never converts.
int Mle_ConvertKey(HWND window, int mode);
// Ctrl+C, V, X, Y and Z as characters 3, 22, 24, 25, 26: the matching message is sent to the window; 1 when the
// character was one of them.
int Mle_CtrlKeyCommand(HWND window, WPARAM ch);
// A pending dead key is given up (its mark taken off); for undo, redo, Escape and the navigation keys.
void Mle_FlushDeadKey(HWND window);

// Undo and redo of the window's history: 1 when an action was undone or redone (the caller marks the text
// modified), 0 when there was nothing to do.
int Mle_Undo(HWND window);
int Mle_Redo(HWND window);
// The box and status texts of every window's history.
mle::MleUndoNotices* Mle_WindowUndoNotices();

// The script libraries' exports that typing calls. Filled on first use; tests put stand-ins in.
mle::MleScripts* Mle_Scripts();
void Mle_SetScripts(mle::MleScripts* scripts);  // null: the libraries again
// Whether the Japanese input library reports Japanese input on (a stand-in's answer while one is in).
bool Mle_JapaneseInputOn();
