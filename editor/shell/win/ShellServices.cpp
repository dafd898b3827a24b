// The status bar, the user tools, the dialogs and the help of the shell, as the frame and the command dispatch
// call them: the shell's state (frame, resource module, settings file, tools menu, command colour) handed to the
// status-bar and dialog module.
#include <cstdarg>
#include <string>

#include "base/core/AnsiText.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/FontsDialog.h"
#include "editor/shell/win/KeyboardCompile.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleWindow.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/AboutDialogs.h"
#include "editor/shell/win/ChoiceDialogs.h"
#include "editor/shell/win/DictionaryLookUp.h"
#include "editor/shell/win/GenerateIndex.h"
#include "editor/shell/win/HighlightCommands.h"
#include "editor/shell/win/StatusBar.h"
#include "compat/win/TextFit.h"
#include "editor/shell/win/ToolsMenu.h"

namespace {

HINSTANCE Resources() { return reinterpret_cast<HINSTANCE>(Shell().resources); }
HMENU ToolsMenu() { return FindToolsMenu(Shell().frame, Build().toolsMenuPos); }

}  // namespace

// ---- Status bar ----

HWND CreateStatusBar() { return CreateStatusBar(Shell().frame, Resources()); }

void ToggleStatusBar() {
    ShellState& s = Shell();
    s.statusBarShown = !s.statusBarShown;
    CheckMenuItem(GetMenu(s.frame), IDM_STATUS_BAR, MF_BYCOMMAND | (s.statusBarShown ? MF_CHECKED : MF_UNCHECKED));
    ShowWindow(s.statusBar, s.statusBarShown ? SW_SHOW : SW_HIDE);
    LayoutFrame();
}

void StatusOnMenuSelect(HWND frame, HMENU menu, UINT item, UINT flags) {
    OnMenuSelect(frame, menu, item, flags, Build().popupHelp);
    Shell().lastMenuCommand = LastMenuItem();
}

// ---- Tools menu, dialogs and help ----

int BuildToolsMenu(bool separator) { return BuildToolsMenu(ToolsMenu(), IniPath(), separator, Shell().frame); }

int RemoveToolsItems() {
    HMENU menu = ToolsMenu();
    return menu ? RemoveToolsItems(menu) : 0;
}

int RunTool(UINT id) { return RunTool(Resources(), IniPath(), id); }

int ShowToolsDialog() { return ShowToolsDialog(Resources(), Shell().frame, IniPath(), ToolsMenu()); }

int ShowHelpTopic(UINT command, ULONG_PTR data) {
    SetHelpFileName(base::NarrowAnsi(std::wstring_view(Build().helpFile)).c_str());
    return ShowHelpTopic(Shell().frame, command, data);
}

void ShowContextKeyHelp(HWND window) {
    SetHelpFileName(base::NarrowAnsi(std::wstring_view(Build().helpFile)).c_str());
    const std::string path = HelpFilePath();
    // The help engine would only say that it cannot find a file: the user is told what is missing.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        MessageBoxFromString(IDS_HELP_FILE_NOT_INSTALLED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    Mle_CallContextKeyHelp(window, path.c_str(), CurrentHelpViewer());
}

// The values follow the style as the string's directives ask for them: %s an 8-bit text, %ls a wide one, %d and
// %i an int, %u an unsigned, %ld and %lu their long forms.
int MessageBoxFromString(UINT id, UINT style, ...) {
    const std::wstring format = ResString(id);
    std::wstring values[8];
    size_t count = 0;
    va_list args;
    va_start(args, style);
    for (size_t i = 0; i + 1 < format.size() && count < std::size(values); ++i) {
        if (format[i] != L'%') continue;
        if (format[i + 1] == L'%') {
            ++i;
            continue;
        }
        const bool isLong = format[i + 1] == L'l' && i + 2 < format.size();
        const wchar_t kind = format[i + (isLong ? 2 : 1)];
        if (kind == L's') {
            if (isLong) {
                const wchar_t* text = va_arg(args, const wchar_t*);
                values[count++] = text ? text : L"";
            } else {
                const char* text = va_arg(args, const char*);
                values[count++] = text ? base::WidenAnsi(text) : L"";
            }
        } else if (kind == L'd' || kind == L'i') {
            values[count++] = std::to_wstring(isLong ? va_arg(args, long) : va_arg(args, int));
        } else if (kind == L'u') {
            values[count++] = std::to_wstring(isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned));
        }
    }
    va_end(args);
    std::wstring text = FillValues(format, {values[0], values[1], values[2], values[3], values[4], values[5],
                                            values[6], values[7]});
    return ovw::FittedMessageBox(nullptr, text.c_str(), ResString(IDS_PROGRAM_NAME).c_str(), style | MB_TASKMODAL);
}

std::string ChooseLanguageToAdd(HWND owner) { return ChooseLanguageToAdd(Resources(), owner, GetActivePane()); }
std::string ChooseLanguageToDelete(HWND owner) { return ChooseLanguageToDelete(Resources(), owner, GetActivePane()); }

void ShowAboutBox(HWND owner) { RunModalDialog(Resources(), owner, IDD_ABOUT, OAAboutDlgProc, 0); }

bool ShowHighlightCommands(HWND owner) {
    ShellState& s = Shell();
    const int index = s.commandColorIndex;
    CommandColorSetting setting{index, index >= 0 && index < shell::kCommandColorCount - 1
                                           ? shell::kCommandColors[size_t(index)]
                                           : 0};
    if (!ShowHighlightCommands(Resources(), owner, &setting, IniPath(), GetActivePane())) return false;
    s.commandColorIndex = setting.index;
    return true;
}

int ShowFontsDialog() { return ShowFontsDialog(Resources(), Shell().frame); }

// The selected text of the edit window; without a selection the look-up goes on only when the clipboard holds
// Unicode text, which the dictionary then searches.
void LookUpSelection(HWND edit) {
    if (!edit) return;
    POINT start{}, end{};
    std::wstring text;
    if (Mle_GetSelection(edit, &start, &end)) {
        if (HGLOBAL block = Mle_ToUnicode(edit, start.x, start.y, end.x, end.y, 2)) {
            if (const auto* p = static_cast<const WCHAR*>(GlobalLock(block))) {
                text = p;
                GlobalUnlock(block);
            }
            GlobalFree(block);
        }
    } else if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        return;
    }
    LookUpInDictionary(edit, text.c_str(), IniPath());
}

int GenerateDictionaryIndex(HWND window) {
    return GenerateDictionaryIndex(Resources(), window, IniPath(), Shell().statusBar);
}

int CompileKeyboardFile(HWND pane, int command) {
    return CompileKeyboardFile(Resources(), pane, command, nullptr, Build().compiledFileMark);
}
int CompileCharInfoFile(HWND pane, int command) {
    return CompileCharInfoFile(Resources(), pane, command, nullptr, Build().compiledFileMark);
}
