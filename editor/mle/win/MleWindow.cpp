/*
 * Ties the edit engine to a Win32 window. Messages enter through the handlers of MleWindowEdit,
 * which pass them to the engine; the engine calls back into the same object to measure characters,
 * ask about the language, scroll, invalidate and place the caret. Functions that take a window
 * reach that engine through window long 0, which OnCreate fills and the destructor clears, and
 * give a fixed answer when it is 0. Painting and measuring both use font_, so a font change has to
 * empty the metrics cache. Default line height and command colour are global and shared by all
 * engines.
 */
#include "editor/mle/win/MleWindow.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "compat/win/Guards.h"
#include "editor/mle/win/MleInput.h"
#include "langinfo/ovkey.h"
#include "scripts/rtl/ovr2l.h"

namespace {

constexpr COLORREF kReadOnlyGray = RGB(0x80, 0x80, 0x80);

// What the painters draw goes through the font engine, one character at a time.
class GdiSink : public mle::MleGlyphSink {
public:
    // Borrows the DC and the font spec; both must outlive the paint call the sink is made for.
    GdiSink(HDC dc, const CharFontSpec* spec) : dc_(dc), spec_(spec) {}
    void DrawChar(char16_t ch, int x, int y) override { Fnt_DrawChar(dc_, WCHAR(ch), spec_, x, y, nullptr); }
    uint32_t SetColor(uint32_t color) override { return ::SetTextColor(dc_, COLORREF(color)); }

private:
    HDC dc_;
    const CharFontSpec* spec_;
};

// A stored 0 means no colour was chosen, so pure black, which is also 0, comes out as the system's
// window-text colour.
COLORREF CommandColour() {
    const uint32_t c = mle::Globals().commandColor;
    return c ? COLORREF(c) : GetSysColor(COLOR_WINDOWTEXT);
}

}  // namespace

// The cache has 0x10000 entries so that any char16_t can index it without a range check. The
// engine keeps pointers to this object, which therefore must not move.
MleWindowEdit::MleWindowEdit(HWND window)
    : window_(window), undo_(&edit_, Mle_WindowUndoNotices()), metrics_(0x10000) {
    edit_.measure = this;
    edit_.undo = &undo_;
    edit_.language = this;
    edit_.view = this;
    // Mle_GetEditor casts this value straight back to MleWindowEdit*, so it must be stored from
    // that very type and not from a pointer to one of the bases.
    edit_.d.owner = reinterpret_cast<intptr_t>(this);
    // The window's font: no face of its own, medium size, its style; the last field holds 40.
    font_.sizeClass = CharSizeMedium;
    font_.reserved[2] = 40;
    edit_.textColor = GetSysColor(COLOR_WINDOWTEXT);
}

MleWindowEdit::~MleWindowEdit() {
    // Cleared only while it still leads to this block, so an engine attached to the window since
    // then keeps its entry. Afterwards Mle_GetData answers null instead of a dead address.
    if (GetWindowLongPtrW(window_, 0) == reinterpret_cast<LONG_PTR>(&edit_.d)) SetWindowLongPtrW(window_, 0, 0);
    mle::Mle_FreeText(&edit_);
    mle::Mle_FreeUndo(&edit_);
}

bool MleWindowEdit::OnCreate() {
    // Stored before the engine starts its text, so functions that take the window already find the
    // block during creation. After a failure it stays until the destructor clears it.
    SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(&edit_.d));
    if (!mle::Mle_AllocInitNumLns(&edit_, 25) || !mle::Mle_Create(&edit_) || !mle::Mle_AllocUndo(&edit_)) return false;
    RECT r{};
    GetClientRect(window_, &r);
    // A window created with no width keeps the engine's starting margin until OnSize brings a real
    // one.
    if (r.right > 0) mle::Mle_SetRightMargin(&edit_, r.right);
    // A window starts in the language current when it is made.
    edit_.d.windowLanguage = GetCurrentLangOffset() != 0xFFFF ? int32_t(GetLangID(LangCurrent, 0)) : 0;
    return true;
}

void MleWindowEdit::OnPaint() {
    ovw::PaintDC dc(window_);
    PaintText(dc, dc.Paint().rcPaint);
}

void MleWindowEdit::OnSize(int width) {
    // The margin goes first, so that the lines on screen are counted against the new width.
    mle::Mle_SetRightMargin(&edit_, width);
    mle::Mle_CalcScreenLns(&edit_, edit_.d.topLine);
}

void MleWindowEdit::OnVScroll(int code, int32_t position) { mle::Mle_VScroll(&edit_, code, position); }
void MleWindowEdit::OnHScroll(int code, int32_t position) { mle::Mle_HScroll(&edit_, code, position); }

void MleWindowEdit::OnLButtonDown(int x, int y) {
    // SetFocus sends its message before it returns, so OnSetFocus can run first and the click is
    // then handled by a window that may own the caret.
    SetFocus(window_);
    mle::Mle_LButtonDown(&edit_, x, y);
}

void MleWindowEdit::OnSetFocus() {
    mle::Mle_Eval_Level(&edit_);
    mle::Mle_PlaceCaret(&edit_);
}

void MleWindowEdit::OnKillFocus() {
    if (hasCaret_) DestroyCaret();
    // With the flag down, the next PlaceCaret under focus creates a caret again instead of moving
    // one that no longer exists.
    hasCaret_ = false;
}

void MleWindowEdit::OnFontChange() {
    // The cache must be emptied before 'A' is measured, or Metrics would answer for the old font.
    // The engine remeasures last, when the new default height and descent are in place.
    std::fill(metrics_.begin(), metrics_.end(), CharMetric{});
    mle::Globals().defaultLineHeight = 0;
    int h = 0, d = 0;
    Metrics(u'A', &h, &d);
    mle::Globals().defaultLineHeight = uint16_t(h);
    mle::Globals().defaultDescent = uint16_t(d);
    mle::Mle_Remeasure(&edit_);
}

void MleWindowEdit::OnChar(char16_t ch) {
    if (ch == 13) {
        mle::Mle_NewLnCreate(&edit_, 13, 0);
        return;
    }
    // The typing rule gets the record by address and may change characters and count, so the
    // insertion reads both back from it and not from ch.
    mle::MleTypedInput in{};
    in.count = 1;
    in.chars[0] = ch;
    mle::Mle_Eval_Level(&edit_);
    mle::Mle_ApplyTypingRule(&edit_, &in);
    mle::Mle_Replace(&edit_, edit_.d.caretCol, edit_.d.caretLine, 0, 0, in.chars, in.count, 0, nullptr, 0x110);
}

void MleWindowEdit::PaintText(HDC target, const RECT& update) {
    const int w = update.right - update.left, h = update.bottom - update.top;
    if (w <= 0 || h <= 0) return;
    // Drawn into a bitmap of the update rectangle, then copied: a partial repaint costs its own area only.
    ovw::MemoryDC mem(target);
    ovw::Bitmap bitmap(CreateCompatibleBitmap(target, w, h));
    if (!mem || !bitmap) return;
    // Locals are destroyed last first: the DC state is restored, the bitmap leaves the DC, and
    // only then is it deleted. GDI does not delete a bitmap that is still selected.
    ovw::SelectGuard selected(mem, bitmap);
    ovw::SavedDC saved(mem);
    // Lets everything below use window coordinates. For an update from (100,40) to (300,90) the
    // bitmap is 200 by 50, and a character drawn at (100,40) lands on its pixel (0,0). The final
    // copy gives update.left and update.top as its source for the same reason.
    SetViewportOrgEx(mem, -update.left, -update.top, nullptr);
    FillRect(mem, &update, GetSysColorBrush(COLOR_WINDOW));
    // The y passed to DrawChar is the baseline, so characters from fonts of different heights line
    // up.
    SetTextAlign(mem, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(mem, TRANSPARENT);
    ::SetTextColor(mem, edit_.d.readOnly ? kReadOnlyGray : COLORREF(edit_.textColor));
    // The painter is given a resolved colour for this one call. The stored value is put back so
    // that 0 keeps following the system colour when the user changes it.
    const uint32_t keep = mle::Globals().commandColor;
    mle::Globals().commandColor = CommandColour();
    GdiSink sink(mem, &font_);
    mle::PaintContext pc{&sink, int(update.left), int(update.top), int(update.right), int(update.bottom)};
    mle::Mle_PaintText(&edit_, &pc);
    mle::Globals().commandColor = keep;
    BitBlt(target, update.left, update.top, w, h, mem, update.left, update.top, SRCCOPY);
}

void MleWindowEdit::SetTextColor(COLORREF color, bool repaint) {
    edit_.textColor = color;
    // No erase is asked for, because PaintText fills the background itself and an erase would only
    // flicker. In a read-only window the gray still wins over this colour.
    if (repaint) InvalidateRect(window_, nullptr, FALSE);
}

void MleWindowEdit::SetFontStyle(uint16_t style, bool repaint) {
    font_.style = style;
    edit_.fontStyle = style;
    // The cached widths and heights belong to the old style.
    std::fill(metrics_.begin(), metrics_.end(), CharMetric{});
    if (repaint) InvalidateRect(window_, nullptr, FALSE);
}

// --- Measuring: answers do not change while the font stays, so each character is measured once ----------------

MleWindowEdit::CharMetric& MleWindowEdit::Measured(char16_t ch) {
    // A width of -1 means not measured yet. A failed measurement is stored as 0 and not tried
    // again, while a missing DC leaves -1, so the next request tries once more. The reference
    // stays valid because metrics_ is never resized after construction.
    CharMetric& m = metrics_[ch];
    if (m.width >= 0) return m;
    ovw::WindowDC dc(window_);
    if (!dc) return m;
    ovw::SavedDC saved(dc);
    SIZE size{};
    m.width = Fnt_MeasureChar(dc, WCHAR(ch), &font_, &size) ? size.cx : 0;
    TEXTMETRICW tm{};
    if (Fnt_SelectFont(dc, WCHAR(ch), &font_) && GetTextMetricsW(dc, &tm)) {
        // Line spacing counts the external leading: a height of 16 with a leading of 1 gives 17.
        m.height = int16_t(tm.tmHeight + tm.tmExternalLeading);
        m.descent = int16_t(tm.tmDescent);
    }
    return m;
}

// Turns the -1 of a character that could not be measured into no advance at all.
int MleWindowEdit::Advance(char16_t ch) { return std::max(Measured(ch).width, 0); }

void MleWindowEdit::Metrics(char16_t ch, int* height, int* descent) {
    const CharMetric& m = Measured(ch);
    *height = m.height;
    *descent = m.descent;
}

int MleWindowEdit::PixelsPerInchX() {
    // Asked at every break word wrap makes: the screen's figure is taken once.
    if (pixelsPerInch_ <= 0) {
        // A null window means the DC of the whole screen. If there is none, 96 is kept for the
        // life of the object.
        ovw::WindowDC dc(nullptr);
        pixelsPerInch_ = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    }
    return pixelsPerInch_;
}

// --- The current language --------------------------------------------------------------------------------------

bool MleWindowEdit::IsRightLeft() { return ::IsRightLeft(LangCurrent, 0) != 0; }
bool MleWindowEdit::IsPositionDependent() { return ::IsPositionDependent(LangCurrent, 0) != 0; }

char16_t MleWindowEdit::FixPosition(char16_t previous, char16_t current, char16_t following) {
    // The library rewrites the triple in place; only the middle unit, the current character with
    // its neighbours taken into account, is handed back.
    uint16_t triple[3] = {previous, current, following};
    ::FixPosition(triple);
    return triple[1];
}

int MleWindowEdit::BorrowPositionDependent() {
    const UINT previous = Mle_BorrowPDepLanguage();
    // The engine's interface uses -1 for nothing to give back, and Restore ignores negative
    // values, so the two can be called as a pair without a test between them.
    return previous == 0xFFFF ? -1 : int(previous);
}

void MleWindowEdit::Restore(int languageId) {
    if (languageId >= 0) Mle_RestoreLanguage(UINT(languageId));
}

UINT Mle_BorrowPDepLanguage() {
    // 0xFFFF covers two cases: script 101 is already current, or no language was loaded at all. In
    // both, Mle_RestoreLanguage does nothing.
    if (GetCurrentLangOffset() != 0xFFFF && GetScriptID(LangCurrent, 0) == 101) return 0xFFFF;
    // Has to be read before LoadKeyBindings replaces the current language.
    const UINT previous = GetCurrentLangOffset() == 0xFFFF ? 0xFFFF : GetLangID(LangCurrent, 0);
    LoadKeyBindings(LangByScriptID, 101, nullptr, nullptr, 0, 0);
    return previous;
}

void Mle_RestoreLanguage(UINT languageId) {
    if (languageId != 0xFFFF) LoadKeyBindings(LangByLanguageID, LONG_PTR(languageId), nullptr, nullptr, 0, 0);
}

bool MleWindowEdit::ToArabic(const char16_t* text, uint16_t n, uint16_t* out) {
    return ::ToArabic(reinterpret_cast<const WCHAR*>(text), n, reinterpret_cast<WORD*>(out)) != 0;
}

// --- The window as the engine's view ----------------------------------------------------------------------------

int MleWindowEdit::ClientWidth() {
    RECT r{};
    GetClientRect(window_, &r);
    return r.right;
}

int MleWindowEdit::ClientHeight() {
    RECT r{};
    GetClientRect(window_, &r);
    return r.bottom;
}

void MleWindowEdit::Invalidate(int top, int bottom, bool erase) {
    RECT r{};
    GetClientRect(window_, &r);
    r.top = top;
    // A negative bottom means down to the end of the client area. With a height of 300 and a top
    // of 50, a bottom of -1 or 400 gives 50 to 300, and 120 gives 50 to 120.
    if (bottom >= 0) r.bottom = std::min<LONG>(r.bottom, bottom);
    InvalidateRect(window_, &r, erase);
}

void MleWindowEdit::InvalidateAll() { InvalidateRect(window_, nullptr, TRUE); }

void MleWindowEdit::ScrollBy(int dx, int dy, int clipTop) {
    RECT clip{};
    GetClientRect(window_, &clip);
    // The whole client area scrolls, but the clip keeps the pixels above clipTop where they are.
    // The strip uncovered is invalidated and erased.
    clip.top = std::max<LONG>(clip.top, clipTop);
    ScrollWindowEx(window_, dx, dy, nullptr, &clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void MleWindowEdit::SetScrollRange(int bar, int max) {
    ::SetScrollRange(window_, bar ? SB_VERT : SB_HORZ, 0, max, TRUE);
}

void MleWindowEdit::SetScrollPos(int bar, int pos) { ::SetScrollPos(window_, bar ? SB_VERT : SB_HORZ, pos, TRUE); }

void MleWindowEdit::PlaceCaret(int x, int y, int height, bool odd) {
    // Recorded even without the focus, so the block knows the position while another window has
    // the caret. The system caret is shared by the thread's windows and is touched only under
    // focus.
    edit_.d.caretX = x;
    edit_.d.caretY = y;
    if (GetFocus() != window_) return;
    // Two pixels wide: solid at a left-to-right level, gray at a right-to-left one.
    if (!hasCaret_ || odd != caretOdd_ || height != caretHeight_) {
        if (hasCaret_) DestroyCaret();
        // Win32 cannot reshape a caret, so a new height or level needs a new one. A bitmap handle
        // of 1 is its code for a gray caret.
        hasCaret_ = CreateCaret(window_, odd ? reinterpret_cast<HBITMAP>(1) : nullptr, 2, height) != 0;
        caretOdd_ = odd;
        caretHeight_ = height;
    }
    SetCaretPos(x, y);
    ShowCaret(window_);
}

void MleWindowEdit::HideCaret() {
    // Win32 counts hides: two in a row need two ShowCaret calls before the caret is seen again.
    if (hasCaret_) ::HideCaret(window_);
}

// --- The engine's functions with the window first ---------------------------------------------------------------

mle::MleData* Mle_GetData(HWND window) {
    // Use it only on window classes whose long 0 holds this block or 0, since the value is cast
    // unchecked. A class without extra bytes makes the call return 0, hence null.
    return window ? reinterpret_cast<mle::MleData*>(GetWindowLongPtrW(window, 0)) : nullptr;
}

MleWindowEdit* Mle_GetEditor(HWND window) {
    mle::MleData* d = Mle_GetData(window);
    return d ? reinterpret_cast<MleWindowEdit*>(d->owner) : nullptr;
}

namespace {
mle::MleEdit* EditOf(HWND window) {
    MleWindowEdit* w = Mle_GetEditor(window);
    return w ? w->Edit() : nullptr;
}

// The engine's `call` on the window's block with `args`, or `none` for a window that holds no engine.
template <class R, class... P, class... A>
R OnEngine(HWND window, std::type_identity_t<R> none, R (*call)(mle::MleEdit*, P...), A... args) {
    // The identity type keeps none out of deduction, so R comes from the engine function alone and
    // a plain 0 or nullptr converts to it.
    mle::MleEdit* e = EditOf(window);
    return e ? call(e, args...) : none;
}
}  // namespace

// Empties the text of an engine that already exists; the engine itself is set up by OnCreate.
int Mle_Create(HWND window) { return OnEngine(window, 0, mle::Mle_ClearText); }

uint64_t Mle_GetCaret(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? uint64_t(uint32_t(d->caretCol)) | uint64_t(uint32_t(d->caretLine)) << 32 : 0;
}

int Mle_SetCaret(HWND window, int32_t col, int32_t line) {
    mle::MleData* d = Mle_GetData(window);
    if (!d) return 0;
    // Writes the fields only: the position is not checked against the text, and the caret on
    // screen stays where it is.
    d->caretCol = col, d->caretLine = line;
    return 1;
}

int Mle_GetNumLns(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->numLines : 0;
}

int Mle_GetTopLn(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->topLine : 0;
}

mle::MleLine* Mle_GetLnRec(HWND window, int32_t line) { return OnEngine(window, nullptr, mle::Mle_GetLnRec, line); }

int Mle_GetSelFlag(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->selFlag : 0;
}

int Mle_SetSelFlag(HWND window, int flag) {
    mle::MleData* d = Mle_GetData(window);
    if (d) d->selFlag = flag;
    // Answers 1 even for a window without an engine, unlike Mle_SetSel.
    return 1;
}

int Mle_SetSel(HWND window, int32_t startCol, int32_t startLine, int32_t endCol, int32_t endLine) {
    mle::MleData* d = Mle_GetData(window);
    if (!d) return 0;
    // The anchor may lie after the end, as in a backward drag. The selection flag is not touched,
    // and Mle_GetSelection reports nothing until it is set.
    d->selAnchorCol = startCol, d->selAnchorLine = startLine, d->selEndCol = endCol, d->selEndLine = endLine;
    return 1;
}

int Mle_GetSelection(HWND window, POINT* start, POINT* end) {
    const mle::MleData* d = Mle_GetData(window);
    if (start) *start = POINT{0, 0};
    if (end) *end = POINT{0, 0};
    if (!d || !d->selFlag) return 0;
    int32_t c1 = d->selAnchorCol, l1 = d->selAnchorLine, c2 = d->selEndCol, l2 = d->selEndLine;
    mle::Mle_OrderPositions(&c1, &l1, &c2, &l2);
    if (start) *start = POINT{c1, l1};
    if (end) *end = POINT{c2, l2};
    return 1;
}

int Mle_GetReadOnly(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->readOnly : 0;
}

int Mle_SetReadOnly(HWND window, int flag) {
    mle::MleData* d = Mle_GetData(window);
    if (!d) return 0;
    d->readOnly = flag;
    InvalidateRect(window, nullptr, TRUE);
    // Repaints before returning, so the change between gray and the text colour shows at once.
    UpdateWindow(window);
    return 1;
}

int Mle_GetRightMargin(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->rightMargin : 0;
}

int Mle_SetRightMargin(HWND window, int32_t width) { return OnEngine(window, 0, mle::Mle_SetRightMargin, width); }

int Mle_SetText(HWND window, HGLOBAL block) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    ovw::WaitCursor wait;
    if (!block) {
        mle::Mle_ClearText(e);
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    }
    const WCHAR* text = LockBuffer(block);
    if (!text) return 0;
    // The block's text ends at its terminator, or at the block's end when it has none.
    const size_t room = GlobalSize(block) / sizeof(WCHAR);
    // When no terminator is found the search returns the end of the block: 10 bytes without a zero
    // give 5 characters.
    const size_t n = std::find(text, text + room, WCHAR(0)) - text;
    // The text pointer is good only while the block is locked, so the result is kept and the block
    // unlocked on success and failure alike.
    const int ok = mle::Mle_SetText(e, reinterpret_cast<const char16_t*>(text), n);
    UnlockBuffer(block);
    return ok;
}

namespace {
template <class Unit>
HGLOBAL ToBlock(const std::vector<Unit>& units) {
    // The block becomes the property of whoever receives it, to be freed with GlobalFree. It is
    // movable, so it has to be locked before it is read.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, units.size() * sizeof(Unit));
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    std::memcpy(p, units.data(), units.size() * sizeof(Unit));
    GlobalUnlock(block);
    return block;
}
}  // namespace

HGLOBAL Mle_ToUnicode(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, int mode) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return nullptr;
    HGLOBAL block = ToBlock(mle::Mle_ToUnicode(e, col, line, endCol, endLine, mode, true));
    // Null also comes back for a window without an engine, but only a failed allocation is
    // reported.
    if (!block) mle::detail::Error(e, "Mle_ToUnicode #1");
    return block;
}

HGLOBAL Mle_ToASCII(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine) {
    mle::MleEdit* e = EditOf(window);
    return e ? ToBlock(mle::Mle_ToASCII(e, col, line, endCol, endLine, true)) : nullptr;
}

int Mle_Replace(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const WCHAR* text,
                uint32_t n, uint32_t count, const uint8_t* attrs, uint32_t flags) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    return mle::Mle_Replace(e, col, line, endCol, endLine, reinterpret_cast<const char16_t*>(text), n, count, attrs,
                            flags);
}

int Mle_IsWindowEmpty(HWND window) { return OnEngine(window, 0, mle::Mle_IsWindowEmpty); }

int Mle_PositionCaret(HWND window, int rightToLeft) { return OnEngine(window, 0, mle::Mle_PositionCaret, rightToLeft); }

int Mle_NewLnCreate(HWND window, uint16_t endChar, uint32_t flags) {
    return OnEngine(window, 0, mle::Mle_NewLnCreate, endChar, flags);
}

int32_t Mle_GetCharPos(HWND window, int32_t col, int32_t line) {
    // The fallback is 3 and not 0, the same figure the fallback of Mle_SearchChar carries.
    return OnEngine(window, 3, mle::Mle_GetCharPos, col, line);
}

int32_t Mle_GetLnPos(HWND window, int32_t line) { return OnEngine(window, 0, mle::Mle_GetLnPos, line); }

mle::LineHit Mle_SearchLine(HWND window, int32_t y) {
    return OnEngine(window, mle::LineHit{0, 0}, mle::Mle_SearchLine, y);
}

mle::CharHit Mle_SearchChar(HWND window, int32_t x, int32_t line) {
    return OnEngine(window, mle::CharHit{0, 3}, mle::Mle_SearchChar, x, line);
}

int Mle_VScroll(HWND window, int code, int32_t position) {
    return OnEngine(window, 0, mle::Mle_VScroll, code, position);
}

int Mle_HScroll(HWND window, int code, int32_t position) {
    return OnEngine(window, 0, mle::Mle_HScroll, code, position);
}

int Mle_MoveCaretTo(HWND window, int32_t col, int32_t line) {
    return OnEngine(window, 0, mle::Mle_MoveCaretTo, col, line);
}

int LButtonDown(HWND window, WPARAM, int x, int y) {
    MleWindowEdit* w = Mle_GetEditor(window);
    if (!w) return 0;
    // Goes through the window object and not straight to the engine, because the handler also
    // takes the focus.
    w->OnLButtonDown(x, y);
    return 1;
}

namespace {
template <class T>
T GetField(HWND window, T mle::MleData::*field) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? d->*field : T{};
}
// T is deduced from both the field and the value, so their types must match exactly.
template <class T>
int SetField(HWND window, T mle::MleData::*field, T value) {
    if (mle::MleData* d = Mle_GetData(window)) d->*field = value;
    return 1;
}
}  // namespace

int Mle_GetModified(HWND window) { return GetField(window, &mle::MleData::modified); }
int Mle_SetModified(HWND window, int flag) { return SetField(window, &mle::MleData::modified, flag); }
int Mle_GetUndoPos(HWND window) { return GetField(window, &mle::MleData::undoPos); }
int Mle_GetUndoCount(HWND window) { return GetField(window, &mle::MleData::undoCount); }

int Mle_GetLnHt(HWND window, int32_t line) { return OnEngine(window, 0, mle::Mle_GetLnHt, line); }

int Mle_SetLnHt(HWND window, int32_t line, int height) { return OnEngine(window, 1, mle::Mle_SetLnHt, line, height); }

int64_t Mle_SumLnHts(HWND window, int32_t first, int32_t last) {
    return OnEngine(window, 0, mle::Mle_SumLnHts, first, last);
}

uint32_t Mle_GetLnLen(HWND window, int32_t line) { return OnEngine(window, 0, mle::Mle_GetLnLen, line); }

int Mle_GetFontDesc(HWND window, CharFontSpec* spec) {
    MleWindowEdit* w = Mle_GetEditor(window);
    if (!w || !spec) return 0;
    *spec = w->FontSpec();
    return 1;
}

int Mle_ClearWindow(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    mle::Mle_ClearText(e);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    // A title of "Notes : a.txt" is cut at the blank and becomes "Notes"; one with neither
    // character is left alone.
    if (wchar_t* cut = wcspbrk(title, L" :")) {
        *cut = 0;
        SetWindowTextW(window, title);
    }
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

void Mle_StartRewrap(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return;
    mle::Mle_BeginRewrap(e);
    // The timer is needed only when the first turn leaves work over. The window procedure has to
    // answer it by calling Mle_ContinueRewrap, which stops it when the text is done.
    if (!Mle_ContinueRewrap(window)) SetTimer(window, kMleRewrapTimer, USER_TIMER_MINIMUM, nullptr);
}

bool Mle_ContinueRewrap(HWND window) {
    mle::MleEdit* e = EditOf(window);
    // A slice lays out a few thousand characters; slices follow one another until the turn's time is up.
    constexpr uint32_t kSliceChars = 8192;
    const ULONGLONG start = GetTickCount64();
    // One slice runs whatever the clock says, so every turn makes progress. After that a new slice
    // starts at 29 ms but not at 30, and may itself run past the limit. Without an engine the work
    // counts as done and the timer is removed.
    bool done = !e || mle::Mle_RewrapSlice(e, kSliceChars);
    while (!done && GetTickCount64() - start < kMleRewrapSliceMs) done = mle::Mle_RewrapSlice(e, kSliceChars);
    if (done) KillTimer(window, kMleRewrapTimer);
    return done;
}

bool Mle_RewrapPending(HWND window) {
    mle::MleEdit* e = EditOf(window);
    return e && mle::Mle_RewrapPending(e);
}

void SetHideCommands(int flag) { mle::Globals().hideCommands = flag != 0; }

void SetCommandColor(HWND window, COLORREF color) {
    mle::Globals().commandColor = color;
    // The colour applies to every window, but only this one is repainted now; others show it when
    // they next paint.
    if (window) InvalidateRect(window, nullptr, FALSE);
}

// The count must include the terminator: five letters need n = 6, which is 12 bytes, and the zero
// fill then supplies the end.
HGLOBAL AllocWideBuffer(size_t n) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(WCHAR)); }

// Each successful lock needs one UnlockBuffer; a null block passes through both without effect.
WCHAR* LockBuffer(HGLOBAL block) { return block ? static_cast<WCHAR*>(GlobalLock(block)) : nullptr; }
void UnlockBuffer(HGLOBAL block) {
    if (block) GlobalUnlock(block);
}
