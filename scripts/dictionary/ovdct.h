// The dictionary look-up library (ovdct.dll): the user's on-line look-up options and the selection from its
// Cantonese dictionary. Programs bind these exports by the ordinals of ovdct.def.
#pragma once

#include "DictSelection.h"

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

}
