// Resource ids of the authoring program's own resources in its module (ovarc), which holds the editor set
// (EditorSetIds.h) under the editor set's ids beside them. Included by the module's resource script and by the
// authoring code; plain #defines so that the resource compiler reads it too. The numbers are bound by the
// callers: never renumber.
#pragma once

// ---- Messages of the cloze mark operations: a refused operation changes neither the tree nor the passage.
#define IDS_MARK_TOUCHED                     107  // the selection touches a mark
#define IDS_MARK_EMPTY                       108  // nothing to mark
#define IDS_MARK_TOO_LONG                    111  // more than 47 characters, or more than one line
// Ours, beside the program's own messages (no string of the editor set or the program has these ids).
#define IDS_PASSAGE_HOLDS_DELIMITERS         112  // the passage holds the mark delimiters itself
#define IDS_OBJECT_FILE_DAMAGED              114  // a file that is no lesson object file, or a damaged one
#define IDS_LESSON_SAVED                     128  // the lesson and its script were written

// ---- The cloze editor (dialog 38), the change-mark dialog (40) and the alternatives of a mark (49).
#define IDS_CLOZE_OTHER_ANSWERS              745  // ours: the task has answers of another kind
#define IDS_CLOZE_FIRST_MARK                 120  // the passage is fixed from the first mark on: go on?
#define IDS_CLOZE_REMOVE_MARK                121
#define IDS_CLOZE_REMOVE_ALL                 122
#define IDS_CLOZE_NO_MARK                    135  // no current or touched mark
#define IDS_CLOZE_CANCEL_MARKS               381  // Cancel takes away the marks added
#define IDS_CLOZE_CHANGE_LOSES               744  // ours: changing a mark drops its alternatives and feedback
#define IDD_CLOZE                            38
#define IDD_CHANGE_MARK                      40
#define IDD_MARK_ALTERNATIVES                49
#define IDC_CLOZE_ALL_ITEMS                  103  // checked: a new mark gets no third text item
#define IDC_CLOZE_OPTIONS                    118
#define IDC_CLOZE_HELP                       119
#define IDC_CLOZE_BLANKS                     164
#define IDC_CLOZE_REFILL                     167
#define IDC_CLOZE_ADD_MARK                   179
#define IDC_CLOZE_ADD_SUBMARK                180
#define IDC_CLOZE_PASSAGE                    183
#define IDC_CLOZE_REMOVE                     185
#define IDC_CLOZE_CHANGE                     187
#define IDC_CLOZE_REMOVE_ALL                 189
#define IDC_CLOZE_ALTERNATIVES               190
#define IDC_CLOZE_FEEDBACK                   192
#define IDC_CHANGE_MARK_TEXT                 701
#define IDC_ALT_KIND_FIRST                   111  // 111..114: the kinds 0..3
#define IDC_ALT_KIND_LAST                    114
#define IDC_ALT_TEXT                         124
#define IDC_ALT_FEEDBACK                     125
#define IDC_ALT_NUMBER                       175
#define IDC_ALT_COUNT                        176
#define IDC_ALT_NEXT                         177
#define IDC_ALT_PREVIOUS                     178
#define IDC_ALT_DELETE                       185

// ---- The pane placements kept in a lesson (the word and the shape the placement reader takes; never translated)
#define IDS_PANE_PLACEMENT                   449

// ---- The shell's dialogs: tools, go to line, languages, font face, fonts, command colour.
#define IDD_SET_TOOLS                        13
#define IDC_TOOL_LIST                        1401
#define IDC_TOOL_ADD                         1402  // also the Add button of the fonts dialog
#define IDC_TOOL_REMOVE                      1403  // ... its Delete
#define IDC_TOOL_UP                          1404  // ... its Move Up
#define IDC_TOOL_DOWN                        1405  // ... its Move Down
#define IDC_TOOL_NAME                        1406
#define IDC_TOOL_COMMAND                     1407
#define IDC_TOOL_PARAMETERS                  1408
#define IDC_SHELL_HELP                       1038  // Help of the tools and fonts dialogs
#define IDD_GO_TO_LINE                       17
#define IDC_GO_TO_LINE_NUMBER                200
#define IDD_DELETE_LANGUAGE                  21
#define IDD_ADD_LANGUAGE                     22
#define IDC_SHELL_CHOICE                     100   // the combo box of dialogs 21, 22, 54 and 75
#define IDC_SHELL_CHOICE_HELP                119   // their Help
#define IDD_FACE_NAME                        54
#define IDD_SET_FONTS                        67
#define IDC_FONT_LIST                        1421
#define IDC_FONT_FACE                        1422
#define IDC_FONT_HEIGHT_FIRST                1424  // Tiny, Fine, Small, Medium, Large, X-Large, Huge, Keyboard
#define IDC_FONT_HEIGHT_LAST                 1431
#define IDD_HIGHLIGHT_COMMANDS               75
#define IDC_HIGHLIGHT_DEFAULT                1440  // save as the default
#define IDC_HIGHLIGHT_NO_COLOUR              1442
// Ours, beside the editor set's strings (no string of the editor set has these ids).
#define IDS_TOOL_CANNOT_RUN                  740
#define IDS_DIALOG_NOT_SHOWN                 741   // %s: the dialog's number
#define IDS_ADD_TOOL_TITLE                   742
#define IDS_ADD_TOOL_FILTER                  743   // the last character separates the entries
#include "suite/ovarc/AnswerDlgIds.h"
