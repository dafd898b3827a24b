/*
 * Measures how far drawn text reaches by rendering it off screen and looking for ink, and shows
 * message boxes widened by that measure. FittedMessageBox sets a CBT hook on its own thread;
 * WatchBox catches the first dialog about to be activated, removes the hook and resizes the box.
 * The text controls are enlarged first while the largest need is noted, then the box grows by that
 * amount and its buttons move by half of it. The hook handle and the choice of what to fit reach
 * WatchBox through thread-local variables, set before MessageBoxW runs.
 */
#include "compat/win/TextFit.h"

#include "compat/win/Guards.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace ovw {

int InkWidth(HDC dc, std::wstring_view text, UINT flags, int width) {
    if (text.empty()) return 0;
    HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    width = std::clamp(width, 1, 4096);
    RECT need{0, 0, width, 0};
    DrawTextW(dc, text.data(), int(text.size()), &need, flags | DT_CALCRECT);
    // Room for glyphs that reach past their measured widths.
    const int canvasWidth = std::max(width, int(need.right)) * 2 + 64;
    // Text taller than 4096 rows is cut here, so ink below that row does not count towards the
    // width.
    const int height = std::clamp(int(need.bottom) + 8, 8, 4096);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = canvasWidth;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    MemoryDC canvas(dc);
    if (!canvas) return need.right;
    uint32_t* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(canvas, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
    if (!bitmap || !bits) return need.right;
    SelectGuard selectBitmap(canvas, bitmap);
    SelectGuard selectFont(canvas, font);
    std::fill(bits, bits + size_t(canvasWidth) * size_t(height), 0x00FFFFFFu);
    SetBkMode(canvas, TRANSPARENT);
    SetTextColor(canvas, RGB(0, 0, 0));
    RECT area{0, 0, width, height};
    // DT_CALCRECT would measure and draw nothing; DT_NOCLIP lets ink run past the rectangle into
    // the spare columns, where the scan can find it.
    DrawTextW(canvas, text.data(), int(text.size()), &area, (flags | DT_NOCLIP) & ~UINT(DT_CALCRECT));
    // GDI may hold drawing back in a batch, so it is flushed before the pixels are read directly.
    GdiFlush();
    int right = 0;
    // Each row is searched from the right, and only as far as the widest ink so far: ink at column
    // 52 makes right 53, and later rows stop at column 53.
    for (int y = 0; y < height; ++y)
        for (int x = canvasWidth - 1; x >= right; --x)
            if ((bits[size_t(y) * size_t(canvasWidth) + size_t(x)] & 0xFFFFFF) != 0xFFFFFF) {
                right = x + 1;
                break;
            }
    return std::max(right, int(need.right));
}

namespace {

// The box being opened by FittedMessageBox on this thread.
thread_local HHOOK t_hook = nullptr;

BOOL CALLBACK NoteWidening(HWND child, LPARAM lp) {
    auto* widen = reinterpret_cast<int*>(lp);
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (_wcsicmp(cls, L"Static") != 0) return TRUE;
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const LONG kind = style & SS_TYPEMASK;
    // Only left-aligned text is measured; the static that holds the box's icon has another type
    // and is passed over.
    if (kind != SS_LEFT && kind != SS_LEFTNOWORDWRAP) return TRUE;
    const int length = GetWindowTextLengthW(child);
    if (length <= 0) return TRUE;
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(child, text.data(), length + 1)));
    RECT client{};
    GetClientRect(child, &client);
    int need = 0;
    {
        WindowDC dc(child);
        if (!dc) return TRUE;
        SelectGuard font(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        const UINT wrap = kind == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK;
        need = InkWidth(dc, text, DT_EXPANDTABS | wrap | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0), client.right);
    }
    // One pixel is kept spare: ink 203 wide in a client area of 200 asks for 4 more.
    const int more = need + 1 - client.right;
    if (more <= 0) return TRUE;
    RECT r{};
    GetWindowRect(child, &r);
    SetWindowPos(child, nullptr, 0, 0, r.right - r.left + more, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    *widen = std::max(*widen, more);
    return TRUE;
}

BOOL CALLBACK MoveButton(HWND child, LPARAM lp) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (_wcsicmp(cls, L"Button") != 0) return TRUE;
    RECT r{};
    GetWindowRect(child, &r);
    // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect answers
    // in screen ones.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left + int(lp), r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// How much wider than now the box must be for its caption to show whole beside the close button.
int TitleWidening(HWND box) {
    const int length = GetWindowTextLengthW(box);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (length <= 0 || !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    std::wstring title(size_t(length) + 1, L'\0');
    title.resize(size_t(GetWindowTextW(box, title.data(), length + 1)));
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    SIZE size{};
    {
        WindowDC dc(box);
        SelectGuard keep(dc, font);
        GetTextExtentPoint32W(dc, title.c_str(), int(title.size()), &size);
    }
    if (font) DeleteObject(font);
    RECT r{};
    GetWindowRect(box, &r);
    const int frame = 2 * (GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXEDGE));
    // With a caption 300 wide, a fixed frame of 3, an edge of 2 and a button of 36, this is 300 +
    // 10 + 36 + 6 + 16 = 368; a box 320 wide then lacks 48. A negative result means there is room
    // to spare, and the caller's maximum drops it.
    const int need = size.cx + frame + GetSystemMetrics(SM_CXSIZE) + 3 * GetSystemMetrics(SM_CXEDGE) + 16;
    return need - (r.right - r.left);
}

thread_local UINT t_fit = kFitText;  // what the box being opened is widened for

LRESULT CALLBACK WatchBox(int code, WPARAM wp, LPARAM lp) {
    HHOOK hook = t_hook;
    if (code == HCBT_ACTIVATE && hook) {
        HWND box = reinterpret_cast<HWND>(wp);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (wcscmp(cls, L"#32770") == 0) {
            // Once: the box's own later activations are left alone.
            t_hook = nullptr;
            // The local copy of the handle is needed because t_hook is cleared already, which also
            // lets a box opened later on this thread set a hook of its own.
            UnhookWindowsHookEx(hook);
            int widen = 0;
            if (t_fit & kFitText) EnumChildWindows(box, NoteWidening, reinterpret_cast<LPARAM>(&widen));
            if (t_fit & kFitTitle) widen = std::max(widen, TitleWidening(box));
            if (widen > 0) {
                RECT r{};
                GetWindowRect(box, &r);
                // For 30 more pixels the box starts 15 further left and the buttons go 15 right
                // inside it, so they stay where they were on the screen.
                SetWindowPos(box, nullptr, r.left - widen / 2, r.top, r.right - r.left + widen, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                EnumChildWindows(box, MoveButton, widen / 2);
            }
            return 0;
        }
    }
    return CallNextHookEx(hook, code, wp, lp);
}

}  // namespace

int FittedMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags, UINT fit) {
    // A call made while a hook is still waiting for its box sets no second one and leaves t_fit
    // alone.
    const bool watching = t_hook == nullptr;
    if (watching) t_fit = fit;
    if (watching) t_hook = SetWindowsHookExW(WH_CBT, WatchBox, nullptr, GetCurrentThreadId());
    const int result = MessageBoxW(owner, text, caption, flags);
    // Still set only when no dialog was activated, for instance because MessageBoxW failed; it
    // must not wait for some later dialog.
    if (watching && t_hook) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
    return result;
}

}  // namespace ovw
