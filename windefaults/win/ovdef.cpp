// The window-defaults library: dialog IDD_WINDOW_DEFAULTS of OVRES edits the default font, size, style and
// colours of the five lesson-window kinds and writes them into [WinOrvan] of winorvan.ini, where the player
// reads them.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "base/core/AnsiText.h"
#include "compat/win/OrdinalImport.h"
#include "compat/win/ProfileFile.h"
#include "windefaults/OvdefIds.h"
#include "resources/ovres/OvresIds.h"
#include "base/core/PathNames.h"
#include "base/core/FileIO.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "windefaults/core/WindowDefaults.h"
#include "langinfo/ovkey.h"

using ovdef::WindowDefaultRecord;

namespace {

constexpr char kSection[] = "WinOrvan";
constexpr UINT kHelpContext = 300;

HINSTANCE g_instance;
std::string g_iniPath;  // found once, when the library is attached

struct DialogState {
    WindowDefaultRecord records[ovdef::kKinds];
    int current = 0;
    bool helpOpened = false;
};

std::wstring LoadText(UINT id) { return ovw::LoadResourceString(g_instance, id); }

// The folder of this library, with its trailing backslash.
std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(g_instance, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(base::FolderOf(std::string_view(path, n)));
}

std::string HelpFile() { return base::JoinPath(ModuleFolder(), "zelauth.hlp"); }

void ReadRecords(DialogState* state) {
    for (size_t k = 0; k < ovdef::kKinds; ++k) {
        const std::string value =
            ovw::ProfileFile(g_iniPath).String(kSection, ovdef::kKindKeys[k], ovdef::kDefaultValue);
        state->records[k] = ovdef::ParseValue(value.c_str());
    }
}

// Writes the five values into a copy beside winorvan.ini, flushes it and puts it in its place, so that a failure
// leaves the file as it was. False when anything failed.
bool WriteRecords(const DialogState& state) {
    const std::string& target = g_iniPath;
    const std::string_view inside = base::FolderOf(target);
    const std::string folder = inside.empty() ? std::string(".") : std::string(inside);
    char temp[MAX_PATH] = {};
    if (!GetTempFileNameA(folder.c_str(), "ovd", 0, temp)) return false;
    bool ok = GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES || CopyFileA(target.c_str(), temp, FALSE);
    const ovw::ProfileFile copy(temp);
    for (size_t k = 0; ok && k < ovdef::kKinds; ++k) ok = copy.Write(kSection, ovdef::kKindKeys[k], ovdef::FormatValue(state.records[k]));
    if (!ok) {
        DeleteFileA(temp);
        return false;
    }
    copy.Flush();  // the system's cache goes to the file
    return base::FlushAndReplace(base::PathFromAnsi(temp), base::PathFromAnsi(target));
}

void SelectOrClear(HWND dlg, int id, int index) {
    SendDlgItemMessageW(dlg, id, CB_SETCURSEL, WPARAM(index), 0);  // -1 clears the selection
}

void ShowRecord(HWND dlg, const DialogState& state) {
    const WindowDefaultRecord& r = state.records[state.current];
    SetDlgItemTextW(dlg, IDC_WD_FACE, base::WidenAnsi(r.face).c_str());
    SelectOrClear(dlg, IDC_WD_SIZE, ovdef::SizeIndex(r.size));
    const int text = ovdef::ColourIndex(r.textColour);
    // A stored text colour that the shorter text list does not offer is kept, but shown as no choice.
    SelectOrClear(dlg, IDC_WD_TEXT_COLOUR, text < int(ovdef::kTextColours) ? text : -1);
    SelectOrClear(dlg, IDC_WD_BACK_COLOUR, ovdef::ColourIndex(r.backColour));
    for (int id = IDC_WD_BOLD; id <= IDC_WD_STRIKEOUT; ++id)
        CheckDlgButton(dlg, id, (r.style & (1u << (id - IDC_WD_BOLD))) ? BST_CHECKED : BST_UNCHECKED);
}

void FillList(HWND dlg, int id, UINT firstString, size_t count) {
    for (size_t i = 0; i < count; ++i)
        SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, LPARAM(LoadText(firstString + UINT(i)).c_str()));
}

BOOL OnInitDialog(HWND dlg, DialogState* state) {
    FillList(dlg, IDC_WD_SIZE, IDS_SIZE_TINY, ovdef::kSizes);
    FillList(dlg, IDC_WD_TEXT_COLOUR, IDS_COLOUR_BLACK, ovdef::kTextColours);
    FillList(dlg, IDC_WD_BACK_COLOUR, IDS_COLOUR_BLACK, ovdef::kColours);
    FillList(dlg, IDC_WD_KIND, IDS_KIND_QUESTION, ovdef::kKinds);
    ReadRecords(state);
    SendDlgItemMessageW(dlg, IDC_WD_KIND, CB_SETCURSEL, 0, 0);
    ShowRecord(dlg, *state);
    return TRUE;
}

// Writes all five kinds and ends the dialog; when the file cannot be written the user is told and the dialog
// stays open with everything entered.
void SaveAndEnd(HWND dlg, DialogState* state) {
    if (WriteRecords(*state)) {
        EndDialog(dlg, IDOK);
        return;
    }
    const std::wstring text = ovw::FillIn(LoadText(IDS_SAVE_FAILED), {base::WidenAnsi(g_iniPath)});
    MessageBoxW(dlg, text.c_str(), LoadText(IDS_DIALOG_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
}

// Lets the user pick a screen font for the current kind; the face stays when the chooser is cancelled.
void ChangeFace(HWND dlg, DialogState* state) {
    WindowDefaultRecord& r = state->records[state->current];
    LOGFONTW font = {};
    const std::wstring face = base::WidenAnsi(r.face);
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    CHOOSEFONTW cf = {};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = dlg;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (ChooseFontW(&cf) && font.lfFaceName[0]) {
        ovdef::SetField(r.face, base::NarrowAnsi(font.lfFaceName));
        SetDlgItemTextW(dlg, IDC_WD_FACE, font.lfFaceName);
    }
}

void OnCommand(HWND dlg, DialogState* state, int id, int code) {
    WindowDefaultRecord& r = state->records[state->current];
    // The item newly chosen in the box that sent the command, when it is one of its first `count`; else -1.
    const auto chosen = [&](size_t count) {
        const int i = code == CBN_SELCHANGE ? int(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0)) : -1;
        return i >= 0 && size_t(i) < count ? i : -1;
    };
    switch (id) {
    case IDC_WD_KIND:
        if (const int i = chosen(ovdef::kKinds); i >= 0) {
            state->current = i;
            ShowRecord(dlg, *state);
        }
        break;
    case IDC_WD_SIZE:
        if (const int i = chosen(ovdef::kSizes); i >= 0) ovdef::SetField(r.size, ovdef::kSizeKeywords[i]);
        break;
    case IDC_WD_TEXT_COLOUR:
        if (const int i = chosen(ovdef::kTextColours); i >= 0) ovdef::SetField(r.textColour, ovdef::kColourKeywords[i]);
        break;
    case IDC_WD_BACK_COLOUR:
        if (const int i = chosen(ovdef::kColours); i >= 0) ovdef::SetField(r.backColour, ovdef::kColourKeywords[i]);
        break;
    case IDC_WD_CHANGE:
        ChangeFace(dlg, state);
        SaveAndEnd(dlg, state);
        break;
    case IDOK:
        SaveAndEnd(dlg, state);
        break;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        break;
    case IDC_WD_HELP:
        state->helpOpened = WinHelpA(dlg, HelpFile().c_str(), HELP_CONTEXT, kHelpContext) != FALSE ||
                            state->helpOpened;
        break;
    default:
        if (id >= IDC_WD_BOLD && id <= IDC_WD_STRIKEOUT && code == BN_CLICKED) {
            const uint16_t bit = uint16_t(1u << (id - IDC_WD_BOLD));
            if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
                r.style = uint16_t(r.style | bit);
            else
                r.style = uint16_t(r.style & ~bit);
        }
        break;
    }
}

// The dialog: what is being edited lives here from WM_INITDIALOG to the dialog's end.
class SettingsDialog {
public:
    explicit SettingsDialog(HWND dlg) : dlg_(dlg) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: return OnInitDialog(dlg_, &state_);
        case WM_COMMAND: OnCommand(dlg_, &state_, LOWORD(wp), HIWORD(wp)); return TRUE;
        case WM_CLOSE:  // closing by the frame keeps what was entered, as OK does
            SaveAndEnd(dlg_, &state_);
            return TRUE;
        case WM_NCDESTROY:
            if (state_.helpOpened) WinHelpA(dlg_, HelpFile().c_str(), HELP_QUIT, 0);
            return FALSE;
        default: return FALSE;
        }
    }

private:
    HWND dlg_;
    DialogState state_;
};

}  // namespace

extern "C" INT_PTR CALLBACK WindowSettingsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<SettingsDialog>(dlg, msg, wp, lp);
}

extern "C" int WINAPI UpdateDefaultWindowSettings() {
    // The dialog procedure is taken by its exported name, so that a program that hooks the export sees it.
    auto proc = ovw::BindName<DLGPROC>(g_instance, "WindowSettingsDlgProc");
    if (!proc) proc = WindowSettingsDlgProc;
    OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_WINDOW_DEFAULTS), GetFocus(), proc, 0);
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
        char path[MAX_PATH] = {};
        // winorvan.ini where the language library finds it; when there is none yet, the place it would have in
        // the data folder (rather than a file without a folder, which would land in the system's own folder).
        if (FindDataFile("winorvan.ini", 1, path, sizeof path) || FindDataFile("winorvan.ini", 0, path, sizeof path))
            g_iniPath = path;
    }
    return TRUE;
}
