// The task answer dialog (the answers of a task with their kinds and feedback, in eight modes) and the jumble
// and matching generators, with the frame's task-type commands that open them. Each is the frame's one
// modeless dialog while it is open.
#pragma once

#include <windows.h>

// The answer dialog over `parent` for the frame's commands: free answer (mode 1), answers only (2), multiple
// choice (3), true/false (4), false/true (5) and two-choice (6). The dialog window, null when it cannot be made.
HWND OpenAnswerDlgMode1(HWND parent);
HWND OpenAnswerDlgMode2(HWND parent);
HWND OpenAnswerDlgMode3(HWND parent);
HWND OpenAnswerDlgMode4(HWND parent);
HWND OpenAnswerDlgMode5(HWND parent);
HWND OpenAnswerDlgMode6(HWND parent);

// The dialog procedure (creation parameter: the mode 1..8) and its command handler.
INT_PTR CALLBACK AnswerDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// A window's title becomes string `stringId` of the program's resources (at most 200 characters).
void SetTitleFromString(HWND window, UINT stringId);

// The jumble and matching generators on the empty last task; on another task the answer dialog in the mode of
// the jumble (8) or matching (7) answers. The dialog window, null when it cannot be made.
HWND OpenJumbleDlg(HWND parent);
HWND OpenMatchingDlg(HWND parent);
INT_PTR CALLBACK JumbleDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK MatchingDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
