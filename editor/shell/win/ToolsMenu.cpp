/*
 * Keeps the user's tools: puts them in the Tools menu, starts them and lets the user edit them in
 * a dialog. The "Tools" section of the settings file is the only lasting copy, and building the
 * menu, running a tool and opening the dialog each read it afresh. The dialog edits its own table,
 * which reaches the file only on OK; the menu is then rebuilt from the file, so the write has to
 * come first. Menu and runner are tied together by the command id alone.
 */
#include "editor/shell/win/ToolsMenu.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "compat/win/DialogFields.h"
#include "compat/win/FileChooser.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/DialogKit.h"
#include "editor/shell/win/IniSections.h"
#include "editor/shell/win/ListTable.h"
#include "suite/ovarc/OvarcIds.h"
#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/core/ShellLists.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowProc.h"

namespace {

constexpr char kSection[] = "Tools";
// Limits for the dialog's edit fields; the first also cuts the name Add makes from a file name.
constexpr int kMenuTextChars = 26, kCommandLineChars = 260, kParameterChars = 60;
constexpr int kHelpSetTools = 231;

// What ShowToolsDialog hands to the dialog. A null menu means that OK saves the table without
// rebuilding a menu.
struct ToolsRequest {
    std::string iniPath;
    HMENU menu;
    HWND frame;
};

// The Set Tools dialog: the table of tools in list order, edited in place.
class ToolsDialog : public ovw::DialogObject<ToolsDialog> {
public:
    // `lp` is the pointer ShowToolsDialog passes as dialog parameter. It is kept as a reference,
    // so the request must outlive the dialog.
    ToolsDialog(HWND dialog, LPARAM lp)
        : DialogObject(dialog), request_(*reinterpret_cast<const ToolsRequest*>(lp)),
          tools_(dialog, IDC_TOOL_LIST, &shell::ToolEntry::menuText) {}

    INT_PTR OnInitDialog() {
        SendDlgItemMessageW(dialog_, IDC_TOOL_NAME, EM_LIMITTEXT, kMenuTextChars, 0);
        SendDlgItemMessageW(dialog_, IDC_TOOL_COMMAND, EM_LIMITTEXT, kCommandLineChars, 0);
        SendDlgItemMessageW(dialog_, IDC_TOOL_PARAMETERS, EM_LIMITTEXT, kParameterChars, 0);
        tools_.Fill(shell::LoadToolsTable(ReadIniSection(request_.iniPath, kSection)));
        // Selects the first tool, or clears the three fields when the table is empty.
        Show(0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        // What was typed last belongs to the entry it was typed for, also when a button was pressed from the
        // keyboard or Enter ended the dialog with the focus still in the field.
        if (code == BN_CLICKED && (id == IDOK || id == IDC_TOOL_ADD || id == IDC_TOOL_UP || id == IDC_TOOL_DOWN) &&
            !StoreFields())
            return TRUE;
        // The list sees each command first and calls Show for the entry to display; what it does
        // not take goes on to the switch.
        if (tools_.Command(id, code, [this](int index) { Show(index); })) return TRUE;
        switch (id) {
        case IDC_TOOL_NAME:
        case IDC_TOOL_COMMAND:
        case IDC_TOOL_PARAMETERS:
            // Leaving a field stores it in the table, not in the file, so Cancel still drops the
            // change.
            if (code == EN_KILLFOCUS) Store(id);
            return TRUE;
        case IDC_TOOL_ADD:
            Add();
            return TRUE;
        case IDC_SHELL_HELP:
            ShowHelpTopic(request_.frame, HELP_CONTEXT, kHelpSetTools);
            return TRUE;
        case IDOK:
            WriteIniSection(request_.iniPath, kSection, shell::SaveToolsTable(tools_.Records()));
            if (request_.menu) {
                // The old items must go first, because BuildToolsMenu only appends. No separator
                // is asked for, as RemoveToolsItems deletes by tool id and leaves an existing one
                // in place.
                RemoveToolsItems(request_.menu);
                BuildToolsMenu(request_.menu, request_.iniPath, false, request_.frame);
            }
            return End(0);
        case IDCANCEL:
            return End(0);
        }
        return FALSE;
    }

private:
    // Stops at the first refused field, so the user gets one box at a time. What is typed in a
    // later field stays in its control until the next attempt.
    bool StoreFields() {
        for (int field : {IDC_TOOL_NAME, IDC_TOOL_COMMAND, IDC_TOOL_PARAMETERS})
            if (!Store(field)) return false;
        return true;
    }

    // Shows entry `index` in the fields; an index outside the table clears them. Setting the texts
    // does not store them back, since only losing the focus does that.
    void Show(int index) {
        const bool any = index >= 0 && index < tools_.Size();
        if (any) tools_.Select(index);
        const shell::ToolEntry empty, &e = any ? tools_.Records()[size_t(index)] : empty;
        SetDlgItemTextW(dialog_, IDC_TOOL_NAME, base::WidenAnsi(e.menuText).c_str());
        SetDlgItemTextW(dialog_, IDC_TOOL_COMMAND, base::WidenAnsi(e.commandLine).c_str());
        SetDlgItemTextW(dialog_, IDC_TOOL_PARAMETERS, base::WidenAnsi(e.parameters).c_str());
    }

    // The settings file and the start of a tool take an 8-bit command line: a program's path the code page
    // cannot spell is refused with a box that names it.
    void Refused(const std::wstring& path) {
        MessageBoxFromString(Module(), IDS_PATH_BEYOND_CODE_PAGE, MB_OK | MB_ICONEXCLAMATION, {path});
    }

    HINSTANCE Module() const { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog_, GWLP_HINSTANCE)); }

    // The field's text into the selected record (the menu text into its list entry too); false when the
    // command's program path is refused.
    bool Store(int field) {
        shell::ToolEntry* e = tools_.Selected();
        // Without a selected entry there is nowhere to put the text, and true lets the button that
        // was pressed go on.
        if (!e) return true;
        const std::wstring typed = dialogkit::ControlText(dialog_, field);
        std::string text;
        if (field != IDC_TOOL_COMMAND) {
            text = base::NarrowAnsi(typed);
        } else if (!base::NarrowAnsiPath(typed, &text)) {
            Refused(typed);
            // The record keeps its former command while the refused text stays in the field to be
            // corrected.
            ovw::ReselectField(dialog_, field);
            return false;
        }
        if (field == IDC_TOOL_NAME) {
            // An unchanged name is left alone, so merely leaving the field does not touch the
            // list.
            if (text == e->menuText) return true;
            e->menuText = text;
            // Comes after the assignment, because the list takes its label from the record's menu
            // text.
            tools_.Relabel(tools_.SelectedIndex());
        } else {
            (field == IDC_TOOL_COMMAND ? e->commandLine : e->parameters) = text;
        }
        return true;
    }

    // OnCommand has stored the fields before this runs, so showing the new entry at the end loses
    // nothing typed for the old one.
    void Add() {
        if (tools_.Size() >= int(shell::kMaxTools)) {  // the menu has room for fifty
            MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
        const HINSTANCE module = Module();
        std::wstring filter = ovw::LoadResourceString(module, IDS_ADD_TOOL_FILTER);
        if (filter.empty()) filter = L"All|*.*|";
        // The string's last character tells which separator it uses. With "All|*.*|" that is the
        // bar, and replacing it by nulls gives the pairs the file dialog expects.
        const wchar_t separator = filter.back();
        std::replace(filter.begin(), filter.end(), separator, L'\0');
        const std::wstring title = ovw::LoadResourceString(module, IDS_ADD_TOOL_TITLE);
        ovw::FileChoice choice{.owner = dialog_, .title = title, .filter = filter, .filterIndex = 1};
        // OFN_NOCHANGEDIR keeps the program's current folder, which a tool started without a
        // folder of its own inherits.
        choice.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (!ovw::ChooseOpenFile(choice)) return;
        const std::wstring& path = choice.file;
        const std::wstring& fileTitle = choice.fileTitle;
        // Named after the program's file without its extension (a name that is all extension, ".exe", stays).
        std::wstring name(base::WithoutExtension(fileTitle));
        if (name.empty()) name = fileTitle;
        // Same limit as the edit field: a name of 30 characters loses its last 4.
        if (name.size() > size_t(kMenuTextChars)) name.resize(size_t(kMenuTextChars));
        // The program in quotes where its path needs them: the system then starts that program, and the program
        // finds its own parameters after it.
        std::string program;
        // Checked before the entry is appended, so a refused program leaves the table as it was.
        if (!base::NarrowAnsiPath(path, &program)) {
            Refused(path);
            return;
        }
        tools_.Append({base::NarrowAnsi(name), base::QuoteArgument(program), {}});
        Show(tools_.Size() - 1);
    }

    // Refers to the local in ShowToolsDialog, which lives until the modal dialog has ended.
    const ToolsRequest& request_;
    ListTable<shell::ToolEntry> tools_;
};

}  // namespace

HMENU FindToolsMenu(HWND frame, int position) {
    // A maximised pane's system menu stands first on the bar and moves the others along by one:
    // position 6 is then found at 7. The handle should be looked up when needed, as the offset
    // changes with the pane.
    HMENU bar = frame ? GetMenu(frame) : nullptr;
    return bar ? GetSubMenu(bar, position + (IsActivePaneZoomed() ? 1 : 0)) : nullptr;
}

int BuildToolsMenu(HMENU toolsMenu, const std::string& iniPath, bool separator, HWND frame) {
    const std::vector<shell::MenuItem> items = shell::ToolsMenuItems(ReadIniSection(iniPath, kSection));
    // Without tools or without a menu nothing is added, not even the separator.
    if (items.empty() || !toolsMenu) return 0;
    if (separator) AppendMenuW(toolsMenu, MF_SEPARATOR, 0, nullptr);
    for (const shell::MenuItem& item : items)
        AppendMenuW(toolsMenu, MF_STRING, item.id, base::WidenAnsi(item.text).c_str());
    // The changed menu belongs to the frame's menu bar, which is redrawn when a frame is given.
    if (frame) DrawMenuBar(frame);
    return 1;
}

int RemoveToolsItems(HMENU toolsMenu) {
    // DeleteMenu simply fails for an id that is not in the menu, so the range can be tried whole
    // however many tools there are, and a repeated call changes nothing.
    for (UINT id = shell::kFirstToolId; id <= shell::kFirstToolId + shell::kMaxTools; ++id)
        DeleteMenu(toolsMenu, id, MF_BYCOMMAND);
    return 1;
}

int RunTool(HINSTANCE module, const std::string& iniPath, UINT id) {
    // Looked up by id in the file as it is now, so the command run is the saved one. An empty
    // command line skips the start and leads to the message below.
    const std::string commandLine = shell::ToolCommandLine(ReadIniSection(iniPath, kSection), uint16_t(id));
    const std::string folder = shell::ToolFolder(commandLine);
    // CreateProcessA takes its command line as a writable buffer, so it gets a copy.
    std::string mutableLine = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // With no application name given, the system takes the program from the start of the command
    // line, hence the quoting in Add. An empty folder becomes null, and the tool starts in the
    // current folder.
    const bool started = !commandLine.empty() &&
                         CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    if (started) {
        // Nothing waits for the tool; closing both handles only gives up this program's hold and
        // leaves the tool running.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 1;
    }
    const std::wstring caption =
        ovw::LoadResourceString(module, IDS_PROGRAM_NAME) + L" " + ovw::LoadResourceString(module, IDS_MESSAGE);
    ovw::FittedMessageBox(GetFocus(), ovw::LoadResourceString(module, IDS_TOOL_CANNOT_RUN).c_str(), caption.c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

INT_PTR CALLBACK OAToolsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ToolsDialog>(dialog, msg, wp, lp);
}

int ShowToolsDialog(HINSTANCE module, HWND frame, const std::string& iniPath, HMENU toolsMenu) {
    ToolsRequest request{iniPath, toolsMenu, frame};
    // The address of a local is enough because the call returns only after the dialog has closed.
    // Its result is not used: OK and Cancel both end with 0.
    RunModalDialog(module, frame, IDD_SET_TOOLS, OAToolsDlgProc, reinterpret_cast<LPARAM>(&request));
    return 1;
}
