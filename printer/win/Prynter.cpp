// The printer program's application, frame, document and view, printing and print preview.
#include "printer/win/Prynter.h"

#include "base/core/AnsiText.h"
#include "compat/framework/Application.h"
#include "compat/win/BuildStamp.h"
#include "base/core/FileIO.h"
#include "compat/win/Guards.h"
#include "printer/core/PageLayout.h"
#include "base/core/PathNames.h"
#include "printer/core/PrintDocument.h"
#include "printer/win/PrintJob.h"
#include "printer/core/PrintLine.h"
#include "printer/core/PrintSettings.h"
#include "printer/PrynterIds.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"
#include "scripts/rtl/ovr2l.h"

#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace prynter {

namespace {

constexpr wchar_t kFrameClass[] = L"PryntFrame";
constexpr wchar_t kViewClass[] = L"PryntView";
constexpr wchar_t kPreviewClass[] = L"PryntPreview";
constexpr wchar_t kRecentSection[] = L"Recent File List";
constexpr size_t kRecentCount = 4;

// The view's scroll area: 25 a line and 36 lines more, as wide as the view itself. Lines are laid out across the
// view: left-to-right ones drawn from x 3, right-to-left ones ending 3 before its right edge, rows broken to fit
// between the two, so that a right-to-left line starts in sight however narrow the window is; no view is laid
// out narrower than kMinLayoutWidth.
constexpr int kScreenLeft = 3;
constexpr int kMinLayoutWidth = 120;
constexpr int kScrollLine = 50;
constexpr int kPreviewBar = 32;

struct Document {
    std::vector<printer::PrintLine> lines;
    std::vector<printer::LineBox> boxes;
    std::wstring path;   // empty for a new document
    std::wstring title;
    int pageWidth = 0, pageHeight = 0;  // hundredths of an inch at the last check

    void Clear() {
        lines.clear();
        boxes.clear();
    }
};

struct Preview {
    HWND window = nullptr;
    HDC measure = nullptr;       // the printer's information context the pages were laid out with, or a screen DC
    bool screenMeasure = false;  // `measure` is a screen DC to release
    int page = 1, pages = 0;
    SIZE paper{};                // the paper in logical units (points)
    printer::PageRect rect;      // the printable rectangle in logical units
};

struct AppState {
    HINSTANCE instance = nullptr;
    std::wstring iniPath;
    printer::PrintSettings settings;
    bool hidden = false;  // started with SW_HIDE: print the file, delete it and end
    HWND frame = nullptr, view = nullptr, toolbar = nullptr, status = nullptr;
    HACCEL accel = nullptr;
    Document doc;
    Preview preview;
    std::vector<std::wstring> recent;
    std::wstring recentPlaceholder;
    int previewPages = 0;  // pages the preview shows at once; 0 until a preview has been opened
    HGLOBAL devMode = nullptr, devNames = nullptr;  // the printer chosen last
    POINT scroll{};                                 // the view's scroll position
    int viewWidth = 0;                              // the width the view's lines are laid out for
} g;

std::wstring Text(UINT id) { return ovw::LoadResourceString(g.instance, id); }

// A message box of the program: its title, the program's long name, is wider than a short message, and a box
// sized to its text alone cuts the title off: the box is widened to the title's width.
int Box(const std::wstring& text, UINT flags) {
    return ovw::FittedMessageBox(g.frame, text.c_str(), Text(IDS_APP_TITLE).c_str(), flags, ovw::kFitTitle);
}

// The first part of a command's prompt string (before its newline).
std::wstring Prompt(UINT id) {
    std::wstring s = Text(id);
    return s.substr(0, s.find(L'\n'));
}

// --- Settings file --------------------------------------------------------------------------------------

class IniStore : public printer::SettingsStore {
public:
    std::optional<std::string> Read(std::string_view key) override {
        const std::wstring k = base::WidenAnsi(key);
        wchar_t value[256] = {};
        GetPrivateProfileStringW(L"SETTINGS", k.c_str(), L"\x7F", value, 256, g.iniPath.c_str());
        if (std::wstring_view(value) == L"\x7F") return std::nullopt;
        return base::NarrowAnsi(std::wstring_view(value));
    }
    void Write(std::string_view key, std::string_view value) override {
        WritePrivateProfileStringW(L"SETTINGS", base::WidenAnsi(key).c_str(), base::WidenAnsi(value).c_str(),
                                   g.iniPath.c_str());
    }
};

std::wstring SettingsPath() {
    wchar_t module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // The program's own name with the extension ".INI": prynter.exe reads prynter.INI beside it.
    return base::WithExtension(std::wstring_view(module, n), L"INI");
}

// --- Recent files ----------------------------------------------------------------------------------------

void LoadRecent() {
    g.previewPages = int(GetPrivateProfileIntW(L"Settings", L"PreviewPages", 0, g.iniPath.c_str()));
    g.recent.clear();
    for (size_t i = 1; i <= kRecentCount; ++i) {
        wchar_t value[MAX_PATH] = {};
        const std::wstring key = L"File" + std::to_wstring(i);
        GetPrivateProfileStringW(kRecentSection, key.c_str(), L"", value, MAX_PATH, g.iniPath.c_str());
        if (value[0]) g.recent.push_back(value);
    }
}

void SaveRecent() {
    WritePrivateProfileStringW(kRecentSection, nullptr, nullptr, g.iniPath.c_str());
    for (size_t i = 0; i < g.recent.size(); ++i) {
        const std::wstring key = L"File" + std::to_wstring(i + 1);
        WritePrivateProfileStringW(kRecentSection, key.c_str(), g.recent[i].c_str(), g.iniPath.c_str());
    }
    // The preview's page count stays beside the print settings.
    if (g.previewPages != 0)
        WritePrivateProfileStringW(L"Settings", L"PreviewPages", std::to_wstring(g.previewPages).c_str(),
                                   g.iniPath.c_str());
}

void AddRecent(const std::wstring& path) {
    std::erase_if(g.recent, [&](const std::wstring& p) { return _wcsicmp(p.c_str(), path.c_str()) == 0; });
    g.recent.insert(g.recent.begin(), path);
    if (g.recent.size() > kRecentCount) g.recent.resize(kRecentCount);
}

void UpdateRecentMenu() {
    HMENU file = GetSubMenu(GetMenu(g.frame), 0);
    if (!file) return;
    int at = -1;
    for (int i = GetMenuItemCount(file) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(file, i);
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentCount) {
            if (at < 0 || i < at) at = i;
            DeleteMenu(file, UINT(i), MF_BYPOSITION);
        }
    }
    if (at < 0) return;
    if (g.recent.empty()) {
        InsertMenuW(file, UINT(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1,
                    g.recentPlaceholder.c_str());
        return;
    }
    for (size_t i = 0; i < g.recent.size(); ++i) {
        const std::wstring item = L"&" + std::to_wstring(i + 1) + L" " + g.recent[i];
        InsertMenuW(file, UINT(at + int(i)), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + i, item.c_str());
    }
}

// --- Drawing through the font engine --------------------------------------------------------------------

class FontGlyphs : public printjob::FontGlyphs {
public:
    explicit FontGlyphs(HDC dc) : printjob::FontGlyphs(dc, g.settings) {}
};

// The document's lines on a device context between two x positions: what pagination and page printing use.
class DocumentDevice : public printjob::LinesDevice {
public:
    DocumentDevice(HDC dc, int left, int right)
        : printjob::LinesDevice(dc, g.doc.lines, g.doc.boxes, g.settings, left, right) {}
};

// Every line is laid out again before it is drawn or placed.
void ResetLayout() { printer::ResetLayout(g.doc.boxes); }

// --- Printer ---------------------------------------------------------------------------------------------

// A device context (or information context) of the printer chosen last, else of the default printer; null
// when there is none.
HDC PrinterDC(bool informationOnly) {
    if (!g.devNames) {
        PRINTDLGW pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT;
        if (!PrintDlgW(&pd)) return nullptr;
        g.devMode = pd.hDevMode;
        g.devNames = pd.hDevNames;
    }
    auto* names = static_cast<DEVNAMES*>(GlobalLock(g.devNames));
    if (!names) return nullptr;
    const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
    auto* mode = g.devMode ? static_cast<DEVMODEW*>(GlobalLock(g.devMode)) : nullptr;
    HDC dc = informationOnly ? CreateICW(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, mode)
                             : CreateDCW(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, mode);
    if (mode) GlobalUnlock(g.devMode);
    GlobalUnlock(g.devNames);
    return dc;
}

std::wstring PrinterName() { return printjob::PrinterName(g.devNames); }

void UpdateViewSize();

// Follows the printer's paper: a size other than the last one lays every line out again.
void CheckPrinterPageSize(HDC given) {
    HDC own = given ? nullptr : PrinterDC(true);
    HDC dc = given ? given : own;
    int width = 0, height = 0;
    if (dc) {
        height = MulDiv(GetDeviceCaps(dc, VERTSIZE), 1000, 254);
        width = MulDiv(GetDeviceCaps(dc, HORZSIZE), 1000, 254);
    }
    if (own) DeleteDC(own);
    if (width == g.doc.pageWidth && height == g.doc.pageHeight) return;
    g.doc.pageWidth = g.settings.pageWidth = width;
    g.doc.pageHeight = g.settings.pageHeight = height;
    ResetLayout();
    if (g.view) InvalidateRect(g.view, nullptr, FALSE);
}

printer::PageSetup Setup(const printer::PageRect& rect, bool preview) {
    printer::PageSetup s;
    s.rect = rect;
    s.lineSpacing = g.settings.lineSpacing;
    s.header = g.settings.header == 1 && !g.hidden;
    s.preview = preview;
    return s;
}

std::u16string Title16() { return std::u16string(g.doc.title.begin(), g.doc.title.end()); }

// The end of a hidden start: the file goes, and so does the program.
void EndHiddenStart() {
    if (!g.doc.path.empty()) DeleteFileW(g.doc.path.c_str());
    PostMessageW(g.frame, WM_CLOSE, 0, 0);
}

// The print command: the Print dialog, then the pages asked for, each below its header.
void PrintDocument() {
    PRINTDLGW pd = printjob::PrintDialogSetup(g.frame);
    pd.hDevMode = g.devMode;
    pd.hDevNames = g.devNames;
    if (!PrintDlgW(&pd)) {
        if (CommDlgExtendedError() == PDERR_NODEFAULTPRN && !g.hidden)
            Box(Text(IDS_NO_PRINTER), MB_OK | MB_ICONSTOP);
        // A hidden start that prints nothing must not stay behind unseen with its file.
        if (g.hidden) EndHiddenStart();
        return;
    }
    g.devMode = pd.hDevMode;
    g.devNames = pd.hDevNames;
    HDC dc = pd.hDC;

    // Begin printing.
    CheckPrinterPageSize(dc);
    ResetLayout();
    bool failed = false;
    {
        ovw::SavedDC saved(dc);
        printjob::PreparePrintDC(dc);
        const printer::PageRect rect = printjob::LogicalPageRect(dc, g.settings);
        const printer::PageSetup setup = Setup(rect, false);
        DocumentDevice device(dc, rect.left, rect.right);
        const int pages = printer::Paginate(g.doc.boxes, setup, device);
        const printjob::PrintingBoxIds box{IDD_PRYNTER_PRINTING, IDC_PRINTING_DOC, IDC_PRINTING_PRINTER,
                                           IDC_PRINTING_PAGE, Text(IDS_PAGE)};
        const printjob::JobEnd end = printjob::PrintChosenPages(g.instance, g.frame, box, g.doc.title, PrinterName(),
                                                                pd, g.doc.boxes, setup, device, Title16(), pages);
        failed = end == printjob::JobEnd::PrinterFailed || end == printjob::JobEnd::FileFailed;
    }
    DeleteDC(dc);
    if (failed && !g.hidden)
        Box(Text(IDS_PRINT_FAILED), MB_OK | MB_ICONSTOP);

    // End printing.
    if (g.hidden) EndHiddenStart();
    ResetLayout();
    if (g.view) InvalidateRect(g.view, nullptr, FALSE);
}

// --- Print preview ---------------------------------------------------------------------------------------

void LayoutFrame();

void UpdatePreviewButtons() {
    HWND w = g.preview.window;
    EnableWindow(GetDlgItem(w, ID_PREVIEW_NEXT), g.preview.page < g.preview.pages);
    EnableWindow(GetDlgItem(w, ID_PREVIEW_PREV), g.preview.page > 1);
}

void EndPreview() {
    if (!g.preview.window) return;
    DestroyWindow(g.preview.window);
    g.preview.window = nullptr;
    if (g.preview.screenMeasure) {
        ReleaseDC(nullptr, g.preview.measure);
    } else if (g.preview.measure) {
        DeleteDC(g.preview.measure);
    }
    g.preview.measure = nullptr;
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
        p.paper = {612, 792};
        SetMapMode(p.measure, MM_ANISOTROPIC);
        SetWindowExtEx(p.measure, 72, 72, nullptr);
        SetViewportExtEx(p.measure, GetDeviceCaps(p.measure, LOGPIXELSX), GetDeviceCaps(p.measure, LOGPIXELSY),
                         nullptr);
        p.rect = {int(72 * g.settings.leftMargin), int(72 * g.settings.topMargin),
                  612 - int(72 * g.settings.rightMargin), 792 - int(72 * g.settings.bottomMargin)};
    } else {
        printjob::PreparePrintDC(p.measure);
        POINT paper{GetDeviceCaps(p.measure, HORZRES), GetDeviceCaps(p.measure, VERTRES)};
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
    p.window = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                               client.bottom, g.frame, nullptr, g.instance, nullptr);
    ShowWindow(g.view, SW_HIDE);
    LayoutFrame();
    UpdatePreviewButtons();
}

// Where the page stands in the preview window, in pixels.
RECT PreviewPageRect(HWND w) {
    RECT c;
    GetClientRect(w, &c);
    const int availW = std::max(1L, c.right - 20), availH = std::max(1L, c.bottom - kPreviewBar - 20);
    const SIZE paper = g.preview.paper;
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
                PostMessageW(g.frame, WM_COMMAND, ID_FILE_PRINT, 0);
                [[fallthrough]];
            case ID_PREVIEW_CLOSE: PostMessageW(g.frame, WM_COMMAND, ID_PREVIEW_CLOSE, 0); return 0;
            }
            UpdatePreviewButtons();
            InvalidateRect(w_, nullptr, TRUE);
            return 0;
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
            ovw::SavedDC saved(mem);
            SetMapMode(mem, MM_ANISOTROPIC);
            SetWindowExtEx(mem, g.preview.paper.cx, g.preview.paper.cy, nullptr);
            SetViewportExtEx(mem, page.right - page.left, page.bottom - page.top, nullptr);
            SetViewportOrgEx(mem, page.left, page.top, nullptr);
            const printer::PageRect& r = g.preview.rect;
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

// --- View ------------------------------------------------------------------------------------------------

// The height the view scrolls through: the rows of the lines laid out, 25 for each line not yet, and room
// after the end.
int TotalHeight() {
    const int64_t spacing = int64_t(100 * g.settings.lineSpacing);
    int64_t total = 25 * 36;
    for (const printer::LineBox& box : g.doc.boxes)
        total += box.measured ? (int64_t(box.breaks) + 1) * (box.height + spacing) : 25;
    return int(std::min<int64_t>(total, INT_MAX / 2));
}
int ScreenRight() { return std::max(g.viewWidth, kMinLayoutWidth) - kScreenLeft; }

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
    g.scroll.y = std::clamp<LONG>(g.scroll.y, 0, std::max(0L, TotalHeight() - c.bottom));
    si.nMax = g.viewWidth - 1;
    si.nPage = UINT(c.right);
    si.nPos = g.scroll.x;
    SetScrollInfo(g.view, SB_HORZ, &si, TRUE);
    si.nMax = TotalHeight() - 1;
    si.nPage = UINT(c.bottom);
    si.nPos = g.scroll.y;
    SetScrollInfo(g.view, SB_VERT, &si, TRUE);
}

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

// --- Document --------------------------------------------------------------------------------------------

void UpdateTitle() {
    const std::wstring title = g.doc.title + L" - " + Text(IDS_APP_TITLE);
    SetWindowTextW(g.frame, title.c_str());
}

void UpdateAllViews() {
    UpdateViewSize();
    if (g.view) InvalidateRect(g.view, nullptr, FALSE);
}

void NewDocument() {
    g.doc.Clear();
    g.doc.path.clear();
    std::wstring names = Text(IDR_PRYNTER);
    const size_t a = names.find(L'\n');
    g.doc.title = a == std::wstring::npos ? L"" : names.substr(a + 1, names.find(L'\n', a + 1) - a - 1);
    g.scroll = {};
    UpdateTitle();
    UpdateAllViews();
}

// Opens a document: the lines of the file take the place of the document's only when it could be read and
// was accepted, so a failed open keeps what was shown.
bool OpenDocument(std::wstring path) {
    wchar_t full[MAX_PATH * 2] = {};
    if (GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr)) path = full;
    base::Bytes bytes;
    if (!base::ReadFileBytes(std::filesystem::path(path), size_t(-1), &bytes)) {
        Box(ovw::FillIn(Text(IDS_OPEN_FAILED), {path}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const printer::DocumentKind kind = printer::ClassifyDocument(bytes);
    if (kind == printer::DocumentKind::TooShort) return false;
    if (kind == printer::DocumentKind::Unsigned &&
        Box(Text(IDS_NOT_ORVAN_FILE), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    std::vector<std::u16string> lines = printer::ReadDocumentLines(bytes, kind);
    g.doc.Clear();
    for (std::u16string& text : lines) {
        printer::PrintLine line;
        line.text = std::move(text);
        printer::JoinArabicLetters(line.text);
        g.doc.lines.push_back(std::move(line));
    }
    g.doc.boxes.assign(g.doc.lines.size(), printer::LineBox{});
    g.doc.path = path;
    g.doc.title = base::FileNameOf(path);
    g.scroll = {};
    AddRecent(path);
    UpdateRecentMenu();
    UpdateTitle();
    UpdateAllViews();
    if (g.hidden) PostMessageW(g.view, WM_COMMAND, ID_FILE_PRINT, 0);
    return true;
}

void OpenWithDialog() {
    std::wstring filter = Text(IDS_OPEN_FILTER);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    wchar_t file[MAX_PATH * 2] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g.frame;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = DWORD(std::size(file));
    ofn.lpstrDefExt = L"mle";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&ofn)) OpenDocument(file);
}

// --- Dialogs ---------------------------------------------------------------------------------------------

class AboutBox : public ovw::DialogObject<AboutBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        HICON icon = LoadIconW(g.instance, MAKEINTRESOURCEW(IDI_PRYNTER));
        SendDlgItemMessageW(dialog_, IDC_ABOUT_ICON, STM_SETICON,
                            WPARAM(icon ? icon : LoadIconW(nullptr, IDI_APPLICATION)), 0);
        SetDlgItemTextW(dialog_, IDC_ABOUT_MEMORY,
                        ovw::FillIn(Text(IDS_MEMORY), {std::to_wstring(ovw::FreeMemoryKB())}).c_str());
        SetDlgItemTextW(dialog_, IDC_ABOUT_DISK, ovw::FillIn(Text(IDS_DISK), {std::to_wstring(ovw::FreeDiskMB())}).c_str());
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? End(id) : TRUE; }
};

INT_PTR CALLBACK AboutProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<AboutBox>(box, msg, wp, lp);
}

void OnPrintSettings() {
    printjob::SettingsDialogIds ids{IDC_SET_HEADER, IDC_SET_TOP,      IDC_SET_BOTTOM,   IDC_SET_RIGHT,
                                    IDC_SET_LEFT,   IDC_SET_SPACING,  IDC_SET_KERNING,  IDC_SET_FONTSIZE,
                                    IDC_SET_TRUETYPE, IDC_SET_BITMAP, IDC_SET_HELP, false,
                                    g.iniPath.substr(0, g.iniPath.size() - 4) + L".HLP", Text(IDS_RANGE),
                                    Text(IDS_APP_TITLE)};
    if (!printjob::EditPrintSettings(g.instance, g.frame, IDD_PRYNTER_SETTINGS, ids, g.settings)) return;
    IniStore store;
    printer::WritePrintSettings(store, g.settings);
    ResetLayout();
    UpdateAllViews();
}

// --- Frame -----------------------------------------------------------------------------------------------

void LayoutFrame() {
    RECT c;
    GetClientRect(g.frame, &c);
    int top = 0, bottom = c.bottom;
    const bool previewing = g.preview.window != nullptr;
    if (g.toolbar && IsWindowVisible(g.toolbar) && !previewing) {
        SendMessageW(g.toolbar, TB_AUTOSIZE, 0, 0);
        RECT t;
        GetWindowRect(g.toolbar, &t);
        top = t.bottom - t.top;
    }
    if (g.status && IsWindowVisible(g.status)) {
        SendMessageW(g.status, WM_SIZE, 0, 0);
        RECT s;
        GetWindowRect(g.status, &s);
        bottom -= s.bottom - s.top;
        const int parts[] = {std::max(0L, c.right - 120), std::max(0L, c.right - 60), -1};
        SendMessageW(g.status, SB_SETPARTS, 3, LPARAM(parts));
    }
    HWND main = previewing ? g.preview.window : g.view;
    if (main) MoveWindow(main, 0, top, c.right, std::max(0, bottom - top), TRUE);
}

void ShowStatusKeys() {
    if (!g.status) return;
    SendMessageW(g.status, SB_SETTEXTW, 1, LPARAM((GetKeyState(VK_CAPITAL) & 1) ? Text(IDS_CAP).c_str() : L""));
    SendMessageW(g.status, SB_SETTEXTW, 2, LPARAM((GetKeyState(VK_NUMLOCK) & 1) ? Text(IDS_NUM).c_str() : L""));
}

void ShowHelp(UINT command) {
    const std::wstring help = g.iniPath.substr(0, g.iniPath.size() - 4) + L".HLP";
    WinHelpW(g.frame, help.c_str(), command == ID_HELP_USING ? HELP_HELPONHELP : HELP_FINDER, 0);
}

void CreateToolbar() {
    g.toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_TOP, 0, 0, 0, 0,
                                g.frame, nullptr, g.instance, nullptr);
    if (!g.toolbar) return;
    SendMessageW(g.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP bitmaps{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageW(g.toolbar, TB_ADDBITMAP, 0, LPARAM(&bitmaps));
    const TBBUTTON buttons[] = {
        {STD_FILENEW, ID_FILE_NEW, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_FILEOPEN, ID_FILE_OPEN, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_PRINT, ID_FILE_PRINT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_PRINTPRE, ID_FILE_PRINT_PREVIEW, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_HELP, ID_APP_ABOUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_HELP, ID_CONTEXT_HELP, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
    };
    SendMessageW(g.toolbar, TB_ADDBUTTONSW, std::size(buttons), LPARAM(buttons));
}

bool Command(UINT id) {
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentCount) {
        const size_t i = id - ID_FILE_MRU_FILE1;
        if (i < g.recent.size()) {
            const std::wstring path = g.recent[i];
            if (!OpenDocument(path)) {
                std::erase(g.recent, path);
                UpdateRecentMenu();
            }
        }
        return true;
    }
    switch (id) {
    case ID_FILE_NEW: EndPreview(); NewDocument(); return true;
    case ID_FILE_OPEN: OpenWithDialog(); return true;
    case ID_FILE_PRINT: EndPreview(); PrintDocument(); return true;
    case ID_FILE_PRINT_PREVIEW: StartPreview(); return true;
    case ID_PREVIEW_CLOSE: EndPreview(); return true;
    case ID_FILE_PRINT_SETUP: {
        PRINTDLGW pd{};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = g.frame;
        pd.hDevMode = g.devMode;
        pd.hDevNames = g.devNames;
        pd.Flags = PD_PRINTSETUP;
        if (PrintDlgW(&pd)) {
            g.devMode = pd.hDevMode;
            g.devNames = pd.hDevNames;
        }
        return true;
    }
    case ID_PRINT_SETTINGS: OnPrintSettings(); return true;
    case ID_APP_ABOUT:
        DialogBoxParamW(g.instance, MAKEINTRESOURCEW(IDD_PRYNTER_ABOUT), g.frame, AboutProc, 0);
        return true;
    case ID_APP_EXIT: PostMessageW(g.frame, WM_CLOSE, 0, 0); return true;
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR: {
        HWND bar = id == ID_VIEW_TOOLBAR ? g.toolbar : g.status;
        if (bar) ShowWindow(bar, IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
        LayoutFrame();
        return true;
    }
    case ID_NEXT_PANE:
    case ID_PREV_PANE: SetFocus(g.view); return true;
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_CONTEXT_HELP: ShowHelp(id); return true;
    }
    return false;
}

class Frame {
public:
    Frame(HWND w, const CREATESTRUCTW&) : w_(w) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE:
            g.frame = w_;
            CreateToolbar();
            g.status = CreateWindowExW(0, STATUSCLASSNAMEW, Text(IDS_READY).c_str(),
                                       WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, w_, nullptr, g.instance,
                                       nullptr);
            g.view = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                     0, 0, 0, 0, w_, nullptr, g.instance, nullptr);
            // Without its bars or its view the frame is not made.
            if (!g.toolbar || !g.status || !g.view) return -1;
            {
                HMENU file = GetSubMenu(GetMenu(w_), 0);
                wchar_t text[128] = {};
                GetMenuStringW(file, ID_FILE_MRU_FILE1, text, 128, MF_BYCOMMAND);
                g.recentPlaceholder = text;
            }
            UpdateRecentMenu();
            return 0;
        case WM_SIZE: LayoutFrame(); return 0;
        case WM_SETFOCUS: SetFocus(g.preview.window ? g.preview.window : g.view); return 0;
        case WM_COMMAND:
            if (Command(LOWORD(wp))) return 0;
            break;
        case WM_MENUSELECT:
            if (g.status) {
                const UINT id = LOWORD(wp);
                const bool closed = HIWORD(wp) == 0xFFFF && !lp;
                std::wstring text = closed || (HIWORD(wp) & MF_POPUP) ? Text(IDS_READY) : Prompt(id);
                if (text.empty()) text = Text(IDS_READY);
                SendMessageW(g.status, SB_SETTEXTW, 0, LPARAM(text.c_str()));
            }
            return 0;
        case WM_INITMENUPOPUP: {
            HMENU menu = HMENU(wp);
            CheckMenuItem(menu, ID_VIEW_TOOLBAR,
                          MF_BYCOMMAND | (g.toolbar && IsWindowVisible(g.toolbar) ? MF_CHECKED : MF_UNCHECKED));
            CheckMenuItem(menu, ID_VIEW_STATUS_BAR,
                          MF_BYCOMMAND | (g.status && IsWindowVisible(g.status) ? MF_CHECKED : MF_UNCHECKED));
            return 0;
        }
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->code == TTN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
                std::wstring s = Text(UINT(hdr->idFrom));
                const size_t nl = s.find(L'\n');
                tip_ = nl == std::wstring::npos ? s : s.substr(nl + 1);
                info->lpszText = tip_.data();
                return 0;
            }
            break;
        }
        case WM_CLOSE: DestroyWindow(w_); return 0;
        case WM_DESTROY:
            SaveRecent();
            g.frame = nullptr;
            g.view = nullptr;
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(w_, msg, wp, lp);
    }

private:
    HWND w_;
    std::wstring tip_;
};

// --- Application -----------------------------------------------------------------------------------------

bool RegisterClasses() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = g.instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = ovw::WindowProc<Frame, GWLP_USERDATA>;
    wc.hIcon = LoadIconW(g.instance, MAKEINTRESOURCEW(IDI_PRYNTER));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kFrameClass;
    if (!RegisterClassExW(&wc)) return false;
    wc.hIcon = nullptr;
    wc.hbrBackground = nullptr;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ovw::WindowProc<View, GWLP_USERDATA>;
    wc.lpszClassName = kViewClass;
    if (!RegisterClassExW(&wc)) return false;
    wc.lpfnWndProc = ovw::WindowProc<PreviewWindow, GWLP_USERDATA>;
    wc.lpszClassName = kPreviewClass;
    return RegisterClassExW(&wc) != 0;
}

class PryntApp : public ovfw::CWinApp {
public:
    explicit PryntApp(LPWSTR commandLine) : commandLine_(commandLine ? commandLine : L"") {}

    BOOL InitInstance() override {
        g.instance = m_hInstance;
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        g.iniPath = SettingsPath();
        LoadRecent();
        if (!RegisterClasses()) return FALSE;
        IniStore store;
        printer::ReadPrintSettings(store, g.settings);
        g.hidden = m_nCmdShow == SW_HIDE;
        g.accel = LoadAcceleratorsW(g.instance, MAKEINTRESOURCEW(IDR_PRYNTER));
        HMENU menu = LoadMenuW(g.instance, MAKEINTRESOURCEW(IDR_PRYNTER));
        m_hMainWnd = CreateWindowExW(0, kFrameClass, Text(IDS_APP_TITLE).c_str(), WS_OVERLAPPEDWINDOW,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 760, 560, nullptr, menu, g.instance, nullptr);
        if (!m_hMainWnd) return FALSE;
        CheckPrinterPageSize(nullptr);
        // The whole command line is the file's path; a path in quotes is taken without them.
        std::wstring path = commandLine_;
        while (!path.empty() && path.back() == L' ') path.pop_back();
        while (!path.empty() && path.front() == L' ') path.erase(0, 1);
        if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
        if (path.empty()) {
            NewDocument();
        } else if (!OpenDocument(path)) {
            DestroyWindow(m_hMainWnd);
            m_hMainWnd = nullptr;
            return FALSE;
        }
        ShowWindow(m_hMainWnd, m_nCmdShow);
        UpdateWindow(m_hMainWnd);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* msg) override {
        if (g.frame && g.accel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
            (msg->hwnd == g.frame || IsChild(g.frame, msg->hwnd)))
            return TranslateAcceleratorW(g.frame, g.accel, msg);
        return FALSE;
    }

    // Lays out ten lines a call in idle time, so that a long file shows at once and is measured behind it.
    BOOL OnIdle(LONG count) override {
        if (count == 0) ShowStatusKeys();
        if (!g.view) return FALSE;
        ovw::WindowDC dc(g.view);
        if (!dc) return FALSE;
        bool worked = false;
        const bool more = printer::IdleLayout(count, g.doc.boxes, [&](size_t i, printer::LineBox&, size_t budget) {
            worked = true;
            return MeasureSliceOnScreen(dc, i, budget);
        });
        if (worked && !more) UpdateViewSize();   // the rows of every line are known now
        // The view waits for a long line: it shows the rows settled so far every little while, and all of
        // them once the layout is done.
        if (g_paintWaits && (!more || GetTickCount64() - g_lastLayoutPaint >= kLayoutPaintMs)) {
            g_paintWaits = false;
            g_lastLayoutPaint = GetTickCount64();
            UpdateViewSize();
            InvalidateRect(g.view, nullptr, FALSE);
        }
        return more;
    }

    int ExitInstance() override {
        if (g.devMode) GlobalFree(g.devMode);
        if (g.devNames) GlobalFree(g.devNames);
        g.devMode = g.devNames = nullptr;
        return exitCode_;
    }

private:
    std::wstring commandLine_;
};

}  // namespace

int Run(HINSTANCE instance, LPWSTR commandLine, int show) {
    PryntApp app(commandLine);
    return ovfw::AppMain(app, instance, nullptr, show);
}

}  // namespace prynter
