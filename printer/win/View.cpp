// The scrolling view of the document's lines, laid out across its width, and the idle layout behind it.
#include "printer/win/PrynterInternal.h"

#include "compat/win/Guards.h"
#include "compat/win/WindowClass.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace prynter {

namespace {

// The view's scroll area: the rows of the lines laid out and 25 for each line not yet, as wide as the view
// itself, with room after the end of 25 for 36 lines but never more than half the view, so that at the bottom
// the last rows are in sight. Lines are laid out across the view: left-to-right ones drawn from x 3,
// right-to-left ones ending 3 before its right edge, rows broken to fit between the two, so that a right-to-left
// line starts in sight however narrow the window is; no view is laid out narrower than kMinLayoutWidth.
constexpr int kScreenLeft = 3;
constexpr int kMinLayoutWidth = 120;
constexpr int kScrollLine = 50;

// The height the view scrolls through. A line that the idle layout is laying out in slices counts the rows
// settled so far, and as many again for each stretch of its characters of that length still to come: the
// thumb stands for the whole line from its first slices, and the count is exact once the line is done.
int TotalHeight(int clientHeight) {
    const int64_t spacing = int64_t(100 * g.settings.lineSpacing);
    int64_t total = std::clamp<int64_t>(clientHeight / 2, 0, 25 * 36);
    for (size_t i = 0; i < g.doc.boxes.size(); ++i) {
        const printer::LineBox& box = g.doc.boxes[i];
        const int64_t row = box.height + spacing;
        if (box.measured) {
            total += (int64_t(box.breaks) + 1) * row;
        } else if (box.laidOut > 0) {
            const int64_t settled = int64_t(g.doc.lines[i].breaks.size()) + 1;
            total += settled * row * int64_t(g.doc.lines[i].text.size()) / int64_t(box.laidOut);
        } else {
            total += 25;
        }
        if (total >= INT_MAX / 2) break;
    }
    return int(std::min<int64_t>(total, INT_MAX / 2));
}
int ScreenRight() { return std::max(g.viewWidth, kMinLayoutWidth) - kScreenLeft; }

}  // namespace

// The view's lines follow its width: a new width lays them out again.
void UpdateViewSize() {
    if (!g.view) return;
    RECT c;
    GetClientRect(g.view, &c);
    const int width = std::max<int>(c.right, kMinLayoutWidth);
    if (width != g.viewWidth) {
        g.viewWidth = width;
        ResetLayout();
        InvalidateRect(g.view, nullptr, FALSE);
    }
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    g.scroll.x = std::clamp<LONG>(g.scroll.x, 0, std::max(0L, LONG(g.viewWidth) - c.right));
    const int total = TotalHeight(c.bottom);
    g.scroll.y = std::clamp<LONG>(g.scroll.y, 0, std::max(0L, LONG(total) - c.bottom));
    si.nMax = g.viewWidth - 1;
    si.nPage = UINT(c.right);
    si.nPos = g.scroll.x;
    SetScrollInfo(g.view, SB_HORZ, &si, TRUE);
    si.nMax = total - 1;
    si.nPage = UINT(c.bottom);
    si.nPos = g.scroll.y;
    // The vertical bar stays, greyed when there is nothing to scroll: a bar that came and went with the range
    // would change the view's width, and every change of width lays the lines out again.
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(g.view, SB_VERT, &si, TRUE);
}

namespace {

void MeasureOnScreen(HDC dc, size_t i) {
    FontGlyphs glyphs(dc);
    printer::MeasureLine(g.doc.lines[i], g.doc.boxes[i], glyphs, g.settings.kerning, ScreenRight() - kScreenLeft);
    g.doc.boxes[i].measured = true;
}

// A slice of the idle layout: up to `budget` more characters of line i; whether the line is done.
bool MeasureSliceOnScreen(HDC dc, size_t i, size_t budget) {
    FontGlyphs glyphs(dc);
    return printer::MeasureLineSlice(g.doc.lines[i], g.doc.boxes[i], glyphs, g.settings.kerning,
                                     ScreenRight() - kScreenLeft, budget);
}

// Set when the view stopped painting at a line that the idle layout is still laying out: the view is painted
// again as its rows settle.
bool g_paintWaits = false;
ULONGLONG g_lastLayoutPaint = 0;
constexpr ULONGLONG kLayoutPaintMs = 400;

class View {
public:
    View(HWND w, const CREATESTRUCTW&) : w_(w) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(); return 0;
        case WM_SIZE: UpdateViewSize(); return 0;
        case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wp)); return 0;
        case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wp)); return 0;
        case WM_MOUSEWHEEL:
            Scroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SB_LINEUP : SB_LINEDOWN);
            return 0;
        case WM_LBUTTONDOWN: SetFocus(w_); return 0;
        case WM_COMMAND: return SendMessageW(g.frame, msg, wp, lp);  // Print reaches the view; the frame acts
        case WM_KEYDOWN:
            switch (wp) {
            case VK_PRIOR: Scroll(SB_VERT, SB_PAGEUP); break;
            case VK_NEXT: Scroll(SB_VERT, SB_PAGEDOWN); break;
            case VK_UP: Scroll(SB_VERT, SB_LINEUP); break;
            case VK_DOWN: Scroll(SB_VERT, SB_LINEDOWN); break;
            case VK_LEFT: Scroll(SB_HORZ, SB_LINEUP); break;
            case VK_RIGHT: Scroll(SB_HORZ, SB_LINEDOWN); break;
            case VK_HOME: Scroll(SB_VERT, SB_TOP); break;
            case VK_END: Scroll(SB_VERT, SB_BOTTOM); break;
            }
            break;
        }
        return DefWindowProcW(w_, msg, wp, lp);
    }

private:
    void Scroll(int bar, UINT code) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(w_, bar, &si);
        int pos = si.nPos;
        switch (code) {
        case SB_LINEUP: pos -= kScrollLine; break;
        case SB_LINEDOWN: pos += kScrollLine; break;
        case SB_PAGEUP: pos -= int(si.nPage); break;
        case SB_PAGEDOWN: pos += int(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: return;
        }
        pos = std::clamp(pos, 0, std::max(0, si.nMax - int(si.nPage) + 1));
        LONG& current = bar == SB_VERT ? g.scroll.y : g.scroll.x;
        const int delta = current - pos;
        if (!delta) return;
        current = pos;
        si.fMask = SIF_POS;
        si.nPos = pos;
        SetScrollInfo(w_, bar, &si, TRUE);
        if (bar == SB_VERT) {
            ScrollWindowEx(w_, 0, delta, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        } else {
            ScrollWindowEx(w_, delta, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        }
        UpdateWindow(w_);
    }

    // The lines that reach into the clip box, composed in a memory bitmap and copied to the window at once.
    void Paint() {
        ovw::PaintDC dc(w_);
        SetViewportOrgEx(dc, -g.scroll.x, -g.scroll.y, nullptr);
        RECT clip;
        if (GetClipBox(dc, &clip) == ERROR || IsRectEmpty(&clip)) return;
        ovw::MemoryDC mem(dc);
        ovw::Bitmap bitmap(CreateCompatibleBitmap(dc, clip.right - clip.left, clip.bottom - clip.top));
        if (!mem || !bitmap) return;
        {
            ovw::SelectGuard keep(mem, bitmap);
            ovw::SavedDC saved(mem);
            SetViewportOrgEx(mem, -clip.left, -clip.top, nullptr);
            ovw::Brush back(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
            FillRect(mem, &clip, back);
            SetTextAlign(mem, TA_BASELINE | TA_LEFT);
            SetBkMode(mem, TRANSPARENT);
            SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
            FontGlyphs glyphs(mem);
            const int spacing = int(100 * g.settings.lineSpacing);
            int y = 0;
            for (size_t i = 0; i < g.doc.lines.size(); ++i) {
                printer::LineBox& box = g.doc.boxes[i];
                // A line of a step's size is laid out here; a longer one is left to the idle layout, which
                // lays it out in slices, and only its rows settled so far are drawn.
                if (!box.measured && g.doc.lines[i].text.size() > printer::kIdleChars) {
                    g_paintWaits = true;
                    if (box.laidOut > 0 && !g.doc.lines[i].breaks.empty()) {
                        y += box.height - box.descent;
                        printer::DrawPrintLine(g.doc.lines[i], box, glyphs, kScreenLeft, ScreenRight(), y,
                                               g.settings.lineSpacing, clip.top, clip.bottom,
                                               g.doc.lines[i].breaks.size());
                    }
                    break;
                }
                if (!box.measured) MeasureOnScreen(dc, i);
                const int bottom = y + box.height * (box.breaks + 1);
                if (bottom < clip.top) {
                    y = bottom;
                    continue;
                }
                y += box.height - box.descent;
                y = printer::DrawPrintLine(g.doc.lines[i], box, glyphs, kScreenLeft, ScreenRight(), y,
                                           g.settings.lineSpacing, clip.top, clip.bottom);
                y += box.descent + spacing;
                if (y > clip.bottom) break;
            }
            BitBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem, clip.left, clip.top,
                   SRCCOPY);
        }
    }

    HWND w_;
};

}  // namespace

void UpdateAllViews() {
    UpdateViewSize();
    if (g.view) InvalidateRect(g.view, nullptr, FALSE);
}

bool LayOutInIdle(LONG count) {
    if (!g.view) return false;
    ovw::WindowDC dc(g.view);
    if (!dc) return false;
    bool worked = false;
    const bool more = printer::IdleLayout(count, g.doc.boxes, [&](size_t i, printer::LineBox&, size_t budget) {
        worked = true;
        return MeasureSliceOnScreen(dc, i, budget);
    });
    // The scroll range follows the rows as they settle, every little while, and is exact once the layout is
    // done; the view, when it waits for a long line, shows the rows settled so far at the same times.
    if (worked && (!more || GetTickCount64() - g_lastLayoutPaint >= kLayoutPaintMs)) {
        g_lastLayoutPaint = GetTickCount64();
        UpdateViewSize();
        if (g_paintWaits) {
            g_paintWaits = false;
            InvalidateRect(g.view, nullptr, FALSE);
        }
    }
    return more;
}

bool RegisterViewClass() {
    return ovw::RegisterServedClass<View, GWLP_USERDATA>(PaneClass(kViewClass)) != 0;
}

}  // namespace prynter
