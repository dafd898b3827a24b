/*
 * Keeps an edit window's selection, draws its highlight and moves text between the window and the
 * clipboard. The selection lives twice: in the editor's own fields (selFlag, anchor and end) and
 * in g_sel, which the whole process shares and which remembers how far the highlight has been
 * drawn. The highlight is an inversion of screen pixels, so a range drawn a second time is
 * unmarked, and each change of the selection must draw just the part that differs. Copying turns
 * the selected cells into text first and then opens the clipboard. Pasting picks the clipboard
 * format, removes the selection, and inserts at the caret through InsertAtCaret.
 */
#include "editor/mle/win/MleSelectWin.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/conv/core/ConvTable.h"
#include "compat/win/Guards.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/core/MleSelect.h"
#include "base/core/AnsiText.h"
#include "langinfo/ovkey.h"

namespace {

constexpr int kStatusPasted = 715, kStatusWait = 710, kStatusBlank = 719;
constexpr const wchar_t* kConvCaption = L"Author/Versedit";

// The selection being made with the mouse or the keyboard, one for the process.
struct Selecting {
    // The window whose mouse drag is going on, null when there is none. Mouse moves for another
    // window are ignored by this test.
    HWND capture = nullptr;
    // Positions hold the column in x and the line in y. The highlight on the screen reaches from
    // anchor to previous; current is the newest end, which ExtendTo brings previous up to.
    POINT anchor{}, previous{}, current{};
};
Selecting g_sel;

// Null when the window has no editor, so callers test the result before they touch its fields.
mle::MleEdit* EditOf(HWND window) {
    MleWindowEdit* engine = Mle_GetEditor(window);
    return engine ? engine->Edit() : nullptr;
}

POINT Caret(const mle::MleEdit* e) { return POINT{e->d.caretCol, e->d.caretLine}; }
bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

void Invert(HWND window, mle::MleEdit* e, POINT from, POINT to) {
    if (Same(from, to)) return;
    Mle_MarkText(window, from.x, from.y, to.x, to.y, 0, 0);
    (void)e;
}

// The end of the selection moves to the caret: only the range between the old and the new end changes.
void ExtendTo(HWND window, mle::MleEdit* e, POINT end) {
    // With the anchor at column 2 and the old end at 5, a new end at 8 inverts only columns 5 to
    // 8. Moving back to 6 then inverts 6 to 8 again, which restores those pixels.
    g_sel.current = end;
    // The flag goes up even when the end equals the anchor; Mle_SelectExtend and Mle_MouseUp take
    // it down again for such an empty selection.
    e->d.selFlag = 1;
    if (!Same(end, g_sel.previous)) {
        Invert(window, e, g_sel.previous, end);
        g_sel.previous = end;
    }
    Mle_SetSel(window, g_sel.anchor.x, g_sel.anchor.y, end.x, end.y);
}

HGLOBAL BlockOf(const void* data, size_t bytes) {
    // SetClipboardData wants a movable block, and it must be unlocked before it is handed over.
    // The caller owns the block that is returned.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    return block;
}

// The clipboard, open for one operation.
class Clipboard {
public:
    // Opening can fail while another program holds the clipboard, so each user tests the object
    // before calling anything else. The destructor closes only what was really opened.
    explicit Clipboard(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~Clipboard() {
        if (open_) CloseClipboard();
    }
    explicit operator bool() const { return open_; }
    bool Put(UINT format, const void* data, size_t bytes) {
        HGLOBAL block = BlockOf(data, bytes);
        if (!block) return false;
        // On success the system owns the block and it must not be freed here; on failure it is
        // still ours and would leak without GlobalFree.
        if (!SetClipboardData(format, block)) {
            GlobalFree(block);
            return false;
        }
        return true;
    }

private:
    bool open_;
};

// The selection's text with the placeholders of supplementary characters put back; `stored`: the characters
// the cells stand for, the letters rather than the joined forms and embeddings they are shown with.
std::u16string SelectionText(HWND window, POINT start, POINT end, int mode, bool stored) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return {};
    std::vector<char16_t> units = mle::Mle_ToUnicode(e, start.x, start.y, end.x, end.y, mode, stored);
    // The terminator is dropped so that the length counts only text; callers that need a closing
    // zero add it to their own byte count.
    if (!units.empty() && units.back() == 0) units.pop_back();
    return mle::Mle_UnfoldForExport(units.data(), units.size(), Mle_Host().GetSurrogateMap());
}

void Status(HWND window, int id) { Mle_Host().StatusMessage(window, id); }

// Inserts text at the caret as a paste does; a text of several lines leaves the caret before it. The text goes
// in with its terminator: the engine closes the text's last line at it, so a line break that ends the text keeps
// its line instead of being swallowed. `sources` (n bytes, or empty) is what its characters stand for.
void InsertAtCaret(HWND window, const char16_t* text, size_t n, uint32_t flags,
                   std::vector<uint8_t> sources = {}) {
    mle::MleEdit* e = EditOf(window);
    if (!e || n == 0) return;
    // The position is taken before the insertion, because the caret must return to it after a text
    // of several lines.
    const POINT at = Caret(e);
    const bool lines = mle::Mle_HasLineBreak(text, uint32_t(n));
    // The source bytes must match the n + 1 units passed on, so the terminator gets a 0 of its
    // own. For "abc" that makes four units and four bytes. The caller must therefore supply a text
    // with a zero at text[n].
    if (!sources.empty()) sources.resize(n + 1, 0);
    mle::Mle_Replace(e, at.x, at.y, 0, 0, text, uint32_t(n + 1), 0, nullptr, flags,
                     sources.empty() ? nullptr : sources.data());
    if (lines) mle::Mle_MoveCaretTo(e, at.x, at.y);
}

// Pasted text goes in as the window keeps it: Arabic in its joined forms, standing for the letters pasted.
void InsertPasted(HWND window, const WCHAR* text, size_t n, uint32_t flags) {
    std::vector<uint8_t> sources;
    const std::u16string shaped =
        mle::Mle_ShapePasted(std::u16string_view(reinterpret_cast<const char16_t*>(text), n), &sources);
    InsertAtCaret(window, shaped.data(), shaped.size(), flags, std::move(sources));
}

void MarkModified(HWND window) {
    if (CMleEditor* object = GetEditorObject(window)) object->SetModified();
}

}  // namespace

// --- The selection ------------------------------------------------------------------------------------------

int Mle_HasSelection(HWND window) { return Mle_GetSelFlag(window); }

// Mle_MarkText has to run while the stored positions are still there: inverting the same range
// again takes the highlight off, and Mle_SetSel then wipes the positions.
int Mle_ClearSelection(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e || !e->d.selFlag) return 0;
    Mle_MarkText(window, e->d.selAnchorCol, e->d.selAnchorLine, e->d.selEndCol, e->d.selEndLine, 0, 0);
    // A drag in another window keeps its anchor and ends; g_sel is reset only when the drag is
    // this window's or there is none.
    if (g_sel.capture == window || g_sel.capture == nullptr) g_sel.anchor = g_sel.previous = g_sel.current = POINT{};
    Mle_SetSel(window, 0, 0, 0, 0);
    e->d.selFlag = 0;
    return 1;
}

int Mle_MarkText(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine, COLORREF color,
                 int flag) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    if (!e->d.lineTable) {
        mle::detail::Error(e, "Mle_MarkText #1");
        return 0;
    }
    const std::vector<mle::MleRect> boxes = mle::Mle_RangeBoxes(e, col, line, endCol, endLine);
    // A range without boxes counts as drawn, not as a failure.
    if (boxes.empty()) return 1;
    ovw::WindowDC dc(window);
    if (!dc) return 0;
    const bool focused = GetFocus() == window;
    // The caret is itself drawn on the window's pixels, so inverting beneath a visible one would
    // leave traces. HideCaret calls add up, so each needs the matching ShowCaret below.
    if (focused) HideCaret(window);
    // Colour 0 is also black, so redrawing characters in black needs a flag other than 0.
    if (color == 0 && flag == 0) {
        for (const mle::MleRect& r : boxes) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
    } else {
        // The alignment, background mode and colour set next are meant for this drawing alone, so
        // the device context's state is saved first. Baseline alignment matches the r.baseline
        // handed to Fnt_DrawChar.
        ovw::SavedDC saved(dc);
        SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, color);
        CharFontSpec spec{};
        Mle_GetFontDesc(window, &spec);
        for (const mle::MleRect& r : boxes) {
            const RECT box{r.left, r.top, r.right, r.bottom};
            FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            Fnt_DrawChar(dc, WCHAR(r.ch), &spec, r.left, r.baseline, nullptr);
        }
    }
    if (focused) ShowCaret(window);
    return 1;
}

int Mle_SelectRange(HWND window, int32_t col, int32_t line, int32_t endCol, int32_t endLine) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    Mle_ClearSelection(window);
    // An empty range still removes the old selection but sets no new one, hence the 0.
    if (col == endCol && line == endLine) return 0;
    g_sel.anchor = POINT{col, line};
    // Previous equals the end because the whole range is highlighted below; a later ExtendTo then
    // inverts only from there.
    g_sel.previous = g_sel.current = POINT{endCol, endLine};
    Mle_SetSel(window, col, line, endCol, endLine);
    e->d.selFlag = 1;
    Mle_MarkText(window, col, line, endCol, endLine, 0, 0);
    return 1;
}

// Only the anchor is recorded, both in g_sel and in the editor. selFlag stays down until
// Mle_SelectExtend finds that the caret has moved, so the order is Begin, move the caret, Extend.
void Mle_SelectBegin(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e || e->d.selFlag) return;
    g_sel.anchor = g_sel.previous = g_sel.current = Caret(e);
    Mle_SetSel(window, e->d.caretCol, e->d.caretLine, e->d.caretCol, e->d.caretLine);
}

void Mle_SelectExtend(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return;
    if (!e->d.selFlag) {
        // The anchor comes from the editor's fields, where Mle_SelectBegin put it, since g_sel may
        // have served another window meanwhile.
        g_sel.anchor = g_sel.previous = POINT{e->d.selAnchorCol, e->d.selAnchorLine};
    }
    ExtendTo(window, e, Caret(e));
    // The caret is back at the anchor. ExtendTo has already restored the pixels, so only the flag
    // and the positions are dropped. The stored anchor is then 0, 0, and a new selection has to
    // start with Mle_SelectBegin.
    if (Same(g_sel.anchor, g_sel.current)) {
        e->d.selFlag = 0;
        Mle_SetSel(window, 0, 0, 0, 0);
    }
}

void EditReplaceSelection(HWND window, const WCHAR* text) {
    mle::MleEdit* e = EditOf(window);
    if (!e || e->d.readOnly) return;
    CMleEditor* object = GetEditorObject(window);
    if (e->d.selFlag) {
        // The ends are copied before Mle_ClearSelection zeroes them, and put in order because a
        // selection made backwards has its anchor after its end.
        int32_t c1 = e->d.selAnchorCol, l1 = e->d.selAnchorLine, c2 = e->d.selEndCol, l2 = e->d.selEndLine;
        mle::Mle_OrderPositions(&c1, &l1, &c2, &l2);
        Mle_ClearSelection(window);
        // The caret goes to the start of the range, so that text inserted afterwards lands where
        // the selection was.
        mle::Mle_MoveCaretTo(e, c1, l1);
        mle::Mle_Replace(e, c1, l1, c2, l2, nullptr, 0, 0, nullptr, mle::kDelForward);
        if (object) object->SetModified();
    }
    if (text) {
        const size_t n = std::wcslen(text);
        if (n) {
            // Unlike InsertAtCaret, this passes the count without the terminator and does not move
            // the caret back after several lines.
            mle::Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, reinterpret_cast<const char16_t*>(text),
                             uint32_t(n), 0, nullptr, mle::kInsSplit | mle::kInsBidi);
            if (object) {
                object->SetModified();
                object->SetLastChar(0);
            }
        }
    }
}

// --- The mouse ----------------------------------------------------------------------------------------------

void Mle_MouseDown(HWND window, WPARAM keys, int x, int y) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return;
    CMleEditor* object = GetEditorObject(window);
    if (object) object->FlushDeadKey();
    SetCapture(window);
    // The old highlight is removed before the click moves the caret, and the caret's new place
    // then becomes the anchor of a possible drag.
    Mle_ClearSelection(window);
    LButtonDown(window, keys, x, y);
    g_sel.anchor = g_sel.previous = g_sel.current = Caret(e);
    g_sel.capture = window;
    const MleWinHost& host = Mle_Host();
    if (host.InHelpMode()) host.HelpModeKeyHelp(window);
    host.NotifyHost(window);
}

void Mle_MouseMove(HWND window, WPARAM keys, int x, int y) {
    mle::MleEdit* e = EditOf(window);
    if (!e || g_sel.capture != window || !(keys & MK_LBUTTON)) return;
    RECT client{};
    GetClientRect(window, &client);
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) {
        Mle_AutoScrollSelect(window, &client, x, y);
        return;
    }
    // The editor's click handling is used again to put the caret under the mouse, and the caret
    // then serves as the selection's new end.
    mle::Mle_LButtonDown(e, x, y);
    ExtendTo(window, e, Caret(e));
}

void Mle_MouseUp(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (g_sel.capture == window) {
        // Cleared before ReleaseCapture, which sends the window a WM_CAPTURECHANGED at once; by
        // then the drag is already over.
        g_sel.capture = nullptr;
        ReleaseCapture();
    }
    // A drag that came back to its anchor selects nothing, and its pixels have been restored on
    // the way.
    if (e && e->d.selFlag && Same(g_sel.anchor, g_sel.current)) {
        e->d.selFlag = 0;
        Mle_SetSel(window, 0, 0, 0, 0);
    }
}

void Mle_MouseDblClk(HWND window) {
    if (CMleEditor* object = GetEditorObject(window)) object->FlushDeadKey();
    POINT anchor{}, end{};
    LButtonDblClk(window, &anchor, &end);
    // Mle_SelectRange has set the anchor at the word's start. The end must differ from it here, or
    // the button's release in Mle_MouseUp would drop the selection as empty.
    g_sel.current = g_sel.previous = end;
}

// The two results are written only once the line has been found; on a return of 0 they keep what
// the caller put in. Where no word lies around the caret, start equals finish: the caret moves,
// nothing is selected, and the answer is still 1.
int LButtonDblClk(HWND window, POINT* anchor, POINT* end) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    if (!e->d.lineTable) {
        mle::detail::Error(e, "LButtonDblClk #2");
        return 0;
    }
    const mle::MleLine* ln = mle::Mle_GetLnRec(e, e->d.caretLine);
    if (!ln || !ln->cells) {
        mle::detail::Error(e, "LButtonDblClk #3");
        return 0;
    }
    int32_t start = 0, finish = 0;
    const int32_t line = e->d.caretLine;
    mle::Mle_WordAround(e, line, e->d.caretCol, &start, &finish);
    *anchor = POINT{start, line};
    *end = POINT{finish, line};
    mle::Mle_MoveCaretTo(e, finish, line);  // (moving the caret ends a selection, so it moves first)
    if (start != finish) Mle_SelectRange(window, start, line, finish, line);
    mle::Mle_Eval_Level(e);
    Mle_Host().RefreshLineColumn(window);
    return 1;
}

int Mle_AutoScrollSelect(HWND window, const RECT* client, int x, int y) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    const int lineHeight = std::max<int>(mle::Globals().defaultLineHeight, 1);
    MSG pending;
    // The message is only looked at and stays queued, so the window procedure still gets the move
    // or button release that ends this loop.
    while (!PeekMessageW(&pending, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
        int moved = 0;
        int cx = x, cy = y;
        if (y >= client->bottom) {
            moved = mle::Mle_VScroll(e, SB_THUMBPOSITION, e->d.topLine + mle::Mle_PageDownLns(e) / 2 + 1);
            // One line above the bottom edge, so that the click below falls on the last line in
            // view.
            cy = client->bottom - lineHeight;
        } else if (y < client->top) {
            moved = mle::Mle_VScroll(e, SB_THUMBPOSITION,
                                     std::max(e->d.topLine - (mle::Mle_PageUpLns(e) / 2 + 1), 0));
            cy = client->top;
        } else if (x >= client->right) {
            moved = mle::Mle_HScroll(e, SB_PAGERIGHT, 0);
            UpdateWindow(window);
            cx = client->right - 1;
        } else if (x < client->left) {
            moved = mle::Mle_HScroll(e, SB_PAGELEFT, 0);
            UpdateWindow(window);
            cx = client->left;
        }
        // The text has reached its end in that direction, or the point lies inside the client
        // rectangle.
        if (!moved) return 0;
        // The scrolled text is painted before ExtendTo inverts part of it, since inversion works
        // on the pixels already on the screen.
        UpdateWindow(window);
        mle::Mle_LButtonDown(e, cx, std::max(cy, 0));
        ExtendTo(window, e, Caret(e));
        // Paced, so that the text does not race to its end while the button is held still.
        Sleep(30);
    }
    return 1;
}

// --- Copying ----------------------------------------------------------------------------------------------------

// Hard line ends go out as CR LF, as other programs take a line break, soft ones as LF (the ANSI text's ends
// too); a paste of the text splits the lines at the same ends again.
int Mle_CopyUnicode(HWND window, POINT start, POINT end) {
    // Fetches the letters the cells stand for, before the clipboard is opened, so that other
    // programs are kept from it only briefly.
    std::u16string text = SelectionText(window, start, end, 1, true);
    Clipboard clip(window);
    if (!clip) return 0;
    EmptyClipboard();
    // The size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8.
    clip.Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return 1;
}

int Mle_CopyAnsi(HWND window, POINT start, POINT end) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    std::vector<char> text = mle::Mle_ToASCII(e, start.x, start.y, end.x, end.y, true);
    // CF_TEXT must end in a zero, and text.size() below then counts it.
    if (text.empty() || text.back() != 0) text.push_back(0);
    Clipboard clip(window);
    if (!clip) return 0;
    // The clipboard is not emptied here, so the Unicode text that Mle_CopySelection put there just
    // before stays beside this one.
    clip.Put(CF_TEXT, text.data(), text.size());
    return 1;
}

int Mle_CopyAsFormat(HWND window, POINT start, POINT end, int mode) {
    const std::string text = mle::Mle_CopyAsText(SelectionText(window, start, end, 1, true), mode);
    Clipboard clip(window);
    if (!clip) return 0;
    // Earlier formats go, or a paste could pick up an old Unicode text instead of this notation.
    EmptyClipboard();
    clip.Put(CF_TEXT, text.c_str(), text.size() + 1);
    return 1;
}

int Mle_ShowUnicodeValues(HWND window, POINT start, POINT end) {
    // Takes the characters as the cells show them, joined forms included, where the copying
    // functions take the letters behind them.
    const std::string text = mle::Mle_CopyAsText(SelectionText(window, start, end, 1, false), 2);
    MessageBoxW(window, base::WidenAnsi(text).c_str(), Mle_String(IDS_UNICODE_VALUE_CAPTION, L"Unicode Value").c_str(),
                MB_OK | MB_ICONINFORMATION);
    return 1;
}

int Mle_CopySelection(HWND window, int mode) {
    POINT start{}, end{};
    if (!Mle_GetSelection(window, &start, &end)) return 0;
    // Unicode must go first: that step empties the clipboard, and OriginalTextFormat takes the
    // first text format it meets, so a paste of our own copy stays Unicode.
    if (mode == 0) return Mle_CopyUnicode(window, start, end) && Mle_CopyAnsi(window, start, end);
    if (mode >= 1 && mode <= 6) return Mle_CopyAsFormat(window, start, end, mode);
    if (mode == 9) return Mle_ShowUnicodeValues(window, start, end);
    return 0;
}

// --- Pasting ----------------------------------------------------------------------------------------------------

WCHAR* CopyUnicodeClipboard(HWND window, size_t* count) {
    *count = 0;
    Clipboard clip(window);
    if (!clip) return nullptr;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (!block) return nullptr;
    const auto* p = static_cast<const WCHAR*>(GlobalLock(block));
    if (!p) return nullptr;
    const size_t room = GlobalSize(block) / sizeof(WCHAR);
    // The block can be larger than its text, and a zero is not relied on, so the search stops at
    // the block's end. A block of 16 bytes holding "abc" and a zero gives room 8, n 3 and a copy
    // of 4 units.
    const size_t n = std::find(p, p + room, WCHAR(0)) - p;
    auto* copy = new (std::nothrow) WCHAR[n + 1];
    if (copy) {
        std::copy(p, p + n, copy);
        copy[n] = 0;
        *count = n;
    }
    // The block belongs to the clipboard and is only unlocked, never freed; the copy outlives the
    // closing of the clipboard.
    GlobalUnlock(block);
    return copy;
}

namespace {
bool AnsiClipboardBytes(HWND window, std::string* bytes) {
    Clipboard clip(window);
    if (!clip) return false;
    HANDLE block = GetClipboardData(CF_TEXT);
    if (!block) return false;
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (!p) return false;
    const size_t room = GlobalSize(block);
    // True with no bytes means an empty text, while false means that there was none to read.
    bytes->assign(p, std::find(p, p + room, '\0'));
    GlobalUnlock(block);
    return true;
}
}  // namespace

WCHAR* Mle_GetAnsiClipboard(HWND window, size_t* count) {
    *count = 0;
    std::string bytes;
    if (!AnsiClipboardBytes(window, &bytes)) return nullptr;
    // The first call only measures. The count can be lower than the number of bytes, as a
    // double-byte character becomes one unit. Empty input is kept away because MultiByteToWideChar
    // fails on a length of 0.
    const int n = bytes.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    auto* text = new (std::nothrow) WCHAR[size_t(n) + 1];
    if (!text) return nullptr;
    if (n) MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text, n);
    // With an explicit length the conversion writes no terminator, so it is added here; the count
    // leaves it out.
    text[n] = 0;
    *count = size_t(n);
    return text;
}

int Mle_PasteUnicode(HWND window) {
    size_t n = 0;
    WCHAR* text = CopyUnicodeClipboard(window, &n);
    if (!text) return 0;
    // Inserts at the caret only; a selection has to be removed before, as PasteClipboard does. An
    // empty text inserts nothing and still answers 1.
    InsertPasted(window, text, n, mle::kInsSplit | mle::kInsBidi);
    delete[] text;
    Status(window, kStatusPasted);
    return 1;
}

int Mle_PasteAnsi(HWND window) {
    size_t n = 0;
    WCHAR* text = Mle_GetAnsiClipboard(window, &n);
    if (!text) return 0;
    InsertPasted(window, text, n, mle::kInsSplit);
    delete[] text;
    Status(window, kStatusPasted);
    return 1;
}

namespace {

// The conversion dialog until a choice fits the clipboard's text; -1 when cancelled.
int ChooseFitting(HWND window, bool unicode) {
    const MleWinHost& host = Mle_Host();
    for (;;) {
        const int choice = host.ChooseConversion(host.FrameWindow(window));
        if (choice < 0) return -1;
        // Unicode text needs a conversion for Unicode and 8-bit text one of the others. A wrong
        // choice is explained and the dialog comes back.
        if (mle::Mle_IsUnicodeConversion(choice) == unicode) return choice;
        const std::wstring text =
            unicode ? Mle_String(IDS_PASTE_AS_UNICODE,
                                 L"Clipboard contains Unicode text, use 'Paste As' only for 16-bit conversions")
                    : Mle_String(IDS_PASTE_AS_ANSI,
                                 L"Clipboard contains ANSI text, use 'Paste As' only for non-16-bit conversions");
        MessageBoxW(window, text.c_str(), kConvCaption, MB_OK | MB_ICONINFORMATION);
    }
}

// The converted text replaces the selection; a failed conversion has changed nothing.
int InsertConverted(HWND window, bool ok, const std::u16string& text, std::vector<uint8_t> sources,
                    const std::string& box) {
    // Takes the place of the wait message that both callers put up before converting.
    Status(window, kStatusBlank);
    if (!ok) {
        // An empty box text means failure without a message.
        if (!box.empty()) MessageBoxA(window, box.c_str(), conv::kConvTableCaption, MB_OK | MB_ICONSTOP);
        return 0;
    }
    // A null text only deletes the selection, leaving the caret at its start for the insertion.
    EditReplaceSelection(window, nullptr);
    InsertAtCaret(window, text.c_str(), text.size(), mle::kInsSplit, std::move(sources));
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

}  // namespace

int PasteAsAnsi(HWND window) {
    const int choice = ChooseFitting(window, false);
    if (choice < 0) return 0;
    std::string bytes;
    // The clipboard is read after the dialog has closed, so its content may have changed
    // meanwhile; without 8-bit text nothing is pasted.
    if (!AnsiClipboardBytes(window, &bytes)) return 0;
    ovw::WaitCursor wait;
    Status(window, kStatusWait);
    std::u16string text;
    std::string box;
    std::vector<uint8_t> sources;
    const bool ok = mle::Mle_DecodePasteAs(choice, bytes, &text, &box, &sources);
    return InsertConverted(window, ok, text, std::move(sources), box);
}

int PasteAsUnicode(HWND window) {
    const int choice = ChooseFitting(window, true);
    if (choice < 0) return 0;
    size_t n = 0;
    WCHAR* copy = CopyUnicodeClipboard(window, &n);
    if (!copy) return 0;
    const std::u16string source(reinterpret_cast<const char16_t*>(copy), n);
    delete[] copy;
    ovw::WaitCursor wait;
    Status(window, kStatusWait);
    std::u16string text;
    std::string box;
    std::vector<uint8_t> sources;
    const bool ok = mle::Mle_RemapPasteAs(choice, source, &text, &box, &sources);
    return InsertConverted(window, ok, text, std::move(sources), box);
}

namespace {
// The text format the clipboard's owner put there: the system offers the other one as well, converted, after it.
UINT OriginalTextFormat(HWND window) {
    Clipboard clip(window);
    if (!clip) return 0;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        // Formats are listed in the order they were put there, so the first text format is the
        // owner's. OEM text counts as CF_TEXT, which the system converts from it on request.
        if (f == CF_UNICODETEXT || f == CF_TEXT || f == CF_OEMTEXT) return f == CF_UNICODETEXT ? f : CF_TEXT;
    }
    return 0;
}
}  // namespace

int PasteClipboard(HWND window, int mode) {
    int done = 0;
    const UINT format = OriginalTextFormat(window);
    if (format == CF_UNICODETEXT) {
        if (mode == 0) {
            // A plain paste removes the selection here. The conversion path leaves that to
            // InsertConverted, because the user may still cancel or the conversion fail.
            EditReplaceSelection(window, nullptr);
            done = Mle_PasteUnicode(window);
        } else {
            done = PasteAsUnicode(window);
        }
    } else if (format == CF_TEXT) {
        if (mode == 0) {
            EditReplaceSelection(window, nullptr);
            done = Mle_PasteAnsi(window);
        } else {
            done = PasteAsAnsi(window);
        }
    } else {
        return 0;
    }
    MarkModified(window);
    return done;
}
