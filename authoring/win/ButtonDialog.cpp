// The button dialog: a button of a lesson window with its label, kind, text, colours and operands, written as
// button commands at the caret and, unless it answers nothing, recorded as an answer of the current task whose
// feedback is the command it runs. Modeless, several at a time, each with its own label.
#include <utility>

#include "editor/host/win/AuthorHost.h"
#include "authoring/win/CommandDialogObject.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "authoring/win/CommandDialogs.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/TaskPanes.h"

using namespace ovauthor;

namespace {

// One open button dialog. It notes on opening the pane word of its label and of a Drag and Drop event, so that
// changing panes before OK changes where the text goes but not the label.
class ButtonDialog : public CommandDialogObject<ButtonDialog> {
public:
    using CommandDialogObject::CommandDialogObject;

    INT_PTR OnInitDialog() {
        InitButtonDlg(GetActivePaneNodeType());
        FillColourList(dialog_, IDC_CMD_COLOUR1, 22);
        FillColourList(dialog_, IDC_CMD_COLOUR2, 2);
        FillStringList(dialog_, IDC_CMD_BUTTON_KIND, IDS_BUTTON_KIND_FIRST, kButtonKindCount, 0);
        FillStringList(dialog_, IDC_CMD_BUTTON_EVENT, IDS_BUTTON_EVENT_FIRST, kButtonEventCount,
                       ModelessDialog() ? kButtonEventNone : 0);
        FillCommandList(dialog_);
        SetFocus(GetDlgItem(dialog_, IDC_CMD_TEXT));
        return FALSE;
    }

    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        case IDOK: Ok(); return TRUE;  // the dialog may be gone: nothing of it is touched after
        case IDCANCEL: DestroyWindow(dialog_); return TRUE;
        case IDC_CMD_HELP: ShowHelpTopic(GetMainFrame(), 1, 234); return TRUE;
        case IDC_CMD_COMMAND_LIST:
            if (code == CBN_SELCHANGE) CommandListPick(dialog_);
            return TRUE;
        case IDC_CMD_BUTTON_KIND:
            if (code == CBN_SELCHANGE) KindChanged();
            return TRUE;
        default: return FALSE;
        }
    }

    // Modeless: closing destroys the dialog, and nothing is written.
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_CLOSE) return CommandDialogObject::OnMessage(msg, wp, lp);
        DestroyWindow(dialog_);
        return TRUE;
    }

private:
    void InitButtonDlg(int nodeType) {
        HWND d = dialog_;
        for (auto [control, value] : {std::pair{IDC_CMD_FIELD5, 0}, {IDC_CMD_FIELD4, 0}, {IDC_CMD_FIELD3, 0},
                                      {IDC_CMD_FIELD1, 105}, {IDC_CMD_FIELD2, 25}, {IDC_CMD_FIELD6, 0},
                                      {IDC_CMD_FIELD7, 0}})
            SetNumberField(d, control, unsigned(value));
        CheckRadioButton(d, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CMD_KIND_WAIT);
        paneWord_ = Composer().S(ButtonLabelPrefixId(nodeType)).substr(0, 23);
        const std::wstring label =
            std::wstring(paneWord_.begin(), paneWord_.end()) + std::to_wstring(NextButtonNumber(paneWord_));
        SendDlgItemMessageW(d, IDC_CMD_NAME, EM_LIMITTEXT, 49, 0);
        SetDlgItemTextW(d, IDC_CMD_NAME, label.c_str());
        HWND text = GetDlgItem(d, IDC_CMD_TEXT);
        SetEditWindowText(text, Composer().Format(ovscript::ss::DefaultCaption, {}).substr(0, 24));
        ShowScrollBar(text, SB_HORZ, FALSE);  // one line: the whole field shows the text
        InitCommandEdit(d);
    }

    void KindChanged() {
        HWND d = dialog_;
        const int kind = int(SendDlgItemMessageW(d, IDC_CMD_BUTTON_KIND, CB_GETCURSEL, 0, 0));
        SendDlgItemMessageW(d, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, kind >= 4 ? 1 : 0, 0);
        EnableControls(d, {IDC_CMD_COMPANION_1443, IDC_CMD_COLOUR1, IDC_CMD_COMPANION_1444, IDC_CMD_COLOUR2}, kind <= 2);
        const bool graphic = kind == kButtonKindGraphic;
        EnableControls(d, {IDC_CMD_COMPANION_44, IDC_CMD_FIELD1, IDC_CMD_COMPANION_62, IDC_CMD_FIELD2}, !graphic);
        EnableControls(d, {IDC_CMD_COMPANION_33, IDC_CMD_PICTURE_LIST}, graphic);
        if (graphic) FillPictureList(d, IDC_CMD_PICTURE_LIST);
        else if (kind == kButtonKindGroupBox)
            SendDlgItemMessageW(d, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, kButtonEventNone, 0);
    }

    ButtonFields Fields() const {
        HWND d = dialog_;
        ButtonFields f;
        f.label = ReadField(d, IDC_CMD_NAME, 49);
        f.width = ReadField(d, IDC_CMD_FIELD1);
        f.height = ReadField(d, IDC_CMD_FIELD2);
        f.size = ReadField(d, IDC_CMD_FIELD3);
        f.pairB = ReadField(d, IDC_CMD_FIELD4);
        f.pairA = ReadField(d, IDC_CMD_FIELD5);
        f.state = ReadField(d, IDC_CMD_FIELD6);
        f.extra = ReadField(d, IDC_CMD_FIELD7);
        f.kind = ListSelection(d, IDC_CMD_BUTTON_KIND);
        f.event = ListSelection(d, IDC_CMD_BUTTON_EVENT);
        f.buttonColour = ListSelection(d, IDC_CMD_COLOUR1);
        f.captionColour = ListSelection(d, IDC_CMD_COLOUR2);
        f.picture = ReadField(d, IDC_CMD_PICTURE_LIST, 255);
        f.text = EditWindowText(GetDlgItem(d, IDC_CMD_TEXT));
        f.command = EditWindowText(GetDlgItem(d, IDC_CMD_EDIT));
        f.paneWord = paneWord_;
        return f;
    }

    // Writes the button's commands and records its answer, then destroys the dialog, this object with it.
    void Ok() {
        const ButtonFields f = Fields();
        // The label stands unquoted in every command of the button.
        if (!IsPlainName(f.label)) {
            MessageBoxFromString(Shell().resources, IDS_BUTTON_LABEL_NOT_PLAIN, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog_, IDC_CMD_NAME));
            return;
        }
        const ButtonTexts texts = Composer().Button(f);
        HWND frame = GetMainFrame();
        HWND target = GetCommandTarget(false);
        InsertCommandLine(target, texts.commands);
        if (!ModelessDialog())
            if (HWND pane = GetActivePane()) SetModifiedMarker(pane, 1);
        if (f.event != kButtonEventNone) {
            const CommandAnswer answer = BeginCommandAnswer(dialog_, 0);
            HWND pane4 = GetPaneWnd(kPaneCarriedText);
            if (pane4 && (Mle_GetCaret(pane4) & 0xFFFFFFFFu) != 0) SendMessageW(pane4, WM_CHAR, 13, 0);
            FinishCommandAnswer(frame, answer, texts.answer, texts.feedback);
        }
        if (target) SetFocus(target);
        DestroyWindow(dialog_);
    }

    std::u16string paneWord_;
};

}  // namespace

INT_PTR CALLBACK GenButtonDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<ButtonDialog>(d, m, w, l); }
