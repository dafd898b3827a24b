// Printing shared by the printer program and the editors: printable lines measured and drawn through the
// language library's font engine in the print font of the settings, the printer context put in points, and
// the Settings dialog over the print settings.
#pragma once

#include "printer/core/PageLayout.h"
#include "printer/core/PrintLine.h"
#include "printer/core/PrintSettings.h"
#include "langinfo/ovkey.h"

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printjob {

// The print font: no face of its own, the size class the settings name, no style.
CharFontSpec PrintFont(const printer::PrintSettings& settings);

class FontGlyphs : public printer::GlyphDevice {
public:
    FontGlyphs(HDC dc, const printer::PrintSettings& settings);
    Glyph Measure(char16_t ch) override;
    bool MarkPlacements(const char16_t* text, uint16_t count, uint16_t* out) override;
    bool Draw(char16_t ch, int x, int baseline) override;

private:
    HDC dc_;
    CharFontSpec spec_, cjk_;
    bool printer_;
};

// A list of printable lines on a device context between two x positions: what pagination and page printing use.
class LinesDevice : public printer::LineDevice {
public:
    LinesDevice(HDC dc, std::vector<printer::PrintLine>& lines, std::vector<printer::LineBox>& boxes,
                const printer::PrintSettings& settings, int left, int right);
    void Measure(size_t i, printer::LineBox& box, bool) override;
    int DrawLine(size_t i, int baseline) override;
    void DrawHeader(std::u16string_view text, int x, int baseline) override;
    int TextHeight() override;
    int ExternalLeading() override;

private:
    void SelectHeaderFont();
    TEXTMETRICW Metrics();

    HDC dc_;
    std::vector<printer::PrintLine>& lines_;
    std::vector<printer::LineBox>& boxes_;
    const printer::PrintSettings& settings_;
    FontGlyphs glyphs_;
    int left_, right_;
};

// One logical unit a point: the paper's millimetres times 720/254 over its pixels; text on its baseline.
void PreparePrintDC(HDC dc);

// The printable rectangle of a prepared printer context, in its logical units.
printer::PageRect LogicalPageRect(HDC dc, const printer::PrintSettings& settings);

// The Settings dialog's controls and how it shows its numbers.
struct SettingsDialogIds {
    int header, top, bottom, right, left, spacing, kerning, fontSize, trueType, bitmap;
    int help = 0;               // 0: no Help button
    bool threeDecimals = false; // numbers shown "%2.3f" rather than in full
    std::wstring helpFile;      // opened at the dialog's topic by Help
    std::wstring rangeFormat;   // the refusal of a value out of range: "%s" low, "%s" high
    std::wstring title;         // of the refusal's box
};

// Shows the Settings dialog over `settings`; on OK the values entered are taken into it and true is returned.
// A value outside its field's range is refused with the range message and the dialog stays open.
bool EditPrintSettings(HINSTANCE instance, HWND owner, int dialog, const SettingsDialogIds& ids,
                       printer::PrintSettings& settings);

// Section SETTINGS of a settings file (prynter.ini) through the private-profile functions. The file is named by
// its wide path, wherever the program lies; its keys and values stay 8-bit text.
class SettingsFile : public printer::SettingsStore {
public:
    explicit SettingsFile(std::wstring path) : path_(std::move(path)) {}
    std::optional<std::string> Read(std::string_view key) override;
    void Write(std::string_view key, std::string_view value) override;

private:
    std::wstring path_;
};

}  // namespace printjob

namespace printjob {

// One print job of pages `first` to `last` of paginated lines, each page prepared in points and clipped to the
// printable rectangle. `next` is told each page before it is printed and answers whether to go on; a job
// stopped so is abandoned. False when the printer failed.
bool PrintPages(HDC dc, const DOCINFOW& info, std::span<printer::LineBox> boxes, const printer::PageSetup& setup,
                printer::LineDevice& device, std::u16string_view title, int first, int last, int pages,
                const std::function<bool(int)>& next);

}  // namespace printjob

namespace printjob {

// The printing status box a job runs under: its dialog, the ids of its three texts, and the page's text ("%s"
// the page number).
struct PrintingBoxIds {
    int dialog, doc, printer, page;
    std::wstring pageFormat;
};

// The printer a Print dialog chose, "name (port)"; empty without one.
std::wstring PrinterName(HGLOBAL devNames);

// PrintPages under the printing status box: it names the document and the printer and follows the page being
// printed, and its Cancel (grayed once pressed) abandons the job before the next page. `owner` is disabled
// meanwhile. False when the printer failed; `cancelled` tells whether Cancel stopped the job.
bool PrintPagesWithStatus(HINSTANCE instance, HWND owner, const PrintingBoxIds& box, std::wstring_view docName,
                          std::wstring_view printer, HDC dc, const DOCINFOW& info,
                          std::span<printer::LineBox> boxes, const printer::PageSetup& setup,
                          printer::LineDevice& device, std::u16string_view title, int first, int last, int pages,
                          bool* cancelled = nullptr);

}  // namespace printjob

namespace printjob {

// A Print dialog over `owner` that returns the printer's context, offers no selection, and asks for every page
// from the first up (the copies left to the printer).
PRINTDLGW PrintDialogSetup(HWND owner);

// The pages a Print dialog's answer asks for out of a document of `pages` pages: every page, or its page range
// cut to the document (first > last when the range lies wholly beyond it).
struct PageSpan {
    int first, last;
};
PageSpan ChosenPages(const PRINTDLGW& pd, int pages);

// Asks over `owner` for the name of the file a job printed to file goes to; false when none is given.
bool AskOutputFile(HWND owner, std::wstring* file);

// The output of a job printed to file. The job is written to a file of its own in the target's folder, which
// takes the target's place only once the job is complete: a job that fails or is stopped leaves no file behind
// and an existing file as it was.
class FileOutput {
public:
    explicit FileOutput(std::wstring target) : target_(std::move(target)) {}
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Makes the job's file beside the target; false when the target cannot be written there.
    bool Open();
    // Where the job writes (DOCINFO's output).
    const wchar_t* Path() const { return job_.c_str(); }
    // The complete job replaces the target; false when it cannot.
    bool Commit();

private:
    std::wstring target_, job_;
};

// How a job that a Print dialog asked for ended.
enum class JobEnd { Printed, NoPages, NoFileName, Cancelled, PrinterFailed, FileFailed };

// The pages the Print dialog's answer `pd` asked for of `pages` paginated pages, printed on its device context
// under the printing status box (PrintPagesWithStatus) as document `docName`. With Print to File the user names
// the file first (`file` tells which), and the job reaches it through a FileOutput.
JobEnd PrintChosenPages(HINSTANCE instance, HWND owner, const PrintingBoxIds& box, std::wstring_view docName,
                        std::wstring_view printer, const PRINTDLGW& pd, std::span<printer::LineBox> boxes,
                        const printer::PageSetup& setup, printer::LineDevice& device, std::u16string_view title,
                        int pages, std::wstring* file = nullptr);

}  // namespace printjob
