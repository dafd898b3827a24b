// The text-link dialog, which turns the selected text into a numbered clickable link recorded as an answer, and
// the drawing dialog, which writes one line, box or ellipse at the caret.
#include "editor/host/win/AuthorHost.h"
#include "authoring/win/CommandDialogObject.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "authoring/win/CommandDialogs.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"

using namespace ovauthor;

namespace {

// ---- Text link ----

class TextLinkDialog : public CommandDialogObject<TextLinkDialog> {
public:
    using CommandDialogObject::CommandDialogObject;

    // The dialog opens with the text selected in the command target, "no right or wrong" kind
    // IDC_CMD_KIND_WAIT, and CHECK2 ticked. The colour and style controls must start disabled to
    // agree with that tick, hence the call to EnableLinkLook(false).
    INT_PTR OnInitDialog() {
        HWND d = dialog_;
        InitCommandEdit(d);
        HWND source = GetCommandTarget(false);
        POINT start, end;
        HWND text = GetDlgItem(d, IDC_CMD_TEXT);
        // start and end are read only when EditSelection reports a selection, so they may stay
        // uninitialised until then. Without a selection the field starts empty.
        SetEditWindowText(text, EditSelection(source, &start, &end) ? EditWindowText(source, start, end) : u"");
        // The horizontal scroll bar follows CHECK1, which starts clear; OnCommand shows it once
        // the box is ticked.
        ShowScrollBar(text, SB_HORZ, FALSE);
        CheckRadioButton(d, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CMD_KIND_WAIT);
        CheckDlgButton(d, IDC_CMD_CHECK1, BST_UNCHECKED);
        CheckDlgButton(d, IDC_CMD_CHECK2, BST_CHECKED);
        EnableLinkLook(false);
        FillCommandList(d);
        FillColourList(d, IDC_CMD_LINK_COLOUR, 0);
        FillStringList(d, IDC_CMD_LINK_STYLE, IDS_TEXT_STYLE_FIRST, kTextStyleCount, 0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        case IDC_CMD_CHECK1: {
            HWND text = GetDlgItem(dialog_, IDC_CMD_TEXT);
            const bool edit = IsChecked(dialog_, IDC_CMD_CHECK1);
            ShowScrollBar(text, SB_HORZ, edit);
            EnableWindow(text, edit);
            // The focus moves after EnableWindow, because a disabled window cannot take the
            // keyboard focus.
            if (edit) SetFocus(text);
            return TRUE;
        }
        // The sense is inverted: a ticked CHECK2 switches the colour and style off, and Ok then
        // passes -1 for both.
        case IDC_CMD_CHECK2: EnableLinkLook(!IsChecked(dialog_, IDC_CMD_CHECK2)); return TRUE;
        case IDC_CMD_COMMAND_LIST:
            if (code == CBN_SELCHANGE) CommandListPick(dialog_);
            return TRUE;
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: return End(1);
        case IDC_CMD_HELP: ShowHelpTopic(GetMainFrame(), 1, 235); return TRUE;
        default: return FALSE;
        }
    }

private:
    // The colour and style of a link, with their labels and frame.
    void EnableLinkLook(bool enable) {
        EnableControls(dialog_, {IDC_CMD_LINK_COLOUR, IDC_CMD_COMPANION_1443, IDC_CMD_LINK_STYLE,
                                 IDC_CMD_COMPANION_1444, IDC_CMD_COMPANION_123},
                       enable);
    }

    // The target is looked up first, so that without one the dialog stays open and no answer has
    // been begun. The answer is begun before the text changes and finished afterwards with
    // link.answer, which TextLink made together with link.text from the same number n.
    void Ok() {
        HWND d = dialog_;
        HWND target = GetCommandTarget(false);
        if (!target) return;  // an open task dialog without a command field: nothing to put the link in
        const CommandAnswer answer = BeginCommandAnswer(d, 3);
        const unsigned n = NextNumberedTag();
        const bool look = !IsChecked(d, IDC_CMD_CHECK2);
        // -1 stands for no choice of its own; colour and style are either both read from their
        // lists or both -1.
        const int colour = look ? ListSelection(d, IDC_CMD_LINK_COLOUR) : -1;
        const int style = look ? ListSelection(d, IDC_CMD_LINK_STYLE) : -1;
        // The link is built from the dialog's text field, not from the selection, so an edit made
        // with CHECK1 ticked goes into the link.
        const LinkTexts link = Composer().TextLink(colour, style, n, EditWindowText(GetDlgItem(d, IDC_CMD_TEXT)));
        ReplaceSelection(target, link.text);
        FinishCommandAnswer(GetMainFrame(), answer, link.answer, EditWindowText(GetDlgItem(d, IDC_CMD_EDIT)));
        End(0);
    }
};

// ---- Drawing ----

constexpr const char16_t* kShapeNames[] = {u"line", u"box", u"ellipse"};

// Collects the numbers, name, shape and colours of one drawing in a DrawFields, has
// Composer().Draw turn them into command text, and inserts that as a command line.
class DrawDialog : public CommandDialogObject<DrawDialog> {
public:
    using CommandDialogObject::CommandDialogObject;

    INT_PTR OnInitDialog() {
        HWND d = dialog_;
        // The first element fixes the pair type for the whole list. FIELD1 and FIELD2 start at
        // 100, FIELD6 at 2 and the rest at 0.
        for (auto [control, value] : {std::pair{IDC_CMD_FIELD5, 0}, {IDC_CMD_FIELD4, 0}, {IDC_CMD_FIELD3, 0},
                                      {IDC_CMD_FIELD7, 0}, {IDC_CMD_FIELD1, 100}, {IDC_CMD_FIELD2, 100},
                                      {IDC_CMD_FIELD6, 2}})
            SetNumberField(d, control, unsigned(value));
        CheckRadioButton(d, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_RIGHT);
        // Ok reads the name with the same limit of 49.
        SendDlgItemMessageW(d, IDC_CMD_NAME, EM_LIMITTEXT, 49, 0);
        // Shape 0 matches the button checked above, and the second colour is disabled below
        // because it goes with shapes 1 and 2.
        ShowShapeName(0);
        EnableDlgItem(d, IDC_CMD_COLOUR2, FALSE);
        FillColourList(d, IDC_CMD_COLOUR1, 2);
        FillColourList(d, IDC_CMD_COLOUR2, 22);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_CMD_KIND_RIGHT:
        case IDC_CMD_KIND_WRONG:
        case IDC_CMD_KIND_AGAIN: {
            // The three button ids must be consecutive, since their distance from the first is the
            // index into kShapeNames: IDC_CMD_KIND_WRONG gives 1, "box".
            const int shape = id - IDC_CMD_KIND_RIGHT;
            if (!IsChecked(dialog_, id)) return TRUE;
            ShowShapeName(shape);
            EnableDlgItem(dialog_, IDC_CMD_COLOUR2, shape != 0);
            return TRUE;
        }
        case IDC_CMD_CHECK1: EnableDlgItem(dialog_, IDC_CMD_COLOUR2, !IsChecked(dialog_, IDC_CMD_CHECK1)); return TRUE;
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: return End(1);
        case IDC_CMD_HELP: return TRUE;  // no help topic of its own
        default: return FALSE;
        }
    }

private:
    // Returns the offset of the first checked button, by the same numbering as OnCommand, or -1
    // when none is checked.
    int CheckedShape() const {
        for (int k = 0; k < 3; ++k)
            if (IsChecked(dialog_, IDC_CMD_KIND_RIGHT + k)) return k;
        return -1;
    }

    // Suggests a name made of the shape's word and its current number: shape 1 with number 4 gives
    // "box4". Copying char by char from UTF-16 to wide text works because wchar_t has 16 bits on
    // Windows. Picking another shape overwrites what was typed in the name field.
    void ShowShapeName(int shape) {
        const std::u16string name = kShapeNames[shape];
        const std::wstring text = std::wstring(name.begin(), name.end()) + std::to_wstring(PeekDrawingNumber(shape));
        SetDlgItemTextW(dialog_, IDC_CMD_NAME, text.c_str());
    }

    void Ok() {
        HWND d = dialog_;
        HWND target = GetCommandTarget(true);
        if (!target) return;  // an open task dialog without a field for it: the dialog stays
        DrawFields f;
        f.pairA = ReadField(d, IDC_CMD_FIELD5);
        f.pairB = ReadField(d, IDC_CMD_FIELD4);
        f.size = ReadField(d, IDC_CMD_FIELD3);
        f.extra = ReadField(d, IDC_CMD_FIELD7);
        f.a = ReadField(d, IDC_CMD_FIELD1);
        f.b = ReadField(d, IDC_CMD_FIELD2);
        f.pen = ReadField(d, IDC_CMD_FIELD6, 1);
        f.name = ReadField(d, IDC_CMD_NAME, 49);
        f.shape = CheckedShape();
        f.colour = ListSelection(d, IDC_CMD_COLOUR1);
        f.secondColour = ListSelection(d, IDC_CMD_COLOUR2);
        f.filled = IsChecked(d, IDC_CMD_CHECK1);
        const std::u16string text = Composer().Draw(f);
        // The number moves on here and not in ShowShapeName, so cancelling or switching shapes
        // uses up no number.
        RaiseDrawingNumber(f.shape);
        InsertCommandLine(target, text);
        End(1);
    }
};

}  // namespace

INT_PTR CALLBACK TextLinkDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<TextLinkDialog>(d, m, w, l);
}
INT_PTR CALLBACK DrawCmdDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<DrawDialog>(d, m, w, l); }
