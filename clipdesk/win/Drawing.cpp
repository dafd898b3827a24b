// What the clip editor draws itself (the panel lines, the scale with its marks, the video frame, the wave
// display, the transport buttons, the status line).
#include "clipdesk/win/ClipDeskInternal.h"

#include "compat/win/Guards.h"
#include "compat/win/ResourceText.h"

namespace clipdesk {
namespace {

// Draws the panel lines, marks, video frame, wave display, buttons and status line with the pens,
// brush and font kept in the Editor. CreateDrawingTools must run before any of it, and
// DeleteDrawingTools clears the handles again. Positions are measured from the bottom of the
// client area and in border widths, to fit the fixed layout of CreateControls. PaintMainWindow
// answers WM_PAINT and calls DrawVideoFrame and DrawMarks; these two and ShowStatusText take their
// own device context, so they can also be called outside a paint.
int Border() { return GetSystemMetrics(SM_CYBORDER); }

// The scale is placed 150 pixels above the client bottom, and the panel starts six borders higher.
// With a client height of 430 and a border of 1 that is 430 - 6 - 150 = 274, against 280 for the
// scale.
int PanelTop() {
    RECT rc{};
    GetClientRect(E().main, &rc);
    return rc.bottom - 6 * Border() - 150;
}

// LineTo leaves out the end point, so lines that should meet must continue from one another's
// ends.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
    ovw::SelectGuard p(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

RECT StatusPanel() {
    RECT rc{};
    GetClientRect(E().main, &rc);
    rc.top = rc.bottom - 25;
    return rc;
}

// A sunken rectangle: shadow on the left and top, highlight on the right and bottom.
void Sunken(HDC dc, RECT r) {
    Editor& e = E();
    // The four lines run round the rectangle, each starting on the corner pixel the one before
    // left out. They lie on r.right and r.bottom themselves, so a caller framing a whole client
    // area passes both less 1.
    Line(dc, e.shadowPen, r.left, r.bottom, r.left, r.top);
    Line(dc, e.shadowPen, r.left, r.top, r.right, r.top);
    Line(dc, e.highlightPen, r.right, r.top, r.right, r.bottom);
    Line(dc, e.highlightPen, r.right, r.bottom, r.left, r.bottom);
}

}  // namespace

// The scroll bar stands at x 85 and is 400 wide; the scale is the part between its arrow buttons.
// With arrows 17 wide it starts at 102 and is 366 wide.
int ScaleLeft() { return 85 + GetSystemMetrics(SM_CXHSCROLL); }
int ScaleWidth() { return 400 - 2 * GetSystemMetrics(SM_CXHSCROLL); }

void CreateDrawingTools() {
    Editor& e = E();
    const int b = Border();
    e.highlightPen = CreatePen(PS_SOLID, b, GetSysColor(COLOR_BTNHIGHLIGHT));
    e.facePen = CreatePen(PS_SOLID, b, GetSysColor(COLOR_BTNFACE));
    e.shadowPen = CreatePen(PS_SOLID, b, GetSysColor(COLOR_BTNSHADOW));
    e.blackPen = CreatePen(PS_SOLID, b, RGB(0, 0, 0));
    e.greenPen = CreatePen(PS_SOLID, b, RGB(0, 255, 0));
    e.faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    LOGFONTW lf{};
    // The status font takes its height from the system font; only weight and face are replaced.
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_NORMAL;
    lstrcpyW(lf.lfFaceName, L"Times New Roman");
    e.statusFont = CreateFontIndirectW(&lf);
}

void DeleteDrawingTools() {
    Editor& e = E();
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(e.highlightPen), static_cast<HGDIOBJ>(e.facePen), static_cast<HGDIOBJ>(e.shadowPen),
                      static_cast<HGDIOBJ>(e.blackPen), static_cast<HGDIOBJ>(e.greenPen), static_cast<HGDIOBJ>(e.faceBrush),
                      static_cast<HGDIOBJ>(e.statusFont)})
        if (o) DeleteObject(o);
    // Cleared handles make a second call harmless and tell ShowStatusText, through faceBrush, that
    // it can no longer draw.
    e.highlightPen = e.facePen = e.shadowPen = e.blackPen = e.greenPen = nullptr;
    e.faceBrush = nullptr;
    e.statusFont = nullptr;
}

void PaintMainWindow(HWND window) {
    Editor& e = E();
    ovw::PaintDC dc(window);
    RECT rc{};
    GetClientRect(window, &rc);
    const int b = Border(), y0 = PanelTop();
    for (int y : {0, y0, y0 + 48, y0 + 90}) Line(dc, e.blackPen, 0, y, rc.right, y);
    Line(dc, e.highlightPen, 0, y0 + b, rc.right, y0 + b);
    // This line lies one border below the band that DrawMarks clears, so redrawing the marks does
    // not erase it.
    Line(dc, e.highlightPen, ScaleLeft(), y0 + 8 * b + 28, ScaleLeft() + ScaleWidth(), y0 + 8 * b + 28);
    if (e.videoWindow) DrawVideoFrame(false);
    RECT panel = StatusPanel();
    // Filling the panel also wipes the status text, which is not kept anywhere; it returns only
    // with the next ShowStatusText.
    FillRect(dc, &panel, e.faceBrush);
    Line(dc, e.blackPen, panel.left, panel.top, panel.right, panel.top);
    Sunken(dc, {panel.left + 8 * b, panel.top + 3 * b, panel.right - 20 * b, panel.bottom - 3 * b});
    DrawMarks();
}

void DrawMarks() {
    Editor& e = E();
    if (!e.main) return;
    // The marks' numbers, where they changed.
    for (const auto& [id, mark] : {std::pair{IDC_CD_MARKIN_NUMBER, e.marks.in}, {IDC_CD_MARKOUT_NUMBER, e.marks.out}}) {
        const std::wstring number = std::to_wstring(mark);
        // The longest 32-bit number has 10 digits, so 16 characters hold any mark and the
        // comparison never sees a cut-off text.
        wchar_t shown[16] = {};
        GetDlgItemTextW(e.main, id, shown, 16);
        if (number != shown) SetDlgItemTextW(e.main, id, number.c_str());
    }
    ovw::WindowDC dc(e.main);
    const int b = Border(), h = GetSystemMetrics(SM_CXHSCROLL), y0 = PanelTop();
    const int top = y0 + 7 * b + 21, bottom = y0 + 7 * b + 28;
    const int left = ScaleLeft(), width = ScaleWidth();
    // The band reaches one arrow width past each end of the scale, because a mark at the very end
    // has a triangle sticking out 6 pixels. Clearing only the scale would leave old triangles
    // behind.
    RECT band{left - h, top, left + width + h, bottom};
    FillRect(dc, &band, e.faceBrush);
    const uint32_t start = MediaStart(), length = MediaLength();
    const int x1 = left + PositionToScaleX(e.marks.in, start, length, width);
    const int x2 = left + PositionToScaleX(e.marks.out, start, length, width);
    if (e.marks.in != e.marks.out) {
        RECT bar{x1, top, x2, bottom - 1};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    {
        ovw::SelectGuard pen(dc, e.blackPen);
        ovw::SelectGuard brush(dc, GetStockObject(BLACK_BRUSH));
        // Each triangle's upright edge stands on its mark and its tip points away from the
        // selection. For x1 = 102 and bottom = 309 the in mark is (96,308), (102,302), (102,308).
        const POINT in[] = {{x1 - 6, bottom - 1}, {x1, bottom - 7}, {x1, bottom - 1}};
        const POINT out[] = {{x2, bottom - 1}, {x2, bottom - 7}, {x2 + 6, bottom - 1}};
        Polygon(dc, in, 3);
        Polygon(dc, out, 3);
    }
    // The end ticks come last so that a mark at either end does not cover them.
    Line(dc, e.blackPen, left, top, left, bottom);
    Line(dc, e.blackPen, left + width, top, left + width, bottom);
}

void DrawVideoFrame(bool erase) {
    Editor& e = E();
    if (!e.main) return;
    const Rect& v = e.videoArea;
    // An area without width has no frame to draw or erase.
    if (v.right <= v.left) return;
    ovw::WindowDC dc(e.main);
    const int o = 4 * Border();
    const int l = v.left - o, t = v.top - o, r = v.right + o - 1, btm = v.bottom + o - 1;
    // Erasing draws the same four lines in the face colour, so it must happen while videoArea
    // still holds the values the frame was drawn with.
    Line(dc, erase ? e.facePen : e.highlightPen, l, btm, l, t);
    Line(dc, erase ? e.facePen : e.highlightPen, l, t, r, t);
    Line(dc, erase ? e.facePen : e.blackPen, r, t, r, btm);
    Line(dc, erase ? e.facePen : e.blackPen, r, btm, l, btm);
}

void PaintWaveWindow(HWND window) {
    Editor& e = E();
    ovw::PaintDC dc(window);
    RECT rc{};
    GetClientRect(window, &rc);
    const int mid = rc.bottom / 2;
    Line(dc, e.greenPen, 0, mid, rc.right, mid);
    // One column per millisecond from the position on, drawn from the middle line: code 64 is silence, 127
    // the loudest up and 0 the loudest down.
    const auto codes = ReadWaveColumns(MediaPosition(), uint32_t(rc.right));
    // Fits the wave window's height of 75: baseline - 1 is 37, the same row as mid. If the height
    // in ClipDesk_Start changes, this has to follow.
    const int baseline = 38;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int x = 1 + int(i);
        // With a height of 75 the factor is 36: code 127 gives 37 - 63 * 36 / 64 = 2 and code 0
        // gives 37 + 36 = 73, both inside the frame on rows 0 and 74. Code 65 rounds to no
        // deflection, and its column is skipped.
        const int y = baseline - 1 - (int(codes[i]) - 64) * (rc.bottom / 2 - 1) / 64;
        if (y != baseline - 1) Line(dc, e.greenPen, x, baseline - 1, x, y);
    }
    Sunken(dc, {0, 0, rc.right - 1, rc.bottom - 1});
}

void ShowStatusText(UINT id) {
    Editor& e = E();
    if (!e.main || !e.faceBrush) return;
    ovw::WindowDC dc(e.main);
    const int b = Border();
    const RECT panel = StatusPanel();
    // Lies inside the sunken frame of PaintMainWindow, so clearing the text leaves the frame
    // standing.
    RECT r{panel.left + 15 * b, panel.top + 4 * b, panel.right - 20 * b, panel.bottom - 5 * b};
    FillRect(dc, &r, e.faceBrush);
    // Id 0 only clears the line.
    if (!id) return;
    const std::wstring text = ovw::LoadResourceString(e.instance, id);
    ovw::SavedDC saved(dc);
    IntersectClipRect(dc, panel.left, panel.top, panel.right, panel.bottom);
    SelectObject(dc, e.statusFont);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutW(dc, r.left, r.top, text.c_str(), int(text.size()));
}

// The transport buttons' pictures, drawn in a 24 × 22 box: black on the face colour, gray when disabled.
void DrawButton(const DRAWITEMSTRUCT& item) {
    Editor& e = E();
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED, disabled = item.itemState & ODS_DISABLED;
    // The whole button is filled on each call, so callers can invalidate it without erasing.
    FillRect(dc, &r, e.faceBrush);
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pressed button's picture moves one pixel right and down.
    const int dx = r.left + (pressed ? 1 : 0), dy = r.top + (pressed ? 1 : 0);
    const COLORREF ink = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    // Record is red while enabled and takes the gray ink when disabled. Brush and pen are declared
    // before their guards, so the guards are undone first and neither object is deleted while
    // still selected.
    ovw::Brush brush(CreateSolidBrush(item.CtlID == IDC_CD_RECORD && !disabled ? RGB(200, 0, 0) : ink));
    ovw::Pen pen(CreatePen(PS_SOLID, 1, item.CtlID == IDC_CD_RECORD && !disabled ? RGB(200, 0, 0) : ink));
    ovw::SelectGuard sb(dc, brush);
    ovw::SelectGuard sp(dc, pen);
    auto tri = [&](int x0, int x1, int y0, int y1) {   // pointing right when x1 > x0
        // tri(8, 17, 5, 17) has its tip at (17, 11), halfway down; with x1 below x0 the tip points
        // left.
        const POINT p[] = {{dx + x0, dy + y0}, {dx + x1, dy + (y0 + y1) / 2}, {dx + x0, dy + y1}};
        Polygon(dc, p, 3);
    };
    // Rectangle leaves out its right and bottom edge, so w is the exact width drawn.
    auto bar = [&](int x, int y0, int y1, int w = 2) { Rectangle(dc, dx + x, dy + y0, dx + x + w, dy + y1); };
    switch (item.CtlID) {
        case IDC_CD_RECORD: Ellipse(dc, dx + 7, dy + 6, dx + 17, dy + 16); break;
        case IDC_CD_PLAY: tri(8, 17, 5, 17); break;
        case IDC_CD_STOP: Rectangle(dc, dx + 7, dy + 6, dx + 17, dy + 16); break;
        // An upright bar with two short arms to the right makes an opening bracket; the mark-out
        // button mirrors it.
        case IDC_CD_MARKBEG: bar(8, 4, 18); bar(8, 4, 6, 6); bar(8, 16, 18, 6); break;
        case IDC_CD_MARKEND: bar(15, 4, 18); bar(10, 4, 6, 6); bar(10, 16, 18, 6); break;
        case IDC_CD_PREVMARK: bar(6, 6, 16); tri(17, 8, 6, 16); break;
        case IDC_CD_REWIND: tri(12, 5, 6, 16); tri(19, 12, 6, 16); break;
        case IDC_CD_FORWARD: tri(5, 12, 6, 16); tri(12, 19, 6, 16); break;
        case IDC_CD_NEXTMARK: tri(7, 16, 6, 16); bar(16, 6, 16); break;
        case IDC_CD_NAMEMARK: bar(11, 5, 17); Rectangle(dc, dx + 6, dy + 10, dx + 18, dy + 12); break;
        case IDC_CD_UPDATEMARK: {
            const POINT p[] = {{dx + 5, dy + 11}, {dx + 10, dy + 16}, {dx + 19, dy + 5}};
            // The thicker pen and its guard end with this block, which puts the one-pixel pen back
            // before the outer guards are undone.
            ovw::Pen thick(CreatePen(PS_SOLID, 2, ink));
            ovw::SelectGuard st(dc, thick);
            Polyline(dc, p, 3);
            break;
        }
        case IDC_CD_DELETEMARK: {
            ovw::Pen thick(CreatePen(PS_SOLID, 2, ink));
            ovw::SelectGuard st(dc, thick);
            MoveToEx(dc, dx + 7, dy + 6, nullptr);
            LineTo(dc, dx + 17, dy + 16);
            MoveToEx(dc, dx + 17, dy + 6, nullptr);
            LineTo(dc, dx + 7, dy + 16);
            break;
        }
    }
    if ((item.itemState & ODS_FOCUS) && !pressed && !disabled) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Insets the focus rectangle by about a sixth: a 25 by 22 button gets 3 pixels at the
        // sides and 2 at top and bottom. DrawFocusRect inverts what is there, so it relies on the
        // fresh fill above.
        RECT f{r.left + w / 6 - 1, r.top + h / 6 - 1, r.right - w / 6 + 1, r.bottom - h / 6 + 1};
        DrawFocusRect(dc, &f);
    }
}

}  // namespace clipdesk
