// Printing: the printer chosen last, its paper, and the Print command.
#include "printer/win/PrynterInternal.h"

#include "compat/win/Guards.h"
#include "printer/PrynterIds.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>

namespace prynter {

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

void ChoosePrinter() {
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
}

void ForgetPrinter() {
    if (g.devMode) GlobalFree(g.devMode);
    if (g.devNames) GlobalFree(g.devNames);
    g.devMode = g.devNames = nullptr;
}

namespace {

std::wstring PrinterName() { return printjob::PrinterName(g.devNames); }

// The end of a hidden start: the file goes, and so does the program.
void EndHiddenStart() {
    if (!g.doc.path.empty()) DeleteFileW(g.doc.path.c_str());
    PostMessageW(g.frame, WM_CLOSE, 0, 0);
}

}  // namespace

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

}  // namespace prynter
