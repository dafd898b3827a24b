// The picture command dialog (36) and the hot-area dialog (68) with its rectangle (56).
#pragma once

#include <windows.h>

// The picture dialog inserts a picture command at the text being edited; its Hot Area button runs the hot-area
// dialog with the picture's file name (8-bit) as parameter. On its own the hot-area dialog takes 0.
extern "C" INT_PTR CALLBACK OAGraphicDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK HotAreaDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK HotAreaRectDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
