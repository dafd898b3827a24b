// The cloze editor (dialog 38), the change-mark dialog (40) and the alternatives of a mark (49).
#pragma once

#include <windows.h>

namespace ovauthor { class LessonNode; }

extern "C" INT_PTR CALLBACK OAClozeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ChangeMarkDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAMoreAnswerDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAAddWordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The subclass of the editor's passage: clicks pick marks, keys change nothing.
LRESULT CALLBACK OAMarkWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Fills the editor's list of blanks; draws one of its items.
void FillClozeBlankList(HWND dialog);
void DrawClozeBlankItem(const DRAWITEMSTRUCT* item, HWND list);

// The current blank mark and sub-mark of the open editor; 0 with both null when there is none.
int GetCurrentMark(ovauthor::LessonNode** mark, ovauthor::LessonNode** subMark);

// The frame's New gives up the current mark: an open cloze editor lets its task go and closes.
void TakeCurrentClozeMark();
