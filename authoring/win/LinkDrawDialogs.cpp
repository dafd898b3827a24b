// The text-link dialog, which turns the selected text into a numbered clickable link recorded as an answer, and
// the drawing dialog, which writes one line, box or ellipse at the caret.
#include "AuthorHost.h"
#include "CommandDialogIds.h"
#include "CommandDialogs.h"
#include "Shell.h"
#include "ShellDialogs.h"

using namespace ovauthor;

namespace {

// ---- Text link ----

// The colour and style of a link, with their labels and frame.
void EnableLinkLook(HWND dialog, bool enable) {
    EnableControls(dialog, {IDC_CMD_LINK_COLOUR, IDC_CMD_COMPANION_1443, IDC_CMD_LINK_STYLE, IDC_CMD_COMPANION_1444,
                            IDC_CMD_COMPANION_123},
                   enable);
}

void InitTextLink(HWND dialog) {
    InitCommandEdit(dialog);
    HWND source = GetCommandTarget(false);
    POINT start, end;
    HWND text = GetDlgItem(dialog, IDC_CMD_TEXT);
    SetEditWindowText(text, EditSelection(source, &start, &end) ? EditWindowText(source, start, end) : u"");
    ShowScrollBar(text, SB_HORZ, FALSE);
    CheckRadioButton(dialog, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CMD_KIND_WAIT);
    CheckDlgButton(dialog, IDC_CMD_CHECK1, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CMD_CHECK2, BST_CHECKED);
    EnableLinkLook(dialog, false);
    FillCommandList(dialog);
    FillColourList(dialog, IDC_CMD_LINK_COLOUR, 0);
    FillTextList(dialog, IDC_CMD_LINK_STYLE, kTextStyleNames, std::size(kTextStyleNames), 0);
}

void TextLinkOk(HWND dialog) {
    HWND target = GetCommandTarget(false);
    if (!target) return;  // an open task dialog without a command field: nothing to put the link in
    const CommandAnswer answer = BeginCommandAnswer(dialog, 3);
    const unsigned n = NextNumberedTag();
    const bool look = !IsChecked(dialog, IDC_CMD_CHECK2);
    const int colour = look ? ListSelection(dialog, IDC_CMD_LINK_COLOUR) : -1;
    const int style = look ? ListSelection(dialog, IDC_CMD_LINK_STYLE) : -1;
    const LinkTexts link = Composer().TextLink(colour, style, n, EditWindowText(GetDlgItem(dialog, IDC_CMD_TEXT)));
    ReplaceSelection(target, link.text);
    FinishCommandAnswer(GetMainFrame(), answer, link.answer, EditWindowText(GetDlgItem(dialog, IDC_CMD_EDIT)));
    EndDialog(dialog, 0);
}

// ---- Drawing ----

constexpr const char16_t* kShapeNames[] = {u"line", u"box", u"ellipse"};

int CheckedShape(HWND dialog) {
    for (int k = 0; k < 3; ++k)
        if (IsChecked(dialog, IDC_CMD_KIND_RIGHT + k)) return k;
    return -1;
}

void ShowShapeName(HWND dialog, int shape) {
    const std::u16string name = kShapeNames[shape];
    const std::wstring text = std::wstring(name.begin(), name.end()) + std::to_wstring(PeekDrawingNumber(shape));
    SetDlgItemTextW(dialog, IDC_CMD_NAME, text.c_str());
}

void InitDraw(HWND dialog) {
    for (auto [control, value] : {std::pair{IDC_CMD_FIELD5, 0}, {IDC_CMD_FIELD4, 0}, {IDC_CMD_FIELD3, 0},
                                  {IDC_CMD_FIELD7, 0}, {IDC_CMD_FIELD1, 100}, {IDC_CMD_FIELD2, 100},
                                  {IDC_CMD_FIELD6, 2}})
        SetNumberField(dialog, control, unsigned(value));
    CheckRadioButton(dialog, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_RIGHT);
    SendDlgItemMessageW(dialog, IDC_CMD_NAME, EM_LIMITTEXT, 49, 0);
    ShowShapeName(dialog, 0);
    EnableDlgItem(dialog, IDC_CMD_COLOUR2, FALSE);
    FillColourList(dialog, IDC_CMD_COLOUR1, 2);
    FillColourList(dialog, IDC_CMD_COLOUR2, 22);
}

void DrawOk(HWND dialog) {
    HWND target = GetCommandTarget(true);
    if (!target) return;  // an open task dialog without a field for it: the dialog stays
    DrawFields f;
    f.pairA = ReadField(dialog, IDC_CMD_FIELD5);
    f.pairB = ReadField(dialog, IDC_CMD_FIELD4);
    f.size = ReadField(dialog, IDC_CMD_FIELD3);
    f.extra = ReadField(dialog, IDC_CMD_FIELD7);
    f.a = ReadField(dialog, IDC_CMD_FIELD1);
    f.b = ReadField(dialog, IDC_CMD_FIELD2);
    f.pen = ReadField(dialog, IDC_CMD_FIELD6, 1);
    f.name = ReadField(dialog, IDC_CMD_NAME, 49);
    f.shape = CheckedShape(dialog);
    f.colour = ListSelection(dialog, IDC_CMD_COLOUR1);
    f.secondColour = ListSelection(dialog, IDC_CMD_COLOUR2);
    f.filled = IsChecked(dialog, IDC_CMD_CHECK1);
    const std::u16string text = Composer().Draw(f);
    RaiseDrawingNumber(f.shape);
    InsertCommandLine(target, text);
    EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK TextLinkDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        InitTextLink(dialog);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return AnswerColourListItem(msg, lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_CMD_CHECK1: {
            HWND text = GetDlgItem(dialog, IDC_CMD_TEXT);
            const bool edit = IsChecked(dialog, IDC_CMD_CHECK1);
            ShowScrollBar(text, SB_HORZ, edit);
            EnableWindow(text, edit);
            if (edit) SetFocus(text);
            return TRUE;
        }
        case IDC_CMD_CHECK2:
            EnableLinkLook(dialog, !IsChecked(dialog, IDC_CMD_CHECK2));
            return TRUE;
        case IDC_CMD_COMMAND_LIST:
            if (HIWORD(wp) == CBN_SELCHANGE) CommandListPick(dialog);
            return TRUE;
        case IDOK: TextLinkOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_CMD_HELP: ShowHelpTopic(GetMainFrame(), 1, 235); return TRUE;
        default: return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK DrawCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        InitDraw(dialog);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return AnswerColourListItem(msg, lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_CMD_KIND_RIGHT:
        case IDC_CMD_KIND_WRONG:
        case IDC_CMD_KIND_AGAIN: {
            const int shape = LOWORD(wp) - IDC_CMD_KIND_RIGHT;
            if (!IsChecked(dialog, LOWORD(wp))) return TRUE;
            ShowShapeName(dialog, shape);
            EnableDlgItem(dialog, IDC_CMD_COLOUR2, shape != 0);
            return TRUE;
        }
        case IDC_CMD_CHECK1:
            EnableDlgItem(dialog, IDC_CMD_COLOUR2, !IsChecked(dialog, IDC_CMD_CHECK1));
            return TRUE;
        case IDOK: DrawOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_CMD_HELP: return TRUE;  // no help topic of its own
        default: return FALSE;
        }
    default:
        return FALSE;
    }
}
