// The Unicode value dialog the authoring program exports by name: a dialog of the caller's with an edit field
// (id 200) for four hexadecimal digits, OK and Cancel; it ends with the value entered (1..0xFFFF), or 0 for
// Cancel. The field is subclassed so that only hexadecimal digits can be typed into it.
#pragma once

#include <windows.h>

extern "C" {
INT_PTR CALLBACK OAUValInDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK EditUniWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// The value of four 8-bit hexadecimal digits.
UINT ParseHexValue(const char* digits);
}
