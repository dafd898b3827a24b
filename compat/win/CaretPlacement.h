// Lists and boxes that open where the user is typing: next to the thread's caret, inside the screen's work area.
#pragma once

#include <windows.h>

namespace ovw {

// The thread's caret in screen coordinates, as it stands before a dialog opens (its own controls may make a
// caret of their own); `known` false when the thread has none.
struct CaretSpot {
    bool known = false;
    RECT screen{};
};
CaretSpot ThreadCaret();

// Where a window of `size` goes so that it does not cover the caret: just below it with their left edges
// aligned, else just above it when the work area has more room there, moved into the work area as far as it
// fits (its top left kept inside when the window is larger than the work area).
POINT PlaceBesideCaret(const RECT& caret, SIZE size, const RECT& work);

// Moves a dialog next to `caret` within the work area of the caret's monitor; with no caret known, centres it
// over its owner's window (over the work area when it has none).
void MoveNearCaret(HWND dialog, const CaretSpot& caret);

}  // namespace ovw
