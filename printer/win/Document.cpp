// The document: new, opened from a file (the Open dialog or the recent list), and the frame's title.
#include "printer/win/PrynterInternal.h"

#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "compat/win/FileChooser.h"
#include "compat/win/ResourceText.h"
#include "printer/PrynterIds.h"
#include "printer/core/PrintDocument.h"

#include <filesystem>
#include <string>

namespace prynter {

void UpdateTitle() {
    const std::wstring title = g.doc.title + L" - " + Text(IDS_APP_TITLE);
    SetWindowTextW(g.frame, title.c_str());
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
    ovw::FileChoice choice;
    choice.owner = g.frame;
    choice.filter = ovw::LoadResourceFilter(g.instance, IDS_OPEN_FILTER);
    choice.defaultExtension = L"mle";
    choice.capacity = MAX_PATH * 2;
    choice.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (ovw::ChooseOpenFile(choice)) OpenDocument(choice.file);
}

}  // namespace prynter
