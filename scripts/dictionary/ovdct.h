// The dictionary look-up library (ovdct.dll): the user's on-line look-up options. Programs bind these exports by
// the ordinals of ovdct.def.
#pragma once

#include <windows.h>

extern "C" {

// Reads DictMatch, DictSearchIn and DictSource of `section` of winorvan.ini (the one in the Windows folder when
// there is one, else the data folder's) into the process-wide option word; keys that are missing, and every
// key when there is no settings file or no section, take their defaults. 1.
int WINAPI InitOnlineSearchOptions(const char* section);
// The process-wide option word (0 before the options were read).
DWORD WINAPI GetOnlineSearchOptions(void);

}
