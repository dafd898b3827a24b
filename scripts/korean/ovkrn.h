// The Korean library (ovkrn.dll): Hangul composition while typing and the Korean character classes. Programs
// bind these exports by the ordinals of ovkrn.def. Characters are UTF-16 code units (the low 16 bits of the
// argument).
#pragma once

#include "scripts/dictionary/win/DictSelection.h"
#include "scripts/korean/core/HangulComposer.h"

#include <windows.h>

using ovkrn::HangulEdit;

extern "C" {

// The Korean keyboard variant of the current language of the language library: its ScriptID - 20 for the
// Korean scripts 21-30, else 0 (also while no language is current).
int WINAPI IsLangKorean(void);

int WINAPI IsHangul(UINT ch);            // 1 for a precomposed syllable U+AC00-U+D7A3
int WINAPI IsLeadConsonant(UINT ch);     // 1 for an initial consonant U+1100-U+1112
int WINAPI IsKoreanVowel(UINT ch);       // 1 for a vowel U+1161-U+1175
int WINAPI IsTrailConsonant(UINT ch);    // 1 for a final consonant U+11A8-U+11C2
int WINAPI IsHanja(UINT ch);             // 1 for U+4E00-U+9FFF and U+F000-U+F1FF

// One typed jamo after `before` (zero-terminated: empty, or the syllable or initial before the caret), composed
// by the current language's keyboard variant. `flags` points to the flag byte of the character before the
// caret (of the typed character when `before` is empty) and the byte after it. `out` is always filled; as
// preset it says: insert `ch`. 1 when handled, 0 when left to the keyboard's combinations (also for a null
// argument or more than one character before the caret).
int WINAPI ToHangul(const WCHAR* before, UINT ch, BYTE* flags, HangulEdit* out);
// Backspace over `c`, the character before the caret, with its flag byte: `out` says to replace it by what
// remains (count 1) or delete it (count 0). 1; 0 for a null argument.
int WINAPI DecomposeHangul(UINT c, BYTE* flags, HangulEdit* out);

// The hanja (or other fields) of a Hangul reading, from ovkrn.dic through ovkrn.idx beside the library (else in
// the data folder), offered in dialog 601. `flags`: 0x1 whole entries and only the whole reading; low byte the
// field returned; 0x100 every entry holding the reading; bits 0xFF00 the field that must equal the reading and
// the fallback field returned; 0x10000 OK returns nothing; 0x20000 a single entry is chosen at once. 1 when an
// entry was chosen with OK (`result` holds at most ten characters of its field), 0 on Cancel, when a file is
// missing (a box names it), when nothing was found (a box says so) or for a null reading or result.
int WINAPI KoreanSelect(HWND owner, const WCHAR* reading, DWORD flags, DictSelection* result);
// The procedure of dialog 601.
INT_PTR CALLBACK DictSearchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}
