/*
 * Wraps the system's open and save dialogs: a FileChoice carries the request in and, after a
 * successful choice, the answer out. ReadChosenFiles then splits that answer into a folder and
 * names, relying on the file text and file offset that the dialog call left in the same
 * FileChoice.
 */
#include "compat/win/FileChooser.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>

namespace ovw {

namespace {

bool Choose(FileChoice& c, bool save) {
    const bool multiple = (c.flags & OFN_ALLOWMULTISELECT) != 0;
    // The buffer holds at least the preset name and its terminator, however small the capacity
    // asked for.
    const DWORD capacity = std::max<DWORD>(c.capacity, DWORD(c.file.size() + 1));
    std::vector<wchar_t> buffer(capacity + 1, L'\0');   // one more: a multiple answer ends with two
    std::copy(c.file.begin(), c.file.end(), buffer.begin());
    std::vector<wchar_t> title(MAX_PATH, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = c.owner;
    ofn.hInstance = c.templateModule;
    ofn.lpstrFilter = c.filter.empty() ? nullptr : c.filter.c_str();
    ofn.nFilterIndex = c.filterIndex;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = capacity;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = DWORD(title.size());
    ofn.lpstrInitialDir = c.initialFolder.empty() ? nullptr : c.initialFolder.c_str();
    ofn.lpstrTitle = c.title.empty() ? nullptr : c.title.c_str();
    ofn.Flags = c.flags;
    ofn.lpstrDefExt = c.defaultExtension.empty() ? nullptr : c.defaultExtension.c_str();
    ofn.lCustData = c.hookData;
    ofn.lpfnHook = c.hook;
    ofn.lpTemplateName = c.templateName;

    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // An error of 0 with a false result means that the user cancelled. Apart from the error, the
    // choice then keeps its earlier values.
    c.error = chosen ? 0 : CommDlgExtendedError();
    if (!chosen) return false;
    size_t length = wcsnlen(buffer.data(), capacity);
    // For several files the names start after the folder's terminator: folder "C:\d" has length 4
    // and the first name stands at 5. With a single file the offset lies within the path, and the
    // plain length is right.
    if (multiple && length + 1 < buffer.size() && ofn.nFileOffset > length) {
        // the folder, then names each ended by L'\0', then an empty one
        const wchar_t* name = buffer.data() + length + 1;
        while (*name) name += wcslen(name) + 1;
        // With a.txt and b.txt in "C:\d" the walk stops at 17, so the text kept includes the zero
        // after each name but not the final empty one.
        length = size_t(name - buffer.data());
    }
    c.file.assign(buffer.data(), length);
    c.filterIndex = ofn.nFilterIndex;
    c.fileOffset = ofn.nFileOffset;
    c.extensionOffset = ofn.nFileExtension;
    c.fileTitle = title.data();
    return true;
}

}  // namespace

bool ChooseOpenFile(FileChoice& choice) { return Choose(choice, false); }

bool ChooseSaveFile(FileChoice& choice) { return Choose(choice, true); }

ChosenFiles ReadChosenFiles(const FileChoice& choice) {
    ChosenFiles out;
    const std::wstring& file = choice.file;
    const size_t offset = std::min<size_t>(choice.fileOffset, file.size());
    // The character before the first name tells the two forms apart: a separator within one path,
    // or the zero that ends the folder.
    out.single = offset == 0 || file[offset - 1] != L'\0';
    if (out.single) {
        // Here the folder keeps its closing backslash ("C:\d\"), while the folder of a multiple
        // choice comes as the dialog gave it ("C:\d").
        out.folder = file.substr(0, offset);
        if (!file.empty() && offset > 0) out.names.push_back(file.substr(offset));
        return out;
    }
    out.folder.assign(file.c_str());
    for (size_t at = offset; at < file.size();) {
        // The search gives npos when the last name has no zero after it; the minimum then ends
        // that name at the text's end.
        const size_t end = std::min(file.find(L'\0', at), file.size());
        if (end > at) out.names.push_back(file.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace ovw
