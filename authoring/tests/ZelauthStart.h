// The authoring program started in a test's process as the program starts (without the splash's wait), in a
// data folder of the test's own, and closed again.
#pragma once

#include <string>

#include "AuthorApp.h"

namespace ovtest { class TempFolder; }

// Makes `folder` the data and current folder, starts the program; null when it did not start.
CAuthorApp* StartZelauth(const std::wstring& folder);
// Closes the frame and ends the program.
void StopZelauth(CAuthorApp* app);

// A data folder of the test's own with the program's data files, lesson windows at VGA size.
ovtest::TempFolder* MakeZelauthData();
// The lesson's and the panes' changes dropped, so that closing asks nothing.
void DropLessonChanges();

// What tests do at the frame as the author does: a menu command (the frame's answer), a pane made active, a
// window's title, and the texts of a box or dialog (its caption, then each static control's text after a '|').
LRESULT FrameCommand(UINT id);
void ActivatePane(int n);
std::wstring WindowTitle(HWND window);
std::wstring BoxText(HWND box);
