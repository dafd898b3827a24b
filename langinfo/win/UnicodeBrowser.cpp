// The Unicode browser: a modeless dialog per thread whose "unibox" grid shows 128 code points a page, with a
// hexadecimal entry, and the channel that carries the chosen characters to the thread's browser client.
#include "langinfo/win/Internal.h"

#include "langinfo/core/UnicodeTables.h"
#include "compat/win/Guards.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/Subclass.h"
#include "compat/win/WindowProc.h"
#include "compat/win/WindowClass.h"
#include "resources/ovres/OvresIds.h"

#include <cstdio>
#include <new>
#include <string>

namespace ovkey {
namespace {

constexpr wchar_t kGridClass[] = L"unibox";
// Must lie within the extra bytes that RegisterUniboxClass reserves; one LONG_PTR at offset 0 is
// room for a single pointer.
constexpr int kSelfOffset = 0;  // window long 0 of a grid holds its record

// The help topic type of the dialog's Help button.
constexpr int kHelpTopicType = 2;

// Messages of the grid and the notifications it sends its parent (WM_COMMAND, code in the high word).
constexpr UINT kGridSetControls = WM_USER + 10;  // lParam: HWND[4] = hex entry, page name, block name, code
constexpr UINT kGridSelect = WM_USER + 11;       // wParam: code point; selects it without notifying
constexpr UINT kGridGetSelected = WM_USER + 12;
constexpr UINT kGridGetPageStart = WM_USER + 13;
constexpr WORD kNotifyPageChanged = 1;
constexpr WORD kNotifySelectionChanged = 2;
constexpr WORD kNotifyDoubleClick = 3;

// Resource strings.

constexpr LPARAM kInsertTag = 255;
// Goes in lParam of the close message, with the dialog's handle in wParam. An inserted character
// carries 255 there instead, so a window that receives both under one message number can tell them
// apart.
constexpr LPARAM kClosedTag = 1;

// One grid window.
class UniBox {
public:
    explicit UniBox(HWND window) : window_(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT OnCreate();
    LRESULT OnPaint();
    LRESULT OnVScroll(int code, int thumbPage);
    LRESULT OnKeyDown(UINT key);
    LRESULT OnButtonDown(int x, int y, bool doubleClick);
    // With `notify` set, the parent hears of a change. Changes that the dialog itself asks for
    // through kGridSelect leave it off, so that they do not come back as commands.
    void ScrollToPage(int page, bool notify);
    void Select(uint16_t codePoint, bool notify);
    void Notify(WORD code);
    void UpdateTexts();
    RECT CellRect(int index) const;  // index 0-127 on the shown page

    HWND window_;
    // page_ and pageStart_ change together in ScrollToPage: the start is the page times
    // kGridPageSize, so page 8 starts at 1024, U+0400. The last page, 511, starts at 65408 and
    // still fits 16 bits.
    int page_ = 0;
    uint16_t pageStart_ = 0;
    // May lie outside the shown page: scrolling moves the page and leaves the selection alone, and
    // then no cell is highlighted.
    uint16_t selected_ = 0;
    // Null until kGridSetControls arrives. UpdateTexts skips a text whose control is null, so the
    // grid also works without them.
    HWND hexEntry_ = nullptr, pageText_ = nullptr, blockText_ = nullptr, codeText_ = nullptr;
    uint32_t shownPageName_ = 0, shownBlockName_ = 0;
    // -1 lies outside the 16-bit codes, so the first comparison with selected_ differs even when
    // U+0000 is selected.
    int shownCode_ = -1;
    bool focused_ = false;
};

// The right and bottom edges are the next column's left and the next row's top, so neighbouring
// cells share an edge and rounding leaves no gaps between them. With 16 columns, index 37 is
// column 5 of row 2.
RECT UniBox::CellRect(int index) const {
    RECT client;
    GetClientRect(window_, &client);
    const int c = index % kGridColumns, r = index / kGridColumns;
    RECT cell;
    cell.left = GridColumnLeft(c, client.right);
    cell.right = GridColumnLeft(c + 1, client.right);
    cell.top = GridRowTop(r, client.bottom);
    cell.bottom = GridRowTop(r + 1, client.bottom);
    return cell;
}

// Sent, not posted: the parent handles it before this returns and may query the grid meanwhile, as
// the dialog does with kGridGetSelected. The state a code reports must therefore be stored before
// the call.
void UniBox::Notify(WORD code) {
    HWND parent = GetParent(window_);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), code), LPARAM(window_));
}

// The page name follows the shown page, while the block name and the code follow the selection, so
// after plain scrolling the two can describe different parts of the code space.
void UniBox::UpdateTexts() {
    // Each text is set only when it changes, so that the dialog does not flicker while paging.
    const uint32_t pageName = PageNameId(pageStart_);
    if (pageText_ && pageName != shownPageName_) {
        SetWindowTextW(pageText_, base::WidenAnsi(OvresString(pageName)).c_str());
        shownPageName_ = pageName;
    }
    const uint32_t blockName = BlockNameId(selected_);
    if (blockText_ && blockName != shownBlockName_) {
        SetWindowTextW(blockText_, base::WidenAnsi(OvresString(blockName)).c_str());
        shownBlockName_ = blockName;
    }
    if (codeText_ && shownCode_ != selected_) {
        wchar_t text[16];
        // At least four digits, padded with zeros: 0x41 becomes "U+0041".
        swprintf(text, 16, L"U+%.4X", unsigned(selected_));
        SetWindowTextW(codeText_, text);
        shownCode_ = selected_;
    }
}

void UniBox::ScrollToPage(int page, bool notify) {
    page = ClampPage(page);
    // Staying on the page, as when scrolling up from page 0, ends here without a repaint or a
    // notification. Select relies on this and does its own repaint.
    if (page == page_) return;
    page_ = page;
    pageStart_ = uint16_t(page * kGridPageSize);
    SetScrollPos(window_, SB_VERT, page_, TRUE);
    UpdateTexts();
    // No erasing is asked for, because OnPaint covers the whole client area from its bitmap.
    InvalidateRect(window_, nullptr, FALSE);
    if (notify) Notify(kNotifyPageChanged);
}

void UniBox::Select(uint16_t codePoint, bool notify) {
    // The page moves first, so a page notification from here goes out while selected_ still holds
    // the old character. The second UpdateTexts below then brings the block name and code up to
    // date. For U+0410 the page becomes 8, and the cell is index 16 on it.
    ScrollToPage(PageOf(codePoint), notify);
    selected_ = codePoint;
    UpdateTexts();
    InvalidateRect(window_, nullptr, FALSE);
    if (notify) Notify(kNotifySelectionChanged);
}

LRESULT UniBox::OnCreate() {
    SetScrollRange(window_, SB_VERT, 0, kGridPageCount - 1, FALSE);
    SetScrollPos(window_, SB_VERT, 0, FALSE);
    return 0;
}

// The range 0-511 fits the 16 bits of the thumb position that the message carries.
LRESULT UniBox::OnVScroll(int code, int thumbPage) {
    GridScroll request = GridScroll::None;
    switch (code) {
    case SB_LINEUP: request = GridScroll::LineUp; break;
    case SB_LINEDOWN: request = GridScroll::LineDown; break;
    case SB_PAGEUP: request = GridScroll::PageUp; break;
    case SB_PAGEDOWN: request = GridScroll::PageDown; break;
    // Tracking and the final position are treated alike, so the grid follows the thumb while it is
    // being dragged.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: request = GridScroll::Thumb; break;
    case SB_TOP: request = GridScroll::Top; break;
    case SB_BOTTOM: request = GridScroll::Bottom; break;
    default: return 0;
    }
    ScrollToPage(ScrollTargetPage(page_, request, thumbPage), true);
    return 0;
}

LRESULT UniBox::OnKeyDown(UINT key) {
    // GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the
    // value negative.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    GridKey move;
    switch (key) {
    case VK_LEFT: move = GridKey::Left; break;
    case VK_RIGHT: move = GridKey::Right; break;
    case VK_UP: move = GridKey::Up; break;
    case VK_DOWN: move = GridKey::Down; break;
    case VK_PRIOR: move = GridKey::PageUp; break;
    case VK_NEXT: move = GridKey::PageDown; break;
    case VK_HOME: move = GridKey::Home; break;
    case VK_END: move = GridKey::End; break;
    default: return DefWindowProcW(window_, WM_KEYDOWN, key, 0);
    }
    const uint16_t target = MoveSelection(selected_, move, ctrl);
    // A move that leads nowhere, such as one stopped at the end of the range, causes neither a
    // repaint nor a notification.
    if (target != selected_) Select(target, true);
    return 0;
}

LRESULT UniBox::OnButtonDown(int x, int y, bool doubleClick) {
    RECT client;
    GetClientRect(window_, &client);
    int column = 0, row = 0;
    if (GridHitTest(x, y, client.right, client.bottom, &column, &row)) {
        // The hit cell counts from the start of the page: with 16 columns, row 2 and column 5 on
        // the page at U+0100 give 0x100 + 37 = U+0125.
        Select(uint16_t(pageStart_ + row * kGridColumns + column), true);
        // Comes after Select, so the dialog, which asks the grid for its selection on a double
        // click, gets the character under the mouse.
        if (doubleClick) Notify(kNotifyDoubleClick);
    }
    // Done for a click outside the cells too, so that one on the row labels still gives the grid
    // the keyboard.
    SetFocus(window_);
    return 0;
}

using ovw::SelectGuard;

LRESULT UniBox::OnPaint() {
    // Opened before the size test, so that an empty client area is validated as well; otherwise
    // Windows would keep sending WM_PAINT.
    ovw::PaintDC screen(window_);
    RECT client;
    GetClientRect(window_, &client);
    const int w = client.right, h = client.bottom;
    if (w > 0 && h > 0) {
        // Drawn into a memory bitmap, then copied, so that paging does not flicker.
        ovw::MemoryDC dc(screen);
        // Made compatible with the screen DC, not with the memory DC: a new memory DC holds a
        // monochrome bitmap, and one made to match it would lose the colours.
        ovw::Bitmap bitmap(CreateCompatibleBitmap(screen, w, h));
        if (dc && bitmap.Get()) {
            // Declared after the bitmap and so destroyed before it. GDI does not delete a bitmap
            // that is still selected into a DC, so this order matters; the fonts and pens below
            // likewise outlive their guards.
            SelectGuard keepBitmap(dc, bitmap.Get());
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
            RECT labels = {0, 0, kGridLabelWidth, h};
            FillRect(dc, &labels, GetSysColorBrush(COLOR_BTNFACE));
            SetBkMode(dc, TRANSPARENT);

            // Row labels: the code of the row's first cell without its last digit.
            ovw::Font labelFont(CreateFontW(-8, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                            L"MS Sans Serif"));
            {
                SelectGuard keepFont(dc, labelFont.Get());
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
                for (int r = 0; r < kGridRows; ++r) {
                    wchar_t text[8];
                    // On the page at U+0400, row 1 starts at 0x410; divided by 16 that is 0x41,
                    // shown as "041_".
                    swprintf(text, 8, L"%.3X_", unsigned((pageStart_ + r * kGridColumns) / 16));
                    RECT cell = {0, GridRowTop(r, h), kGridLabelWidth, GridRowTop(r + 1, h)};
                    DrawTextW(dc, text, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                }
            }

            // Cells: the selected one in the highlight colours, each character centred by the font engine.
            CharFontSpec spec = {};
            spec.sizeClass = CharSizeMedium;
            for (int i = 0; i < kGridPageSize; ++i) {
                const uint16_t cp = uint16_t(pageStart_ + i);
                RECT cell = CellRect(i);
                const bool selected = cp == selected_;
                if (selected) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                // Control codes have nothing to show; their cells stay empty.
                if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
                    // The focus frame is drawn here as well, because the `continue` skips the one
                    // at the end of the loop and a control code can be selected like any other
                    // cell.
                    if (selected && focused_) DrawFocusRect(dc, &cell);
                    continue;
                }
                SIZE size = {};
                // The measured size centres the character: in a cell from 40 to 60, one 12 wide
                // starts at (100 - 12) / 2 = 44.
                Fnt_MeasureChar(dc, WCHAR(cp), &spec, &size);
                {
                    // Restores the clip region after this character. IntersectClipRect can only
                    // shrink the region, so without the restore the second cell's clip would
                    // already be empty and the later characters would vanish.
                    ovw::SavedDC saved(dc);
                    // Keeps a character larger than its cell out of the neighbouring cells and off
                    // the grid line at its left and top.
                    IntersectClipRect(dc, cell.left + 1, cell.top + 1, cell.right, cell.bottom);
                    Fnt_DrawChar(dc, WCHAR(cp), &spec, (cell.left + cell.right - size.cx) / 2,
                                 (cell.top + cell.bottom - size.cy) / 2, nullptr);
                }
                // DrawFocusRect inverts pixels, so it has to follow the fill and the character,
                // and it runs outside the clip so that the whole frame shows.
                if (selected && focused_) DrawFocusRect(dc, &cell);
            }

            // Grid lines, then the block boundaries in a heavier pen over them.
            ovw::Pen gridPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
            ovw::Pen blockPen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
            {
                SelectGuard keepPen(dc, gridPen.Get());
                for (int c = 0; c <= kGridColumns; ++c) {
                    // The last line is pulled in by one pixel, since x = w already lies outside
                    // the bitmap; the bottom line below does the same with h - 1.
                    const int x = c == kGridColumns ? w - 1 : GridColumnLeft(c, w);
                    MoveToEx(dc, x, 0, nullptr);
                    LineTo(dc, x, h);
                }
                for (int r = 1; r <= kGridRows; ++r) {
                    const int y = r == kGridRows ? h - 1 : GridRowTop(r, h);
                    MoveToEx(dc, kGridLabelWidth, y, nullptr);
                    LineTo(dc, w, y);
                }
            }
            {
                SelectGuard keepPen(dc, blockPen.Get());
                for (int i = 0; i < kGridPageSize; ++i) {
                    const uint16_t cp = uint16_t(pageStart_ + i);
                    const size_t block = BlockIndexOf(cp);
                    const RECT cell = CellRect(i);
                    // A cell in the first column has no left neighbour on its row, as the code
                    // before it sits at the end of the row above. A block starting at index 85
                    // with 16 columns gets a vertical line left of 85, then lines over 85 to 95
                    // and, one row down, over 96 to 100, which together form a step.
                    if (i % kGridColumns != 0 && BlockIndexOf(uint16_t(cp - 1)) != block) {
                        MoveToEx(dc, cell.left, cell.top, nullptr);
                        LineTo(dc, cell.left, cell.bottom);
                    }
                    // The first row has no row above it on the page. Skipping it also keeps the
                    // subtraction from wrapping below zero on page 0.
                    if (i >= kGridColumns && BlockIndexOf(uint16_t(cp - kGridColumns)) != block) {
                        MoveToEx(dc, cell.left, cell.top, nullptr);
                        LineTo(dc, cell.right, cell.top);
                    }
                }
            }
            BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
        }
    }
    return 0;
}

LRESULT UniBox::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: return OnCreate();
    case WM_PAINT: return OnPaint();
    // Claims the background as erased, so that Windows does not paint it first and bring back the
    // flicker that the memory bitmap avoids.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: InvalidateRect(window_, nullptr, FALSE); return 0;
    case WM_VSCROLL: return OnVScroll(LOWORD(wp), HIWORD(wp));
    case WM_KEYDOWN: return OnKeyDown(UINT(wp));
    // Without this the dialog manager would take the arrow keys to move between controls, and
    // OnKeyDown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // The coordinates are signed 16-bit values: 0xFFFF has to arrive as -1, not as 65535.
    case WM_LBUTTONDOWN: return OnButtonDown(short(LOWORD(lp)), short(HIWORD(lp)), false);
    case WM_LBUTTONDBLCLK: return OnButtonDown(short(LOWORD(lp)), short(HIWORD(lp)), true);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case kGridSetControls:
        // The array is read during the call and its handles are copied. The sender may keep it on
        // its stack, as OnInitBrowser does, but must send the message and not post it.
        if (const auto* controls = reinterpret_cast<const HWND*>(lp)) {
            hexEntry_ = controls[0];
            pageText_ = controls[1];
            blockText_ = controls[2];
            codeText_ = controls[3];
            // Forgets what was shown, so that the new controls get their texts even if the page
            // and selection have not changed.
            shownPageName_ = shownBlockName_ = 0;
            shownCode_ = -1;
            UpdateTexts();
        }
        return 0;
    // No notification: this request comes from the hexadecimal entry, and an answer would make the
    // dialog rewrite the entry while the user is typing in it.
    case kGridSelect: Select(uint16_t(wp), false); return 0;
    case kGridGetSelected: return selected_;
    case kGridGetPageStart: return pageStart_;
    default: return DefWindowProcW(window_, msg, wp, lp);
    }
}

// --- The hexadecimal entry

void WarnHexOnly(HWND edit) {
    // The dialog owns the box, not the edit, so the whole dialog is disabled until the warning is
    // closed.
    MessageBoxW(GetParent(edit), base::WidenAnsi(OvresString(IDS_HEX_DIGITS_ONLY)).c_str(),
                base::WidenAnsi(OvresString(IDS_UNICODE)).c_str(), MB_OK | MB_ICONWARNING);
}

// Pastes the clipboard text upper-cased, when all that fits in the entry's four characters is hexadecimal.
void PasteHex(HWND edit, WNDPROC original) {
    std::wstring text;
    if (OpenClipboard(edit)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                // Copied while the memory is locked. The handle belongs to the clipboard, so the
                // pointer must not be used after the unlock.
                text = p;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    DWORD start = 0, end = 0;
    CallWindowProcW(original, edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const int length = int(CallWindowProcW(original, edit, WM_GETTEXTLENGTH, 0, 0));
    // The selected characters will be replaced and so count as free: four digits with two of them
    // selected leave 4 - (4 - 2) = 2. A full entry without a selection leaves no room, and the
    // paste does nothing.
    const int room = 4 - (length - int(end - start));
    if (room <= 0 || text.empty()) return;
    // Cut before the check, so what would not fit is not judged: "12G" pasted into room for two
    // goes in as "12".
    if (int(text.size()) > room) text.resize(size_t(room));
    for (wchar_t& c : text) {
        if (!IsHexDigit(char16_t(c))) {
            // Nothing has been put into the entry yet, so one wrong character refuses the whole
            // paste and leaves the old text in place.
            WarnHexOnly(edit);
            return;
        }
        c = wchar_t(towupper(c));
    }
    // Goes to the edit's own procedure, past the filter, as the text is already checked. TRUE lets
    // the user undo the paste.
    CallWindowProcW(original, edit, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
}

// --- The dialog

void InsertIntoClient(uint16_t codeUnit) {
    const KeyThreadState* state = ThreadState();
    // The client may have been destroyed without KeyUnsetBrowserClient; the character is then
    // dropped.
    if (state && state->browserClient && IsWindow(state->browserClient))
        SendMessageW(state->browserClient, state->browserClientMsg, codeUnit, kInsertTag);
}

void OnHexChanged(HWND dialog) {
    wchar_t text[8] = {};
    GetDlgItemTextW(dialog, IDC_UNI_ENTRY, text, 8);
    // The outcome is either a scroll, which leaves the selection where it was, or a selection,
    // which may turn the page as well. The scroll makes the grid send a page notification, which
    // OnCommand ignores.
    const HexEntryAction action = HexEntryChanged(reinterpret_cast<const char16_t*>(text));
    HWND grid = GetDlgItem(dialog, IDC_UNI_GRID);
    if (action.kind == HexEntryAction::ScrollTo)
        SendMessageW(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, PageOf(action.codePoint)), 0);
    else if (action.kind == HexEntryAction::Select)
        SendMessageW(grid, kGridSelect, action.codePoint, 0);
}

// The hexadecimal entry's filter: hexadecimal digits only, upper-cased, typed or pasted; a click into the entry
// selects all of it.
LRESULT HexEntryFilter(const ovw::CallOn& next, HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    const WNDPROC original = next.Previous();
    switch (msg) {
    case WM_CHAR: {
        const wchar_t c = wchar_t(wp);
        if (c == 0x16) return 0;  // Ctrl+V
        // Control characters, such as Backspace at 0x08, are no digits but must reach the edit, or
        // its editing keys would stop working.
        if (c >= 0x20 && c != 0x7F) {
            if (!IsHexDigit(char16_t(c))) {
                WarnHexOnly(window);
                return 0;
            }
            return next(msg, WPARAM(towupper(c)), lp);
        }
        break;
    }
    case WM_KEYDOWN:
        if (wp == 'V' && GetKeyState(VK_CONTROL) < 0) return 0;
        if (wp == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
            PasteHex(window, original);
            return 0;
        }
        break;
    case WM_PASTE:  // every other way of pasting goes through the same check
        PasteHex(window, original);
        return 0;
    case WM_LBUTTONDOWN:
        // Only the click that brings the focus is handled here. It is kept from the edit, which
        // would otherwise place the caret and drop the selection; later clicks place the caret as
        // usual.
        if (GetFocus() != window) {
            SetFocus(window);
            next(EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    default: break;
    }
    return next();
}
using HexEntry = ovw::Subclass<HexEntryFilter>;


BOOL OnInitBrowser(HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_UNI_ENTRY);
    // Limits what the user types; PasteHex works out the same limit of four for itself.
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    HexEntry::Install(edit);
    HWND controls[4] = {edit, GetDlgItem(dialog, IDC_UNI_PAGE), GetDlgItem(dialog, IDC_UNI_BLOCK),
                        GetDlgItem(dialog, IDC_UNI_CODE)};
    // Comes before the entry gets its first text, because the change that text reports can already
    // reach the grid through OnHexChanged.
    SendDlgItemMessageW(dialog, IDC_UNI_GRID, kGridSetControls, 0, LPARAM(controls));
    SetWindowTextW(edit, L"0000");
    KeyIsHelpTopicOK(dialog, kHelpTopicType, IDC_UNI_HELP);
    // TRUE leaves it to the dialog manager to set the first focus.
    return TRUE;
}

// The browser dialog's messages; what it shows lives in its controls and the thread's record.
class BrowserDialog {
public:
    explicit BrowserDialog(HWND dialog) : dialog_(dialog) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: return OnInitBrowser(dialog_);
        case WM_COMMAND: OnCommand(LOWORD(wp), HIWORD(wp)); return TRUE;
        // The dialog is modeless, so it is ended with DestroyWindow; EndDialog is for modal ones.
        case WM_CLOSE: DestroyWindow(dialog_); return TRUE;
        case WM_DESTROY: OnDestroy(); return FALSE;
        default: return FALSE;
        }
    }

private:
    void OnCommand(int id, int code) {
        if (id == IDC_UNI_ENTRY && code == EN_CHANGE) {
            OnHexChanged(dialog_);
        } else if (id == IDC_UNI_GRID && code == kNotifySelectionChanged) {
            wchar_t text[8];
            // Setting this text raises EN_CHANGE, which leads through OnHexChanged back to the
            // grid. The loop ends there, because kGridSelect does not notify.
            swprintf(text, 8, L"%.4X", unsigned(SendDlgItemMessageW(dialog_, IDC_UNI_GRID, kGridGetSelected, 0, 0)));
            SetDlgItemTextW(dialog_, IDC_UNI_ENTRY, text);
        } else if ((id == IDC_UNI_GRID && code == kNotifyDoubleClick) || id == IDOK) {
            // Inserting leaves the dialog open, so several characters can be chosen one after
            // another.
            InsertIntoClient(uint16_t(SendDlgItemMessageW(dialog_, IDC_UNI_GRID, kGridGetSelected, 0, 0)));
        } else if (id == IDCANCEL) {
            DestroyWindow(dialog_);
        } else if (id == IDC_UNI_HELP) {
            KeyShowHelpTopic(dialog_, kHelpTopicType, IDC_UNI_HELP);
        }
    }
    void OnDestroy() {
        KeyThreadState* state = ThreadState();
        if (!state) return;
        // Posted, so the receiver runs after the closing and cannot disturb it. By then the handle
        // in wParam may serve only to tell which dialog it was.
        if (state->closeNotify) PostMessageW(state->closeNotify, state->closeNotifyMsg, WPARAM(dialog_), kClosedTag);
        // Cleared only if it is still this dialog, so that the record of another one is kept.
        if (state->browserDialog == dialog_) state->browserDialog = nullptr;
    }

    HWND dialog_;
};

}  // namespace

// Has to run before Mle_uniscroll: a dialog whose template names an unregistered window class is
// not created.
bool RegisterUniboxClass(HINSTANCE instance) {
    return ovw::RegisterWindowClass({.name = kGridClass,
                                     .procedure = UnicodeBoxProc,
                                     .instance = instance,
                                     // Global, so that dialogs of the resource modules can hold the grid.
                                     .style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                     .extraBytes = sizeof(LONG_PTR),
                                     .cursor = ovw::SystemCursor(IDC_ARROW)}) != 0;
}

// Windows refuses this while a window of the class still exists, so the browsers must be closed
// first.
void UnregisterUniboxClass(HINSTANCE instance) { UnregisterClassW(kGridClass, instance); }

}  // namespace ovkey

using namespace ovkey;

extern "C" {

LRESULT CALLBACK UnicodeBoxProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::WindowProc<UniBox, kSelfOffset>(window, msg, wp, lp);
}

LRESULT CALLBACK EditProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return HexEntry::Procedure(window, msg, wp, lp);
}

INT_PTR CALLBACK UniDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<BrowserDialog>(dialog, msg, wp, lp);
}

// One browser per thread: while it lives, a further call returns the same window and ignores the
// new owner. Null means that there is no thread record or that creation failed.
HWND WINAPI Mle_uniscroll(HWND owner) {
    try {
        KeyThreadState* state = ThreadState();
        if (!state) return nullptr;
        if (state->browserDialog && IsWindow(state->browserDialog)) return state->browserDialog;
        state->browserDialog = nullptr;
        HWND dialog = OVRES_CreateDialogParam(MAKEINTRESOURCEA(IDD_UNICODE_SELECTION), owner, UniDlgProc, 0);
        if (!dialog) return nullptr;
        // The owner hears of the closing unless someone asked for it before.
        if (!state->closeNotify) {
            state->closeNotify = owner;
            // The number is the same for every program that registers this string, so the owner
            // can obtain it by registering the same name.
            state->closeNotifyMsg = RegisterWindowMessageW(L"UnicodeBrowser");
        }
        state->browserDialog = dialog;
        ShowWindow(dialog, SW_SHOW);
        return dialog;
    } catch (...) {
        return nullptr;
    }
}

// Holds for the calling thread and replaces its earlier client. The number is the message under
// which InsertIntoClient sends each character.
void WINAPI KeySetBrowserClient(HWND client, UINT message) {
    if (KeyThreadState* state = ThreadState()) {
        state->browserClient = client;
        state->browserClientMsg = message;
    }
}

HWND WINAPI KeyGetBrowserClient(UINT* message) {
    const KeyThreadState* state = ThreadState();
    // `message` may be null when the caller wants just the window; without a thread record it
    // receives 0.
    if (message) *message = state ? state->browserClientMsg : 0;
    return state ? state->browserClient : nullptr;
}

void WINAPI KeyUnsetBrowserClient(HWND client) {
    KeyThreadState* state = ThreadState();
    // Compared first, so that a client which signs off late does not remove the one that has
    // replaced it.
    if (state && state->browserClient == client) state->browserClient = nullptr;
}

// Called before Mle_uniscroll with a window, this keeps the owner from being entered as the
// receiver.
void WINAPI KeySetBrowserClose(HWND window, UINT message) {
    if (KeyThreadState* state = ThreadState()) {
        state->closeNotify = window;
        state->closeNotifyMsg = message;
    }
}

}  // extern "C"
