// The dictionary look-up library (ovdct.dll): the user's on-line look-up options and the selection from its
// Cantonese dictionary. Programs bind these exports by the ordinals of ovdct.def.
#pragma once

#include "scripts/dictionary/win/DictSelection.h"

#include <windows.h>

extern "C" {

// Reads DictMatch, DictSearchIn and DictSource of `section` of winorvan.ini (the one in the Windows folder when
// there is one, else the data folder's) into the process-wide option word; keys that are missing, and every
// key when there is no settings file or no section, take their defaults. 1.
int WINAPI InitOnlineSearchOptions(const char* section);
// The process-wide option word (0 before the options were read).
DWORD WINAPI GetOnlineSearchOptions(void);

// The entries of `reading` (or of its tails) in ovcanton.dic, through ovcanton.idx, offered in dialog 601;
// `flags` as for KoreanSelect. 1 when one was chosen with OK (its field in `result`), else 0.
int WINAPI LanguageXSelect(HWND owner, const WCHAR* reading, DWORD flags, DictSelection* result);
// 1 when the current language's ScriptID is 99.
int WINAPI IsLangLanguageX(void);

// The caller's record of the on-line dictionary: the number of characters and the chosen text, zero-terminated.
struct OnlineResult {
    WORD count;
    WCHAR text[513];
};

// The on-line dictionary (dialog 201) over `dictionary` and `index` (full paths), searching `highlighted` (or
// `clipboard`, which may be null, when the Source radio says so) under `mode` (the option word's bits; 0x20000
// closes at once on one entry or none, 0x1000000 stays open when none). 1 when Close handed back the chosen
// entry's field (the whole line for field 1), or closed a viewer (0x10000), which hands back nothing; 0
// otherwise, also for a missing file (a box names it) or a null text, path or result.
int WINAPI OnlineSelect(HWND owner, const WCHAR* highlighted, DWORD mode, OnlineResult* result,
                        const char* dictionary, const char* index, const WCHAR* clipboard);
INT_PTR CALLBACK OnlineSearchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}
