// The choice of printing (dialog 14): TrueType ends it with 1, Graphics with 2, closing it with 0; Help shows
// the help topic of printing.
#pragma once

#include <windows.h>

extern "C" INT_PTR CALLBACK SelPrinterDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
