// The button dialog: a button of a lesson window with its label, kind, text, colours and operands, written as
// button commands at the caret and, unless it answers nothing, recorded as an answer of the current task whose
// feedback is the command it runs. Modeless, several at a time, each with its own label.
#include <memory>

#include "AuthorHost.h"
#include "CommandDialogIds.h"
#include "CommandDialogs.h"
#include "MleEditor.h"
#include "Shell.h"
#include "ShellDialogs.h"
#include "TaskPanes.h"

using namespace ovauthor;

namespace {

// What one open button dialog noted when it opened: the pane word of its label and of a Drag and Drop event.
struct ButtonDialog {
    std::u16string paneWord;
};

ButtonDialog* StateOf(HWND dialog) { return reinterpret_cast<ButtonDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void InitButtonDlg(HWND dialog, ButtonDialog& state, int nodeType) {
    SetNumberField(dialog, IDC_CMD_FIELD5, 0);
    SetNumberField(dialog, IDC_CMD_FIELD4, 0);
    SetNumberField(dialog, IDC_CMD_FIELD3, 0);
    SetNumberField(dialog, IDC_CMD_FIELD1, 105);
    SetNumberField(dialog, IDC_CMD_FIELD2, 25);
    SetNumberField(dialog, IDC_CMD_FIELD6, 0);
    SetNumberField(dialog, IDC_CMD_FIELD7, 0);
    CheckRadioButton(dialog, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CMD_KIND_WAIT);
    state.paneWord = Composer().S(ButtonLabelPrefixId(nodeType)).substr(0, 23);
    const std::wstring label = std::wstring(state.paneWord.begin(), state.paneWord.end()) +
                               std::to_wstring(NextButtonNumber(state.paneWord));
    SendDlgItemMessageW(dialog, IDC_CMD_NAME, EM_LIMITTEXT, 49, 0);
    SetDlgItemTextW(dialog, IDC_CMD_NAME, label.c_str());
    HWND text = GetDlgItem(dialog, IDC_CMD_TEXT);
    SetEditWindowText(text, Composer().Format(689, {}).substr(0, 24));
    ShowScrollBar(text, SB_HORZ, FALSE);  // one line: the whole field shows the text
    InitCommandEdit(dialog);
}

void KindChanged(HWND dialog) {
    const int kind = int(SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_KIND, CB_GETCURSEL, 0, 0));
    SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, kind >= 4 ? 1 : 0, 0);
    EnableControls(dialog, {IDC_CMD_COMPANION_1443, IDC_CMD_COLOUR1, IDC_CMD_COMPANION_1444, IDC_CMD_COLOUR2},
                   kind <= 2);
    const bool graphic = kind == kButtonKindGraphic;
    EnableControls(dialog, {IDC_CMD_COMPANION_44, IDC_CMD_FIELD1, IDC_CMD_COMPANION_62, IDC_CMD_FIELD2}, !graphic);
    EnableControls(dialog, {IDC_CMD_COMPANION_33, IDC_CMD_PICTURE_LIST}, graphic);
    if (graphic) FillPictureList(dialog, IDC_CMD_PICTURE_LIST);
    else if (kind == kButtonKindGroupBox)
        SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, kButtonEventNone, 0);
}

void ButtonOk(HWND dialog) {
    ButtonDialog& state = *StateOf(dialog);
    ButtonFields f;
    f.label = ReadField(dialog, IDC_CMD_NAME, 49);
    // The label stands unquoted in every command of the button.
    if (!IsPlainName(f.label)) {
        MessageBoxFromString(Shell().resources, IDS_BUTTON_LABEL_NOT_PLAIN, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, IDC_CMD_NAME));
        return;
    }
    f.width = ReadField(dialog, IDC_CMD_FIELD1);
    f.height = ReadField(dialog, IDC_CMD_FIELD2);
    f.size = ReadField(dialog, IDC_CMD_FIELD3);
    f.pairB = ReadField(dialog, IDC_CMD_FIELD4);
    f.pairA = ReadField(dialog, IDC_CMD_FIELD5);
    f.state = ReadField(dialog, IDC_CMD_FIELD6);
    f.extra = ReadField(dialog, IDC_CMD_FIELD7);
    f.kind = ListSelection(dialog, IDC_CMD_BUTTON_KIND);
    f.event = ListSelection(dialog, IDC_CMD_BUTTON_EVENT);
    f.buttonColour = ListSelection(dialog, IDC_CMD_COLOUR1);
    f.captionColour = ListSelection(dialog, IDC_CMD_COLOUR2);
    f.picture = ReadField(dialog, IDC_CMD_PICTURE_LIST, 255);
    f.text = EditWindowText(GetDlgItem(dialog, IDC_CMD_TEXT));
    f.command = EditWindowText(GetDlgItem(dialog, IDC_CMD_EDIT));
    f.paneWord = state.paneWord;
    const ButtonTexts texts = Composer().Button(f);

    HWND frame = GetMainFrame();
    HWND target = GetCommandTarget(false);
    InsertCommandLine(target, texts.commands);
    if (!ModelessDialog())
        if (HWND pane = GetActivePane()) SetModifiedMarker(pane, 1);
    if (f.event != kButtonEventNone) {
        const CommandAnswer answer = BeginCommandAnswer(dialog, 0);
        HWND pane4 = GetPaneWnd(kPaneCarriedText);
        if (pane4 && (Mle_GetCaret(pane4) & 0xFFFFFFFFu) != 0) SendMessageW(pane4, WM_CHAR, 13, 0);
        FinishCommandAnswer(frame, answer, texts.answer, texts.feedback);
    }
    if (target) SetFocus(target);
    DestroyWindow(dialog);
}

}  // namespace

INT_PTR CALLBACK GenButtonDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto state = std::make_unique<ButtonDialog>();
        InitButtonDlg(dialog, *state, GetActivePaneNodeType());
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state.release()));
        FillColourList(dialog, IDC_CMD_COLOUR1, 22);
        FillColourList(dialog, IDC_CMD_COLOUR2, 2);
        FillTextList(dialog, IDC_CMD_BUTTON_KIND, kButtonKindNames, std::size(kButtonKindNames), 0);
        FillTextList(dialog, IDC_CMD_BUTTON_EVENT, kButtonEventNames, std::size(kButtonEventNames),
                     ModelessDialog() ? kButtonEventNone : 0);
        FillCommandList(dialog);
        SetFocus(GetDlgItem(dialog, IDC_CMD_TEXT));
        return FALSE;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return AnswerColourListItem(msg, lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: ButtonOk(dialog); return TRUE;
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
        case IDC_CMD_HELP: ShowHelpTopic(GetMainFrame(), 1, 234); return TRUE;
        case IDC_CMD_COMMAND_LIST:
            if (HIWORD(wp) == CBN_SELCHANGE) CommandListPick(dialog);
            return TRUE;
        case IDC_CMD_BUTTON_KIND:
            if (HIWORD(wp) == CBN_SELCHANGE) KindChanged(dialog);
            return TRUE;
        default: return FALSE;
        }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        delete StateOf(dialog);
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}
