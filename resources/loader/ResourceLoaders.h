// The six loaders every resource module exports. Each module's .def exports them under its own prefix
// (OVRES_LoadString = ResLoadString, or OVARC_LoadString) at the module's fixed ordinals.
#pragma once

#include <windows.h>

extern "C" {

// Copies the string `id` of the module into `buffer` (8-bit, zero-terminated, cut to fit) and returns the number
// of characters copied; 0 when the module has no such string.
int WINAPI ResLoadString(UINT id, LPSTR buffer, int size);

// Runs the modal dialog `templ` (a numeric id or a name); returns the value given to EndDialog, -1 on failure.
INT_PTR WINAPI ResDialogBox(LPCSTR templ, HWND parent, DLGPROC proc);
INT_PTR WINAPI ResDialogBoxParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);

// Creates the modeless dialog `templ`; returns its window, null on failure.
HWND WINAPI ResCreateDialogParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);

// The module's accelerator table and menu by id or name; null when missing.
HACCEL WINAPI ResLoadAccelerators(LPCSTR id);
HMENU WINAPI ResLoadMenu(LPCSTR id);

}
