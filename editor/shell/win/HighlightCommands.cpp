/*
 * Runs a modal dialog that lets the user pick one colour of the shell's table, or none, for script
 * commands. ShowHighlightCommands packs its arguments into a request on its own stack and passes
 * the address through the dialog's creation parameter to HighlightBox. The box reads the current
 * setting when it opens and changes nothing until OK, when Apply updates the setting, then the
 * pane, then the settings file. Cancel leaves all three as they were.
 */
#include "editor/shell/win/HighlightCommands.h"

#include <string>

#include "compat/win/ProfileFile.h"
#include "compat/win/WindowProc.h"
#include "editor/mle/win/MleWindow.h"
#include "editor/shell/core/ShellText.h"
#include "editor/shell/win/ColourSwatches.h"
#include "editor/shell/win/ShellDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovarc/OvarcIds.h"

namespace {

constexpr int kNoColourIndex = shell::kCommandColorCount - 1;  // 23: the window text colour

struct HighlightRequest {
    CommandColorSetting* setting;
    const char* iniPath;
    HWND pane;
};

// Stores the index, not the colour value, as decimal text; a null path makes this a no-op, so
// callers need not test it.
void WriteCommandColor(const char* iniPath, int index) {
    if (iniPath) ovw::ProfileFile(iniPath).Write("Initial", "CommandColor", std::to_string(index));
}

class HighlightBox : public ovw::DialogObject<HighlightBox> {
public:
    HighlightBox(HWND dialog, LPARAM request)
        : DialogObject(dialog), request_(*reinterpret_cast<const HighlightRequest*>(request)) {}

    INT_PTR OnInitDialog() {
        CheckDlgButton(dialog_, IDC_HIGHLIGHT_NO_COLOUR, BST_UNCHECKED);
        CheckDlgButton(dialog_, IDC_HIGHLIGHT_DEFAULT, BST_UNCHECKED);
        HWND combo = GetDlgItem(dialog_, IDC_SHELL_CHOICE);
        // The colours go in by table order because Apply uses the selected position directly as
        // the index into kCommandColors. The last entry, kNoColourIndex, is left out: the check
        // box stands for it.
        for (int i = 0; i < kNoColourIndex; ++i)
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(shell::kCommandColors[size_t(i)]));
        const int index = request_.setting->index;
        if (index >= 0 && index < kNoColourIndex) {
            SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
        } else {
            CheckDlgButton(dialog_, IDC_HIGHLIGHT_NO_COLOUR, BST_CHECKED);
            EnableWindow(combo, FALSE);
            // An index outside 0 to 22 counts as no colour. The disabled list still gets a
            // selection, so clearing the check box later leaves a valid colour for OK to take.
            SendMessageW(combo, CB_SETCURSEL, 2, 0);
        }
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_HIGHLIGHT_NO_COLOUR:
            EnableWindow(GetDlgItem(dialog_, IDC_SHELL_CHOICE),
                         IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_NO_COLOUR) != BST_CHECKED);
            return TRUE;
        case IDOK:
            Apply();
            return End(1);
        case IDCANCEL:
            return End(0);
        case IDC_SHELL_CHOICE_HELP:
            return TRUE;
        }
        return FALSE;
    }

    // The colour swatches of the owner-drawn combo box, measured first as the dialog manager makes it.
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM || msg == WM_DRAWITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }
    static INT_PTR Early(HWND, UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }

private:
    // The chosen colour (or none) into the setting and the pane; written as the default when asked.
    void Apply() {
        CommandColorSetting& setting = *request_.setting;
        const LRESULT chosen = SendDlgItemMessageW(dialog_, IDC_SHELL_CHOICE, CB_GETCURSEL, 0, 0);
        if (IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_NO_COLOUR) == BST_CHECKED) {
            setting.index = kNoColourIndex;
            setting.color = 0;
            // No colour is stored at once, whether or not the default box is checked; a real
            // colour is stored only through the test at the end.
            WriteCommandColor(request_.iniPath, kNoColourIndex);
        } else if (chosen >= 0 && chosen < kNoColourIndex) {
            setting.index = int(chosen);
            setting.color = shell::kCommandColors[size_t(chosen)];
        }
        // With no selection CB_GETCURSEL gives -1, both branches are passed over, and the pane
        // gets the colour the setting already had.
        if (request_.pane) SetCommandColor(request_.pane, setting.color);
        if (IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_DEFAULT) == BST_CHECKED)
            WriteCommandColor(request_.iniPath, setting.index);
    }

    // Refers to the caller's request without copying it, so the request must outlive the dialog.
    const HighlightRequest& request_;
};

INT_PTR CALLBACK HighlightCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<HighlightBox>(dialog, msg, wp, lp);
}

}  // namespace

int ShowHighlightCommands(HINSTANCE module, HWND parent, CommandColorSetting* setting, const char* iniPath, HWND pane) {
    if (!setting) return 0;
    HighlightRequest request{setting, iniPath, pane};
    return RunModalDialog(module, parent, IDD_HIGHLIGHT_COMMANDS, HighlightCmdDlgProc,
                          reinterpret_cast<LPARAM>(&request)) == 1
               ? 1
               : 0;
}
