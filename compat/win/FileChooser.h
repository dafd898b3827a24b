// The system's file chooser, open or save, from a description of what to offer. The answer comes back in the
// same description, with the filter chosen and where the name starts in the path.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

namespace ovw {

struct FileChoice {
    HWND owner = nullptr;
    std::wstring title{};              // empty: the system's own title
    // The filters as pairs of a description and its patterns, each pair's texts ended by L'\0' (as
    // LoadResourceFilter gives them); empty: no filter box.
    std::wstring filter{};
    DWORD filterIndex = 0;             // in: the filter shown first, from 1; out: the one chosen
    std::wstring initialFolder{};      // empty: the system chooses
    std::wstring defaultExtension{};   // without its dot; empty: names are taken as typed
    std::wstring file{};               // in: the name proposed; out: the path chosen
    DWORD flags = 0;                   // OFN_... as the system takes them
    DWORD capacity = MAX_PATH;         // room for the answer, in characters with its end
    // The dialog's template and hook, for a chooser with controls of its own (OFN_ENABLEHOOK and
    // OFN_ENABLETEMPLATE in `flags`).
    HINSTANCE templateModule = nullptr;
    const wchar_t* templateName = nullptr;
    LPOFNHOOKPROC hook = nullptr;
    LPARAM hookData = 0;

    // The answer beyond the path
    WORD fileOffset = 0;               // where the name starts in `file`
    WORD extensionOffset = 0;          // where its extension starts (0: it has none)
    std::wstring fileTitle{};          // the name as the system shows it
    DWORD error = 0;                   // why the chooser ended without a file (CommDlgExtendedError); 0: cancelled
};

// Shows the open chooser; false when the user cancelled or the chooser failed (then `error` says why). With
// OFN_ALLOWMULTISELECT | OFN_EXPLORER, `file` holds what the system answers: the folder and the names after it,
// each ended by L'\0' (ChosenFiles reads them), or the one path chosen.
bool ChooseOpenFile(FileChoice& choice);

// Shows the save chooser, as ChooseOpenFile.
bool ChooseSaveFile(FileChoice& choice);

// The files of a multiple choice: the folder and the names chosen in it; where one file was chosen, the path's
// folder with its separator and the one name.
struct ChosenFiles {
    std::wstring folder{};
    std::vector<std::wstring> names;
    bool single = false;               // one file was chosen: the system answered its whole path
};
ChosenFiles ReadChosenFiles(const FileChoice& choice);

}  // namespace ovw
