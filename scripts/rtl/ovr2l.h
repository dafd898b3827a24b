// The right-to-left support library (ovr2l.dll): the explicit-embedding step of bidirectional layout over a
// level state that the caller owns, the character classes of right-to-left layout and Arabic joining, and the
// placement of Arabic vowel marks from the table ovr2l.ovf. Programs bind the exports by the ordinals of
// ovr2l.def. No windows, no resources, no state per caller.
//
// At load the library reads ovr2l.ovf from the current folder; when that file is missing it compiles
// ovr2l.inf from there into it first. Without a readable table ToArabic answers 0; nothing else needs it.
#pragma once

#include <windows.h>

#include "scripts/rtl/core/BidiLevels.h"

extern "C" {

// Only the low 16 bits of a character argument count.
// Applies LRE, RLE, PDF, LRO or RLO to the state: 1 applied, 0 refused (too deep, or a null state) or not a
// control. Callers zero the state before first use.
int WINAPI Mle_Level(UINT code, ovr2l::BidiLevelState* state);
// Empties the stack; base level, level and override stay.
void WINAPI clear_stack(ovr2l::BidiLevelState* state);
int WINAPI Mle_IsCharR_L(UINT ch);        // 1 for a strongly right-to-left character
int WINAPI Mle_RgtLnk(UINT ch);           // 1 for a letter that joins to the preceding letter only
int WINAPI Mle_NoLnk(UINT ch);            // 1 for a character that joins on neither side
int WINAPI Mle_IsZeroWidthChar(UINT ch);  // 1 for U+200B-U+200F and U+2028-U+202E
// Placement codes of the harakat in text[0..count) into out[0..count) (see LigatureTable.h): 1 done; 0 and
// nothing written without a table, for a null pointer, a text starting with 0 or a count below 2.
int WINAPI ToArabic(const WCHAR* text, WORD count, WORD* out);

}  // extern "C"
