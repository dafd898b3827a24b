// The loaders of the resource modules, as the suite's programs and libraries import them: OVRES_* from the
// player's module (ovres.dll), OVARC_* from an editor module (ovcrc, ovcrcdic, ovarc or ovurc).
#pragma once

#include <windows.h>

extern "C" {

int WINAPI OVRES_LoadString(UINT id, LPSTR buffer, int size);
INT_PTR WINAPI OVRES_DialogBox(LPCSTR templ, HWND parent, DLGPROC proc);
INT_PTR WINAPI OVRES_DialogBoxParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);
HWND WINAPI OVRES_CreateDialogParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);
HACCEL WINAPI OVRES_LoadAccelerators(LPCSTR id);
HMENU WINAPI OVRES_LoadMenu(LPCSTR id);

int WINAPI OVARC_LoadString(UINT id, LPSTR buffer, int size);
INT_PTR WINAPI OVARC_DialogBox(LPCSTR templ, HWND parent, DLGPROC proc);
INT_PTR WINAPI OVARC_DialogBoxParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);
HWND WINAPI OVARC_CreateDialogParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param);
HACCEL WINAPI OVARC_LoadAccelerators(LPCSTR id);
HMENU WINAPI OVARC_LoadMenu(LPCSTR id);

}
