// The editors' printing: a pane's text or the selected text laid out in printable lines, paginated below an
// optional header and printed on the printer the Print dialog chooses, and the print settings kept in section
// SETTINGS of prynter.ini in the program's folder, the printer program's own settings.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "printer/core/PageLayout.h"
#include "printer/core/PrintLine.h"
#include "printer/core/PrintSettings.h"
#include "printer/win/PrintJob.h"

// Section SETTINGS of a settings file through the private-profile functions.
using PrintSettingsFile = printjob::SettingsFile;

// prynter.ini in the folder of the running program.
std::wstring BuildPrinterIniPath();

// A view made only to print: the text's lines, their layout, and the print job.
class CUnicodePrintView {
public:
    CUnicodePrintView(HWND owner, const printer::PrintSettings& settings, std::wstring title, bool hidden);

    // Every line of the pane, then prints. False when nothing was printed.
    bool PrintPane(HWND pane);
    // The lines of a movable block of zero-terminated UTF-16 text, which is freed, then prints.
    bool PrintText(HGLOBAL block);

private:
    void SetText(std::u16string_view text);
    bool Print();

    HWND owner_;
    const printer::PrintSettings& settings_;
    std::wstring title_;
    bool hidden_;
    std::vector<printer::PrintLine> lines_;
    std::vector<printer::LineBox> boxes_;
};

// Prints the selection of the edit window; without one, says so. Whether there was a selection.
bool PrintSelection(HWND edit);
// Prints the whole text of the active pane.
void PrintActivePane();
// The Settings dialog over the print settings; OK writes them to the settings file.
void ShowPrintSettings(HWND owner);
