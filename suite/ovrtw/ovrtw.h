// The rich-text window library (ovrtw.dll): the window class "RTW_EnhancedEdit", the text surface of every
// lesson window, and the exports through which the suite's programs write into it, format it, scroll it and
// ask it about its text, pictures, fields and objects. Programs bind the exports by the ordinals of ovrtw.def.
//
// A window's text is a grid of cells; lines and columns count from 1. Writing at the caret overtypes, and
// writing past the end of a line or below the last line first fills the gap with blanks; replacing a range
// moves what follows it. A position crosses the
// boundary as 64 bits: the line in the high half, the column in the low half. Style bits: 1 bold, 2 italic,
// 4 underline, 8 strike-out, 16 marked (drawn on a highlight).
//
// Every export takes any argument values: lines, columns and sizes are kept within the document and the
// window, a handle that is no window of this class or a null pointer makes the call fail with 0 and change
// nothing, and no failure unwinds into the caller.
#pragma once

#include <windows.h>

extern "C" {

// Window style bit of the class: the size lock starts on. Lesson windows create the control with the style
// bits 1 (Question window) or 3 (the others); bit 1 carries no behaviour.
enum : DWORD { RTWS_SIZELOCK = 2 };

// Notifications to the parent. Object clicks and drops come as WM_COMMAND with the control id in the low word
// of wParam, the code below in its high word and the control's handle in lParam (the "object parameter" that
// the object exports take). Drags come as the private messages below with the same wParam and lParam.
enum : WORD { RTWN_CLICKED = 1, RTWN_DROPPED = 2 };
enum : UINT {
    RTWM_DRAGBEGIN = WM_USER + 100,  // an object was pressed and moved: a drag began
    RTWM_DRAGOVER = WM_USER + 101,   // the dragged object came over another named item
    RTWM_DRAGCANCEL = WM_USER + 102, // the dragged object was let go over no named item
};

// Registered message for tests: wParam = buffer size in UTF-16 units, lParam = buffer or null. The window's
// state (caret, format in force, each line with its formats and items) is copied, cut and terminated; the
// result is the full length without the terminator.
#define RTW_DUMP_MESSAGE L"RTW_DumpFormat"

// --- Text at the caret, in the format in force -------------------------------------------------------------
// `length` 0 or negative: up to the terminator; else at most that many units. LF, CR and CR LF go to column 1
// of the next line; a tab is a column step. 1 on success.
int WINAPI RTW_InsertText(HWND rtw, const wchar_t* text, int length);
int WINAPI RTW_InsertTextA(HWND rtw, const char* text);  // 8-bit text of the system code page
int WINAPI RTW_InsertChar(HWND rtw, UINT unit);
// Replaces the text from `from` up to `to` (not included; either order) by `text`, read as RTW_InsertText reads
// it, in the format in force: what follows `to` moves with the new text, pictures and objects included, and
// those between the two positions go. The caret goes after the new text; that position is returned, 0 on
// failure. A line keeps at most 4096 cells: new cells that do not fit are dropped.
ULONGLONG WINAPI RTW_ReplaceText(HWND rtw, ULONGLONG from, ULONGLONG to, const wchar_t* text, int length);
// A .bmp file as a picture at its own size (scaled: at `width` x `height` pixels, each kept within 1..4096; 0 or
// less takes the picture's own). The name serves hot-spot tests. 0 when the file is no readable bitmap.
int WINAPI RTW_InsertBitmap(HWND rtw, const char* path, const char* name);
int WINAPI RTW_InsertBitmapScaled(HWND rtw, int height, int width, const char* path);

// --- Clearing ---------------------------------------------------------------------------------------------
// Clear mode 0 (the start): RTW_ClearAll erases from the caret to the end of the text; any other mode: the
// whole text, and the caret goes to line 1, column 1. RTW_SetClearMode returns the mode it replaced.
int WINAPI RTW_ClearAll(HWND rtw);
int WINAPI RTW_SetClearMode(HWND rtw, int mode);
// Mode 1: the caret's whole line (the caret goes to its column 1); mode 2: from the caret to the end of its
// line. 0 for any other mode.
int WINAPI RTW_ClearPart(HWND rtw, int mode);
// Copies the text from (column1, line1) up to (column2, line2), not included, into a buffer of `byteLimit`
// bytes, cut to fit and always terminated; lines end in CR LF, a picture or object gives one blank. All four
// zero: the whole text; an end of (0, 0): to the end of the text. `flag` is not used. 1 on success, also for no
// text; 0 without a buffer or room for the terminator.
int WINAPI RTW_GetText(HWND rtw, int column1, int line1, int column2, int line2, int byteLimit, wchar_t* buffer,
                       int flag);
int WINAPI RTW_HasText(HWND rtw);  // non-zero when a cell holds more than a blank

// --- Format of what is written next; each setter returns the value it replaced ------------------------------
UINT WINAPI RTW_GetAttributes(HWND rtw);
UINT WINAPI RTW_SetAttributes(HWND rtw, UINT style);
COLORREF WINAPI RTW_GetTextColor(HWND rtw);
COLORREF WINAPI RTW_SetTextColor(HWND rtw, COLORREF color);
COLORREF WINAPI RTW_SetBackColor(HWND rtw, COLORREF color);  // the window's background
UINT WINAPI RTW_SetFontSize(HWND rtw, UINT sizeClass);       // 0 Tiny .. 6 Huge, 7 keyboard; others: 3
int WINAPI RTW_SetFont(HWND rtw, const char* face);          // 8-bit face name, at most 31 bytes kept; 1
UINT WINAPI RTW_SetLanguage(HWND rtw, UINT languageId);
// Switch A: the window follows the caret while text is written. Switch B: the scroll bar is shown when the
// text is longer than the window. Both start on.
int WINAPI RTW_SetSwitchA(HWND rtw, int on);
int WINAPI RTW_SetSwitchB(HWND rtw, int on);
// 0xFFFF: a column step at the caret (as a tab); other options do nothing (0).
int WINAPI RTW_SetWindowOption(HWND rtw, UINT option);
// The format in force becomes the window's base format (of padding blanks and empty lines); the window is
// drawn again. Ends the creation sequence. 1.
int WINAPI RTW_ApplyFormat(HWND rtw);
// The format state that a caller saves around a highlighted write: style bits in bits 0-7, size class in bits
// 8-11, language in bits 16-31 (text colour and face are saved on their own).
DWORD WINAPI RTW_GetInputState(HWND rtw);
int WINAPI RTW_SetInputState(HWND rtw, DWORD state);

// --- Caret ------------------------------------------------------------------------------------------------
int WINAPI RTW_GetCaretVisible(HWND rtw);
int WINAPI RTW_SetCaretVisible(HWND rtw, int shown);  // hidden at the start; returns the former state
ULONGLONG WINAPI RTW_GetCaretPos(HWND rtw);           // (1, 1) when the window is unknown
int WINAPI RTW_SetCaretPos(HWND rtw, int line, int column);
int WINAPI RTW_MoveCaret(HWND rtw, int line, int column);  // also scrolls the caret's line into view
// Mode 4: after the last cell of the line; mode 1: column 1; other modes keep the caret's column.
int WINAPI RTW_SetCaretInLine(HWND rtw, int line, int mode);

// --- Lines and the window ---------------------------------------------------------------------------------
int WINAPI RTW_GetLineCount(HWND rtw);       // up to the last line that holds a cell; 0 for no text
int WINAPI RTW_GetShownLineCount(HWND rtw);  // whole lines shown from the top line, at least 1
int WINAPI RTW_GetTopLine(HWND rtw);
int WINAPI RTW_SetTopLine(HWND rtw, int line);  // kept within the text; returns the top line now
// Pixel heights: lines first..last (lines past the text count at the base format's height), and one line.
int WINAPI RTW_GetLinesHeight(HWND rtw, int first, int last);
int WINAPI RTW_GetLineHeight(HWND rtw, int line);
int WINAPI RTW_GetTextWidth(HWND rtw, int columns);  // widest line, measured over at most `columns` cells
// A line's height in the high half and its baseline in the low half; it changes when the line's layout does.
ULONGLONG WINAPI RTW_GetLineMetric(HWND rtw, int line);
int WINAPI RTW_SetInputLine(HWND rtw, int line);  // draws that line again at once
int WINAPI RTW_Resize(HWND rtw, int width, int height);
int WINAPI RTW_GetSizeLock(HWND rtw);

// --- Answer field (right-to-left support) -----------------------------------------------------------------
// `levelState` points at the caller's embedding-level state of the right-to-left library (base level, current
// level, override, stack).
// Non-zero when any of the `count` units needs more than overtyping: a right-to-left character or an
// embedding mark.
int WINAPI RTW_TestChar(const wchar_t* units, int count);
// Tidies an answer of at most 99 units after an edit: an opening mark directly followed by a closing one, or
// repeated directly, holds nothing and goes; *caret follows. `levelState` (may be null) is filled for the
// caret from its base level. Returns the number of units removed, -1 for bad arguments.
int WINAPI RTW_EditAnswer(wchar_t* answer, void* levelState, int* caret, int afterDelete);
// Fills `levelState` with the levels in force before (line, column), starting from its base level. 1, or 0
// for an unknown window or no state.
int WINAPI RTW_GetPosInfo(HWND rtw, int line, int column, void* levelState);
// The embedding level in force at (line, column) when it is right-to-left (odd), else 0.
int WINAPI RTW_GetAnswerExtent(HWND rtw, int line, int column);

// --- Fields and objects (names: 8-bit, at most 31 bytes, matched without regard to ASCII case) ---------------
// Field styles a, the button kinds a lesson creates: 0 raised, 1 flat, 2 system push button, 3 graphic button
// (`text` names its .bmp file), 4 check box, 5 group box (a captioned frame, no clicks), 6 radio button
// (checking one unchecks the window's others); each b x c pixels (0: fitted). Check boxes and radio buttons
// start unchecked; buttons 0-3 can be dragged onto other items. 7: an empty box of b character widths and c
// lines, for drops; any other: a text field at least b character widths wide. A name already in the window is
// defined again where it stands; a new one is put at the caret.
int WINAPI RTW_DefineField(HWND rtw, const char* name, const wchar_t* text, int a, int b, int c);
// A button captioned with its name: A = 1 toggles checked/unchecked on each click; B x C pixels (0: fitted);
// D its first state (1 checked, 2 unchecked); E non-zero: hidden once done; colours 0x00BBGGRR. An object
// already defined is defined again with its caption; a field of that name only takes the two colours.
int WINAPI RTW_DefineObject(HWND rtw, const char* name, int a, int b, int c, int d, COLORREF text, COLORREF back,
                            int e);
int WINAPI RTW_SetFieldWord(HWND rtw, const char* name, WORD value);   // shows the number; of a box: 1 checks it
int WINAPI RTW_SetFieldLong(HWND rtw, const char* name, LONG value);   // shows the signed number
int WINAPI RTW_SetFieldValue(HWND rtw, const char* name, DWORD state); // 1 checked, 2 unchecked, else other
int WINAPI RTW_SetFieldText(HWND rtw, const char* name, const wchar_t* text);  // text, caption or picture file
int WINAPI RTW_SetFieldFlag(HWND rtw, const char* name, WORD checked);
// Non-zero when the named item is in `state` (1 checked, 2 unchecked, any other value: neither). Looked for in
// `objectWindow` when given, else in the rich-text windows inside `lessonWindow` when given, else in every
// rich-text window of the process. With `objectWindow` (the object parameter of a click notification) the item
// must also be the one its last click landed on.
int WINAPI RTW_GetFieldState(HWND lessonWindow, HWND objectWindow, const char* name, int state);
// Copies the item's caption into a buffer of `size` units (terminator included); the units copied, 0 when the
// item is not found.
int WINAPI RTW_GetObjectText(HWND objectWindow, const char* name, wchar_t* buffer, int size);

// --- Hit tests (client coordinates of the control) ----------------------------------------------------------
int WINAPI RTW_HitSpan(HWND rtw, ULONGLONG from, ULONGLONG to, int x, int y);  // on a cell of [from, to)
// On the named item; when either value is non-zero they give a part of it: low and high words of `topLeft`
// are its left and top, of `bottomRight` its right and bottom, in pixels from the item's corner.
int WINAPI RTW_HitHotspot(HWND rtw, const char* name, int x, int y, DWORD topLeft, DWORD bottomRight);
// Mode 0: non-zero when the last drag began on `name`; mode 1: when the last drop put `name` on `target`;
// mode 2: the answer is complete: `name` is done (greyed, or hidden when so defined) and takes no more clicks.
int WINAPI RTW_DragObject(HWND objectWindow, const char* name, const char* target, int mode);
ULONGLONG WINAPI RTW_PosFromPoint(HWND rtw, int x, int y);  // the caret position nearest the point

// --- No window --------------------------------------------------------------------------------------------
// The little-endian 16-bit word at *cursor; the cursor moves on by two bytes. 0 for a null cursor.
WORD WINAPI RTW_ReadWord(const BYTE** cursor);
// The picture folder ("Pictures" beside the library) into an 8-bit buffer; 1, or 0 when it does not fit.
int WINAPI RTW_GetPictureFolder(char* buffer, int size);

}  // extern "C"
