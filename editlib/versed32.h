// The edit-window library (versed32.dll), as other programs import it: the class "UniDllWndClass" of
// multilingual edit windows that a program places in its own windows, their text in and out, their language
// and settings, and conversions between UTF-16 and the editor's encodings. Call InitializeUniDLL once before
// the first edit window. Functions that check their window answer -1 for a handle that is no window, -2 for a
// window of another class and -3 for a buffer that cannot be read or written for its stated length.
#pragma once
#include <windows.h>
#include <commdlg.h>

class IMleEditor;

extern "C" {

typedef int(CALLBACK* VerseditHelpProc)(HWND owner, int type, int show);

// Loads the shared popup menu and builds the language menu into it, once per process; 1, or 0 (after a box)
// when the language menu cannot be built.
int WINAPI InitializeUniDLL(HWND unused);

// A new edit window, child of `parent` (null when the parent is no window); style 0 takes a visible child with
// caption and sizing border. The window keeps its own Chinese search mode.
HWND WINAPI VerseditCreateEx(LPCWSTR title, HWND parent, DWORD style, DWORD exStyle, UINT id, int x, int y,
                             int width, int height);
// The same with control id 1.
HWND WINAPI CreateVerseditWindow(LPCWSTR title, HWND parent, HINSTANCE unused, DWORD style, DWORD exStyle, int x,
                                 int y, int width, int height);
// Closes (destroys) an edit window.
void WINAPI DestroyVerseditWindow(HWND window);

// Copies the window's text into `buffer` of `capacity` units, CR LF after hard line ends, always ended by a
// terminator; the number of units before it.
int WINAPI SaveToBuffer(HWND window, DWORD capacity, LPWSTR buffer);
// Inserts `count` units of text (line breaks allowed) at the caret; the number inserted (0 for a read-only
// window).
int WINAPI LoadFromBuffer(HWND window, int count, LPCWSTR text);

int WINAPI GetReadOnly(HWND window);                // 0 for a window of another class
void WINAPI SetReadOnly(HWND window, int flag);
// Makes the installed language of that name the window's language; 1 when it now is, 0 otherwise (no window
// of the library, no such language, or its keyboard could not be loaded).
int WINAPI ChangeLanguage(HWND window, LPCSTR name);
// Fills 75-byte records with the installed languages' names; 0 when the buffer cannot take them all.
int WINAPI EnumLanguages(LPSTR buffer, int unused);

// Settings of a window's interface (0 or nothing for a window that is not one of the library's).
WORD WINAPI VerseditGetChineseSearchMode(HWND window);
void WINAPI VerseditSetChineseSearchMode(HWND window, WORD mode);
int WINAPI VerseditSetEnableStdPopup(HWND window, int flag);   // plain right click: the language menu
int WINAPI VerseditSetEnableCtrlPopup(HWND window, int flag);  // Ctrl+right click: the Edit menu
void WINAPI VerseditShowChineseSearchModeDialog(HWND window);
int WINAPI VerseditGetMaxCharacters(HWND window);              // exported as _VerseditGetMaxCharacters@4
int WINAPI VerseditSetMaxCharacters(HWND window, int maximum);  // _VerseditSetMaxCharacters@8; 0 when refused

// The conversion dialog ("Convert to" when direction is non-zero, else "Convert from"): the chosen conversion
// 0..100, or -1.
int WINAPI VerseditGetConversionChoice(HWND owner, int unused, int direction);

// The language library's services, passed on unchanged.
HWND WINAPI ShowKeyboardHelp(HWND owner);
HWND WINAPI UnicodeBrowser(HWND window);
void WINAPI VerseditSetBrowserClient(HWND window, UINT message);
void WINAPI VerseditUnsetBrowserClient(HWND window);
void WINAPI VerseditSetBrowserCloseClient(HWND window, UINT message);
int WINAPI VerseditSetDataFolder(LPCSTR folder);
VerseditHelpProc WINAPI VerseditSetHelpCallback(VerseditHelpProc proc);
VerseditHelpProc WINAPI VerseditGetDefaultHelpCallback(void);

int WINAPI DoThis(int n);  // n + 1

// Encodes zero-terminated UTF-16 text in a conversion choice (0..100: the editor's conversion tables; 1004:
// UTF-16 with each unit's bytes swapped; 1005: UTF-8; 1006: UTF-7; 1002 and other numbers from 1000: UTF-16
// unchanged) into `out`, which the caller makes large enough, ends it with a terminator and returns the number
// of bytes before it. 0 for a negative choice, a choice 101..999, a missing pointer, an empty text, or a table
// that cannot be loaded.
int WINAPI ConvertFromUCS2(short choice, LPCWSTR text, LPSTR out);
// Decodes zero-terminated text of a choice (8-bit kinds end at a 0 byte, the UTF-16 kinds at a 0 unit) into
// zero-terminated UTF-16 with Arabic shaped; returns the number of units. The caller's text is not changed.
int WINAPI ConvertToUCS2(short choice, LPCVOID text, LPWSTR out);

// Replace in the edit window named as the record's owner: the next match, the current one, or all of them.
int WINAPI ReplaceUStr(LPFINDREPLACEW record);

// The library's own code has these two from the edit engine's headers.
#ifndef VERSED32_LIBRARY
// Searches the edit window named as the record's owner from its caret; 1 with the match selected.
int WINAPI FindUStr(LPFINDREPLACEW record);
// The window's programming interface (null for a window that is not one of the library's).
IMleEditor* WINAPI VerseditGetInterface(HWND window);
#endif
}
