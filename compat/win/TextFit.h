// Texts that must show whole in a control: how wide the system's drawing of a text really is, and a message box
// whose text control is widened to it.
#pragma once

#include <windows.h>

#include <string_view>

namespace ovw {

// The width in pixels from the left edge to the last column of ink when `text` is drawn with DrawText and `flags`
// in the font selected in `dc`, into a rectangle `width` pixels wide (where DT_WORDBREAK wraps its words) but
// not clipped. Measuring can say less than the drawing covers, since glyphs fitted to the pixel grid may be wider
// than their measured widths; this is what shows.
int InkWidth(HDC dc, std::wstring_view text, UINT flags, int width);

// What FittedMessageBox widens a box for: its text (the text control and the box, where the text drawn would be
// wider than the control the system made for it) and its caption (a long title beside a short message).
enum : UINT { kFitText = 1, kFitTitle = 2 };

// MessageBoxW, with the box widened for what `fit` names, its buttons kept centred, so that no line of the text
// and no caption is cut at the right edge.
int FittedMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags, UINT fit = kFitText);

}  // namespace ovw
