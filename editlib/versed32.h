// The edit-window library (versed32.dll), as the programs of the suite import it.
#pragma once
#include <windows.h>

extern "C" {

// Encodes zero-terminated UTF-16 text in a conversion choice (0..100: the editor's conversion tables; 1004:
// UTF-16 with each unit's bytes swapped; 1005: UTF-8; 1006: UTF-7; 1002 and other numbers from 1000: UTF-16
// unchanged) into `out`, which the caller makes large enough, ends it with a terminator and returns the number
// of bytes before it. 0 for a negative choice, a choice 101..999, a missing pointer, an empty text, or a table
// that cannot be loaded.
int WINAPI ConvertFromUCS2(short choice, LPCWSTR text, LPSTR out);
// Decodes zero-terminated text of a choice (8-bit kinds end at a 0 byte, the UTF-16 kinds at a 0 unit) into
// zero-terminated UTF-16 with Arabic shaped; returns the number of units. The caller's text is not changed.
int WINAPI ConvertToUCS2(short choice, LPCVOID text, LPWSTR out);
}
