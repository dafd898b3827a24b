// Resource ids of the authoring program's command dialogs: buttons, text links, drawings, the command list,
// the tag number, the picture size and the caret command. The control ids are bound by the dialogs' code; plain
// #defines so that the resource compiler reads them too. Never renumber.
#pragma once

#define IDD_BUTTON_COMMAND                   61
#define IDD_COMMAND_LIST                     63
#define IDD_TAG_NUMBER                       64
#define IDD_TEXT_LINK                        69
#define IDD_CURSOR_COMMAND                   71
#define IDD_DRAW_COMMAND                     74
#define IDD_PICTURE_SIZE                     113

// Controls the command dialogs share.
#define IDC_CMD_PICTURE_LIST                 100  // also the command list dialog's combo box
#define IDC_CMD_KIND_RIGHT                   111  // answer kinds 0..3; the drawing's shapes; the size dialog's places
#define IDC_CMD_KIND_WRONG                   112
#define IDC_CMD_KIND_AGAIN                   113
#define IDC_CMD_KIND_WAIT                    114
#define IDC_CMD_HELP                         119
#define IDC_CMD_TEXT                         124
#define IDC_CMD_EDIT                         125
#define IDC_CMD_COLOUR1                      216
#define IDC_CMD_COLOUR2                      217
#define IDC_CMD_COMMAND_LIST                 218
#define IDC_CMD_BUTTON_KIND                  220
#define IDC_CMD_BUTTON_EVENT                 221
#define IDC_CMD_FIELD1                       701
#define IDC_CMD_FIELD2                       702
#define IDC_CMD_FIELD3                       703
#define IDC_CMD_FIELD4                       704
#define IDC_CMD_FIELD5                       705
#define IDC_CMD_FIELD6                       706
#define IDC_CMD_FIELD7                       707
#define IDC_CMD_NAME                         708
#define IDC_CMD_CHECK1                       1440
#define IDC_CMD_CHECK2                       1442
#define IDC_CMD_LINK_COLOUR                  1439
#define IDC_CMD_LINK_STYLE                   1437
#define IDC_CMD_TAG_NUMBER                   200
// Companions (labels and frames) that the dialogs enable and disable with their fields.
#define IDC_CMD_COMPANION_123                123
#define IDC_CMD_COMPANION_33                 33
#define IDC_CMD_COMPANION_37                 37
#define IDC_CMD_COMPANION_41                 41
#define IDC_CMD_COMPANION_43                 43
#define IDC_CMD_COMPANION_44                 44
#define IDC_CMD_COMPANION_56                 56
#define IDC_CMD_COMPANION_62                 62
#define IDC_CMD_COMPANION_1443               1443
#define IDC_CMD_COMPANION_1444               1444
// The cursor dialog's radio pairs.
#define IDC_CUR_NAMED                        226
#define IDC_CUR_COORDINATES                  227
#define IDC_CUR_SECOND_ABSOLUTE              222
#define IDC_CUR_SECOND_RELATIVE              223
#define IDC_CUR_SECOND_MINUS                 224
#define IDC_CUR_SECOND_PLUS                  225

// Messages.
#define IDS_TAG_NUMBER_RANGE                 389
#define IDS_LINK_SELECTION_TOO_LONG          392
#define IDS_BUTTON_LABEL_NOT_PLAIN           7401
// The lists of the command dialogs, in the author's language; the dialogs write the lesson by the item's index.
#define IDS_NO_COMMAND                       7410  // item 0 of the command list
#define IDS_TEXT_STYLE_FIRST                 7411  // 7411..7415: Underline, Bold, Italic, Strikeout, Plain
#define IDS_BUTTON_KIND_FIRST                7416  // 7416..7422: the seven button kinds
#define IDS_BUTTON_EVENT_FIRST               7423  // 7423..7427: Clicked .. No Action
