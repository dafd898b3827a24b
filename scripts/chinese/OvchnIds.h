// Resource ids of the Chinese library's own resources (its localized texts are in OVRES), and the control ids of
// the status window's children, which the window creates itself. Plain #defines so that the resource compiler
// reads it too.
#pragma once

#define IDB_STATUS_FACES 2035  // the status window's button-face sheet

// The status window's toggle buttons, one per search-mode bit, and its text field.
#define IDC_STATUS_WORD                  100
#define IDC_STATUS_TONE                  101
#define IDC_STATUS_DEFAULT               102
#define IDC_STATUS_NO_DISK               103
#define IDC_STATUS_NO_CONVERT            104
#define IDC_STATUS_NO_CACHE              105
#define IDC_STATUS_SIMPLE                106
#define IDC_STATUS_NET                   107
#define IDC_STATUS_TEXT                  108

// The Cangjie window: the pictures of its 26 radical keys (A-Z) and its children.
#define IDB_CANGJIE_KEY_FIRST 2040
#define IDC_CANGJIE_KEY_FIRST 2002  // the key for A; B to Z follow
#define IDC_CANGJIE_CODE      2029
#define IDC_CANGJIE_LIST      2030
#define IDC_CANGJIE_SELECT    1
#define IDC_CANGJIE_CLEAR     2
#define IDC_CANGJIE_HELP      3001
