// What the command dialogs share (the button, picture, area, text-link and drawing dialogs): where composed
// text goes, the command list and command edit, the colour and picture lists, the number fields, the counters
// of one program run, and the recording of a clickable as an answer of the current task.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "authoring/core/CommandText.h"

namespace ovauthor { class LessonNode; }

// Controls the command dialogs share.
constexpr int kCmdPictureList = 100;
constexpr int kCmdAnswerKindFirst = 111;  // radios 111..114: answer kinds 0..3
constexpr int kCmdHelp = 119;
constexpr int kCmdText = 124;
constexpr int kCmdEdit = 125;             // the command to run (or the modeless dialog's command field)
constexpr int kCmdShapeField = 194;       // the modeless dialog's field that pictures and drawings go to
constexpr int kCmdPassageField = 183;
constexpr int kCmdColourList1 = 216;
constexpr int kCmdColourList2 = 217;
constexpr int kCmdCommandList = 218;

// The composer over the program's strings.
const ovauthor::CommandComposer& Composer();

// The counters of one program run. Each is at least the highest number that the lesson's texts already use
// with its prefix, so that a lesson opened again never gets a second link, tag, button or drawing of a number
// it holds.
unsigned NextNumberedTag();           // raises the shared link and tag number and answers it
void SetNumberedTagCounter(unsigned n);  // the next numbered tag or link carries n + 1
unsigned NextButtonNumber(const std::u16string& labelPrefix);  // raised by every opening of the button dialog
unsigned PeekDrawingNumber(int shape);  // the number of the next drawing of a shape (0 line, 1 box, 2 ellipse)
void RaiseDrawingNumber(int shape);

// The edit window that composed text goes to: with a modeless dialog open its control 194 (only when `shape`,
// for the picture and drawing dialogs) or else its control 125, null when it has neither; otherwise the
// active pane.
HWND GetCommandTarget(bool shape);
// Inserts the text at the target's caret, leaving a selection in place; InsertCommandLine then types a
// carriage return there.
void InsertAtCaret(HWND target, const std::u16string& text);
void InsertCommandLine(HWND target, const std::u16string& text);
// The field of the open task dialog that commands go to: its control 194, else 125, else (with `passage`) 183;
// null when it has none of them.
HWND TaskDialogCommandField(bool passage);
// Replaces the whole text of an edit window.
void SetEditWindowText(HWND edit, const std::u16string& text);
// Replaces the target's selection (or inserts at its caret) with the text.
void ReplaceSelection(HWND edit, const std::u16string& text);
// The text of an edit window between two positions (all zero: the whole text).
std::u16string EditWindowText(HWND edit, POINT start = {}, POINT end = {});
// The selection of an edit window in text order; false when nothing is selected.
bool EditSelection(HWND edit, POINT* start, POINT* end);

// A file name typed into a field, as the 8-bit text that lesson records keep: false, after a box that names it
// and with the field selected again, when a character has no form in the system's code page.
bool FileNameField8(HWND dialog, int id, size_t max, std::string* out);

// The command list 218: "No command" (in the author's language) and strings 5901..6113; item 0 selected.
void FillCommandList(HWND dialog);
// A selection change of the command list: the item's command replaces the selection of the command edit.
void CommandListPick(HWND dialog);
// The command edit receives its opening text (the script string DefaultCommand).
void InitCommandEdit(HWND dialog);
// A list's items from `count` of the program's strings from `firstId` on, in the author's language; `selected`
// chosen.
void FillStringList(HWND dialog, int control, UINT firstId, int count, int selected);
// A colour list with the 23 script colours, `selected` chosen.
void FillColourList(HWND dialog, int control, int selected);
// The picture list: pictures of the current folder, then of the picture folder; the first chosen.
void FillPictureList(HWND dialog, int control);
// A number field (at most four characters), set with an unsigned number and read back as text.
void SetNumberField(HWND dialog, int control, unsigned value);
std::u16string ReadField(HWND dialog, int control, int most = 4);
// Small helpers of the dialogs' controls.
bool IsChecked(HWND dialog, int control);
int ListSelection(HWND dialog, int control);
void EnableControls(HWND dialog, std::initializer_list<int> controls, bool enable);
// The answer kind of radios 111..114, `fallback` when none is checked.
int CheckedAnswerKind(HWND dialog, int fallback);

// Records a clickable as an answer of the current task, in two halves so that each dialog can put its own
// steps between them. Begin: a last (empty) task becomes a free-answer task and gets an answer with an empty
// feedback, whose kind comes from the radios. Finish: the answer and feedback texts, the task groups, a new
// empty task after a last one, the lesson marked changed.
struct CommandAnswer {
    ovauthor::LessonNode* task = nullptr;
    ovauthor::LessonNode* answer = nullptr;
    size_t taskIndex = 0;
    bool wasLast = false;
};
CommandAnswer BeginCommandAnswer(HWND dialog, int defaultKind);
void FinishCommandAnswer(HWND frame, const CommandAnswer& a, const std::u16string& answerText,
                         const std::u16string& feedback);

// The dialog procedures and the commands that open them.
extern "C" INT_PTR CALLBACK GenButtonDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK TextLinkDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK DrawCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CommandListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK TagNumberDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SizeCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CursorCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Commands around a selection and at the caret of an edit window (string ids of the program's strings).
int EncloseSelectionInCommand(HWND edit, POINT start, POINT end, UINT stringId);
int InsertCommandAtSelection(HWND edit, POINT start, POINT end, UINT stringId);
int EncloseSelectionInNumberedTags(HWND edit, POINT start, POINT end, UINT commandId, unsigned number);
// The string, the text and the script string ClosesCommandOpenedKeyword in place of the active pane's selection.
void InsertCommandWithText(UINT stringId, const char* text);
// The same for the open task dialog's fields: those with a selection (enclose) or without one (insert).
int DlgEncloseSelectionInCommand(UINT stringId);
int DlgInsertCommandAtSelection(UINT stringId);
