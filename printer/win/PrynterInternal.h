// What the printer program's parts share: the program's one state (settings, document, windows, the printer
// chosen last, the preview) and the steps each part offers the others.
#pragma once

#include <windows.h>

#include "compat/win/WindowClass.h"
#include "printer/core/PageLayout.h"
#include "printer/core/PrintLine.h"
#include "printer/core/PrintSettings.h"
#include "printer/win/PrintJob.h"

#include <string>
#include <vector>

namespace prynter {

constexpr wchar_t kFrameClass[] = L"PryntFrame";
constexpr wchar_t kViewClass[] = L"PryntView";
constexpr wchar_t kPreviewClass[] = L"PryntPreview";
constexpr size_t kRecentCount = 4;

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
};
extern AppState g;

std::wstring Text(UINT id);
// A message box of the program, with the program's long name for its title.
int Box(const std::wstring& text, UINT flags);
// The help file beside the program: prynter.HLP.
std::wstring HelpPath();

// ---- Drawing through the font engine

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
inline void ResetLayout() { printer::ResetLayout(g.doc.boxes); }

// ---- Settings file and recent files
std::wstring SettingsPath();
// Makes the language library's data folder the first of the current folder, the program's folder and the
// folder that DataFolder of [Settings] names that holds the font engine's files; false, after one box that
// names the files and the folders looked in, when none does.
bool UseDataFolder();
void LoadRecent();
void SaveRecent();
void AddRecent(const std::wstring& path);
void UpdateRecentMenu();

// ---- Printing
HDC PrinterDC(bool informationOnly);
void CheckPrinterPageSize(HDC given);
printer::PageSetup Setup(const printer::PageRect& rect, bool preview);
std::u16string Title16();
void PrintDocument();
// The Print Setup dialog: the printer chosen there is the one printed to.
void ChoosePrinter();
// Releases the printer chosen last.
void ForgetPrinter();

// The class of the frame's two panes, the view and the preview: child windows that paint all of themselves,
// drawn again whole when their size changes.
inline ovw::WindowClass PaneClass(const wchar_t* name) {
    ovw::WindowClass c;
    c.name = name;
    c.instance = g.instance;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.cursor = ovw::SystemCursor(IDC_ARROW);
    return c;
}

// ---- Print preview
bool RegisterPreviewClass();
void StartPreview();
void EndPreview();

// ---- View
bool RegisterViewClass();
void UpdateViewSize();
void UpdateAllViews();
// A step of the idle layout; whether there is more to do.
bool LayOutInIdle(LONG count);

// ---- Document
void UpdateTitle();
void NewDocument();
bool OpenDocument(std::wstring path);
void OpenWithDialog();

// ---- Dialogs
void ShowAbout();
void OnPrintSettings();

// ---- Frame
bool RegisterFrameClass();
void LayoutFrame();
void ShowStatusKeys();

}  // namespace prynter
