// Lists and boxes placed next to the caret the user types at.
#include "compat/win/CaretPlacement.h"

#include <algorithm>

namespace ovw {

namespace {

// The nearest monitor is taken even for a rectangle that lies off every screen. If the monitor
// cannot be asked, the primary one's work area is used.
RECT WorkAreaAt(const RECT& r) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// `start` moved so that [start, start + length) lies in [low, high), its start kept at `low` or after.
LONG Inside(LONG start, LONG length, LONG low, LONG high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

CaretSpot ThreadCaret() {
    CaretSpot spot;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread) || !thread.hwndCaret) return spot;
    spot.screen = thread.rcCaret;
    // The rectangle is converted as two points, its top left and bottom right; a null target
    // window means screen coordinates.
    MapWindowPoints(thread.hwndCaret, nullptr, reinterpret_cast<POINT*>(&spot.screen), 2);
    spot.known = true;
    return spot;
}

POINT PlaceBesideCaret(const RECT& caret, SIZE size, const RECT& work) {
    const LONG below = work.bottom - caret.bottom, above = caret.top - work.top;
    LONG y = caret.bottom;
    // In a work area from 0 to 1000 with the caret at 900 to 920, a box 200 high has 80 below and
    // 900 above, so it goes to 700. With the caret at 300 to 320, a box 800 high fits on neither
    // side; it stays with the roomier side below, and Inside then moves it from 320 up to 200.
    if (size.cy > below && above > below) y = caret.top - size.cy;
    return POINT{Inside(caret.left, size.cx, work.left, work.right), Inside(y, size.cy, work.top, work.bottom)};
}

void MoveNearCaret(HWND dialog, const CaretSpot& caret) {
    RECT box{};
    if (!GetWindowRect(dialog, &box)) return;
    const SIZE size{box.right - box.left, box.bottom - box.top};
    POINT at{};
    if (caret.known) {
        at = PlaceBesideCaret(caret.screen, size, WorkAreaAt(caret.screen));
    } else {
        RECT over{};
        const HWND owner = GetWindow(dialog, GW_OWNER);
        if (!owner || !GetWindowRect(owner, &over)) over = WorkAreaAt(box);
        const RECT work = WorkAreaAt(over);
        // An owner from 100 to 500 and a dialog 200 wide give (600 - 200) / 2 = 200, so the dialog
        // spans 200 to 400.
        at.x = Inside((over.left + over.right - size.cx) / 2, size.cx, work.left, work.right);
        at.y = Inside((over.top + over.bottom - size.cy) / 2, size.cy, work.top, work.bottom);
    }
    // The zero width and height are ignored because of SWP_NOSIZE.
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ovw
