/*
 * Runs one dialog that copies, moves, appends or converts files, the command passed at creation
 * choosing which. On OK the handler reads the name fields, refuses blank names and a destination
 * that is also a source, asks before replacing an existing file, and only then does the work. A
 * failure is shown in a message box and leaves the dialog open for another try, while success is
 * announced and closes it with 0; Cancel closes it with 1. A caller's converter travels through a
 * global that is set only while the modal dialog runs, and the dialog object takes its own copy
 * when it is constructed.
 */
#include "editor/package/win/FileMgmtDialog.h"

#include "compat/win/DialogFields.h"
#include "compat/win/FileChooser.h"
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "resources/editorset/EditorSetIds.h"
#include "base/core/FileIO.h"
#include "editor/package/core/ScriptToXml.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowProc.h"

#include <commdlg.h>

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string>

namespace package {

namespace {

// Names are read up to the system's path length, less its terminating NUL.
constexpr size_t kNameChars = MAX_PATH - 1;
constexpr size_t kTitleChars = 99;
constexpr size_t kCaptionChars = 49;
// Each item of a list of errors stands on a line of its own.
constexpr wchar_t kItem[] = L"\n  -- ";

// The module is taken from the dialog window itself, so the helpers below need only the window
// handle to load strings.
HINSTANCE ModuleOf(HWND dialog) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)); }

std::wstring ModuleString(HWND dialog, UINT id) { return ovw::LoadResourceString(ModuleOf(dialog), id); }

// Returns the button pressed, which MayReplace depends on. A caption longer than the limit is cut.
int Box(HWND dialog, const std::wstring& text, UINT flags) {
    const std::wstring caption = ModuleString(dialog, IDS_PROGRAM_NAME).substr(0, kCaptionChars);
    return ovw::FittedMessageBox(dialog, text.c_str(), caption.c_str(), flags);
}

std::wstring FullPath(const std::wstring& name) {
    wchar_t buffer[32768];
    // When the buffer is too small the call returns the size needed, which is not below the
    // buffer's size, and on failure it returns 0. Either way the name is used as given.
    const DWORD n = GetFullPathNameW(name.c_str(), DWORD(std::size(buffer)), buffer, nullptr);
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : name;
}

// The volume and index of an existing file, so that two names of one file (a short name, a link) are known.
bool FileIdentity(const std::wstring& name, BY_HANDLE_FILE_INFORMATION* info) {
    // Access 0 asks only for the file's metadata and the share flags admit other users of the
    // file, so one that is open elsewhere can usually still be identified. The backup flag lets a
    // directory be opened too.
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, info) != 0;
    CloseHandle(h);
    return ok;
}

// Whether two names name one file: the same full path in any letter case (the file system ignores case), or
// the same file on the disk. Writing a file that is also read would destroy it.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    const std::wstring fa = FullPath(a), fb = FullPath(b);
    // The comparison by name also works when the destination does not exist yet: "a.txt" and
    // "A.TXT" in one folder match here. The identity check below needs both files to exist.
    if (CompareStringOrdinal(fa.c_str(), int(fa.size()), fb.c_str(), int(fb.size()), TRUE) == CSTR_EQUAL) return true;
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return FileIdentity(a, &ia) && FileIdentity(b, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// The temporary name lies in the target's own folder, so the final replacement need not cross
// volumes: "C:\x\a.zel" is first written as "C:\x\a.zel.new".
std::wstring Beside(const std::wstring& target) { return target + L".new"; }

// Copies `from` to `to`: the copy is made beside `to` and takes its place only when whole, so a failure leaves
// an older `to` as it was.
bool CopyReplacing(const std::wstring& from, const std::wstring& to) {
    const std::wstring written = Beside(to);
    // FALSE allows overwriting, so a ".new" file left by an interrupted copy does not block the
    // next one.
    if (!CopyFileW(from.c_str(), written.c_str(), FALSE)) {
        DeleteFileW(written.c_str());
        return false;
    }
    // CopyFileW carries the source's attributes over. A read-only source would otherwise give a
    // read-only copy, which could not be opened for writing.
    SetFileAttributesW(written.c_str(), FILE_ATTRIBUTE_NORMAL);
    return base::FlushAndReplace(std::filesystem::path(written), std::filesystem::path(to));
}

// A rename on the same volume; across volumes the file is copied whole and then the source removed.
bool MoveReplacing(const std::wstring& from, const std::wstring& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // The error must be read before any other call can change it. Only a move between volumes goes
    // on to the copy; other failures, such as denied access, are final.
    if (GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
    // The source is deleted only once the copy stands in place. If that deletion fails the result
    // is false although both files exist.
    return CopyReplacing(from, to) && DeleteFileW(from.c_str());
}

// The converter of the dialog being shown in the convert mode.
ScriptConverter g_converter = nullptr;

// State of one dialog: its window, the command it serves, the converter and the last name chosen
// in the save dialog.
class CFileMgmt {
public:
    // Reads the global converter, so that must be set before the dialog is created.
    CFileMgmt(HWND dialog, LPARAM mode) : dialog_(dialog), mode_(UINT(mode)), convert_(g_converter) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: Init(); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case IDOK:
                // A chain of conditionals used as a statement. Convert mode without a converter
                // falls through to OnCopyOrMove, which then exports to XML.
                mode_ == IDM_APPEND_FILE                 ? OnAppend()
                : mode_ == IDM_CONVERT_SCRIPT && convert_ ? OnConvert()
                                                          : OnCopyOrMove();
                return TRUE;
            case IDCANCEL: EndDialog(dialog_, 1); return TRUE;
            case IDC_FILE_HELP:
                Box(dialog_, ModuleString(dialog_, IDS_FM_HELP_UNAVAILABLE), MB_OK | MB_ICONQUESTION);
                return TRUE;
            case IDC_FILE_BROWSE_SOURCE1: Browse(IDC_FILE_SOURCE1, IDS_SELECT_SOURCE1, false); return TRUE;
            case IDC_FILE_BROWSE_SOURCE2: Browse(IDC_FILE_SOURCE2, IDS_SELECT_SOURCE2, false); return TRUE;
            case IDC_FILE_BROWSE_DESTINATION: Browse(IDC_FILE_DESTINATION, IDS_SELECT_DESTINATION, true); return TRUE;
            default: return FALSE;
            }
        default: return FALSE;
        }
    }

private:
    // Sets the title from a common part and the command's own part, and limits the fields. A
    // command other than move, append or convert is treated as copy, here and in OnCopyOrMove.
    void Init() {
        const UINT modeString = mode_ == IDM_MOVE_FILE        ? IDS_MOVE_FILE
                                : mode_ == IDM_APPEND_FILE    ? IDS_APPEND_FILE
                                : mode_ == IDM_CONVERT_SCRIPT ? IDS_CONVERT_SCRIPT_TITLE
                                                              : IDS_COPY_FILE;
        const std::wstring title = ModuleString(dialog_, IDS_FILE_MANAGEMENT) + ModuleString(dialog_, modeString);
        SetWindowTextW(dialog_, title.substr(0, kTitleChars).c_str());
        for (int id : {IDC_FILE_SOURCE1, IDC_FILE_SOURCE2, IDC_FILE_DESTINATION})
            SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, kNameChars, 0);
        // Only appending has a second source, so its field, button and extra control are disabled
        // for the other commands.
        if (mode_ != IDM_APPEND_FILE)
            for (int id : {IDC_FILE_SOURCE2, IDC_FILE_BROWSE_SOURCE2, IDC_FILE_APPEND_EXTRA})
                EnableWindow(GetDlgItem(dialog_, id), FALSE);
    }

    // Reads with the same limit that Init sets on the fields, 259 characters with MAX_PATH at 260.
    std::wstring Name(int id) const { return ovw::FieldText(dialog_, id, kNameChars); }

    void Browse(int edit, UINT titleId, bool save) {
        ovw::FileChoice choice{.owner = dialog_,
                               .title = ModuleString(dialog_, titleId),
                               .filter = ovw::LoadResourceFilter(ModuleOf(dialog_), IDS_FILTER_ALL_FILES)};
        // OFN_NOCHANGEDIR keeps the current directory, against which FullPath resolves relative
        // names typed into the fields. A source must exist; a destination need not, but replacing
        // one is confirmed by the save dialog.
        choice.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                       (save ? OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
        if (!(save ? ovw::ChooseSaveFile(choice) : ovw::ChooseOpenFile(choice))) return;
        SetDlgItemTextW(dialog_, edit, choice.file.c_str());
        if (save) confirmed_ = choice.file;  // the save dialog asked about replacing it
    }

    // An existing destination is replaced only when the teacher says so (here or in the save dialog). False
    // keeps the dialog open.
    bool MayReplace(const std::wstring& destination) {
        const DWORD attributes = GetFileAttributesW(destination.c_str());
        // No attributes means there is normally nothing to replace. The confirmed name must match
        // exactly, so editing the field after browsing, even in letter case, brings the question
        // up again.
        if (attributes == INVALID_FILE_ATTRIBUTES || destination == confirmed_) return true;
        // The second button, No, is the default, so pressing Enter does not replace the file.
        return Box(dialog_, ovw::FillIn(ModuleString(dialog_, IDS_FM_REPLACE), {destination}),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }

    // The message comes first because the dialog is its owner and must still exist while it is
    // shown.
    void Done(UINT formatId, std::initializer_list<std::wstring_view> names) {
        Box(dialog_, ovw::FillIn(ModuleString(dialog_, formatId), names), MB_OK | MB_ICONINFORMATION);
        EndDialog(dialog_, 0);
    }

    void OnCopyOrMove() {
        const std::wstring source = Name(IDC_FILE_SOURCE1), destination = Name(IDC_FILE_DESTINATION);
        // The lengths serve as flags: a 0 tells ReportFileMgmtError which name is blank.
        if (source.empty() || destination.empty()) return ReportFileMgmtError(dialog_, 1, int(source.size()), int(destination.size()), 0);
        // Checked before the replace question, so the user is not asked to confirm something that
        // would be refused anyway.
        if (SameFile(source, destination)) return ReportFileMgmtError(dialog_, 2, 0, 0, 0);
        if (!MayReplace(destination)) return;
        // The conversion here is reached only when no converter was given, as Dispatch sends the
        // other case to OnConvert.
        const bool done = mode_ == IDM_MOVE_FILE        ? MoveReplacing(source, destination)
                          : mode_ == IDM_CONVERT_SCRIPT ? ConvertScriptToXml(source, destination)
                                                        : CopyReplacing(source, destination);
        if (!done) return ReportFileMgmtError(dialog_, 3, int(mode_), 0, 0);
        Done(mode_ == IDM_MOVE_FILE ? IDS_FILE_MOVED : mode_ == IDM_CONVERT_SCRIPT ? IDS_FILE_CONVERTED : IDS_FILE_COPIED,
             {source, destination});
    }

    void OnAppend() {
        const std::wstring first = Name(IDC_FILE_SOURCE1), second = Name(IDC_FILE_SOURCE2),
                           destination = Name(IDC_FILE_DESTINATION);
        if (first.empty() || second.empty() || destination.empty())
            return ReportFileMgmtError(dialog_, 4, int(first.size()), int(second.size()), int(destination.size()));
        const bool firstIs = SameFile(first, destination), secondIs = SameFile(second, destination);
        // For this kind 0 marks the offending source, matching the tests for zero in the report.
        // If only the first source is the destination, the arguments are 0 and 1, and one line is
        // shown.
        if (firstIs || secondIs) return ReportFileMgmtError(dialog_, 5, firstIs ? 0 : 1, secondIs ? 0 : 1, 0);
        if (!MayReplace(destination)) return;
        // Zero is success. Codes 1, 2 and 3 are reported as the first source, second source or
        // destination that cannot be opened; another code shows the heading alone.
        if (const int r = ovdct::ConcatenateFiles(first, second, destination)) return ReportFileMgmtError(dialog_, 6, r, 0, 0);
        Done(IDS_FILE_APPENDED, {first, second, destination});
    }

    // The program's own conversion (without one, scripts are exported to XML): a failure is said with its
    // reason, and the dialog stays open.
    void OnConvert() {
        const std::wstring source = Name(IDC_FILE_SOURCE1), destination = Name(IDC_FILE_DESTINATION);
        if (source.empty() || destination.empty()) return ReportFileMgmtError(dialog_, 1, int(source.size()), int(destination.size()), 0);
        if (SameFile(source, destination)) return ReportFileMgmtError(dialog_, 2, 0, 0, 0);
        if (!MayReplace(destination)) return;
        std::wstring why;
        // Dispatch calls this method only with a converter set, so the pointer needs no test here.
        if (!convert_(source.c_str(), destination.c_str(), &why)) {
            Box(dialog_, ModuleString(dialog_, IDS_FM_CONVERT_FAILED) + kItem + why, MB_OK | MB_ICONSTOP);
            return;
        }
        Done(IDS_FILE_CONVERTED, {source, destination});
    }

    HWND dialog_;
    UINT mode_;
    ScriptConverter convert_;
    // Empty until a destination is chosen in the save dialog. It cannot match by accident, since
    // blank destinations are refused before MayReplace runs.
    std::wstring confirmed_;
};

}  // namespace

// The meaning of a, b and c depends on kind: name lengths for 1 and 4, the command in a for 3, 0
// for a source that is the destination for 5, and the result of the append in a for 6. Kind 2
// ignores them, and an unknown kind shows nothing.
void ReportFileMgmtError(HWND dialog, int kind, int a, int b, int c) {
    // A heading, then what was wrong, a line each.
    auto text = [dialog](UINT heading, std::initializer_list<std::pair<bool, UINT>> items) {
        std::wstring out = ModuleString(dialog, heading);
        // Items whose condition is false are skipped, so an empty list gives just the heading, as
        // kind 3 uses it.
        for (const auto& [wrong, item] : items)
            if (wrong) out += kItem + ModuleString(dialog, item);
        return out;
    };
    switch (kind) {
    case 1:
        Box(dialog, text(IDS_FM_ERRORS, {{a == 0, IDS_FM_SOURCE1_BLANK}, {b == 0, IDS_FM_DESTINATION_BLANK}}),
            MB_OK | MB_ICONEXCLAMATION);
        break;
    case 2: Box(dialog, text(IDS_FM_ERRORS, {{true, IDS_FM_SAME_FILES}}), MB_OK | MB_ICONEXCLAMATION); break;
    case 3:
        Box(dialog,
            text(a == IDM_MOVE_FILE        ? IDS_FM_MOVE_FAILED
                 : a == IDM_CONVERT_SCRIPT ? IDS_FM_CONVERT_FAILED
                                           : IDS_FM_COPY_FAILED,
                 {}),
            MB_OK | MB_ICONSTOP);
        break;
    case 4:
        Box(dialog,
            text(IDS_FM_ERRORS,
                 {{a == 0, IDS_FM_SOURCE1_BLANK}, {b == 0, IDS_FM_SOURCE2_BLANK}, {c == 0, IDS_FM_DESTINATION_BLANK}}),
            MB_OK | MB_ICONEXCLAMATION);
        break;
    case 5:
        Box(dialog,
            text(IDS_FM_ERRORS, {{a == 0, IDS_FM_SOURCE1_IS_DESTINATION}, {b == 0, IDS_FM_SOURCE2_IS_DESTINATION}}),
            MB_OK | MB_ICONEXCLAMATION);
        break;
    case 6:
        Box(dialog,
            text(IDS_FM_APPEND_FAILED, {{a == 1, IDS_FM_CANNOT_OPEN_SOURCE1}, {a == 2, IDS_FM_CANNOT_OPEN_SOURCE2},
                                        {a == 3, IDS_FM_CANNOT_OPEN_DESTINATION}}),
            MB_OK | MB_ICONSTOP);
        break;
    default: break;
    }
}

INT_PTR CALLBACK FileMgmtDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<CFileMgmt>(dialog, msg, wp, lp);
}

// Returns 0 after a finished operation, 1 after Cancel, and -1 if the dialog could not be created.
INT_PTR ShowFileMgmtDialog(HINSTANCE module, HWND owner, UINT command, ScriptConverter convert) {
    g_converter = convert;
    const INT_PTR r =
        DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_FILE_MANAGEMENT), owner, FileMgmtDlgProc, LPARAM(command));
    // DialogBoxParamW returns only after the dialog has ended, so the global can be cleared here
    // and a later dialog does not inherit this caller's converter.
    g_converter = nullptr;
    return r;
}

}  // namespace package
