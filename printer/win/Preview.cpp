// Print preview: the pages laid out on the printer and shown one at a time, with their buttons.
#include "printer/win/PrynterInternal.h"

#include "compat/win/Guards.h"
#include "compat/win/WindowClass.h"
#include "printer/PrynterIds.h"

#include <algorithm>

namespace prynter {

namespace {

// The height of the button bar above the page.
constexpr int kPreviewBar = 32;

// Runs the print preview, from laying out the pages to painting them. StartPreview gets a
// measuring DC, counts the pages and puts the preview window in the view's place; EndPreview
// undoes this. The state lives in g.preview, which the window's buttons, its painting and the
// frame's layout all read. Next and Previous change the page number and repaint, while Print and
// Close are posted to the frame as commands. RegisterPreviewClass has to run before StartPreview
// can create the window.
void UpdatePreviewButtons() {
    HWND w = g.preview.window;
    EnableWindow(GetDlgItem(w, ID_PREVIEW_NEXT), g.preview.page < g.preview.pages);
    EnableWindow(GetDlgItem(w, ID_PREVIEW_PREV), g.preview.page > 1);
}

}  // namespace

// Does nothing without a preview, so callers need not check. The window handle is cleared before
// LayoutFrame, which would otherwise still place the preview instead of the view.
void EndPreview() {
    if (!g.preview.window) return;
    DestroyWindow(g.preview.window);
    g.preview.window = nullptr;
    // A DC from GetDC has to be released, while the printer's DC is deleted; screenMeasure
    // remembers which kind this is.
    if (g.preview.screenMeasure) {
        ReleaseDC(nullptr, g.preview.measure);
    } else if (g.preview.measure) {
        DeleteDC(g.preview.measure);
    }
    g.preview.measure = nullptr;
    // The boxes were laid out for the preview, so the view needs a fresh layout.
    ResetLayout();
    ShowWindow(g.view, SW_SHOW);
    LayoutFrame();
    InvalidateRect(g.view, nullptr, FALSE);
}

// Lays the pages out on the printer (or, without one, on a page of letter size) and shows the first.
void StartPreview() {
    if (g.preview.window) return;
    Preview& p = g.preview;
    p.measure = PrinterDC(true);
    p.screenMeasure = p.measure == nullptr;
    CheckPrinterPageSize(p.measure);
    ResetLayout();
    if (p.screenMeasure) {
        // No printer: a letter page of points on the screen.
        p.measure = GetDC(nullptr);
        // Letter size in points: 8.5 by 11 inches at 72 to the inch.
        p.paper = {612, 792};
        SetMapMode(p.measure, MM_ANISOTROPIC);
        // Makes one logical unit a point: 72 units span one inch's worth of screen pixels, so at
        // 96 dpi a point is 96/72 pixels.
        SetWindowExtEx(p.measure, 72, 72, nullptr);
        SetViewportExtEx(p.measure, GetDeviceCaps(p.measure, LOGPIXELSX), GetDeviceCaps(p.measure, LOGPIXELSY),
                         nullptr);
        // Margins are in inches: a right margin of 0.5 takes off 36 points and puts the edge at
        // 576.
        p.rect = {int(72 * g.settings.leftMargin), int(72 * g.settings.topMargin),
                  612 - int(72 * g.settings.rightMargin), 792 - int(72 * g.settings.bottomMargin)};
    } else {
        printjob::PreparePrintDC(p.measure);
        POINT paper{GetDeviceCaps(p.measure, HORZRES), GetDeviceCaps(p.measure, VERTRES)};
        // HORZRES and VERTRES are in device pixels. The conversion uses the DC's current mapping,
        // so it has to follow PreparePrintDC.
        DPtoLP(p.measure, &paper, 1);
        p.paper = {paper.x, paper.y};
        p.rect = printjob::LogicalPageRect(p.measure, g.settings);
    }
    DocumentDevice device(p.measure, p.rect.left, p.rect.right);
    p.pages = printer::Paginate(g.doc.boxes, Setup(p.rect, true), device);
    p.page = 1;
    if (g.previewPages == 0) g.previewPages = 1;  // one page at a time
    RECT client;
    GetClientRect(g.frame, &client);
    // The size is provisional: LayoutFrame below fits the window above the status bar, and finds
    // it through p.window.
    p.window = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                               client.bottom, g.frame, nullptr, g.instance, nullptr);
    ShowWindow(g.view, SW_HIDE);
    LayoutFrame();
    UpdatePreviewButtons();
}

namespace {

// Where the page stands in the preview window, in pixels.
RECT PreviewPageRect(HWND w) {
    RECT c;
    GetClientRect(w, &c);
    const int availW = std::max(1L, c.right - 20), availH = std::max(1L, c.bottom - kPreviewBar - 20);
    const SIZE paper = g.preview.paper;
    // Fits the paper to the width first and, if that is too tall, to the height. In a client of
    // 640 by 552 the room is 620 by 500; a letter page would be 802 high, so it becomes 386 by
    // 500, centred at x 127 and y 42.
    int pw = availW, ph = int(double(availW) * paper.cy / std::max(1L, paper.cx));
    if (ph > availH) {
        ph = availH;
        pw = int(double(availH) * paper.cx / std::max(1L, paper.cy));
    }
    const int x = (c.right - pw) / 2, y = kPreviewBar + (c.bottom - kPreviewBar - ph) / 2;
    return {x, y, x + pw, y + ph};
}

class PreviewWindow {
public:
    PreviewWindow(HWND w, const CREATESTRUCTW&) : w_(w) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE: {
            const UINT ids[] = {ID_PREVIEW_PRINT, ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_CLOSE};
            // Runs parallel to ids, so both must keep the same order. Buttons 106 wide at steps of
            // 112 leave gaps of 6 pixels.
            const UINT texts[] = {IDS_PREVIEW_PRINT, IDS_PREVIEW_NEXT, IDS_PREVIEW_PREV, IDS_PREVIEW_CLOSE};
            HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
            for (int i = 0; i < 4; ++i) {
                HWND b = CreateWindowExW(0, L"BUTTON", Text(texts[i]).c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                         6 + i * 112, 4, 106, 24, w_, HMENU(UINT_PTR(ids[i])), g.instance, nullptr);
                SendMessageW(b, WM_SETFONT, WPARAM(font), FALSE);
            }
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case ID_PREVIEW_NEXT:
                if (g.preview.page < g.preview.pages) ++g.preview.page;
                break;
            case ID_PREVIEW_PREV:
                if (g.preview.page > 1) --g.preview.page;
                break;
            case ID_PREVIEW_PRINT:
                // Posted, not sent, so that the window is not destroyed inside its own handler.
                // The print command comes first and ends the preview itself; the close command
                // that follows then finds none.
                PostMessageW(g.frame, WM_COMMAND, ID_FILE_PRINT, 0);
                [[fallthrough]];
            case ID_PREVIEW_CLOSE: PostMessageW(g.frame, WM_COMMAND, ID_PREVIEW_CLOSE, 0); return 0;
            }
            UpdatePreviewButtons();
            InvalidateRect(w_, nullptr, TRUE);
            return 0;
        // Paint covers the whole client area, so erasing first would only cause flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(); return 0;
        case WM_SIZE: InvalidateRect(w_, nullptr, FALSE); return 0;
        }
        return DefWindowProcW(w_, msg, wp, lp);
    }

private:
    void Paint() {
        ovw::PaintDC paint(w_);
        RECT c;
        GetClientRect(w_, &c);
        ovw::MemoryDC mem(paint);
        ovw::Bitmap bitmap(CreateCompatibleBitmap(paint, c.right, c.bottom));
        // Declared last and so destroyed first: a bitmap cannot be deleted while it is still
        // selected into a DC.
        ovw::SelectGuard keep(mem, bitmap);
        FillRect(mem, &c, GetSysColorBrush(COLOR_BTNFACE));
        RECT area{0, kPreviewBar, c.right, c.bottom};
        FillRect(mem, &area, GetSysColorBrush(COLOR_APPWORKSPACE));
        const RECT page = PreviewPageRect(w_);
        RECT shadow = page;
        OffsetRect(&shadow, 4, 4);
        FillRect(mem, &shadow, HBRUSH(GetStockObject(BLACK_BRUSH)));
        FillRect(mem, &page, HBRUSH(GetStockObject(WHITE_BRUSH)));
        if (g.preview.pages > 0) {
            // The page's mapping and clipping belong to this block alone, as the BitBlt after it
            // counts in pixels.
            ovw::SavedDC saved(mem);
            SetMapMode(mem, MM_ANISOTROPIC);
            // Scales paper units to the page on screen: 612 units across 386 pixels make each
            // about 0.63 pixel. The extents take effect only in a mode such as MM_ANISOTROPIC, so
            // that is set first.
            SetWindowExtEx(mem, g.preview.paper.cx, g.preview.paper.cy, nullptr);
            SetViewportExtEx(mem, page.right - page.left, page.bottom - page.top, nullptr);
            SetViewportOrgEx(mem, page.left, page.top, nullptr);
            const printer::PageRect& r = g.preview.rect;
            // The rectangle is in paper units, so clipping has to wait for the mapping.
            IntersectClipRect(mem, r.left, r.top, r.right, r.bottom);
            SetTextAlign(mem, TA_BASELINE | TA_LEFT);
            SetBkMode(mem, TRANSPARENT);
            SetTextColor(mem, RGB(0, 0, 0));
            DocumentDevice device(mem, r.left, r.right);
            printer::PrintPage(g.doc.boxes, g.preview.page, g.preview.pages, Title16(), Setup(r, true), device);
        }
        BitBlt(paint, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
    }

    HWND w_;
};

}  // namespace

bool RegisterPreviewClass() {
    return ovw::RegisterServedClass<PreviewWindow, GWLP_USERDATA>(PaneClass(kPreviewClass)) != 0;
}

}  // namespace prynter
