// The selection of an edit window and the clipboard: the highlight drawn by inverting characters' boxes, mouse
// and keyboard selection with incremental highlighting, the word of a double click, auto-scrolling while a
// selection is dragged outside the window, copying as Unicode and 8-bit text or in a programmer's notation, and
// pasting, directly or through a conversion table.
#pragma once

#include <windows.h>

#include <cstdint>

int Mle_HasSelection(HWND window);
// Removes the highlight and the selection; 1 when there was one.
int Mle_ClearSelection(HWND window);
// Draws a range: colour and flag 0 invert each character's box (drawing a range twice removes its highlight);
// otherwise each character is drawn again in `color` on white.
int Mle_MarkText(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, COLORREF color, int flag);
// Sets and highlights the selection anchor..end (after removing any other), with the process-wide selection.
int Mle_SelectRange(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine);
// The selection from the keyboard: Begin makes the caret the anchor unless a selection goes on; Extend moves its
// end to the caret, inverting only what changed.
void Mle_SelectBegin(HWND window);
void Mle_SelectExtend(HWND window);
// Deletes the selection (when there is one) and inserts a zero-terminated text (when given) at the caret; the
// text is marked modified.
void EditReplaceSelection(HWND window, const WCHAR* text);

// Mouse selection, from the window procedure.
void Mle_MouseDown(HWND window, WPARAM keys, int x, int y);
void Mle_MouseMove(HWND window, WPARAM keys, int x, int y);
void Mle_MouseUp(HWND window);
void Mle_MouseDblClk(HWND window);
// Selects the word around the caret; its start and end.
int LButtonDblClk(HWND window, POINT* anchor, POINT* end);
// While no mouse message waits, scrolls toward a point outside the client rectangle and extends the selection;
// 0 when a scroll step was impossible.
int Mle_AutoScrollSelect(HWND window, const RECT* client, int x, int y);

// Copying the selection: mode 0 Unicode and 8-bit text, 1-6 the notations of Copy As, 9 a box of the values.
int Mle_CopySelection(HWND window, int mode);
int Mle_CopyUnicode(HWND window, POINT start, POINT end);
int Mle_CopyAnsi(HWND window, POINT start, POINT end);
int Mle_CopyAsFormat(HWND window, POINT start, POINT end, int mode);
int Mle_ShowUnicodeValues(HWND window, POINT start, POINT end);

// Pasting: mode 0 plain, 1 through a conversion chosen in the conversion dialog.
int PasteClipboard(HWND window, int mode);
int Mle_PasteUnicode(HWND window);
int Mle_PasteAnsi(HWND window);
WCHAR* Mle_GetAnsiClipboard(HWND window, size_t* count);  // new[]; null when there is none
WCHAR* CopyUnicodeClipboard(HWND window, size_t* count);  // new[]; null when there is none
int PasteAsAnsi(HWND window);
int PasteAsUnicode(HWND window);
