// The language information library (ovkey.dll): data-file lookup, the installed languages and the language
// menu, per-thread state, the help-topic hook and shared strings. The suite's programs bind these exports by
// the ordinals of ovkey.def; names, texts and file names are 8-bit in the system code page.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/StrStorage.h"

extern "C" {

// --- Data files and per-thread state ---------------------------------------------------------------------

// Looks `name` up in the data folder, then in the library's own folder, and copies the full path of the first
// file (FindDataFile) or folder (FindDataFolder) of that name into `buffer`. When neither has it: with
// `mustExist` non-zero the result is null; otherwise the buffer receives the path the file would have in the
// data folder. A path that does not fit `size` (terminator included) is a failure. On failure the buffer is
// zeroed and the result is null; on success the result is `buffer`.
const char* WINAPI FindDataFile(const char* name, int mustExist, char* buffer, unsigned long size);
const char* WINAPI FindDataFolder(const char* name, int mustExist, char* buffer, unsigned long size);

// Copies the data folder (with its trailing backslash, at most 259 characters) into a buffer of at least 260
// bytes; 1, or 0 for a null buffer.
int WINAPI GetWinorvanHome(char* buffer);

// Makes an existing folder the data folder; 1, or 0 (nothing changed) when it is no folder or would not fit in
// 259 characters with its trailing backslash.
int WINAPI KeySetDataFolderPath(const char* path);

// The calling thread's record, created on the thread's first call that needs it and freed when the thread ends.
struct KeyThreadState {
    HWND browserDialog;     // this thread's Unicode character-selection dialog
    HWND keyboardPopup;     // this thread's keyboard-help popup
    HWND browserClient;     // receives the characters the browser inserts
    UINT browserClientMsg;  // ... with this message (default: the registered "UnicodeBrowser")
    HWND closeNotify;       // told when the browser or the keyboard help closes
    UINT closeNotifyMsg;    // ... with this message (default: the registered "UnicodeBrowser")
    HWND cangjieWindow;     // this thread's Cangjie window
    int32_t cangjieX;       // its saved position
    int32_t cangjieY;
};

// Stores the thread's Cangjie window and, when `position` is given, its position; returns the record (null when
// it could not be made).
KeyThreadState* WINAPI KeySetCangjieInfo(HWND cangjie, const POINT* position);
// The thread's Cangjie window (null when none); fills `position` when given.
HWND WINAPI KeyGetCangjieInfo(POINT* position);

// The previous language (a 16-bit LanguageID) of the whole process.
UINT WINAPI SetPrevLangID(UINT languageId);  // returns the value kept
UINT WINAPI GetPrevLangID(void);

// --- Installed languages ---------------------------------------------------------------------------------

// How a language query finds its language; the key is an 8-bit Name pointer for LangByName, a number otherwise.
enum LangLookupMode { LangByName = 0, LangCurrent = 1, LangByIndex = 2, LangByLanguageID = 3, LangByScriptID = 4 };

// The full path of winorvan.ini, found once; when it is missing a box says so and the path it would have in the
// data folder is used from then on.
const char* WINAPI KeyGetIniFilePath(void);
// The full path of the default language's INI file; non-zero when found (the buffer is empty otherwise).
int WINAPI GetDefaultLangIni(unsigned long size, char* buffer);
// The full path of the INI file listed as Language<id> in winorvan.ini; non-zero when found.
int WINAPI GetLangIniFileFromId(UINT languageId, unsigned long size, char* buffer);

WORD WINAPI LanguageCount(void);
WORD WINAPI GetCurrentLangOffset(void);                  // 0xFFFF before a language is current
int WINAPI QueryLanguages(WORD* ids, int n);             // LanguageIDs of the first min(n, count) languages
int WINAPI GetLangName(char* buffer, int mode, LONG_PTR key);  // buffer of 75 bytes; untouched when not found
int WINAPI IsRightLeft(int mode, LONG_PTR key);
int WINAPI KeyIsLangRightToLeft(UINT languageId);
int WINAPI IsPositionDependent(int mode, LONG_PTR key);
UINT WINAPI GetCharSet(int mode, LONG_PTR key);
UINT WINAPI GetLangID(int mode, LONG_PTR key);
UINT WINAPI GetScriptID(int mode, LONG_PTR key);
UINT WINAPI GetDeadKey(int mode, LONG_PTR key);
int WINAPI SetDeadKey(int mode, LONG_PTR key, UINT virtualKey);  // in memory only
// which: 0 DictFile, 1 IndexFile, other: nothing. The buffer (15 bytes) is emptied first.
int WINAPI GetDictFileName(char* buffer, int which, int mode, LONG_PTR key);
int WINAPI IsLanguagePresent(const char* name);          // case-insensitive

// Makes a language current and loads its keyboard; with `update` non-zero and both a popup and a frame given,
// renames the frame's menu-bar item at `position` after the language and checks it in the popup.
int WINAPI LoadKeyBindings(int mode, LONG_PTR key, HMENU popup, HWND frame, int position, int update);
// Builds the language popup into `bar` at `position`, one item per language from `firstId` up to `lastId`;
// style 0 adds Add Language (lastId + 1) and Delete Language (lastId + 2). Null on failure, after showing a
// load error recorded since the last build.
HMENU WINAPI CreateLanguageMenu(HMENU bar, int position, UINT firstId, UINT lastId, int style);
// The Name of a language INI file that could be added (a static buffer valid until the next call), or null.
const char* WINAPI LangName(const char* file);
// Adds the language of an INI file; `file` is cut to its upper-cased base name. The new popup, or null.
HMENU WINAPI AddLanguage(char* file, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId);
// Removes a language (never the default one). The new popup, or null.
HMENU WINAPI DeleteLanguage(const char* name, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId);

// --- Help-topic hook -------------------------------------------------------------------------------------

// show 0: non-zero when help exists for the topic type; show 1: shows it, non-zero on success.
typedef int(CALLBACK* KeyHelpProc)(HWND owner, int type, int show);
KeyHelpProc WINAPI KeySetHelpCallback(KeyHelpProc proc);  // returns the previous one
int CALLBACK KeyDefaultHelpProc(HWND owner, int type, int show);
int WINAPI KeyIsHelpTopicOK(HWND dialog, int type, int buttonId);   // shows or hides the Help button
int WINAPI KeyShowHelpTopic(HWND dialog, int type, int buttonId);   // disables the button when help failed

// --- Shared strings --------------------------------------------------------------------------------------

void WINAPI KeyInitStr(ovkey::Str8* s);
void WINAPI KeyInitWStr(ovkey::Str16* s);

}  // extern "C"
