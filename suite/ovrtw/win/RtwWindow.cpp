// The "RTW_EnhancedEdit" window class: painting, scrolling, the caret, and the mouse (object clicks and drags
// reported to the parent, every mouse message passed on to it).
#include "suite/ovrtw/win/RtwWindow.h"

#include "scripts/rtl/core/BidiOrder.h"

#include "compat/win/Guards.h"
#include "base/core/PathNames.h"
#include "base/core/AnsiText.h"
#include "compat/win/WindowProc.h"
#include "compat/win/WindowClass.h"

#include <windowsx.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ovrtw {

namespace {

// Runs a text window over a document and a line layout, turning changes into the smallest repaint
// it can justify. Messages enter through Dispatch; changes to the text go through TextChanged, and
// changes to items through ItemsChanged, which mark areas of the window as invalid and postpone
// scrolling and scroll bar work to Settle. OnPaint settles that work, rechecks line heights and
// then draws through an off-screen bitmap. The repaint decisions rest on shared state: the
// revision already covered, the lines as last painted, the heights still to check and the flag for
// a fully invalid window. Mouse handling may end with the window destroyed by its parent, so it
// checks for that after a notification.
constexpr wchar_t kClassName[] = L"RTW_EnhancedEdit";
constexpr int kSelfOffset = 0;       // window long 0 holds the window object
constexpr UINT_PTR kBlinkTimer = 1;
constexpr int kDragDistance = 4;     // pixels the pointer moves with the button down before a press is a drag
const COLORREF kMarkedBack = RGB(255, 240, 120);

HINSTANCE g_instance = nullptr;
ATOM g_atom = 0;
UINT g_dumpMessage = 0;
// Guards g_windows, which the constructor and destructor change and the lookups read.
std::mutex g_windowsLock;
std::vector<HWND> g_windows;

using ovw::SelectGuard;
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    RECT r{left, top, right, bottom};
    ovw::Brush brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush);
}

// The Hebrew cantillation marks and points, which fonts place on their letter themselves.
bool IsHebrewPoint(char16_t ch) { return ch >= 0x0591 && ch <= 0x05C7; }

// Copies what fits and terminates it, returning the number of characters without the terminator.
// Ten characters into a buffer of size 5 give four characters, a zero and the result 4; a null
// buffer or a size of 0 gives 0.
LRESULT CopyOut(const std::u16string& text, size_t size, wchar_t* buffer) {
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), size - 1);
        std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(buffer));
        buffer[n] = 0;
        return LRESULT(n);
    }
    return 0;
}

}  // namespace

HINSTANCE LibraryInstance() { return g_instance; }

HMODULE LibraryBeside(const wchar_t* name) {
    // A module already in the process is used wherever it was loaded from, and this call adds no
    // reference to it, unlike LoadLibraryW below.
    if (HMODULE loaded = GetModuleHandleW(name)) return loaded;
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(LibraryInstance(), path, MAX_PATH);
    // A length equal to the buffer size means that the path was cut, so its folder can't be relied
    // on.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadLibraryW(base::JoinPath(base::FolderOf(std::wstring_view(path, n)), name).c_str());
}

bool RegisterRtwClass(HINSTANCE instance) {
    g_instance = instance;
    // The number of a registered message is known only at run time, and 0 means that registration
    // failed.
    g_dumpMessage = RegisterWindowMessageW(RTW_DUMP_MESSAGE);
    // no cursor of its own: the parent chooses it on every move
    g_atom = ovw::RegisterServedClass<CRtwWindow, kSelfOffset>(
        {.name = kClassName, .instance = instance, .style = CS_GLOBALCLASS, .extraBytes = sizeof(LONG_PTR)});
    return g_atom != 0;
}

void UnregisterRtwClass(HINSTANCE instance) {
    if (g_atom) UnregisterClassW(kClassName, instance);
    // With the atom at zero, FromHandle refuses every handle from here on.
    g_atom = 0;
}

// Turns a handle into its window object, or null when the handle isn't one of this library's live
// windows in this process. The checks go from the handle itself to process, class and list, so the
// window long is read as a pointer only for a window whose object has registered itself.
CRtwWindow* FromHandle(HWND hwnd) {
    if (!hwnd || !g_atom || !IsWindow(hwnd)) return nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || GetClassLongPtrW(hwnd, GCW_ATOM) != g_atom) return nullptr;
    {
        std::lock_guard lock(g_windowsLock);
        if (std::find(g_windows.begin(), g_windows.end(), hwnd) == g_windows.end()) return nullptr;
    }
    return reinterpret_cast<CRtwWindow*>(GetWindowLongPtrW(hwnd, kSelfOffset));
}

std::vector<HWND> AllRtwWindows() {
    // The list is copied under the lock, so a caller can walk its copy while windows are created
    // or destroyed.
    std::lock_guard lock(g_windowsLock);
    return g_windows;
}

CRtwWindow::CRtwWindow(HWND hwnd, const CREATESTRUCTW& create)
    : hwnd_(hwnd), painter_(MakePainter()), view_(doc_, *painter_),
      sizeLock_((DWORD(create.style) & RTWS_SIZELOCK) != 0) {
    view_.SetShaper(LibraryShaper());
    // The handle is listed last, once the members are built, so a lookup through FromHandle
    // doesn't find a half-made object.
    std::lock_guard lock(g_windowsLock);
    g_windows.push_back(hwnd);
}

// The handle leaves the list first, so FromHandle stops returning this object before its resources
// go. The caret is then marked as hidden, which makes FollowSystemCaret destroy the system caret
// if this window still holds it.
CRtwWindow::~CRtwWindow() {
    {
        std::lock_guard lock(g_windowsLock);
        g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), hwnd_), g_windows.end());
    }
    for (auto& [path, bitmap] : pictures_) DeleteObject(bitmap);
    FreeBackBuffer();
    caretShown_ = false;
    FollowSystemCaret();
}

LRESULT CRtwWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills every pixel
    case WM_SIZE: return OnSize(LOWORD(lp), HIWORD(lp));
    // Only the scroll code is passed on; for thumb moves OnVScroll asks the scroll bar for the
    // position itself.
    case WM_VSCROLL: return OnVScroll(LOWORD(wp));
    case WM_MOUSEWHEEL: return OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wp));
    case WM_TIMER: return wp == kBlinkTimer ? OnTimer() : 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return OnMouse(msg, wp, lp);
    case WM_CAPTURECHANGED:
        // lp is the window that gains the capture. When it is another window or none, the release
        // may not arrive here, so the press and drag are forgotten.
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            pressed_.clear();
            dragging_ = false;
        }
        return 0;
    case WM_SETFOCUS:
        // Keys belong to the lesson window's owner: the focus goes on to the parent.
        if (HWND parent = GetParent(hwnd_)) SetFocus(parent);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        if (HWND parent = GetParent(hwnd_)) return SendMessageW(parent, msg, wp, lp);
        return 0;
    case WM_GETTEXT: return OnGetText(size_t(wp), reinterpret_cast<wchar_t*>(lp));
    case WM_GETTEXTLENGTH: return LRESULT(doc_.AllText().size());
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: return 0;  // true-colour drawing: no palette of its own to realise
    default:
        // The message number isn't a constant and so can't be a case label. The test for zero
        // keeps WM_NULL from being taken for a dump request after a failed registration.
        if (msg == g_dumpMessage && g_dumpMessage) return OnDump(size_t(wp), reinterpret_cast<wchar_t*>(lp));
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

// --- Changes ----------------------------------------------------------------------------------------------

void CRtwWindow::TextChanged() {
    // A request to follow the caret stays pending even if the switch is turned off before Settle
    // runs.
    followPending_ = followPending_ || switchA_;
    barPending_ = true;
    uint32_t first = 0, last = 0, column = 0;
    // When the whole window is already waiting to be painted, or the document can't name the
    // changed lines, finer work is pointless and the full redraw is used.
    if (invalidated_ || !doc_.LinesChangedSince(drawnRevision_, &first, &last, &column)) {
        Redraw();
        return;
    }
    // The invalidations below cover the changes up to this revision, so the next call asks only
    // for later ones.
    drawnRevision_ = doc_.Revision();
    CaretChanged();  // writing moves the caret, a line break to another line
    // Lines above the first one written keep their place, and so do the lines below while the lines written
    // keep their height, which the next paint checks first (CheckHeights). Lines scrolled out above show
    // nothing of the change.
    first = std::max(first, view_.TopLine());
    if (first > last) return;
    // A long span of changed lines is invalidated as one area down to the bottom instead of being
    // checked line by line.
    if (last - first >= kLinesCheckedAlone) {
        InvalidateBelow(first);
        return;
    }
    for (uint32_t l = first; l <= last; ++l) {
        int top = 0;
        if (!view_.LineTop(l, &top)) return;  // below the client area
        const auto painted = paintedLines_.find(l);
        // Without a painted height there is nothing to compare with later, so everything from this
        // line down is drawn again.
        if (painted == paintedLines_.end()) {
            InvalidateBelow(l);
            return;
        }
        RECT r{0, top, view_.ClientWidth(), top + painted->second.height};
        if (first == last) NarrowToChange(l, column, &r);
        InvalidateRect(hwnd_, &r, FALSE);
        // The height kept is the one on the screen, not the new one. CheckHeights compares the two
        // just before painting and extends the invalid area if they differ.
        heightChecks_.emplace_back(l, painted->second.height);
    }
}

// A line of plain left-to-right text written over from `column` on changes from that cell's left edge to the
// further of its right ends before and after; the rest of it keeps its pixels. A glyph may reach a little
// beyond its cell (italics, accents), so a margin of a quarter of the line's height is drawn on each side.
// A line laid out in visual order, now or when it was painted, is drawn whole.
void CRtwWindow::NarrowToChange(uint32_t line, uint32_t column, RECT* r) {
    const auto painted = paintedLines_.find(line);
    // A right end below zero marks a line painted in visual order. Columns count from 1, so 0
    // names no cell, and UINT32_MAX is likewise treated as no usable column; the rectangle then
    // stays the whole line.
    if (painted == paintedLines_.end() || painted->second.right < 0 || column == 0 || column == UINT32_MAX) return;
    const LineLayout& layout = view_.Layout(line);
    if (layout.bidi || layout.x.empty()) return;
    // layout.x holds one more entry than there are cells, the last being the line's right end. A
    // column past the text is therefore held to that end.
    const size_t i = std::min<size_t>(column - 1, layout.x.size() - 1);
    // With both heights at 20 the margin is 20 / 4 + 2 = 7. A change at a cell starting at 60, in
    // a line that shrank from 200 to 190, then draws from 53 to 207, or to the rectangle's edge if
    // that comes first.
    const int margin = std::max(layout.height, int(r->bottom - r->top)) / 4 + 2;
    const LONG left = std::max<LONG>(0, layout.x[i] - margin);
    const LONG right = std::min<LONG>(r->right, std::max(painted->second.right, layout.x.back()) + margin);
    if (left >= right) return;
    r->left = left;
    r->right = right;
}

void CRtwWindow::InvalidateBelow(uint32_t line) {
    int top = 0;
    // A line with no place in the client area has nothing visible below it, so nothing is
    // invalidated.
    if (!view_.LineTop(line, &top)) return;
    RECT r{0, top, view_.ClientWidth(), view_.ClientHeight()};
    InvalidateRect(hwnd_, &r, FALSE);
}

void CRtwWindow::CheckHeights() {
    // The first line whose height changed moves every line below it.
    uint32_t moved = 0;
    for (const auto& [line, height] : heightChecks_)
        if (view_.LineHeight(line) != height && (moved == 0 || line < moved)) moved = line;
    heightChecks_.clear();
    if (moved) InvalidateBelow(moved);
}

void CRtwWindow::ItemsChanged() {
    // Touch comes before Redraw because Redraw records the document's revision as the one covered
    // by the repaint.
    doc_.Touch();
    Redraw();
}

void CRtwWindow::Redraw() {
    barPending_ = true;
    drawnRevision_ = doc_.Revision();
    heightChecks_.clear();
    // The records of painted lines are dropped along with the pending checks, since after a scroll
    // or a change of layout they no longer describe what the next paint shows. Paint fills them
    // again.
    paintedLines_.clear();
    if (!invalidated_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        invalidated_ = true;
    }
    FollowSystemCaret();  // the text or the lines shown changed: the caret may stand elsewhere on the screen
}

void CRtwWindow::CaretChanged() {
    FollowSystemCaret();
    if (invalidated_) return;
    // The old caret's pixels lie in caretDrawn_, collected by Paint, and have to be drawn over
    // before the caret appears elsewhere. An empty rectangle invalidates nothing, unlike a null
    // pointer.
    InvalidateRect(hwnd_, &caretDrawn_, FALSE);
    SetRectEmpty(&caretDrawn_);
    if (!caretShown_) return;
    const Box b = view_.CaretBox();
    RECT r{b.left, b.top, b.right, b.bottom};
    InvalidateRect(hwnd_, &r, FALSE);
}

// Keeps a system caret at the place of the drawn one. CreateCaret leaves it hidden, and the caret
// seen on the screen is the one Paint fills in. A thread queue has a single caret, so its current
// holder is asked before anything is created, moved or destroyed.
void CRtwWindow::FollowSystemCaret() {
    if (!caretShown_ && !systemCaret_) return;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const HWND holder = GetGUIThreadInfo(GetCurrentThreadId(), &thread) ? thread.hwndCaret : nullptr;
    // Another window's caret (an edit field with the focus) stays: this one was replaced or never made.
    if (holder != hwnd_) systemCaret_ = false;
    if (!caretShown_) {
        if (systemCaret_) DestroyCaret();
        systemCaret_ = false;
        return;
    }
    if (holder && holder != hwnd_) return;
    const Box b = view_.CaretBox();
    // An empty box means there is no place to show the caret, so the system caret is left as it
    // stands.
    if (b.bottom <= b.top) return;
    const int height = b.bottom - b.top;
    // The caret is made again only when it was lost or its line has another height; otherwise
    // moving it is enough.
    if (!systemCaret_ || thread.rcCaret.bottom - thread.rcCaret.top != height) {
        if (!CreateCaret(hwnd_, nullptr, b.right - b.left, height)) return;
        systemCaret_ = true;
    }
    SetCaretPos(b.left, b.top);
}

// Carries out the postponed scroll and then the scroll bar update. The order matters: scrolling
// may change the top line, and Redraw then sets barPending_, which the second step picks up, so
// the bar is set once to the final position.
void CRtwWindow::Settle() {
    if (followPending_) {
        followPending_ = false;
        const uint32_t top = view_.TopLine();
        view_.ScrollToCaret();
        if (view_.TopLine() != top) Redraw();
    }
    if (barPending_) {
        barPending_ = false;
        UpdateScrollBar();
    }
}

void CRtwWindow::UpdateScrollBar() {
    // Showing or hiding the bar changes the client width and can send WM_SIZE during the call.
    // OnSize leads back here through Settle, and this flag ends that nested call at once.
    if (updatingBar_) return;
    updatingBar_ = true;
    if (!switchB_) {
        // The bar is hidden only if it is shown or its state is unknown.
        if (!barKnown_ || barShown_) ShowScrollBar(hwnd_, SB_VERT, FALSE);
        barShown_ = false;
    } else {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // Positions are line numbers from 1. With 100 lines and a page of 20, the bar itself stops
        // at 100 - 20 + 1 = 81, the same last top line that OnVScroll computes.
        si.nMin = 1;
        si.nMax = int(std::max<uint32_t>(doc_.LineCount(), 1));
        si.nPage = view_.ShownLineCount();
        si.nPos = int(view_.TopLine());
        // The bar is set only when a value differs from the last one sent, so typing within a line
        // leaves it alone.
        if (!barKnown_ || !barShown_ || si.nMax != barMax_ || si.nPage != barPage_ || si.nPos != barPos_) {
            SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
            barMax_ = si.nMax;
            barPage_ = si.nPage;
            barPos_ = si.nPos;
        }
        barShown_ = true;
    }
    barKnown_ = true;
    updatingBar_ = false;
}

void CRtwWindow::DrawLineNow(uint32_t line) {
    // A pending scroll is done first, because it can move the line to another place or out of
    // view.
    Settle();
    // A line painted before whose every change since is already waiting to be drawn keeps the rest of its
    // pixels: the answer field calls this after each key, and the cells the key changed are drawn anyway.
    if (!invalidated_ && drawnRevision_ == doc_.Revision() && paintedLines_.count(line)) return;
    int top = 0;
    if (!view_.LineTop(line, &top)) return;
    RECT r{0, top, view_.ClientWidth(), top + view_.LineHeight(line)};
    InvalidateRect(hwnd_, &r, FALSE);
}

void CRtwWindow::SetBackColor(COLORREF color) {
    // The mask keeps the three colour bytes and drops the high byte of the COLORREF.
    back_ = color & 0xFFFFFF;
    Redraw();
}

void CRtwWindow::SetSwitchB(bool on) {
    Settle();
    switchB_ = on;
    // UpdateScrollBar sets the range but doesn't call for the bar to be shown, so that is done
    // here. Clearing barKnown_ then makes it apply the new setting whatever the remembered values
    // are.
    if (on) ShowScrollBar(hwnd_, SB_VERT, TRUE);
    barKnown_ = false;
    UpdateScrollBar();
}

void CRtwWindow::ShowCaret(bool shown) {
    caretShown_ = shown;
    // The blink starts in its visible half, so a caret just shown can be seen before the first
    // timer tick.
    caretPhase_ = true;
    if (shown) {
        // The lower bound also covers a failed query, which returns 0. Setting the timer again
        // under the same id replaces the running one.
        SetTimer(hwnd_, kBlinkTimer, std::max<UINT>(GetCaretBlinkTime(), 100), nullptr);
    } else {
        KillTimer(hwnd_, kBlinkTimer);
    }
    CaretChanged();
}

void CRtwWindow::Toggle(InlineItem& item) {
    // Any state other than checked becomes checked; a checked item becomes unchecked, unless it is
    // a radio button.
    const bool check = item.state != kStateChecked;
    item.state = check ? kStateChecked : kStateUnchecked;
    // A radio button stays checked when clicked again; checking it unchecks the window's other radio buttons.
    if (item.kind == ItemKind::Field && item.style == kRadioButton) {
        item.state = kStateChecked;
        for (const auto& [at, other] : doc_.Items()) {
            InlineItem* o = doc_.ItemAt(other.at);
            if (o && o != &item && o->kind == ItemKind::Field && o->style == kRadioButton) o->state = kStateUnchecked;
        }
    }
    ItemsChanged();
}

// Finds the bitmap for a path and returns its full path and size. The outputs are written only
// once the bitmap is loaded and measured, so a false result leaves the caller's values unchanged.
bool CRtwWindow::FindPicture(const std::string& path, std::string* full, int* width, int* height) {
    // The item keeps the full path (as UTF-8), so that a change of the current folder later changes nothing.
    const std::wstring wide = base::WidenAnsi(path);
    if (wide.empty()) return false;
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameW(wide.c_str(), DWORD(std::size(buffer)), buffer, nullptr);
    // A result as large as the buffer or larger means that the full path didn't fit; the path is
    // then used as it was given.
    const std::wstring file = n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : wide;
    // The first conversion only measures the length needed, and the second one below fills the
    // string.
    std::string utf8(size_t(WideCharToMultiByte(CP_UTF8, 0, file.data(), int(file.size()), nullptr, 0, nullptr,
                                                nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, file.data(), int(file.size()), utf8.data(), int(utf8.size()), nullptr, nullptr);
    HBITMAP bitmap = Picture(utf8);
    if (!bitmap) return false;
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info)) return false;
    *full = std::move(utf8);
    *width = std::clamp(int(info.bmWidth), 1, kMaxItemExtent);
    *height = std::clamp(std::abs(int(info.bmHeight)), 1, kMaxItemExtent);
    return true;
}

bool CRtwWindow::InsertPicture(const std::string& path, const std::string& name, int width, int height) {
    InlineItem item;
    int ownWidth = 0, ownHeight = 0;
    if (!FindPicture(path, &item.path, &ownWidth, &ownHeight)) return false;
    item.kind = ItemKind::Picture;
    item.name = name;
    // A size of zero or less asks for the bitmap's own size, and a given size is held between 1
    // and kMaxItemExtent.
    item.width = width > 0 ? std::clamp(width, 1, kMaxItemExtent) : ownWidth;
    item.height = height > 0 ? std::clamp(height, 1, kMaxItemExtent) : ownHeight;
    // A refused insertion leaves the document's text as it was, so nothing is reported as changed.
    // The loaded bitmap stays in the cache either way.
    if (!doc_.InsertItem(std::move(item))) return false;
    TextChanged();
    return true;
}

void CRtwWindow::FindButtonPicture(InlineItem& item) {
    // The old result is cleared first, so an item that is no longer a graphic button, or has lost
    // its text, doesn't keep the picture found earlier.
    item.path.clear();
    item.width = item.height = 0;
    if (item.kind != ItemKind::Field || item.style != kGraphicButton || item.text.empty()) return;
    std::string narrow;
    // The button's text serves as its file name. A character outside ASCII becomes a question
    // mark, which a Windows file name can't contain, so such a name finds no picture.
    for (char16_t ch : item.text) narrow.push_back(ch < 0x80 ? char(ch) : '?');
    if (!FindPicture(narrow, &item.path, &item.width, &item.height)) item.path.clear();
}

// Returns the bitmap of a path, loading it on first use. The cache owns the handle until the
// window is destroyed, so callers must not delete it. A failed load isn't remembered and is tried
// again at the next call, while a loaded bitmap isn't read from disk again.
HBITMAP CRtwWindow::Picture(const std::string& utf8Path) {
    if (auto it = pictures_.find(utf8Path); it != pictures_.end()) return it->second;
    std::wstring file(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), int(utf8Path.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), int(utf8Path.size()), file.data(), int(file.size()));
    if (file.empty()) return nullptr;
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap) pictures_.emplace(utf8Path, bitmap);
    return bitmap;
}

bool CRtwWindow::Notify(UINT msg, WORD code) {
    // The parent may destroy this window while it handles the message. The handle is kept in a
    // local so that the test after SendMessageW doesn't read a member of a deleted object.
    const HWND hwnd = hwnd_;
    HWND parent = GetParent(hwnd);
    if (!parent) return true;
    const WPARAM wp = MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), code);
    SendMessageW(parent, msg, wp, reinterpret_cast<LPARAM>(hwnd));
    // A true result means that this very object still lives, so the caller may go on using
    // members. False means it must return without touching them.
    return IsWindow(hwnd) && FromHandle(hwnd) == this;
}

// --- Messages ---------------------------------------------------------------------------------------------

LRESULT CRtwWindow::OnSize(int width, int height) {
    view_.SetClientSize(width, height);
    view_.ShowLinesThatFit();
    // A new height changes how many lines fit, and with that the page size of the scroll bar.
    barPending_ = true;
    Settle();
    // The window is invalidated here even if invalidated_ is already set, because an earlier
    // request covered the client area at its former size.
    InvalidateRect(hwnd_, nullptr, FALSE);
    invalidated_ = true;
    return 0;
}

LRESULT CRtwWindow::OnVScroll(int code) {
    Settle();
    const int64_t top = view_.TopLine();
    // A page is one line less than what is shown, so one line stays in view as a link between two
    // pages.
    const int64_t page = std::max<int64_t>(int64_t(view_.ShownLineCount()) - 1, 1);
    // The last top line fills the window with the end of the text. With 100 lines and 20 shown it
    // is 81, and paging down by 19 from 70 gives 89, which the clamp brings back to 81.
    const int64_t last = std::max<int64_t>(int64_t(doc_.LineCount()) - int64_t(view_.ShownLineCount()) + 1, 1);
    int64_t next = top;
    switch (code) {
    case SB_LINEUP: next = top - 1; break;
    case SB_LINEDOWN: next = top + 1; break;
    case SB_PAGEUP: next = top - page; break;
    case SB_PAGEDOWN: next = top + page; break;
    case SB_TOP: next = 1; break;
    case SB_BOTTOM: next = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        // The track position is read from the bar as a full 32-bit value, whereas the scroll
        // message carries just 16 bits of it.
        if (GetScrollInfo(hwnd_, SB_VERT, &si)) next = si.nTrackPos;
        break;
    }
    default: return 0;
    }
    // If the view already stands beyond the usual last line, the limit is its current top, so
    // scrolling down doesn't jump upwards.
    next = std::clamp<int64_t>(next, 1, std::max(last, top));
    if (next != top) {
        view_.SetTopLine(next);
        Redraw();
    }
    return 0;
}

LRESULT CRtwWindow::OnMouseWheel(int delta) {
    Settle();
    // Turning the wheel away from the user gives a positive delta and scrolls up: 120 gives -3
    // lines, and -240 gives 6.
    const int64_t lines = -int64_t(delta) * 3 / WHEEL_DELTA;
    const int64_t last = std::max<int64_t>(int64_t(doc_.LineCount()) - int64_t(view_.ShownLineCount()) + 1, 1);
    const int64_t top = view_.TopLine();
    view_.SetTopLine(std::clamp<int64_t>(top + lines, 1, std::max(last, top)));
    Redraw();
    return 0;
}

LRESULT CRtwWindow::OnTimer() {
    caretPhase_ = !caretPhase_;
    const Box b = view_.CaretBox();
    RECT r{b.left, b.top, b.right, b.bottom};
    // The flipped phase takes effect in Paint, which redraws what lies under the caret and fills
    // the caret in only during its visible half.
    InvalidateRect(hwnd_, &r, FALSE);
    return 0;
}

LRESULT CRtwWindow::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    // Kept in a local for the end of the method, where the handle is used after the notifications.
    const HWND hwnd = hwnd_;
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    bool alive = true;
    if (msg == WM_LBUTTONDOWN) {
        const InlineItem* item = Layout().ItemAt(x, y);
        if (item && !item->done && item->IsClickable() && !item->name.empty()) {
            // The item is remembered by name rather than by pointer, because the document may
            // change between press and release. Items without a name can't be tracked this way and
            // are left out above.
            pressed_ = item->name;
            clicked_.clear();
            pressPoint_ = POINT{x, y};
            dragging_ = false;
            overItem_.clear();
            // With the capture, moves and the release arrive here even when the pointer has left
            // the window.
            SetCapture(hwnd_);
        }
    } else if (msg == WM_MOUSEMOVE && !pressed_.empty() && (wp & MK_LBUTTON)) {
        const InlineItem* source = doc_.FindItem(pressed_);
        // The pointer must go beyond the distance on one axis: after a press at x = 10, 14 is
        // still a press and 15 starts a drag. The source is looked up again because it may have
        // gone since the press.
        if (!dragging_ && source && source->IsDraggable() &&
            (std::abs(x - pressPoint_.x) > kDragDistance || std::abs(y - pressPoint_.y) > kDragDistance)) {
            dragging_ = true;
            dragSource_ = pressed_;
            alive = Notify(RTWM_DRAGBEGIN, 0);
        }
        if (alive && dragging_) {
            const InlineItem* over = Layout().ItemAt(x, y);
            // The dragged item counts as no target, so moving within it reports nothing.
            const std::string name = over && !SameName(over->name, pressed_) ? over->name : std::string();
            if (!SameName(name, overItem_)) {
                // The name is stored even when it is empty. Leaving a target therefore isn't
                // reported, but coming back to the same one is.
                overItem_ = name;
                if (!name.empty()) alive = Notify(RTWM_DRAGOVER, 0);
            }
        }
    } else if (msg == WM_LBUTTONUP && !pressed_.empty()) {
        // Both values are copied before the capture is released, because ReleaseCapture sends
        // WM_CAPTURECHANGED during the call and Dispatch clears them there.
        const std::string pressed = pressed_;
        const bool dragged = dragging_;
        pressed_.clear();
        dragging_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
        InlineItem* under = const_cast<InlineItem*>(Layout().ItemAt(x, y));
        if (dragged) {
            if (under && !under->name.empty() && !SameName(under->name, pressed)) {
                // Source and target are stored before the parent is told, so they already name
                // this drop while it handles the message.
                dropSource_ = pressed;
                dropTarget_ = under->name;
                alive = Notify(WM_COMMAND, RTWN_DROPPED);
            } else {
                alive = Notify(RTWM_DRAGCANCEL, 0);
            }
        } else if (under && SameName(under->name, pressed) && !under->done) {
            // The state changes before the notification, so the parent finds the new one.
            if (under->IsCheckable()) Toggle(*under);
            clicked_ = under->name;
            alive = Notify(WM_COMMAND, RTWN_CLICKED);
        }
    }
    if (!alive) return 0;
    // The lesson window under this one runs hot spots, text marking and clicks: it sees every mouse message.
    if (HWND parent = GetParent(hwnd)) {
        POINT pt{x, y};
        // The parent expects its own client coordinates. If this client area starts at (50, 20) in
        // the parent's, the point (5, 5) is passed on as (55, 25).
        MapWindowPoints(hwnd, parent, &pt, 1);
        SendMessageW(parent, msg, wp, MAKELPARAM(pt.x, pt.y));
    }
    return 0;
}

LRESULT CRtwWindow::OnGetText(size_t size, wchar_t* buffer) { return CopyOut(doc_.AllText(), size, buffer); }

LRESULT CRtwWindow::OnDump(size_t size, wchar_t* buffer) {
    std::u16string dump = doc_.Dump();
    // Lines shown in visual order: from the left, what each cell draws and where ("shown <line> <paragraph
    // level>:" then "<hex>@<left>" per cell, a vowel mark as "<hex>@<left>^<placement>", and "caret@<x>" on the
    // caret's line).
    for (uint32_t l = 1; l <= doc_.LineCount(); ++l) {
        const LineLayout& layout = view_.Layout(l);
        // Lines in plain left-to-right order are left out of this part of the dump.
        if (!layout.bidi) continue;
        std::string text = "shown " + std::to_string(l) + " " + std::to_string(layout.paragraphLevel) + ":";
        char cell[48];
        for (uint32_t i : layout.visual) {
            std::snprintf(cell, sizeof cell, " %04X@%d", unsigned(layout.shown[i]), layout.x[i]);
            text += cell;
            if (layout.marks[i]) {
                std::snprintf(cell, sizeof cell, "^%04X", unsigned(layout.marks[i]));
                text += cell;
            }
        }
        if (doc_.Caret().line == l) text += " caret@" + std::to_string(view_.CaretBox().left);
        // The line is made of ASCII characters, so widening it byte by byte gives correct UTF-16.
        dump.append(text.begin(), text.end());
        dump += u"\n";
    }
    CopyOut(dump, size, buffer);
    // The full length is returned even when the copy was cut, so a caller can tell how large a
    // buffer it needs, plus one for the terminator.
    return LRESULT(dump.size());
}

// --- Painting ---------------------------------------------------------------------------------------------

LRESULT CRtwWindow::OnPaint() {
    // Settling and checking heights can invalidate more of the window, so both come before
    // painting begins; their areas then belong to this paint instead of causing another.
    Settle();
    CheckHeights();
    // Cleared after Settle, which may set it through Redraw, so that changes arriving later ask
    // for a new paint.
    invalidated_ = false;
    FollowSystemCaret();  // the layout is settled now: a scroll may have moved the caret
    ovw::PaintDC dc(hwnd_);
    if (!dc) return 0;
    const RECT area = dc.Paint().rcPaint;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w > 0 && h > 0) {
        // Drawn off screen, then copied, so that a line drawn again does not flicker. The off-screen bitmap is
        // kept from paint to paint: a key typed paints a line, and making a bitmap costs more than drawing it.
        if (HDC mem = BackBuffer(dc, w, h)) {
            // The shift lets Paint keep using client coordinates while the area's corner lands at
            // (0, 0) of the bitmap. An area starting at (0, 40) and 20 high thus needs only the
            // bitmap's first 20 rows. The origin is put back because the DC is kept.
            SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
            Paint(mem, area);
            SetViewportOrgEx(mem, 0, 0, nullptr);
            BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
        } else {
            Paint(dc, area);
        }
    }
    return 0;
}

HDC CRtwWindow::BackBuffer(HDC like, int width, int height) {
    if (backDC_ && backWidth_ >= width && backHeight_ >= height) return backDC_;
    FreeBackBuffer();
    // As large as the client area, so that a window's paints share one.
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int w = std::max<int>(width, client.right), h = std::max<int>(height, client.bottom);
    backDC_ = CreateCompatibleDC(like);
    // The bitmap is made to match the window's DC. A fresh memory DC holds a monochrome bitmap,
    // and one made to match that would have no colours.
    backBitmap_ = backDC_ ? CreateCompatibleBitmap(like, w, h) : nullptr;
    if (!backBitmap_) {
        FreeBackBuffer();
        // Without a buffer OnPaint draws straight to the window.
        return nullptr;
    }
    backOld_ = SelectObject(backDC_, backBitmap_);
    backWidth_ = w;
    backHeight_ = h;
    return backDC_;
}

void CRtwWindow::FreeBackBuffer() {
    // A bitmap can't be deleted while it is selected in a DC, so the former one goes back first.
    // The tests let this run on a buffer that is half made or absent.
    if (backDC_ && backOld_) SelectObject(backDC_, backOld_);
    if (backBitmap_) DeleteObject(backBitmap_);
    if (backDC_) DeleteDC(backDC_);
    backDC_ = nullptr;
    backBitmap_ = nullptr;
    backOld_ = nullptr;
    backWidth_ = backHeight_ = 0;
}

void CRtwWindow::Paint(HDC dc, const RECT& area) {
    Fill(dc, area.left, area.top, area.right, area.bottom, back_);
    std::u16string run;
    int y = 0;
    // The walk starts at the top line even when the area lies lower, because a line's place is the
    // sum of the heights above it. It isn't bound to the number of lines in the document; it ends
    // at the client or area bottom, or at kMaxLines.
    for (uint32_t l = view_.TopLine(); y < view_.ClientHeight() && y < area.bottom; ++l) {
        const LineLayout& layout = view_.Layout(l);
        const int height = layout.height, baseline = y + layout.ascent;
        // Kept for TextChanged and NarrowToChange: the height as painted, and the right end of the
        // text, with -1 for a line in visual order and 0 for an empty one.
        paintedLines_[l] = PaintedLine{height, layout.bidi ? -1 : layout.x.empty() ? 0 : layout.x.back()};
        if (y + height > area.top && layout.bidi) {
            PaintBidiLine(dc, l, layout, y, baseline);
        } else if (y + height > area.top) {
            const auto cells = doc_.Cells(l);
            // Only the cells that reach into the area are drawn, with a line's height to spare on each side for
            // glyphs that lean beyond their cells: a key typed into a long answer draws a few letters, not the
            // whole line.
            const int from = area.left - height, to = area.right + height;
            size_t i = 0, end = cells.size();
            while (i + 1 < end && layout.x[i + 1] < from) ++i;
            // One more cell is taken on the left for a glyph that reaches across its edge.
            if (i > 0) --i;
            while (end > i + 1 && layout.x[end - 1] > to) --end;
            while (i < end) {
                const Cell& c = cells[i];
                const CellFormat& f = doc_.FormatOf(c);
                if (c.ch == kItemChar) {
                    if (const InlineItem* item = doc_.ItemAt(Position{l, uint32_t(i + 1)}); item && !item->IsHidden()) {
                        int iw = 0, ih = 0;
                        view_.ItemSize(*item, f, &iw, &ih);
                        // An item stands on the baseline and rises from it by its height.
                        PaintItem(dc, *item, Box{layout.x[i], baseline - ih, layout.x[i] + iw, baseline}, f);
                    }
                    ++i;
                    continue;
                }
                // Column steps are gaps up to the next column stop: nothing is drawn in them, not even the
                // underline of an underlined heading.
                const bool gap = c.ch == kColumnStep;
                // A run goes on while the format stays the same, no item comes between and the
                // cells are alike in being gaps or text. A marked gap still gets its background
                // below.
                size_t j = i + 1;
                while (j < end && cells[j].format == c.format && cells[j].ch != kItemChar &&
                       (cells[j].ch == kColumnStep) == gap)
                    ++j;
                if (f.style & kMarked) Fill(dc, layout.x[i], y, layout.x[j], y + height, kMarkedBack);
                if (gap) {
                    i = j;
                    continue;
                }
                run.clear();
                for (size_t k = i; k < j; ++k) run.push_back(cells[k].ch == kColumnStep ? u' ' : cells[k].ch);
                SetTextColor(dc, f.textColor);
                // The pointer into layout.x also gives DrawRun the entry after the run, which it
                // reads as the right end of the last character.
                painter_->DrawRun(dc, run.data(), &layout.x[i], run.size(), baseline, f);
                i = j;
            }
        }
        y += height;
        if (l == kMaxLines) break;
    }
    // The caret is filled in last, over the text, in the colour of the document's current format.
    if (caretShown_ && caretPhase_) {
        const Box b = view_.CaretBox();
        if (b.bottom > b.top) {
            Fill(dc, b.left, b.top, b.right, b.bottom, doc_.Format().textColor);
            const RECT r{b.left, b.top, b.right, b.bottom};
            // The areas are joined rather than replaced, because a partial paint may leave an
            // earlier caret on the screen. CaretChanged invalidates the joined area and empties
            // it.
            UnionRect(&caretDrawn_, &caretDrawn_, &r);
        }
    }
}

// A line in visual order: each cell at its own place, drawn as the layout shows it (joined, mirrored); a Hebrew
// point where its font puts it on the letter it follows, any other vowel mark centred over its letter, raised or
// lowered by its placement.
void CRtwWindow::PaintBidiLine(HDC dc, uint32_t line, const LineLayout& layout, int top, int baseline) {
    const auto cells = doc_.Cells(line);
    const int height = layout.height;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const CellFormat& f = doc_.FormatOf(c);
        const int left = layout.x[i], right = left + layout.w[i];
        if (c.ch == kItemChar) {
            if (const InlineItem* item = doc_.ItemAt(Position{line, uint32_t(i + 1)}); item && !item->IsHidden()) {
                int iw = 0, ih = 0;
                view_.ItemSize(*item, f, &iw, &ih);
                PaintItem(dc, *item, Box{left, baseline - ih, left + iw, baseline}, f);
            }
            continue;
        }
        if ((f.style & kMarked) && right > left) Fill(dc, left, top, right, top + height, kMarkedBack);
        if (c.ch == kColumnStep) continue;
        const char16_t ch = layout.shown[i];
        // The class is taken from the stored character, while the glyph drawn is the one the
        // layout chose to show.
        const bool mark = ovr2l::ClassOf(c.ch) == ovr2l::BidiClass::NSM;
        if (!mark && layout.w[i] == 0) continue;  // controls and zero-width characters
        SetTextColor(dc, f.textColor);
        int x = left, y = baseline;
        if (mark) {
            // Steps back over a chain of marks, so that the letter is at base - 1. With a letter
            // at 3 and marks at 4 and 5, the mark at 5 ends with base = 4. A base of 0 means that
            // the line begins with marks and there is no letter.
            size_t base = i;
            while (base > 0 && ovr2l::ClassOf(cells[base - 1].ch) == ovr2l::BidiClass::NSM) --base;
            if (base > 0 && IsHebrewPoint(c.ch)) {
                x = layout.x[base - 1] + painter_->PointLeft(layout.shown[base - 1], layout.w[base - 1], ch, f);
            } else {
                const int centre = base > 0 ? layout.x[base - 1] + layout.w[base - 1] / 2 : left;
                // Subtracting the distance to the middle of the ink puts that middle, not the
                // mark's origin, on the centre.
                x = centre - painter_->InkCentre(ch, f);
            }
            const uint16_t code = layout.marks[i];
            // The low byte is a percentage of the line height, and a high byte other than zero
            // turns the shift downwards. At a height of 20, 0x0019 raises the mark by 20 * 25 /
            // 100 = 5 pixels and 0x0119 lowers it by 5.
            const int shift = height * (code & 0xFF) / 100;
            y = code >> 8 ? baseline + shift : baseline - shift;
        }
        // DrawRun takes the right end as an extra position, even for a single character.
        const int xs[2] = {x, x + layout.w[i]};
        painter_->DrawRun(dc, &ch, xs, 1, y, f);
    }
}

// A line, box or ellipse: drawn inside its box with lines of its pen width; a done shape is drawn grey.
void CRtwWindow::PaintShape(HDC dc, const InlineItem& item, const Box& box) {
    const int pen = item.PenWidth();
    const COLORREF line = item.done ? GetSysColor(COLOR_GRAYTEXT) : item.textColor;
    ovw::Pen drawPen(CreatePen(PS_INSIDEFRAME, pen, line));
    ovw::Brush fill(CreateSolidBrush(item.backColor));
    if (!drawPen || !fill) return;
    // The guards are declared after the pen and brush, so they are destroyed first and the objects
    // are out of the DC before being deleted.
    SelectGuard selectPen(dc, drawPen);
    SelectGuard selectBrush(dc, fill);
    switch (item.style) {
    case kLineShape: {
        // The pen's middle runs from corner to corner, so that its whole width stays inside the box.
        const int half = pen / 2;
        MoveToEx(dc, box.left + half, box.top + half, nullptr);
        // With a pen of 4, half is 2: in a box from 10 to 50 the line runs from 12 to 50 - 1 - (4
        // - 1 - 2) = 48. The maximum keeps the end from falling before the start in a box narrower
        // than the pen.
        const int right = std::max(box.left + half, box.right - 1 - (pen - 1 - half));
        const int bottom = std::max(box.top + half, box.bottom - 1 - (pen - 1 - half));
        LineTo(dc, right, bottom);
        SetPixelV(dc, right, bottom, line);  // LineTo leaves out the last point
        break;
    }
    case kBoxShape: Rectangle(dc, box.left, box.top, box.right, box.bottom); break;
    default: Ellipse(dc, box.left, box.top, box.right, box.bottom); break;
    }
}

void CRtwWindow::PaintItem(HDC dc, const InlineItem& item, const Box& box, const CellFormat& format) {
    RECT r{box.left, box.top, box.right, box.bottom};
    const FontMetrics m = painter_->Metrics(format);
    auto drawText = [&](int left, COLORREF color) {
        if (item.text.empty()) return;
        // Starts with the left edge and gains one position per character, which gives DrawRun the
        // extra right end it needs.
        std::vector<int> x{left};
        for (char16_t ch : item.text) x.push_back(x.back() + painter_->Width(ch, format));
        SetTextColor(dc, color);
        // The text is centred by its line height. In a box 30 high, with a font height of 20 and
        // an ascent of 16, the baseline lies 5 + 16 = 21 below the top.
        const int baseline = box.top + (box.bottom - box.top - m.height) / 2 + m.ascent;
        painter_->DrawRun(dc, item.text.data(), x.data(), item.text.size(), baseline, format);
    };
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    switch (item.kind) {
    case ItemKind::Picture:
        if (HBITMAP bitmap = Picture(item.path)) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            ovw::MemoryDC mem(dc);
            if (mem) {
                SelectGuard select(mem, bitmap);
                SetStretchBltMode(dc, HALFTONE);
                // The whole bitmap is stretched to the item's box. The absolute value is needed
                // because a bitmap's height can be negative.
                StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, mem, 0, 0,
                           info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
            }
        } else {
            // A picture that can't be loaded leaves a grey frame, so its place in the text stays
            // visible.
            FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }
        break;
    case ItemKind::Field:
        if (item.style == kCheckBox || item.style == kRadioButton) {
            // The mark is a little smaller than the ascent but at least 8 pixels: an ascent of 16
            // gives 14. The caption then starts at 19, four pixels after the mark's right edge at
            // 15.
            const int side = std::max(m.ascent - 2, 8);
            RECT check{box.left + 1, box.top + (box.bottom - box.top - side) / 2, box.left + 1 + side, 0};
            check.bottom = check.top + side;
            UINT state = (item.style == kRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) |
                         (item.state == kStateChecked ? DFCS_CHECKED : 0);
            if (item.done) state |= DFCS_INACTIVE;
            DrawFrameControl(dc, &check, DFC_BUTTON, state);
            drawText(box.left + side + 5, item.done ? grey : item.textColor);
        } else if (item.style == kGroupBox) {
            // The frame's top edge runs through the middle of the caption's line.
            RECT frame{box.left, box.top + m.height / 2, box.right, box.bottom};
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            int textWidth = 0;
            for (char16_t ch : item.text) textWidth += painter_->Width(ch, format);
            // Clears the part of the frame behind the caption, with two pixels to spare on either
            // side of the text, which starts at 8. It uses the window's background, as the group
            // box has no face of its own.
            if (textWidth > 0) Fill(dc, box.left + 6, box.top, box.left + 10 + textWidth, box.top + m.height, back_);
            std::vector<int> x{box.left + 8};
            for (char16_t ch : item.text) x.push_back(x.back() + painter_->Width(ch, format));
            SetTextColor(dc, item.done ? grey : item.textColor);
            if (!item.text.empty()) painter_->DrawRun(dc, item.text.data(), x.data(), item.text.size(), box.top + m.ascent, format);
        } else if (item.IsButtonField()) {
            // Raised, flat, system and graphic buttons: their face, then the caption or picture in the middle.
            if (item.style == kSystemButton) {
                DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (item.done ? DFCS_INACTIVE : 0));
            } else {
                Fill(dc, box.left, box.top, box.right, box.bottom, item.backColor);
                if (item.style == kFlatButton) {
                    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
                } else {
                    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
                }
            }
            HRGN clip = CreateRectRgn(0, 0, 0, 0);
            // A result of 1 means that the DC had a clip region, which is now held in clip. It is
            // put back after the caption; without an earlier region, null removes the narrowing
            // altogether.
            const bool hadClip = clip && GetClipRgn(dc, clip) == 1;
            IntersectClipRect(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
            HBITMAP bitmap = item.style == kGraphicButton && !item.path.empty() ? Picture(item.path) : nullptr;
            if (bitmap) {
                ovw::MemoryDC mem(dc);
                if (mem) {
                    SelectGuard select(mem, bitmap);
                    // Centred in the box but at least 3 pixels from its edge. A picture 40 wide in
                    // a box 100 wide starts at 30, and one wider than the box starts at 3 and is
                    // cut by the clip.
                    const int left = box.left + std::max((box.right - box.left - item.width) / 2, 3);
                    const int top = box.top + std::max((box.bottom - box.top - item.height) / 2, 3);
                    BitBlt(dc, left, top, item.width, item.height, mem, 0, 0, SRCCOPY);
                }
            } else {
                int textWidth = 0;
                for (char16_t ch : item.text) textWidth += painter_->Width(ch, format);
                drawText(box.left + std::max((box.right - box.left - textWidth) / 2, 3), item.done ? grey : item.textColor);
            }
            SelectClipRgn(dc, hadClip ? clip : nullptr);
            if (clip) DeleteObject(clip);
        } else {
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
            // This field's text takes its colour from the surrounding text format, unlike the
            // captions above, which use the item's own colour.
            drawText(box.left + 3, item.done ? grey : format.textColor);
        }
        break;
    case ItemKind::Object: {
        if (item.IsShape()) {
            PaintShape(dc, item, box);
            break;
        }
        Fill(dc, box.left, box.top, box.right, box.bottom, item.backColor);
        // A checked object looks pressed in.
        DrawEdge(dc, &r, item.state == kStateChecked ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        int textWidth = 0;
        for (char16_t ch : item.text) textWidth += painter_->Width(ch, format);
        const int left = box.left + std::max((box.right - box.left - textWidth) / 2, 2);
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        const bool hadClip = clip && GetClipRgn(dc, clip) == 1;
        // A caption wider than the object is cut inside its edges instead of running over the
        // neighbouring text.
        IntersectClipRect(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        drawText(left, item.done ? grey : item.textColor);
        SelectClipRgn(dc, hadClip ? clip : nullptr);
        if (clip) DeleteObject(clip);
        break;
    }
    }
}

}  // namespace ovrtw
