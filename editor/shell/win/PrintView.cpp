/*
 * Prints a pane or a selection by fetching its text as a global block, splitting it into lines,
 * asking for a printer, paginating and running the job. Both entry points end in PrintText, which
 * fills the lines before Print reads them. The views hold a reference to the application's print
 * settings, the same object the settings dialog edits, so a change applies to the next print.
 */
#include "editor/shell/win/PrintView.h"

#include "base/core/AnsiText.h"
#include "editor/shell/win/AuthorApp.h"
#include "editor/host/win/AuthorHost.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/Guards.h"
#include "editor/mle/win/MleWindow.h"
#include "base/core/PathNames.h"
#include "printer/win/PrintJob.h"
#include "compat/win/ResourceText.h"
#include "compat/win/ProfileFile.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellState.h"

#include <commdlg.h>

// A null module handle names the running executable, so the folder does not depend on the current
// directory.
std::wstring BuildPrinterIniPath() {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    return base::JoinPath(base::FolderOf(module), L"prynter.ini");
}

namespace {

// The cast is unchecked: it relies on the current application object being a CAuthorApp.
CAuthorApp& App() { return *static_cast<CAuthorApp*>(ovfw::CWinApp::Current()); }

bool StartedHidden() { return App().m_nCmdShow == SW_HIDE; }

// The title of the pane's window: the document's name in the header.
std::wstring PaneTitle(HWND pane) {
    // Holds at most 255 characters of the title; a null pane gives an empty one.
    wchar_t title[256] = {};
    if (pane) GetWindowTextW(pane, title, 256);
    return title;
}

}  // namespace

CUnicodePrintView::CUnicodePrintView(HWND owner, const printer::PrintSettings& settings, std::wstring title,
                                     bool hidden)
    : owner_(owner), settings_(settings), title_(std::move(title)), hidden_(hidden) {}

// Replaces any earlier text. Letters are joined after the split, and each line gets one blank box,
// so boxes_[i] belongs to lines_[i]; Print relies on that pairing.
void CUnicodePrintView::SetText(std::u16string_view text) {
    lines_ = printer::LinesOfText(text);
    for (printer::PrintLine& line : lines_) printer::JoinArabicLetters(line.text);  // as the screen shows them
    boxes_.assign(lines_.size(), printer::LineBox{});
}

bool CUnicodePrintView::PrintPane(HWND pane) {
    // The whole text, each hard line end followed by its LF.
    HGLOBAL block = pane ? Mle_ToUnicode(pane, 0, 0, 0, 0, 1) : nullptr;
    if (!block) return false;
    return PrintText(block);
}

// The block is used up here, so the caller must not touch it afterwards.
bool CUnicodePrintView::PrintText(HGLOBAL block) {
    if (!block) return false;
    const std::u16string text = ovw::TakeBlockText(block);
    SetText(text);
    return Print();
}

bool CUnicodePrintView::Print() {
    PRINTDLGW pd = printjob::PrintDialogSetup(owner_);
    if (!PrintDlgW(&pd)) return false;
    const std::wstring printerName = printjob::PrinterName(pd.hDevNames);
    // The name was copied out of hDevNames above, so both handles, which PrintDlgW leaves to its
    // caller, can go now.
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    HDC dc = pd.hDC;
    if (!dc) return false;
    printjob::JobEnd end = printjob::JobEnd::NoPages;
    int pages = 0;
    std::wstring file;
    {
        // The inner scope ends before DeleteDC, so the saved state and the lines device are gone
        // while the DC still exists.
        ovw::SavedDC saved(dc);
        printjob::PreparePrintDC(dc);
        printer::PageSetup setup;
        // Measured after PreparePrintDC, since the rectangle is in the logical units of the DC as
        // prepared.
        setup.rect = printjob::LogicalPageRect(dc, settings_);
        setup.lineSpacing = settings_.lineSpacing;
        setup.header = settings_.header != 0 && !hidden_;
        printjob::LinesDevice device(dc, lines_, boxes_, settings_, setup.rect.left, setup.rect.right);
        pages = printer::Paginate(boxes_, setup, device);
        // Copies unit by unit, which keeps the text intact because wchar_t is 16 bits wide on
        // Windows.
        const std::u16string title(title_.begin(), title_.end());
        const printjob::PrintingBoxIds box{IDD_PRINTING, IDC_PRINTING_DOC, IDC_PRINTING_PRINTER, IDC_PRINTING_PAGE,
                                           ResString(IDS_PRINT_PAGE)};
        end = printjob::PrintChosenPages(reinterpret_cast<HINSTANCE>(Shell().resources), owner_, box, title_,
                                         printerName, pd, boxes_, setup, device, title, pages, &file);
    }
    DeleteDC(dc);
    switch (end) {
    case printjob::JobEnd::Printed: return true;
    case printjob::JobEnd::NoPages:
        // Pages exist but none was printed, as when page 9 is asked of a 3-page text: the message
        // names the 3. A text without pages ends silently.
        if (pages > 0)
            MessageBoxW(owner_, ovw::FillIn(ResString(IDS_PRINT_ONLY_PAGES), {std::to_wstring(pages)}).c_str(),
                        ResString(IDS_PRINT_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
        break;
    case printjob::JobEnd::FileFailed:
        MessageBoxW(owner_, ovw::FillIn(ResString(IDS_PRINT_TO_FILE_FAILED), {file}).c_str(),
                    ResString(IDS_PRINT_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
        break;
    case printjob::JobEnd::PrinterFailed:
        MessageBoxW(owner_, ResString(IDS_PRINT_FAILED).c_str(), ResString(IDS_PRINT_CAPTION).c_str(),
                    MB_OK | MB_ICONSTOP);
        break;
    case printjob::JobEnd::NoFileName:
    case printjob::JobEnd::Cancelled: break;
    }
    return false;
}

bool PrintSelection(HWND edit) {
    if (!edit) return false;
    POINT start{}, end{};
    if (!Mle_GetSelection(edit, &start, &end)) {
        MessageBoxW(Shell().frame, ResString(IDS_PRINT_SELECT_TEXT).c_str(), ResString(IDS_PRINT_SELECTION).c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return false;
    }
    HGLOBAL block = Mle_ToUnicode(edit, start.x, start.y, end.x, end.y, 1);
    // The title comes from the active pane, not from the edit window whose selection is printed.
    CUnicodePrintView view(Shell().frame, App().print, PaneTitle(GetActivePane()), StartedHidden());
    // The result is dropped: a cancelled or failed print still returns true below, because text
    // was selected.
    view.PrintText(block);
    return true;
}

void PrintActivePane() {
    HWND pane = GetActivePane();
    if (!pane) return;
    CUnicodePrintView view(Shell().frame, App().print, PaneTitle(pane), StartedHidden());
    view.PrintPane(pane);
}

void ShowPrintSettings(HWND owner) {
    printjob::SettingsDialogIds ids{IDC_PRINT_HEADER,  IDC_PRINT_TOP,      IDC_PRINT_BOTTOM,   IDC_PRINT_RIGHT,
                                    IDC_PRINT_LEFT,    IDC_PRINT_SPACING,  IDC_PRINT_KERNING,  IDC_PRINT_FONTSIZE,
                                    IDC_PRINT_TRUETYPE, IDC_PRINT_BITMAP, 0,           true,
                                    L"",               ResString(IDS_SETTINGS_RANGE),
                                    ResString(IDS_SETTINGS_CAPTION)};
    CAuthorApp& app = App();
    // Without acceptance the settings file stays as it was.
    if (!printjob::EditPrintSettings(reinterpret_cast<HINSTANCE>(Shell().resources), owner, IDD_PRINT_SETTINGS, ids,
                                     app.print))
        return;
    PrintSettingsFile file(app.printIniPath);
    printer::WritePrintSettings(file, app.print);
}
