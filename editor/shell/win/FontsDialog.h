// The Set Fonts dialog (67): the Unicode fonts that the font engine tries for every character, in the order it
// tries them, each with its eight heights (section Fonts of ovfnt32.inf, found as the font engine finds it: in
// the data folder first).
#pragma once

#include <windows.h>

// The dialog over `owner`; on OK the whole section is written back in list order, every font of it kept. 1 on
// OK, 0 when cancelled.
int ShowFontsDialog(HINSTANCE module, HWND owner);
INT_PTR CALLBACK OAFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
