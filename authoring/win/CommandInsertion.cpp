// Commands put into the lesson texts from the menus: a command around the selection or at the caret, numbered
// tags, the command list, the tag number, the picture size and the caret command; and the family of frame
// commands that runs them and the command dialogs.
#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "editor/host/win/AuthorHost.h"
#include "authoring/win/AuthoringCommands.h"
#include "suite/ovarc/AnswerDlgIds.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "authoring/win/CommandDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/SmallDialog.h"
#include "compat/win/TextFit.h"

using namespace ovauthor;
namespace ss = ovscript::ss;

namespace {

// Turns the frame's menu commands into lesson-text commands written to an edit window.
// DoCommandDialogCommand looks an id up in the insertion tables, then among the numbered tags, and
// last in a switch that opens the dialogs. Table commands go to the fields of the modeless task
// dialog while one is open, otherwise to the active pane, and end in Enclose. The list, size and
// caret dialogs read their controls in Ok and put the resulting command in the window
// SmallDialogTarget names. The numbered tag counter is shared: the tag number dialog sets it, and
// RunNumberedTags draws from it for the pane.
bool Empty(POINT start, POINT end) { return start.x == end.x && start.y == end.y; }

// Replaces the range (or puts at the caret when it is empty) `open` + the range's text + `close`; with an
// empty range `open` + `close`, or `open` alone.
int Enclose(HWND edit, POINT start, POINT end, const std::u16string& open, const std::u16string& close,
            bool twiceWhenEmpty) {
    // Without a window nothing is written. The result is 0 here and after an insertion alike, so
    // it tells a caller nothing.
    if (!edit) return 0;
    const bool selected = !Empty(start, end);
    // The text has to be read before WM_CLEAR below removes it from the window.
    const std::u16string inner = selected ? EditWindowText(edit, start, end) : std::u16string();
    const std::u16string text = EncloseText(open, inner, close, selected, twiceWhenEmpty);
    // WM_CLEAR and EM_REPLACESEL act on the window's own selection, not on start and end. Callers
    // must therefore pass the range the window has selected at that moment, or the text read and
    // the text removed would differ.
    if (selected) SendMessageW(edit, WM_CLEAR, 0, 0);
    // TRUE lets the user undo the insertion.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
}

// The fields of the open task dialog that menu commands work on: 125, and 194 (or 183 without it).
std::vector<HWND> TaskDialogFields() {
    // Stays empty when no task dialog is open or it has none of these controls, so the loops over
    // the result then do nothing.
    std::vector<HWND> fields;
    HWND dialog = ModelessDialog();
    if (!dialog) return fields;
    if (HWND command = GetDlgItem(dialog, kCmdEdit)) fields.push_back(command);
    HWND other = GetDlgItem(dialog, kCmdShapeField);
    // The passage field is looked for only when the shape field is absent, so a dialog yields at
    // most two windows, the command field first.
    if (!other) other = GetDlgItem(dialog, kCmdPassageField);
    if (other) fields.push_back(other);
    return fields;
}

// The insertion target of the small command dialogs: the open task dialog's field, else the active pane; null
// when a task dialog is open without a field for commands.
HWND SmallDialogTarget(bool passage) { return ModelessDialog() ? TaskDialogCommandField(passage) : GetActivePane(); }

// The focus goes back to the field only when a task dialog holds the target; for a pane it is left
// as it is.
void InsertAndFocus(HWND target, const std::u16string& text) {
    InsertAtCaret(target, text);
    if (ModelessDialog()) SetFocus(target);
}

// A small dialog's command put in its target, and the dialog ended with 0; without a target it stays open.
void InsertAndEnd(HWND dialog, bool passage, const std::u16string& command) {
    HWND target = SmallDialogTarget(passage);
    // Returning before EndDialog keeps what the user has typed, as nothing could be inserted.
    if (!target) return;
    InsertAndFocus(target, command);
    EndDialog(dialog, 0);
}

// The help button of the command dialogs shows the dialog's topic.
INT_PTR CommandHelp(ULONG_PTR topic) {
    ShowHelpTopic(GetMainFrame(), 1, topic);
    // TRUE tells the dialog's OnControl caller that the button was handled.
    return TRUE;
}

// ---- Command list (63) ----

struct CommandRange {
    // Both ends belong to the range, and the string ids between them must be consecutive, since
    // CommandListDialog::Init walks them one by one.
    uint16_t first, last;
};
constexpr CommandRange kCommandLists[] = {
    {ss::CommandListStyleBold, ss::CommandListTimeLimitTimeLimitOff},
    {IDS_ANSWER_INSERT_FIRST + 1, IDS_ANSWER_INSERT_LAST},
    {ss::AnswerFormKeyEnter, ss::AnswerFormLet}};
// The most characters shown of an entry, by the same index as kCommandLists. The two tables must
// keep the same length and order.
constexpr int kCommandListWidths[] = {47, 43, 35};

// One of three lists of commands (the creation parameter, 1 to 3); OK puts the command chosen or typed in.
class CommandListDialog : public SmallDialog<CommandListDialog> {
public:
    // The parameter counts from 1 and the tables from 0: 3 becomes index 2, the list cut at 35
    // characters. A value outside 1 to 3 falls back to the first list instead of reading past the
    // tables.
    CommandListDialog(HWND dialog, LPARAM list)
        : SmallDialog(dialog), list_(list >= 1 && list <= 3 ? size_t(list - 1) : 0) {}
    static constexpr INT_PTR kCancelAnswer = 0;

    void Init() {
        HWND combo = GetDlgItem(dialog_, IDC_CMD_PICTURE_LIST);
        // The test is <= because the last id is an entry too.
        for (uint16_t id = kCommandLists[list_].first; id <= kCommandLists[list_].last; ++id) {
            // The cut text is what the list holds, so choosing an entry inserts at most that many
            // characters. Strings shorter than the width stay whole.
            const std::u16string item = Composer().S(id).substr(0, size_t(kCommandListWidths[list_]));
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
    }

    // The combo box text is read whether it was picked or typed. The limit of 54 lies above the
    // widest list entry, 47, so no entry is cut a second time.
    void Ok() { InsertAndEnd(dialog_, true, ReadField(dialog_, IDC_CMD_PICTURE_LIST, 54)); }

    INT_PTR OnControl(int id, int) { return id == IDC_CMD_HELP ? CommandHelp(236) : FALSE; }

private:
    size_t list_;
};

// ---- Tag number (64) ----

// The number the next numbered tag or link carries, from 1 to 65536.
class TagNumberDialog : public SmallDialog<TagNumberDialog> {
public:
    using SmallDialog::SmallDialog;
    static constexpr INT_PTR kCancelAnswer = 0;
    // Five characters are enough for the highest number accepted, 65536, and keep the sum in Ok
    // small: 99999 at most.
    static constexpr std::array kLimits{FieldLimit{IDC_CMD_TAG_NUMBER, 5}};

    void Ok() {
        const std::u16string text = ReadField(dialog_, IDC_CMD_TAG_NUMBER, 5);
        unsigned n = 0;
        // A character that is no digit sets n far above the range, and digits after it cannot
        // bring it back. In "a7" the 7 makes 0x7FFFFFFF * 10 + 7, which wraps to 4294967293; even
        // four digits after the letter leave n above 4294950000. The wrap is well defined because
        // n is unsigned.
        for (char16_t c : text) n = c >= u'0' && c <= u'9' ? n * 10 + unsigned(c - u'0') : 0x7FFFFFFF;
        // An empty field leaves n at 0 and is refused along with a typed 0.
        if (n != 0 && n <= 65536) {
            // The counter holds the number before the next one: entering 12 stores 11, so that the
            // next tag carries 12.
            SetNumberedTagCounter(n - 1);
            End(1);
            return;
        }
        // End is not called on this path, so the dialog stays open for another number.
        ovw::FittedMessageBox(dialog_, ResString(IDS_TAG_NUMBER_RANGE).c_str(),
                              ResString(IDS_PROGRAM_NAME).substr(0, 29).c_str(),
                              MB_OK | MB_ICONEXCLAMATION);
    }
};

// ---- Picture size (113) ----

// The picture's size and place, automatic, or a place beside the text.
class SizeDialog : public SmallDialog<SizeDialog> {
public:
    using SmallDialog::SmallDialog;
    static constexpr INT_PTR kCancelAnswer = 1;

    // The place buttons start disabled and become usable when the placement box is ticked, through
    // PlacementChanged.
    void Init() {
        EnableControls(dialog_,
                       {IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WRONG, IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_WAIT,
                        IDC_CMD_COMPANION_1444},
                       false);
    }

    INT_PTR OnControl(int id, int) {
        switch (id) {
        case IDC_CMD_CHECK1: AutomaticChanged(); return TRUE;
        case IDC_CMD_CHECK2: PlacementChanged(); return TRUE;
        case IDC_CMD_HELP: return CommandHelp(210);
        default: return FALSE;
        }
    }

    void Ok() {
        SizeFields f;
        f.automatic = IsChecked(dialog_, IDC_CMD_CHECK1);
        f.textPlacement = IsChecked(dialog_, IDC_CMD_CHECK2);
        // Counts on the four place buttons having consecutive ids from IDC_CMD_KIND_RIGHT, in the
        // order of the placement values 0 to 3. With none checked, f.placement keeps the value
        // SizeFields gave it.
        for (int k = 0; k < 4; ++k)
            if (IsChecked(dialog_, IDC_CMD_KIND_RIGHT + k)) f.placement = k;
        // With no success flag asked for, an empty field or one that is no number reads as 0.
        // FALSE reads the fields as unsigned.
        f.x = GetDlgItemInt(dialog_, IDC_CMD_FIELD1, nullptr, FALSE);
        f.y = GetDlgItemInt(dialog_, IDC_CMD_FIELD2, nullptr, FALSE);
        f.width = GetDlgItemInt(dialog_, IDC_CMD_FIELD3, nullptr, FALSE);
        f.height = GetDlgItemInt(dialog_, IDC_CMD_FIELD4, nullptr, FALSE);
        HWND target = SmallDialogTarget(true);
        // Without a target the dialog stays open, as in InsertAndEnd. That function is not used
        // here because an empty command must close the dialog without inserting anything.
        if (!target) return;
        // A text placement without a place chosen inserts nothing.
        const std::u16string text = SizeCommandText(f);
        if (!text.empty()) InsertAndFocus(target, text);
        End(0);
    }

private:
    // An automatic size leaves the third and fourth fields, width and height, without use; the
    // position fields stay as they are.
    void AutomaticChanged() {
        EnableControls(dialog_, {IDC_CMD_COMPANION_43, IDC_CMD_COMPANION_56, IDC_CMD_FIELD3, IDC_CMD_FIELD4},
                       !IsChecked(dialog_, IDC_CMD_CHECK1));
    }

    void PlacementChanged() {
        const bool placement = IsChecked(dialog_, IDC_CMD_CHECK2);
        EnableControls(dialog_,
                       {IDC_CMD_COMPANION_37, IDC_CMD_COMPANION_41, IDC_CMD_COMPANION_43, IDC_CMD_COMPANION_56,
                        IDC_CMD_FIELD1, IDC_CMD_FIELD2, IDC_CMD_FIELD3, IDC_CMD_FIELD4},
                       !placement);
        EnableControls(dialog_,
                       {IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WRONG, IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_WAIT,
                        IDC_CMD_COMPANION_1444},
                       placement);
    }
};

// ---- Caret command (71) ----

// The caret to a named place, or to a line and column, each absolute or relative with its sign.
class CursorDialog : public SmallDialog<CursorDialog> {
public:
    using SmallDialog::SmallDialog;
    static constexpr INT_PTR kCancelAnswer = 1;
    // The 11 characters of the name are also the limit ReadField gets in Ok, so the two should be
    // changed together.
    static constexpr std::array kLimits{FieldLimit{IDC_CMD_FIELD1, 4}, FieldLimit{IDC_CMD_FIELD2, 4},
                                        FieldLimit{IDC_CMD_FIELD3, 11}};
    static constexpr int kFirstField = IDC_CMD_FIELD3;

    void Init() {
        // This has to come before the loop below. CheckRadioButton clears the other buttons in its
        // id range, which starts at IDC_CUR_SECOND_ABSOLUTE, one of the buttons the loop checks.
        CheckRadioButton(dialog_, IDC_CUR_SECOND_ABSOLUTE, IDC_CUR_COORDINATES, IDC_CUR_NAMED);
        // CheckDlgButton sets one button and leaves the others alone, so both coordinates start as
        // absolute with the plus sign ready for a change to relative.
        for (int c : {IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CUR_SECOND_ABSOLUTE, IDC_CUR_SECOND_PLUS})
            CheckDlgButton(dialog_, c, BST_CHECKED);
        SetDlgItemInt(dialog_, IDC_CMD_FIELD1, 1, FALSE);
        SetDlgItemInt(dialog_, IDC_CMD_FIELD2, 1, FALSE);
        // Checking buttons from code does not by itself bring the controls into step, so the
        // enabled state is set here for the starting choice, the named place.
        ModeChanged();
    }

    INT_PTR OnControl(int id, int) {
        // Only buttons that change which controls are usable are listed. The plus and minus
        // buttons change nothing else, and Ok reads them directly.
        switch (id) {
        case IDC_CUR_NAMED:
        case IDC_CUR_COORDINATES:
        case IDC_CMD_KIND_RIGHT:
        case IDC_CMD_KIND_WRONG:
        case IDC_CUR_SECOND_ABSOLUTE:
        case IDC_CUR_SECOND_RELATIVE: ModeChanged(); return TRUE;
        case IDC_CMD_HELP: return CommandHelp(238);
        default: return FALSE;
        }
    }

    void Ok() {
        CursorFields f;
        f.named = IsChecked(dialog_, IDC_CUR_NAMED);
        f.coordinates = IsChecked(dialog_, IDC_CUR_COORDINATES);
        f.name = ReadField(dialog_, IDC_CMD_FIELD3, 11);
        f.x = ReadField(dialog_, IDC_CMD_FIELD1);
        f.y = ReadField(dialog_, IDC_CMD_FIELD2);
        // Relative is taken as "absolute is not checked". The signs are read even when absolute is
        // chosen, so CursorCommandText receives both facts for each coordinate.
        f.firstRelative = !IsChecked(dialog_, IDC_CMD_KIND_RIGHT);
        f.firstMinus = IsChecked(dialog_, IDC_CMD_KIND_AGAIN);
        f.secondRelative = !IsChecked(dialog_, IDC_CUR_SECOND_ABSOLUTE);
        f.secondMinus = IsChecked(dialog_, IDC_CUR_SECOND_MINUS);
        InsertAndEnd(dialog_, false, CursorCommandText(f));
    }

private:
    // Works out the whole enabled state from the buttons each time, so it may be called after any
    // click and in any order.
    void ModeChanged() {
        const bool named = IsChecked(dialog_, IDC_CUR_NAMED);
        EnableDlgItem(dialog_, IDC_CMD_FIELD3, named);
        EnableControls(dialog_,
                       {IDC_CMD_COMPANION_1444, IDC_CMD_COMPANION_37, IDC_CMD_COMPANION_41, IDC_CMD_FIELD1,
                        IDC_CMD_FIELD2, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WRONG, IDC_CUR_SECOND_ABSOLUTE,
                        IDC_CUR_SECOND_RELATIVE},
                       !named);
        // The sign buttons depend on two choices: they are usable only with coordinates chosen
        // and, for each coordinate separately, with its relative button checked.
        if (named) {
            EnableControls(dialog_, {IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_WAIT, IDC_CUR_SECOND_MINUS, IDC_CUR_SECOND_PLUS},
                           false);
        } else {
            EnableControls(dialog_, {IDC_CMD_KIND_AGAIN, IDC_CMD_KIND_WAIT}, IsChecked(dialog_, IDC_CMD_KIND_WRONG));
            EnableControls(dialog_, {IDC_CUR_SECOND_MINUS, IDC_CUR_SECOND_PLUS},
                           IsChecked(dialog_, IDC_CUR_SECOND_RELATIVE));
        }
    }
};

// ---- The frame's commands ----

constexpr uint16_t kTagInserts[] = {ss::NothingResponseLineType, ss::MenuPrologueHeading, ss::InsertScoreReport};
constexpr uint16_t kEnclose1[] = {ss::Colour1,   ss::Colour0,     ss::Colour2,      ss::Colour3,
                                  ss::Colour4,   ss::Colour5,     ss::Colour6,      ss::Colour7,
                                  ss::StyleBold, ss::StyleItalic, ss::StyleUnderline, ss::StyleStrikeOut};
constexpr uint16_t kInsert1[] = {ss::InsertTaskNumber, ss::InsertStudentName, ss::InsertLastAnswer,
                                 ss::InsertLastFeedback, ss::InsertCorrectAnswer, ss::InsertBlank,
                                 ss::InsertShowErrors, ss::InsertFsTiny, ss::InsertFsFine, ss::InsertFsSmall,
                                 ss::InsertFsMedium, ss::InsertFsLarge, ss::InsertFsXLarge, ss::InsertFsHuge,
                                 ss::InsertCentre, ss::InsertEndOfLine, ss::InsertNewLine, ss::InsertResetFormat,
                                 ss::InsertNextColumn, ss::InsertClearLine, ss::InsertClearToEnd, ss::InsertClearText,
                                 ss::InsertDefaultColour};
constexpr uint16_t kEncloseCommand[] = {ss::EncloseHighlight};
constexpr uint16_t kInsert2[] = {ss::InsertQuestionWindow, ss::InsertTutorialWindow1, ss::InsertTutorialWindow2,
                                 ss::InsertTutorialWindow3, ss::InsertTutorialWindow4, ss::InsertTutorialWindow5,
                                 ss::InsertTutorialWindow6, ss::InsertTutorialWindow7, ss::InsertTutorialWindow8,
                                 ss::InsertTutorialWindow9, ss::InsertTutorialWindow10, ss::InsertTutorialWindow11,
                                 ss::InsertTutorialWindow12};
constexpr uint16_t kEnclose2[] = {ss::Colour8,  ss::Colour9,  ss::Colour10, ss::Colour11, ss::Colour12,
                                  ss::Colour13, ss::Colour14, ss::Colour15, ss::Colour16, ss::Colour17,
                                  ss::Colour18, ss::Colour19, ss::Colour20, ss::Colour21};
constexpr uint16_t kInsert3[] = {ss::InsertShowWindowDiagnostic, ss::InsertShowWindowQuestion,
                                 ss::InsertShowWindowText, ss::InsertShowWindowDirections, ss::InsertShowWindowPopup,
                                 ss::InsertHideWindowDiagnostic, ss::InsertHideWindowQuestion,
                                 ss::InsertHideWindowText, ss::InsertHideWindowDirections, ss::InsertHideWindowPopup,
                                 ss::InsertClearWindowDiagnostic, ss::InsertClearWindowQuestion,
                                 ss::InsertClearWindowText, ss::InsertClearWindowDirections,
                                 ss::InsertClearWindowPopup};
constexpr uint16_t kInsert4[] = {ss::InsertBeep, ss::InsertWaitOneSecond, ss::InsertStepForward, ss::InsertStepBack,
                                 ss::InsertTimeLimitOff};
constexpr uint16_t kInsert5[] = {ss::InsertSoundPause, ss::InsertSoundResume, ss::InsertSoundStop,
                                 ss::InsertVideoPause, ss::InsertVideoResume, ss::InsertVideoStop,
                                 ss::InsertVideoHide};

// A run of menu commands, each putting one string in: around the selection or at it.
struct InsertionRange {
    UINT first;
    // A view of one of the constant tables above; its size also sets how many menu ids the range
    // covers.
    std::span<const uint16_t> ids;
    bool enclose;
    bool marks;  // the active pane is marked changed
};
// With 12 entries, kEnclose1 answers IDM_ENCLOSE_RED to IDM_ENCLOSE_RED + 11, and + 8 gives
// ss::StyleBold. The ranges are searched in this order and the first match wins, so their ids must
// not overlap.
constexpr InsertionRange kInsertions[] = {
    {IDM_INSERT_TAG_FIRST, kTagInserts, false, true},  {IDM_ENCLOSE_RED, kEnclose1, true, false},
    {IDM_INSERT_GROUP1_FIRST, kInsert1, false, false}, {IDM_ENCLOSE_COMMAND, kEncloseCommand, true, false},
    {IDM_INSERT_GROUP2_FIRST, kInsert2, false, false}, {IDM_ENCLOSE_OLIVE, kEnclose2, true, false},
    {IDM_INSERT_GROUP3_FIRST, kInsert3, false, false}, {IDM_INSERT_GROUP4_FIRST, kInsert4, false, false},
    {IDM_INSERT_GROUP5_FIRST, kInsert5, false, false},
};
// Indexed by the distance from IDM_NUMBERED_TAGS. The first entry, 0, stands for tags without a
// string id of their own; the other six each pass one to the tag composer.
constexpr uint16_t kNumberedTagCommands[] = {0,           ss::StyleUnderline, ss::NumberedTagBold, ss::Colour1,
                                             ss::Colour18, ss::StyleItalic,   ss::EncloseHighlight};

// An open task dialog takes the command even when a pane is active. There each field's selection
// decides whether it is changed; in a pane the command is written with or without a selection.
void RunInsertion(uint16_t stringId, bool enclose) {
    if (ModelessDialog()) {
        if (enclose) DlgEncloseSelectionInCommand(stringId);
        else DlgInsertCommandAtSelection(stringId);
        return;
    }
    HWND pane = GetActivePane();
    POINT start, end;
    EditSelection(pane, &start, &end);
    if (enclose) EncloseSelectionInCommand(pane, start, end, stringId);
    else InsertCommandAtSelection(pane, start, end, stringId);
}

void RunNumberedTags(uint16_t commandId) {
    if (ModelessDialog()) {
        // In the task dialog the chosen command id plays no part: one fixed string is used, and no
        // tag number is taken.
        DlgEncloseSelectionInCommand(ss::EncloseInTaskDialogField);
        return;
    }
    HWND pane = GetActivePane();
    // Leaving before NextNumberedTag means no number is drawn when there is no pane to write it
    // to.
    if (!pane) return;
    POINT start, end;
    EditSelection(pane, &start, &end);
    EncloseSelectionInNumberedTags(pane, start, end, commandId, NextNumberedTag());
}

// Command 1339: the dialog opens only for a selection on one line of at most 200 columns.
void OpenTextLink(HWND frame) {
    HWND source = GetCommandTarget(false);
    POINT start, end;
    EditSelection(source, &start, &end);
    // The line test comes first because the difference of columns is a length only within one
    // line. 200 columns pass and 201 are refused; an empty selection passes as 0.
    if (start.y != end.y || end.x - start.x > 200) {
        ovw::FittedMessageBox(frame, ResString(IDS_LINK_SELECTION_TOO_LONG).substr(0, 255).c_str(),
                              ResString(IDS_PROGRAM_NAME).substr(0, 29).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RunModalDialog(Shell().resources, frame, IDD_TEXT_LINK, TextLinkDlgProc, 0);
    // The dialog's answer is not looked at, so the pane is marked however the dialog was closed.
    MarkActivePane();
}

}  // namespace

// The same string opens and closes. With the command C, a selected "cat" becomes CcatC, and an
// empty selection gives CC.
int EncloseSelectionInCommand(HWND edit, POINT start, POINT end, UINT stringId) {
    const std::u16string command = Composer().S(uint16_t(stringId));
    return Enclose(edit, start, end, command, command, true);
}

// Differs from EncloseSelectionInCommand only for an empty range, where the command is written
// once. A range with text still gets the command on both sides.
int InsertCommandAtSelection(HWND edit, POINT start, POINT end, UINT stringId) {
    const std::u16string command = Composer().S(uint16_t(stringId));
    return Enclose(edit, start, end, command, command, false);
}

// Both tags are composed from the same id and number, which ties the closing tag to its opening
// one.
int EncloseSelectionInNumberedTags(HWND edit, POINT start, POINT end, UINT commandId, unsigned number) {
    return Enclose(edit, start, end, Composer().NumberedTagOpen(uint16_t(commandId), number),
                   Composer().NumberedTagClose(uint16_t(commandId), number), true);
}

void InsertCommandWithText(UINT stringId, const char* text) {
    HWND pane = GetActivePane();
    if (!pane) return;
    // A null text counts as empty, so the command is then opened and closed with nothing between.
    const std::string given = text ? text : "";
    // The selection is replaced here, not enclosed: its text is lost.
    ReplaceSelection(pane, Composer().S(uint16_t(stringId)) + std::u16string(given.begin(), given.end()) +
                               Composer().S(ss::ClosesCommandOpenedKeyword));
}

// Each field is judged by its own selection, and a field with only a caret is left alone. The
// result is 1 even when no field was changed.
int DlgEncloseSelectionInCommand(UINT stringId) {
    for (HWND field : TaskDialogFields()) {
        POINT start, end;
        if (EditSelection(field, &start, &end)) EncloseSelectionInCommand(field, start, end, stringId);
    }
    return 1;
}

// The counterpart of DlgEncloseSelectionInCommand: fields with a selection are left alone, so no
// marked text is overwritten. When both fields have only a caret, both receive the command.
int DlgInsertCommandAtSelection(UINT stringId) {
    for (HWND field : TaskDialogFields()) {
        POINT start, end;
        if (!EditSelection(field, &start, &end)) InsertCommandAtSelection(field, start, end, stringId);
    }
    return 1;
}

// Unlike the other three dialogs, this one takes the creation parameter in its constructor and
// keeps a field, so it runs through DialogProc and not StatelessDialogProc.
INT_PTR CALLBACK CommandListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<CommandListDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK TagNumberDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<TagNumberDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK SizeCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<SizeDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK CursorCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<CursorDialog>(dialog, msg, wp, lp);
}

// The return value says whether the id was one of these commands. The result is set to 1 before
// the search, so it is written for ids not handled here too.
bool DoCommandDialogCommand(HWND frame, UINT id, int* result) {
    *result = 1;
    const HINSTANCE module = Shell().resources;
    for (const InsertionRange& range : kInsertions) {
        // The lower bound is tested first and the upper one is exclusive, so the unsigned
        // difference used as index below cannot wrap or pass the end of the table.
        if (id < range.first || id >= range.first + range.ids.size()) continue;
        RunInsertion(range.ids[id - range.first], range.enclose);
        if (range.marks) MarkActivePane();
        return true;
    }
    // The table has seven entries, so the last id taken here is IDM_NUMBERED_TAGS + 6.
    if (id >= IDM_NUMBERED_TAGS && id < IDM_NUMBERED_TAGS + std::size(kNumberedTagCommands)) {
        RunNumberedTags(kNumberedTagCommands[id - IDM_NUMBERED_TAGS]);
        if (id != IDM_NUMBERED_TAGS) MarkActivePane();
        return true;
    }
    switch (id) {
    case IDM_BUTTON_COMMAND:
        // Modeless, but not the frame's modeless dialog: commands still go to the panes or the task dialog.
        RunModelessDialog(module, frame, IDD_BUTTON_COMMAND, GenButtonDlgProc, 9);
        return true;
    case IDM_DRAW_COMMAND:
        RunModalDialog(module, frame, IDD_DRAW_COMMAND, DrawCmdDlgProc, 0);
        MarkActivePane();
        return true;
    case IDM_TEXT_LINK:
        OpenTextLink(frame);
        return true;
    case IDM_COMMAND_LIST_1:
    case IDM_COMMAND_LIST_2:
    case IDM_COMMAND_LIST_3:
        // The three menu commands share one dialog template; the parameter from 1 to 3 picks the
        // list that CommandListDialog fills in.
        RunModalDialog(module, frame, IDD_COMMAND_LIST, CommandListDlgProc,
                       id == IDM_COMMAND_LIST_1 ? 1 : id == IDM_COMMAND_LIST_2 ? 2 : 3);
        MarkActivePane();
        return true;
    case IDM_TAG_NUMBER:
        // Only the counter changes here and no text is touched, so the pane is not marked.
        RunModalDialog(module, frame, IDD_TAG_NUMBER, TagNumberDlgProc, 0);
        return true;
    case IDM_PICTURE_SIZE:
        RunModalDialog(module, frame, IDD_PICTURE_SIZE, SizeCmdDlgProc, 0);
        MarkActivePane();
        return true;
    case IDM_CURSOR_COMMAND:
        RunModalDialog(module, frame, IDD_CURSOR_COMMAND, CursorCmdDlgProc, 0);
        MarkActivePane();
        return true;
    default:
        return false;
    }
}
