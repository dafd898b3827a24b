// The boxes that only show something: About (dialog 20), with the build's date and time, the free memory and
// disk and the program's version, and the one-button message (parameter: the text, a const wchar_t*). OK or
// Cancel closes them with 1.
#pragma once

#include <windows.h>

extern "C" INT_PTR CALLBACK OAAboutDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK MLMessageDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
