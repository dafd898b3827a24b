// The media and speech dialogs of the authoring program and the pane title that shows a text's media.
#pragma once

#include <windows.h>

namespace ovauthor { class LessonNode; }

// Dialogs 34 (audio clip), 35 (video clip) with 56 (its customised size), 57 (crop) and 58 (position), and 72
// (speech commands). The clip dialogs take 1 when the text had no clip of their kind (they make one), else 0.
extern "C" INT_PTR CALLBACK OAAudioDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAVideoDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAVideoCustomizeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAVideoCropDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAVideoSpecifyDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK OASpeechDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Retitles the active pane (panes 0-3) with the task number and, in a lesson that shows them, the names of its
// text's first video clip, picture and audio clip; 1.
int ShowPaneMediaSummary(ovauthor::LessonNode* task, unsigned taskNumber);
