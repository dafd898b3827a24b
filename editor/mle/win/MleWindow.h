// The edit engine in a window: the window's engine record (window long 0 leads to its MleData), measuring
// through the language library's font engine, the current language, the window as the engine's view, the
// double-buffered painting, the caret and the scroll bars; and the engine's functions with the window first.
// The window classes that hold an engine reserve sizeof(LONG_PTR) extra bytes for the block's address.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "langinfo/CharFontSpec.h"
#include "editor/mle/core/MleCore.h"
#include "editor/mle/core/MleTyping.h"
#include "editor/mle/core/MleUndo.h"

static_assert(sizeof(intptr_t) == sizeof(LONG_PTR), "pointer and handle fields are LONG_PTR-wide");
static_assert(sizeof(mle::MleData) == (sizeof(LONG_PTR) == 8 ? 136 : 112), "the block the edit-window library reads");
static_assert(offsetof(mle::MleData, rightMargin) == (sizeof(LONG_PTR) == 8 ? 116 : 96), "fields in their order");

// The engine of one window and what it asks of the window and the language library.
class MleWindowEdit : private mle::MleMeasurer, private mle::MleLanguage, private mle::MleView {
public:
    explicit MleWindowEdit(HWND window);
    ~MleWindowEdit() override;
    MleWindowEdit(const MleWindowEdit&) = delete;
    MleWindowEdit& operator=(const MleWindowEdit&) = delete;

    HWND Window() const { return window_; }
    // The editor object this engine is part of (null for an engine on its own).
    virtual class CMleEditor* AsEditorObject() { return nullptr; }
    mle::MleEdit* Edit() { return &edit_; }
    const CharFontSpec& FontSpec() const { return font_; }
    // The window's history (its buffer is made with the text) and what typing keeps between keys.
    mle::MleUndoHistory& Undo() { return undo_; }
    mle::MleInputState& Input() { return input_; }

    // Message handlers a window procedure passes on. OnCreate: false when the text cannot be started (the
    // window's creation then fails with -1).
    bool OnCreate();
    void OnPaint();
    void OnSize(int width);
    void OnVScroll(int code, int32_t position);
    void OnHScroll(int code, int32_t position);
    void OnLButtonDown(int x, int y);
    void OnSetFocus();
    void OnKillFocus();
    void OnFontChange();
    // A typed character as the character handler inserts it: the typing rule, then the insertion at the caret;
    // a carriage return starts a new line.
    void OnChar(char16_t ch);

    void PaintText(HDC target, const RECT& update);
    void SetTextColor(COLORREF color, bool repaint);
    void SetFontStyle(uint16_t style, bool repaint);
    void SetHostHooks(const mle::MleHostHooks& hooks) { edit_.hooks = hooks; }

private:
    // measuring
    int Advance(char16_t ch) override;
    void Metrics(char16_t ch, int* height, int* descent) override;
    int PixelsPerInchX() override;
    int ScreenWidth() override { return GetSystemMetrics(SM_CXSCREEN); }
    int ScrollBarWidth() override { return GetSystemMetrics(SM_CXVSCROLL); }
    // the current language
    bool IsRightLeft() override;
    bool IsPositionDependent() override;
    char16_t FixPosition(char16_t previous, char16_t current, char16_t following) override;
    int BorrowPositionDependent() override;
    void Restore(int languageId) override;
    bool ToArabic(const char16_t* text, uint16_t n, uint16_t* out) override;
    // the view
    int ClientWidth() override;
    int ClientHeight() override;
    void Invalidate(int top, int bottom, bool erase) override;
    void InvalidateAll() override;
    void ScrollBy(int dx, int dy, int clipTop) override;
    void Update() override { UpdateWindow(window_); }
    void SetScrollRange(int bar, int max) override;
    void SetScrollPos(int bar, int pos) override;
    void PlaceCaret(int x, int y, int height, bool odd) override;
    void HideCaret() override;
    void Beep() override { MessageBeep(MB_OK); }

    struct CharMetric {
        int32_t width = -1;
        int16_t height = 0, descent = 0;
    };
    CharMetric& Measured(char16_t ch);

    HWND window_;
    mle::MleEdit edit_;
    CharFontSpec font_{};
    mle::MleUndoHistory undo_;
    mle::MleInputState input_;
    std::vector<CharMetric> metrics_;  // one per UTF-16 unit, filled when first asked
    int pixelsPerInch_ = 0;            // the screen's, once asked
    bool hasCaret_ = false;
    bool caretOdd_ = false;
    int caretHeight_ = 0;
};

// --- The engine's functions with the window first -------------------------------------------------------------

mle::MleData* Mle_GetData(HWND window);      // window long 0; null for a window without an engine
MleWindowEdit* Mle_GetEditor(HWND window);   // the record's owner
int Mle_Create(HWND window);
// Column in the low 32 bits, line in the high 32 bits.
uint64_t Mle_GetCaret(HWND window);
int Mle_SetCaret(HWND window, int32_t col, int32_t line);
int Mle_GetNumLns(HWND window);
int Mle_GetTopLn(HWND window);
mle::MleLine* Mle_GetLnRec(HWND window, int32_t line);
int Mle_GetSelFlag(HWND window);
int Mle_SetSelFlag(HWND window, int flag);
int Mle_SetSel(HWND window, int32_t startCol, int32_t startLine, int32_t endCol, int32_t endLine);
// The selection in text order; 0 and both positions zero when nothing is selected.
int Mle_GetSelection(HWND window, POINT* start, POINT* end);
int Mle_GetReadOnly(HWND window);
int Mle_SetReadOnly(HWND window, int flag);
int Mle_GetRightMargin(HWND window);
int Mle_SetRightMargin(HWND window, int32_t width);
// Replaces the whole text by a copy of the block's zero-terminated UTF-16 text; the block stays the caller's; a
// null block empties the window.
int Mle_SetText(HWND window, HGLOBAL block);
// The text as it leaves the window for its readers (dialogs, panes, searches): the characters the cells stand
// for, Arabic as letters rather than the joined forms and display-only embeddings it is shown with.
HGLOBAL Mle_ToUnicode(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, int mode);
HGLOBAL Mle_ToASCII(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine);
// 0 for a read-only window or a window without an engine.
int Mle_Replace(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const WCHAR* text,
                uint32_t n, uint32_t count, const uint8_t* attrs, uint32_t flags);
int Mle_IsWindowEmpty(HWND window);
int Mle_PositionCaret(HWND window, int rightToLeft);
int Mle_NewLnCreate(HWND window, uint16_t endChar, uint32_t flags);
int32_t Mle_GetCharPos(HWND window, int32_t col, int32_t line);
int32_t Mle_GetLnPos(HWND window, int32_t line);
mle::LineHit Mle_SearchLine(HWND window, int32_t y);
mle::CharHit Mle_SearchChar(HWND window, int32_t x, int32_t line);
int Mle_VScroll(HWND window, int code, int32_t position);
int Mle_HScroll(HWND window, int code, int32_t position);
int Mle_MoveCaretTo(HWND window, int32_t col, int32_t line);
int LButtonDown(HWND window, WPARAM keys, int x, int y);

// The block's fields by the window (setters return 1; getters answer 0 for a window without an engine).
int Mle_GetModified(HWND window);
int Mle_SetModified(HWND window, int flag);
int Mle_GetUndoPos(HWND window);
int Mle_GetUndoCount(HWND window);
int Mle_GetLnHt(HWND window, int32_t line);
int Mle_SetLnHt(HWND window, int32_t line, int height);
int64_t Mle_SumLnHts(HWND window, int32_t first, int32_t last);  // 0 when first > last
uint32_t Mle_GetLnLen(HWND window, int32_t line);                 // 0 past the last line
int Mle_GetFontDesc(HWND window, CharFontSpec* spec);
// Empties the window and cuts its title at the first blank or colon (a " : " and file name appended by the
// document commands).
int Mle_ClearWindow(HWND window);
// Lays the window's text out again after word wrap was turned on or off: a first slice at once (the whole of a
// short text), the rest a slice at a time between the window's messages, on the timer kMleRewrapTimer, so that
// a long text never holds the program. Starting again while a layout is under way starts it from the top.
constexpr UINT_PTR kMleRewrapTimer = 0x4D52;
void Mle_StartRewrap(HWND window);
// One turn of that layout, of at most kMleRewrapSliceMs; true once the text is done (the timer is then gone).
constexpr DWORD kMleRewrapSliceMs = 30;
bool Mle_ContinueRewrap(HWND window);
bool Mle_RewrapPending(HWND window);
// Makes the position-dependent language (ScriptID 101) current unless it is; returns the language to give back
// to Mle_RestoreLanguage (0xFFFF: none to give back).
UINT Mle_BorrowPDepLanguage();
void Mle_RestoreLanguage(UINT languageId);

// Program-wide: commands hidden, and their colour (0: the system's window-text colour).
void SetHideCommands(int flag);
void SetCommandColor(HWND window, COLORREF color);

// Movable UTF-16 blocks: zero-initialised, n units.
HGLOBAL AllocWideBuffer(size_t n);
WCHAR* LockBuffer(HGLOBAL block);
void UnlockBuffer(HGLOBAL block);
