// The lesson's and the tasks' options dialogs, the script options, the lesson directions, the tutorial
// references and the run in the player, with the frame's commands that open them.
#pragma once

#include <windows.h>

// Check boxes first + i (i < n) and bit i of a word: GetCheckBits clears the word and sets the bits of the
// checked boxes, SetCheckBits checks exactly the boxes whose bits are set. Both 1.
int GetCheckBits(HWND dialog, WORD* word, int first, int n);
int SetCheckBits(HWND dialog, WORD word, int first, int n);

// Options dialog (33), creation parameter a mode: 10 the lesson's options, 11 new options of the current task
// started from the lesson's, 12 the task's own, 13 as 11 for jumble and matching tasks. OK 1, Cancel 0.
INT_PTR CALLBACK OAOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Further options (55), mode 0-3 for the options dialog's 10-13. OK 1, Cancel 0.
INT_PTR CALLBACK OAMoreOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Marking options (47), creation parameter a level of the current node. OK 0, Cancel 1.
INT_PTR CALLBACK OAMarkOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The current task's marking options (52), mode 10, 11 or 12 as for the options dialog. OK 0, Cancel 1.
INT_PTR CALLBACK OATaskMarkOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Script options (48): the lesson's language, its script flags and the task label prefix. OK 0, Cancel 1.
INT_PTR CALLBACK OAGenDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// 1 when the task label prefix may be used; otherwise 0 after a box over the dialog that says why.
int ValidateLabelPrefix(const char* prefix, HWND dialog);
// The modeless lesson directions dialog (53).
INT_PTR CALLBACK OAScriptDirDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The current task's tutorial references (39). OK 0, Cancel 1.
INT_PTR CALLBACK OATutorialDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The run dialog (66) and the run request: the whole lesson, the current task or the tasks typed.
INT_PTR CALLBACK RunDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void RunLessonCmd();
// Hands the player the saved lesson with the task ranges to leave out (null: the whole lesson): a running
// player is signalled, otherwise it is started on the lesson's script. 1.
int RunInPlayer(const char* skipList);
