// Japanese input in the edit windows: the window procedure that runs in front of an edit window's own while
// the window is in Japanese mode (kana typed into a highlighted segment, Space converting it through the Japanese
// input library, clause moves and candidates, Enter committing), the segment operations the typing code calls,
// and the switching of the mode.
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/mle/core/MleCore.h"
#include "editor/mle/core/MleJapanese.h"

// The Japanese-mode front of an edit window's procedure; what it does not take goes to the window's own.
extern "C" LRESULT CALLBACK OvjpnWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Japanese mode of an edit window: 1 off, 2 on. Switching it off commits a composition of that window.
void J_SetMode(HWND window, int mode);
// Whether the library reports Japanese input on for the current language.
bool J_IsInputActive();

// The segment operations of the typing code.
void J_ReadSegment(HWND window, char16_t typed);
void J_ResetSegment(HWND window);
int J_Convert(HWND window, mle::MleTypedInput* out, mle::JpnPoint* from, mle::JpnPoint* to);
void J_MoveCaret(HWND window, int32_t col, int32_t line);
// 1: the whole segment highlighted; 2: the clause that begins at the caret.
void J_MarkSegment(HWND window, int how, uint32_t clause);
void J_AdjustEndPt(HWND window);

// The program's composition (only the focused window composes) and its conversion record, for tests.
const mle::JpnComposition& J_Composition();
const mle::JpnConversion& J_ConversionRecord();
