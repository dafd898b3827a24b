// The width by which the system steps on after a character when it draws a word: what a caller that draws one
// character at a time must step by, so that its text looks as the system's own.
#pragma once

#include <windows.h>

namespace ovw {

// Measures `ch` (a UTF-16 unit, or with `narrow` a byte of the font's 8-bit code page) in the font selected in
// `dc`: the height of its cell and the width the system gives the glyph it draws. False when the system cannot
// measure it.
bool DrawnAdvance(HDC dc, UINT ch, bool narrow, SIZE* size);

}  // namespace ovw
