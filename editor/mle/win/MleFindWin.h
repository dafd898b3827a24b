// Find and replace in an edit window: the search record (the system's find-and-replace record, whose custom
// word is 1 while a wrap to the start of the text may still be offered), the search from the caret with its
// selection and its end-of-text questions, replacing one match or all of them, sorting a window's lines and the
// help file's keyword search for the word at the caret.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

using FindRecord = FINDREPLACEW;

// The module whose strings the edit windows' boxes show (find, undo, Unicode value): the program's resource
// module once set, the program itself until then.
void Mle_SetFindResources(HMODULE module);
// The string `id` of that module, `english` when the module lacks it.
std::wstring Mle_String(UINT id, const wchar_t* english);

// Searches the record's owner from its caret; 1 with the match selected, else 0 (also for an empty text, an
// owner that is no edit window or a zero instance handle).
int WINAPI FindUStr(FindRecord* record);
// Find next, replace or replace all by the record's flags (always searching down); 0 when the owner is no
// window or the replace text is missing, else 1.
int WINAPI Mle_ReplaceUStr(FindRecord* record);
// 1, or 0 when memory runs out (nothing changed then).
int SortLines(HWND window);
// Opens the help file's keyword search at the word around the caret (the search's own list when the caret is
// on no word), through the given help viewer; 0 when the window is no edit window or no file is given.
using MleHelpViewer = BOOL(WINAPI*)(HWND, LPCSTR, UINT, ULONG_PTR);
int Mle_CallContextKeyHelp(HWND window, const char* helpFile, MleHelpViewer viewer = WinHelpA);
