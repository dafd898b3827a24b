/*
 * Puts up the shell's dialogs, message boxes and help topics. Message texts come from the string
 * resources of the module passed in and go through one placeholder filler before a box sized to
 * the text shows them. The help side keeps two process-wide settings, the file name and the viewer
 * function, which are read afresh at each request, so a change applies from the next topic on.
 */
#include "editor/shell/win/ShellDialogs.h"

#include <string>

#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "editor/shell/win/ChoiceDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovarc/OvarcIds.h"

namespace {

std::string g_helpFile = "zelauth.hlp";
HelpViewer g_helpViewer = WinHelpA;

}  // namespace

// Values are ready-made text, so the letter after % only marks a place: "%ld of %s" with {"3",
// "a.txt"} gives "3 of a.txt". Inserted text is not scanned again, so a % inside a value stays as
// it is.
std::wstring FillValues(std::wstring_view format, std::initializer_list<std::wstring_view> values) {
    std::wstring out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            size_t j = i + 1;
            if (format[j] == L'l' && j + 1 < format.size()) ++j;
            const wchar_t kind = format[j];
            // Once the values run out, or for another letter, the % is copied literally and the
            // scan goes on behind it; surplus values are dropped.
            if ((kind == L's' || kind == L'd' || kind == L'u' || kind == L'i') && next != values.end()) {
                out += *next++;
                i = j;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

INT_PTR RunModalDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter) {
    const INT_PTR answer = DialogBoxParamW(module, MAKEINTRESOURCEW(id), parent, procedure, parameter);
    // -1 is DialogBoxParamW's failure result; the caller gets 0 for it, the same as for a dialog
    // ended with 0.
    if (answer == -1) {
        MessageBoxFromString(module, IDS_DIALOG_NOT_SHOWN, MB_OK | MB_ICONSTOP, {std::to_wstring(id)});
        return 0;
    }
    if (answer == 0) return 0;
    // For such a dialog the result is a text pointer cast to INT_PTR, not a button id.
    if (const char* text = ChoiceDialogAnswer(id)) return reinterpret_cast<INT_PTR>(text);
    return answer;
}

HWND RunModelessDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter) {
    return CreateDialogParamW(module, MAKEINTRESOURCEW(id), parent, procedure, parameter);
}

void EnableDlgItem(HWND dialog, int control, BOOL enable) {
    if (HWND item = GetDlgItem(dialog, control)) EnableWindow(item, enable);
}

int MessageBoxFromString(HINSTANCE module, UINT stringId, UINT style, std::initializer_list<std::wstring_view> values) {
    const std::wstring text = FillValues(ovw::LoadResourceString(module, stringId), values);
    // With no owner window, MB_TASKMODAL is what disables the thread's top-level windows while the
    // box is up.
    return ovw::FittedMessageBox(nullptr, text.c_str(), ovw::LoadResourceString(module, IDS_PROGRAM_NAME).c_str(),
                                 style | MB_TASKMODAL);
}

int KeyboardMessageBox(HINSTANCE module, HWND frame, UINT stringId, std::wstring_view value1, std::wstring_view value2) {
    const std::wstring text = FillValues(ovw::LoadResourceString(module, stringId), {value1, value2});
    ovw::FittedMessageBox(frame, text.c_str(), ovw::LoadResourceString(module, IDS_KEYBOARD_CAPTION).c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void SetHelpFileName(const char* name) { g_helpFile = name ? name : ""; }

void SetHelpViewer(HelpViewer viewer) { g_helpViewer = viewer ? viewer : WinHelpA; }
HelpViewer CurrentHelpViewer() { return g_helpViewer; }

// Built from the running program's own path, so changing the current folder does not affect it.
std::string HelpFilePath() {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    return base::JoinPath(base::FolderOf(program), g_helpFile);
}

int ShowHelpTopic(HWND frame, UINT command, ULONG_PTR data) {
    g_helpViewer(frame, HelpFilePath().c_str(), command, data);
    return 1;
}
