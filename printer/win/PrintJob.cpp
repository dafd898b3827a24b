/*
 * Measures and draws printable lines through the font engine, runs a page range as one print job,
 * and edits and stores the print settings. PrintChosenPages drives a job: it cuts the page range,
 * opens a FileOutput for printing to file, then calls PrintPagesWithStatus, which wraps PrintPages
 * in a status box and an abort procedure. The box and the abort procedure meet in the global
 * `printing`, so jobs must not overlap. Page coordinates are points, so a context needs
 * PreparePrintDC before LogicalPageRect or drawing. The Settings dialog works on the caller's
 * PrintSettings directly and changes them only after each number has passed its range check.
 */
#include "printer/win/PrintJob.h"

#include "base/core/AnsiText.h"
#include "compat/win/FileChooser.h"
#include "compat/win/Guards.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "scripts/rtl/ovr2l.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

namespace printjob {

namespace {

// On paper, Chinese, Japanese and Korean go first to a face with glyph outlines that printer drivers can
// send; the faces that cover them on the screen may hold outlines the printer leaves blank.
constexpr char kPrinterCjkFace[] = "WenQuanYi Zen Hei";

// Looks at a single UTF-16 unit: U+4E00 falls in 2E80-9FFF and gives true, while either half of a
// surrogate pair gives false, since the Hangul range stops at D7FF, just below the surrogates.
bool IsCjk(char16_t ch) {
    return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xA960 && ch <= 0xA97F) ||
           (ch >= 0xAC00 && ch <= 0xD7FF) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) ||
           (ch >= 0xFF00 && ch <= 0xFFEF);
}

// The short form gives 1.5 as "1.500". The other keeps 15 significant digits and drops trailing
// zeros, so 0.5 stays "0.5" and a sum such as 0.1 + 0.2 reads "0.3" without its binary rounding
// tail.
std::wstring Number(double v, bool threeDecimals) {
    wchar_t text[64];
    if (threeDecimals) {
        std::swprintf(text, 64, L"%2.3f", v);
    } else {
        std::swprintf(text, 64, L"%.*g", 15, v);
    }
    return text;
}

}  // namespace

CharFontSpec PrintFont(const printer::PrintSettings& settings) {
    CharFontSpec spec{};
    spec.sizeClass = uint16_t(printer::FontSizeClass(settings.fontSize));
    return spec;
}

// cjk_ starts as a copy of spec_ and so shares its size class; this relies on spec_ being declared
// before cjk_. DT_RASPRINTER is true of raster printers only, so a screen context keeps the
// ordinary font for every character.
FontGlyphs::FontGlyphs(HDC dc, const printer::PrintSettings& settings)
    : dc_(dc), spec_(PrintFont(settings)), cjk_(spec_), printer_(GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) {
    // sizeof counts the terminating zero, so 18 bytes are copied and `face` must have room for
    // them.
    std::memcpy(cjk_.face, kPrinterCjkFace, sizeof kPrinterCjkFace);
}

// The width comes from the font engine, the height and descent from whatever font is selected in
// dc_ once the measuring call has returned, so the two steps cannot be swapped. A call that fails
// leaves its fields at Glyph's defaults.
printer::GlyphDevice::Glyph FontGlyphs::Measure(char16_t ch) {
    Glyph out;
    SIZE size{};
    // Draw makes the same choice. If the two differed, a character would be laid out with the
    // width of one face and drawn in another.
    const bool cjk = printer_ && IsCjk(ch);
    if (cjk ? Fnt_MeasureFaceChar(dc_, WCHAR(ch), &cjk_, &size) : Fnt_MeasureChar(dc_, WCHAR(ch), &spec_, &size))
        out.width = size.cx;
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc_, &tm)) {
        out.height = tm.tmHeight + tm.tmExternalLeading;
        out.descent = tm.tmDescent;
    }
    return out;
}

// The casts hold because WCHAR and WORD are 16 bits wide on Windows, like char16_t and uint16_t.
bool FontGlyphs::MarkPlacements(const char16_t* text, uint16_t count, uint16_t* out) {
    return ::ToArabic(reinterpret_cast<const WCHAR*>(text), count, reinterpret_cast<WORD*>(out)) != 0;
}

bool FontGlyphs::Draw(char16_t ch, int x, int baseline) {
    SIZE size{};
    if (printer_ && IsCjk(ch)) return Fnt_DrawFaceChar(dc_, WCHAR(ch), &cjk_, x, baseline, &size) != 0;
    return Fnt_DrawChar(dc_, WCHAR(ch), &spec_, x, baseline, &size) != 0;
}

// Lines, boxes and settings are held by reference and must outlive the device. glyphs_ takes its
// font size here once, whereas the header font is worked out from the settings at each use, so a
// changed font size calls for a new device.
LinesDevice::LinesDevice(HDC dc, std::vector<printer::PrintLine>& lines, std::vector<printer::LineBox>& boxes,
                         const printer::PrintSettings& settings, int left, int right)
    : dc_(dc), lines_(lines), boxes_(boxes), settings_(settings), glyphs_(dc, settings), left_(left), right_(right) {}

void LinesDevice::Measure(size_t i, printer::LineBox& box, bool) {
    printer::MeasureLine(lines_[i], box, glyphs_, settings_.kerning, right_ - left_);
}

// Line i is drawn with boxes_[i], so the two vectors must stay in step; Measure, by contrast,
// fills the box its caller hands in.
int LinesDevice::DrawLine(size_t i, int baseline) {
    return printer::DrawPrintLine(lines_[i], boxes_[i], glyphs_, left_, right_, baseline, settings_.lineSpacing);
}

// `baseline` is the baseline only while the context has the TA_BASELINE alignment that
// PreparePrintDC sets.
void LinesDevice::DrawHeader(std::u16string_view text, int x, int baseline) {
    SelectHeaderFont();
    TextOutW(dc_, x, baseline, reinterpret_cast<const wchar_t*>(text.data()), int(text.size()));
}

int LinesDevice::TextHeight() { return Metrics().tmHeight; }
int LinesDevice::ExternalLeading() { return Metrics().tmExternalLeading; }

// Selected afresh before each header draw or metrics query, because drawing glyphs in between may
// have left another font in the context.
void LinesDevice::SelectHeaderFont() {
    const CharFontSpec spec = PrintFont(settings_);
    Fnt_SelectFont(dc_, L'D', &spec);
}

TEXTMETRICW LinesDevice::Metrics() {
    SelectHeaderFont();
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    return tm;
}

void PreparePrintDC(HDC dc) {
    // The mapping mode comes first, as the extents have no effect in a fixed mode; with
    // MM_ISOTROPIC the window extent must be set before the viewport extent.
    SetMapMode(dc, MM_ISOTROPIC);
    // An A4 sheet reporting 210 by 297 mm becomes 595 by 841 units: 210 * 720 / 254 is 595.27, cut
    // to a whole number. Multiplying before dividing keeps the integer arithmetic from losing more
    // than that.
    SetWindowExtEx(dc, GetDeviceCaps(dc, HORZSIZE) * 720 / 254, GetDeviceCaps(dc, VERTSIZE) * 720 / 254, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), nullptr);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
}

printer::PageRect LogicalPageRect(HDC dc, const printer::PrintSettings& settings) {
    const printer::PageRect d = printer::PageRectFromMargins(
        GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, HORZRES),
        GetDeviceCaps(dc, VERTRES), settings.leftMargin, settings.rightMargin, settings.topMargin,
        settings.bottomMargin);
    // The margins are worked out in device pixels, then turned into points by the context's
    // current mapping; on a context not yet prepared the result would be in other units.
    POINT p[2] = {{d.left, d.top}, {d.right, d.bottom}};
    DPtoLP(dc, p, 2);
    return {p[0].x, p[0].y, p[1].x, p[1].y};
}

bool PrintPages(HDC dc, const DOCINFOW& info, std::span<printer::LineBox> boxes, const printer::PageSetup& setup,
                printer::LineDevice& device, std::u16string_view title, int first, int last, int pages,
                const std::function<bool(int)>& next) {
    if (StartDocW(dc, &info) <= 0) return false;
    bool failed = false, stopped = false;
    const printer::PageRect& rect = setup.rect;
    for (int page = first; page <= last; ++page) {
        // Asked before StartPage, so a stop never leaves a page half begun.
        if (!next(page)) {
            stopped = true;
            break;
        }
        if (StartPage(dc) <= 0) {
            failed = true;
            break;
        }
        {
            // Ends with this block, before EndPage, so the page's clip is undone and cannot narrow
            // the next one. The mapping is set before the clip because IntersectClipRect reads its
            // rectangle in logical units.
            ovw::SavedDC pageState(dc);
            PreparePrintDC(dc);
            IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
            printer::PrintPage(boxes, page, pages, title, setup, device);
        }
        if (EndPage(dc) <= 0) {
            failed = true;
            break;
        }
    }
    // AbortDoc drops a job that broke off; EndDoc is reached only when each page has ended. A
    // stopped job still returns true, so the caller needs its own record of the stop.
    if (failed || stopped) {
        AbortDoc(dc);
    } else if (EndDoc(dc) <= 0) {
        failed = true;
    }
    return !failed;
}

// --- The printing status box ---------------------------------------------------------------------------

namespace {

// One job prints at a time: its status box and whether its Cancel was pressed.
struct Printing {
    HWND box = nullptr;
    bool cancelled = false;
};
// Global because GDI hands the abort procedure no pointer of the caller's.
Printing printing;

class PrintingBox : public ovw::DialogObject<PrintingBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnCommand(int id, int) {
        if (id != IDCANCEL) return FALSE;
        // Cancel only raises the flag; the window itself stays until PrintPagesWithStatus destroys
        // it.
        printing.cancelled = true;
        EnableWindow(GetDlgItem(dialog_, IDCANCEL), FALSE);
        return TRUE;
    }
};

INT_PTR CALLBACK PrintingProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<PrintingBox>(box, msg, wp, lp);
}

// Keeps the status box answering while the printer works; false once the job is cancelled.
BOOL CALLBACK AbortProc(HDC, int) {
    MSG msg;
    // The flag is tested before each message, so the loop ends as soon as a dispatched message has
    // pressed Cancel, and otherwise when the queue is empty.
    while (!printing.cancelled && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW gives the box its keyboard handling. A message it takes has been
        // processed and must not be dispatched a second time.
        if (!printing.box || !IsDialogMessageW(printing.box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return !printing.cancelled;
}

}  // namespace

std::wstring PrinterName(HGLOBAL devNames) {
    std::wstring name;
    // DEVNAMES offsets count characters, not bytes, hence the arithmetic on a wchar_t pointer. The
    // text is copied into `name` before the block is unlocked.
    if (auto* names = devNames ? static_cast<DEVNAMES*>(GlobalLock(devNames)) : nullptr) {
        const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
        name = std::wstring(base + names->wDeviceOffset) + L" (" + (base + names->wOutputOffset) + L")";
        GlobalUnlock(devNames);
    }
    return name;
}

bool PrintPagesWithStatus(HINSTANCE instance, HWND owner, const PrintingBoxIds& ids, std::wstring_view docName,
                          std::wstring_view printer, HDC dc, const DOCINFOW& info,
                          std::span<printer::LineBox> boxes, const printer::PageSetup& setup,
                          printer::LineDevice& device, std::u16string_view title, int first, int last, int pages,
                          bool* cancelled) {
    printing = Printing{};
    // With the owner disabled, the messages pumped during printing cannot start a second job from
    // it and overwrite `printing`.
    if (owner) EnableWindow(owner, FALSE);
    printing.box = CreateDialogParamW(instance, MAKEINTRESOURCEW(ids.dialog), owner, PrintingProc, 0);
    if (printing.box) {
        SetDlgItemTextW(printing.box, ids.doc, std::wstring(docName).c_str());
        SetDlgItemTextW(printing.box, ids.printer, std::wstring(printer).c_str());
    }
    // Has to be set before StartDocW, which PrintPages calls.
    SetAbortProc(dc, AbortProc);
    // Before each page the box shows its number and has its say.
    const bool printed = PrintPages(dc, info, boxes, setup, device, title, first, last, pages, [&](int page) {
        if (printing.box)
            SetDlgItemTextW(printing.box, ids.page, ovw::FillIn(ids.pageFormat, {std::to_wstring(page)}).c_str());
        // Called directly as well, so that waiting messages are handled and Cancel is noticed at
        // each page even if GDI has not called it.
        return AbortProc(dc, 0) != FALSE;
    });
    // The owner is enabled before the box goes; otherwise Windows could activate another program's
    // window in its place.
    if (owner) EnableWindow(owner, TRUE);
    if (printing.box) DestroyWindow(printing.box);
    // Taken before the reset below clears it.
    const bool stopped = printing.cancelled;
    printing = Printing{};
    if (cancelled) *cancelled = stopped;
    return printed;
}

// --- The pages and the output a Print dialog asked for --------------------------------------------------

PRINTDLGW PrintDialogSetup(HWND owner) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nMinPage = 1;
    // The document's length is not known here, so the range runs to the largest WORD and
    // ChosenPages cuts it.
    pd.nMaxPage = 0xFFFF;
    pd.nFromPage = 1;
    pd.nToPage = 0xFFFF;
    pd.nCopies = 1;
    return pd;
}

PageSpan ChosenPages(const PRINTDLGW& pd, int pages) {
    if (!(pd.Flags & PD_PAGENUMS)) return {1, pages};
    // Of 12 pages, a range of 3 to 65535 gives {3, 12}. A range of 20 to 30 gives {20, 12}, which
    // PrintChosenPages reports as NoPages.
    return {std::max<int>(1, pd.nFromPage), std::min<int>(pages, pd.nToPage)};
}

bool AskOutputFile(HWND owner, std::wstring* file) {
    ovw::FileChoice choice;
    choice.owner = owner;
    choice.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    choice.capacity = MAX_PATH * 2;
    if (!ovw::ChooseSaveFile(choice)) return false;
    *file = choice.file;
    return true;
}

// job_ is filled only between a successful Open and a successful Commit, so this removes the file
// of a job that was given up.
FileOutput::~FileOutput() {
    if (!job_.empty()) DeleteFileW(job_.c_str());
}

bool FileOutput::Open() {
    // The target must take a write now: a name the file system refuses, or a file that may not be replaced,
    // is found before any page is printed.
    const bool existed = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    // OPEN_EXISTING leaves the old contents alone, and CREATE_NEW makes an empty file that is
    // deleted again below.
    HANDLE probe = CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               existed ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    if (!existed) DeleteFileW(target_.c_str());
    wchar_t full[MAX_PATH * 2] = {};
    wchar_t* name = nullptr;
    // `name` points at the file part inside `full` and is null for a path ending in a backslash,
    // which names no file.
    if (!GetFullPathNameW(target_.c_str(), DWORD(std::size(full)), full, &name) || !name) return false;
    const std::wstring folder(full, name);
    wchar_t job[MAX_PATH * 2] = {};
    // With 0 as its number the call also creates the file, which reserves the name. Being in the
    // target's folder keeps it on the same volume, as Commit's move needs without
    // MOVEFILE_COPY_ALLOWED.
    if (!GetTempFileNameW(folder.c_str(), L"prn", 0, job)) return false;
    job_ = job;
    return true;
}

bool FileOutput::Commit() {
    if (job_.empty() || !MoveFileExW(job_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    // Cleared only after the move; if the move fails, the destructor still deletes the job's file.
    job_.clear();
    return true;
}

JobEnd PrintChosenPages(HINSTANCE instance, HWND owner, const PrintingBoxIds& box, std::wstring_view docName,
                        std::wstring_view printer, const PRINTDLGW& pd, std::span<printer::LineBox> boxes,
                        const printer::PageSetup& setup, printer::LineDevice& device, std::u16string_view title,
                        int pages, std::wstring* file) {
    const PageSpan span = ChosenPages(pd, pages);
    if (pages <= 0 || span.first > span.last) return JobEnd::NoPages;
    // DOCINFOW keeps bare pointers: this copy supplies the terminating zero a view may lack, and
    // must live until the job ends.
    const std::wstring name(docName);
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    std::wstring target;
    // Each early return below destroys this and with it the unfinished file.
    std::optional<FileOutput> output;
    if (pd.Flags & PD_PRINTTOFILE) {
        if (!AskOutputFile(owner, &target)) return JobEnd::NoFileName;
        // Set before Open, so the caller can name the file even when the result is FileFailed.
        if (file) *file = target;
        output.emplace(target);
        if (!output->Open()) return JobEnd::FileFailed;
        info.lpszOutput = output->Path();
    }
    bool cancelled = false;
    if (!PrintPagesWithStatus(instance, owner, box, docName, printer, pd.hDC, info, boxes, setup, device, title,
                              span.first, span.last, pages, &cancelled))
        return output ? JobEnd::FileFailed : JobEnd::PrinterFailed;
    if (cancelled) return JobEnd::Cancelled;
    if (output && !output->Commit()) return JobEnd::FileFailed;
    return JobEnd::Printed;
}

// --- Settings dialog -------------------------------------------------------------------------------------

namespace {

constexpr const wchar_t* kSizeNames[] = {L"TINY", L"FINE", L"SMALL", L"MEDIUM", L"LARGE", L"XLARGE", L"HUGE"};

// The limits are inclusive and apply to the number as shown, which for margins means with
// kMarginShown added.
struct Field {
    int id;
    double low, high;
};

struct DialogArgs {
    const SettingsDialogIds* ids;
    printer::PrintSettings* settings;
    int dialog;
};

class SettingsDialog {
public:
    // args_ points into the stack frame of EditPrintSettings, which lasts as long as the modal
    // dialog. ids_ is bound through args_ and fields_ is built from ids_, so the members must stay
    // declared in that order.
    SettingsDialog(HWND box, LPARAM lp)
        : box_(box), args_(*reinterpret_cast<const DialogArgs*>(lp)), ids_(*args_.ids),
          fields_{{ids_.top, 0.5, 20},  {ids_.bottom, 0.5, 20}, {ids_.right, 0.5, 20},
                  {ids_.left, 0.5, 20}, {ids_.spacing, 0, 20},  {ids_.kerning, 0, 8}} {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: Fill(); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK) {
                // A refused value leaves the dialog open, yet the message counts as handled.
                if (Accept()) EndDialog(box_, IDOK);
                return TRUE;
            }
            if (LOWORD(wp) == IDCANCEL) {
                EndDialog(box_, IDCANCEL);
                return TRUE;
            }
            if (ids_.help && LOWORD(wp) == ids_.help) {
                WinHelpW(box_, ids_.helpFile.c_str(), HELP_CONTEXT, ULONG_PTR(args_.dialog));
                return TRUE;
            }
            break;
        }
        return FALSE;
    }

private:
    void Fill() {
        const printer::PrintSettings& s = *args_.settings;
        CheckDlgButton(box_, ids_.header, s.header ? BST_CHECKED : BST_UNCHECKED);
        HWND combo = GetDlgItem(box_, ids_.fontSize);
        for (const wchar_t* name : kSizeNames) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(name));
        SendMessageW(combo, CB_LIMITTEXT, printer::kMaxFontSize, 0);
        const std::wstring size = base::WidenAnsi(s.fontSize);
        const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(size.c_str()));
        if (at != CB_ERR) SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
        // Selecting a list entry replaces the combo's text, so the stored size is written last;
        // this also shows a size that is not in the list.
        SetWindowTextW(combo, size.c_str());
        const double shown[] = {s.topMargin + printer::kMarginShown, s.bottomMargin + printer::kMarginShown,
                                s.rightMargin + printer::kMarginShown, s.leftMargin + printer::kMarginShown};
        for (int i = 0; i < 4; ++i) SetDlgItemTextW(box_, fields_[i].id, Number(shown[i], ids_.threeDecimals).c_str());
        SetDlgItemTextW(box_, ids_.spacing, Number(s.lineSpacing, ids_.threeDecimals).c_str());
        SetDlgItemTextW(box_, ids_.kerning, Number(s.kerning, ids_.threeDecimals).c_str());
        CheckRadioButton(box_, ids_.trueType, ids_.bitmap, s.bitmapPrinting ? ids_.bitmap : ids_.trueType);
    }

    // Spaces after the number are allowed: "1.5 " passes, while "1.5x" and an empty field are
    // refused. "nan" parses but fails both comparisons. On refusal *value is untouched, and the
    // field gets the focus with its text selected.
    bool Read(const Field& f, double* value) {
        wchar_t text[64] = {};
        GetDlgItemTextW(box_, f.id, text, 64);
        wchar_t* end = nullptr;
        const double v = std::wcstod(text, &end);
        while (end && *end == L' ') ++end;
        if (end != text && end && !*end && v >= f.low && v <= f.high) {
            *value = v;
            return true;
        }
        const std::wstring message = ovw::FillIn(ids_.rangeFormat, {Number(f.low, false), Number(f.high, false)});
        MessageBoxW(box_, message.c_str(), ids_.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        HWND edit = GetDlgItem(box_, f.id);
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return false;
    }

    // The six numbers are read before anything is stored, so a refusal leaves the settings
    // unchanged; the first bad field ends the check, giving one message at a time.
    bool Accept() {
        double v[6];
        for (int i = 0; i < 6; ++i)
            if (!Read(fields_[i], &v[i])) return false;
        printer::PrintSettings& s = *args_.settings;
        s.header = IsDlgButtonChecked(box_, ids_.header) == BST_CHECKED ? 1 : 0;
        wchar_t size[printer::kMaxFontSize + 1] = {};
        GetDlgItemTextW(box_, ids_.fontSize, size, int(std::size(size)));
        s.fontSize = base::NarrowAnsi(std::wstring_view(size));
        s.bitmapPrinting = IsDlgButtonChecked(box_, ids_.bitmap) == BST_CHECKED ? 1 : 0;
        // The indexes follow the order of fields_ (top, bottom, right, left, spacing, kerning),
        // and the subtraction undoes what Fill added. Reordering the fields means changing both
        // methods.
        s.topMargin = v[0] - printer::kMarginShown;
        s.bottomMargin = v[1] - printer::kMarginShown;
        s.rightMargin = v[2] - printer::kMarginShown;
        s.leftMargin = v[3] - printer::kMarginShown;
        s.lineSpacing = float(v[4]);
        s.kerning = float(v[5]);
        return true;
    }

    HWND box_;
    const DialogArgs& args_;
    const SettingsDialogIds& ids_;
    Field fields_[6];
};

}  // namespace

bool EditPrintSettings(HINSTANCE instance, HWND owner, int dialog, const SettingsDialogIds& ids,
                       printer::PrintSettings& settings) {
    DialogArgs args{&ids, &settings, dialog};
    // A dialog that cannot be created gives 0 or -1, so it returns false just as Cancel does.
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(dialog), owner, ovw::DialogProc<SettingsDialog>,
                           LPARAM(&args)) == IDOK;
}

// Wide calls throughout, so that a path the code page cannot spell is reached too.
std::optional<std::string> SettingsFile::Read(std::string_view key) {
    // The one-character default tells a missing key from an empty value: the first gives nullopt,
    // the second an empty string.
    const std::wstring value = ovw::ProfileFile(path_).String(base::WidenAnsi(printer::kSettingsSection).c_str(),
                                                              base::WidenAnsi(key).c_str(), L"\x7F");
    if (value == L"\x7F") return std::nullopt;
    return base::NarrowAnsi(std::wstring_view(value));
}

void SettingsFile::Write(std::string_view key, std::string_view value) {
    ovw::ProfileFile(path_).Write(base::WidenAnsi(printer::kSettingsSection).c_str(), base::WidenAnsi(key).c_str(),
                                  base::WidenAnsi(value));
}

}  // namespace printjob
