// The search-mode status window: eight owner-drawn toggle buttons for the most used search-mode bits and a
// text area that shows the toned pinyin of the last chosen word. The buttons read the process-wide search
// mode on every paint.
#include "scripts/chinese/win/Internal.h"
#include "scripts/chinese/core/SearchMode.h"

#include "compat/win/FailureLog.h"
#include "compat/win/Guards.h"
#include "compat/win/Subclass.h"
#include "compat/win/WindowProc.h"
#include "compat/win/WindowClass.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"
#include "scripts/chinese/OvchnIds.h"

#include <iterator>

namespace ovchn {
namespace {

constexpr wchar_t kStatusClass[] = L"StatusWindow";
constexpr int kButtonSize = 24, kButtonStep = 25, kTextLeft = 201;

struct DrawingObjects {
    ovw::Bitmap sheet;
    ovw::Brush face;
    ovw::Pen highlight, facePen, shadow, black;
};
DrawingObjects g_draw;
bool g_registered = false;
// The text area's filter in front of the static control's procedure (defined with the exports below).
LRESULT StatusTextFilter(const ovw::CallOn& next, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
using StatusTextArea = ovw::Subclass<StatusTextFilter>;

using ovw::SelectGuard;

void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
    SelectGuard keep(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// A button: black frame, a raised (or, while pressed, sunken) edge and the picture for its bit.
void DrawButton(const DRAWITEMSTRUCT& item) {
    const StatusButton* button = StatusButtonOf(int(item.CtlID));
    if (!button) return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    FillRect(dc, &r, g_draw.face);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    HPEN lit = pressed ? g_draw.shadow : g_draw.highlight;
    HPEN dark = pressed ? g_draw.highlight : g_draw.shadow;
    const int l = r.left + 1, t = r.top + 1, rr = r.right - 2, b = r.bottom - 2;
    Line(dc, lit, l, b, l, t);
    Line(dc, lit, l, t, rr + 1, t);
    Line(dc, dark, rr, t, rr, b);
    Line(dc, dark, l, b, rr + 1, b);

    if (!g_draw.sheet) return;
    const bool set = (SearchMode() & button->bit) != 0;
    const int sx = (set ? button->xSet : button->xClear) + kSheetCellOffset;
    const int sy = button->y + kSheetCellOffset;
    ovw::MemoryDC memory(dc);
    if (!memory) return;
    SelectGuard keep(memory, g_draw.sheet);
    BitBlt(dc, r.left + 2, r.top + 2, kPictureSize, kPictureSize, memory, sx, sy, SRCCOPY);
}

void LayOut(HWND hwnd, int width) {
    for (const StatusButton& b : kStatusButtons) {
        const int k = int(&b - kStatusButtons);
        MoveWindow(GetDlgItem(hwnd, b.id), 1 + kButtonStep * k, 1, kButtonSize, kButtonSize, TRUE);
    }
    const int textWidth = width - 1 - kTextLeft;
    MoveWindow(GetDlgItem(hwnd, kStatusTextId), kTextLeft, 1, textWidth > 0 ? textWidth : 0, kButtonSize, TRUE);
}

bool OnCreate(HWND hwnd) {
    HINSTANCE instance = Module();
    for (const StatusButton& b : kStatusButtons) {
        if (!CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButtonSize,
                             kButtonSize, hwnd, reinterpret_cast<HMENU>(INT_PTR(b.id)), instance, nullptr))
            return false;
    }
    HWND text = CreateWindowExW(0, L"STATIC", StatusText().c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | SS_LEFT,
                                kTextLeft, 1, 0, kButtonSize, hwnd,
                                reinterpret_cast<HMENU>(INT_PTR(kStatusTextId)), instance, nullptr);
    if (!text) return false;
    StatusTextArea::Install(text);
    RECT client{};
    GetClientRect(hwnd, &client);
    LayOut(hwnd, client.right);
    return true;
}

void OnCommand(HWND hwnd, int id) {
    const StatusButton* button = StatusButtonOf(id);
    if (!button) return;
    ToggleSrchMode(button->bit);
    // The predictor is switched on only when its network can be loaded.
    if (button->bit == kModeNet && (SearchMode() & kModeNet) && !NetCanLoad(GetParent(hwnd)))
        ToggleSrchMode(kModeNet);
    HWND control = GetDlgItem(hwnd, id);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    if (HWND parent = GetParent(hwnd)) SetFocus(parent);
}

// The text area: button face, a shadow frame and the status text drawn character by character with the
// language library's fonts, on the baseline of the first character's font.
void PaintText(HWND hwnd) {
    ovw::PaintDC dc(hwnd);
    if (!dc) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, g_draw.face);
    {
        SelectGuard pen(dc, g_draw.shadow);
        SelectGuard brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    const int n = GetWindowTextLengthW(hwnd);
    if (n > 0) {
        std::wstring text(size_t(n) + 1, L'\0');
        text.resize(size_t(GetWindowTextW(hwnd, text.data(), n + 1)));
        CharFontSpec spec{};
        spec.sizeClass = CharSizeFine;
        ovw::SavedDC saved(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        TEXTMETRICW tm{};
        int baseline = 1;
        if (!text.empty() && Fnt_SelectFont(dc, text[0], &spec) && GetTextMetricsW(dc, &tm))
            baseline += tm.tmAscent + tm.tmExternalLeading;
        SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        int x = 5;
        for (wchar_t ch : text) {
            if (x >= r.right) break;
            SIZE size{};
            Fnt_DrawChar(dc, ch, &spec, x, baseline, &size);
            x += size.cx;
        }
    }
}

// The messages of a status window. It keeps nothing of its own: the search mode is process-wide and the
// children draw themselves.
class StatusWindow {
public:
    explicit StatusWindow(HWND hwnd) : hwnd_(hwnd) {}

    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE:
            if (!OnCreate(hwnd_)) return -1;
            break;
        case WM_SIZE: LayOut(hwnd_, LOWORD(lp)); break;
        case WM_SETFOCUS: SetFocus(GetDlgItem(hwnd_, kStatusButtons[0].id)); break;
        case WM_PAINT: return OnPaint();
        case WM_DRAWITEM:
            if (StatusButtonOf(int(wp))) {
                DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) OnCommand(hwnd_, LOWORD(wp));
            break;
        case WM_LBUTTONDOWN: SetCapture(hwnd_); break;
        case WM_LBUTTONUP: OnButtonUp(); break;
        default: break;
        }
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }

private:
    LRESULT OnPaint() {
        // Nothing to draw: the children draw themselves. BeginPaint validates this window's own region only,
        // where validating the whole client area would take the buttons' pending paints with it.
        ovw::PaintDC dc(hwnd_);
        return 0;
    }
    void OnButtonUp() {
        ReleaseCapture();
        if (HWND parent = GetParent(hwnd_)) SetFocus(parent);
    }

    HWND hwnd_;
};

}  // namespace

bool StatusWindowStartup(HINSTANCE instance) {
    g_registered = ovw::RegisterWindowClass({.name = kStatusClass,
                                             .procedure = StatusWndProc,
                                             .instance = instance,
                                             .style = CS_HREDRAW | CS_VREDRAW,
                                             .cursor = ovw::SystemCursor(IDC_ARROW),
                                             .background = ovw::SystemColourBackground(COLOR_BTNFACE)}) != 0;

    const int border = GetSystemMetrics(SM_CYBORDER);
    g_draw.sheet.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_STATUS_FACES)));
    g_draw.face.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    g_draw.highlight.Reset(CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNHIGHLIGHT)));
    g_draw.facePen.Reset(CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNFACE)));
    g_draw.shadow.Reset(CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNSHADOW)));
    g_draw.black.Reset(CreatePen(PS_SOLID, border, RGB(0, 0, 0)));
    // The library's other services work without the status window.
    return true;
}

void StatusWindowShutdown(bool unregister) {
    g_draw.sheet.Reset();
    g_draw.face.Reset();
    g_draw.highlight.Reset();
    g_draw.facePen.Reset();
    g_draw.shadow.Reset();
    g_draw.black.Reset();
    if (unregister && g_registered) UnregisterClassW(kStatusClass, Module());
    g_registered = false;
}

}  // namespace ovchn

using namespace ovchn;

extern "C" HWND WINAPI CreateOVStatusWindow(HWND parent) {
    try {
        if (!parent || !IsWindow(parent)) return nullptr;
        RECT client{};
        GetClientRect(parent, &client);
        return CreateWindowExW(0, kStatusClass, L"StatusWindow", WS_CHILD | WS_BORDER, 5, client.bottom - 30, 330,
                               28, parent, nullptr, Module(), nullptr);
    } catch (...) {
        return nullptr;
    }
}

extern "C" void WINAPI PaintStatusButtons(HWND statusWindow) {
    if (!statusWindow || !IsWindow(statusWindow)) return;
    for (int id = kStatusButtons[0].id; id <= kStatusTextId; ++id) {
        if (HWND child = GetDlgItem(statusWindow, id)) {
            InvalidateRect(child, nullptr, TRUE);
            UpdateWindow(child);
        }
    }
}

extern "C" LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<StatusWindow>(hwnd, msg, wp, lp);
}

namespace ovchn {
namespace {

LRESULT StatusTextFilter(const ovw::CallOn& next, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        if (msg == WM_PAINT) PaintText(hwnd);  // the update region is then empty: the old procedure paints nothing
        if (msg == WM_SETTEXT) {
            // The text is kept as the window's text; the control's own procedure would paint it at once in the
            // system font, so it is stored without painting and drawn by WM_PAINT above.
            const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
    } catch (...) {
        ovw::LogFailure("StaticWindowProc");
    }
    return next();
}

}  // namespace
}  // namespace ovchn

extern "C" LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return StatusTextArea::Procedure(hwnd, msg, wp, lp);
}
