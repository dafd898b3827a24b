// Resource ids of the task-list dialogs and messages of the authoring program's module (ovarc): Task by Number,
// Arrange Tasks and Change Task Type. Plain #defines so that the resource compiler reads it too. The numbers are
// bound by the callers: never renumber.
#pragma once

#define IDD_GO_TO_TASK                       46
#define IDC_GO_TO_TASK_NUMBER                200
#define IDD_ARRANGE_TASKS                    51
#define IDC_ARRANGE_MOVE_FROM                200
#define IDC_ARRANGE_MOVE_TO                  203
#define IDC_ARRANGE_COPY_FROM                204
#define IDC_ARRANGE_COPY_TO                  205
#define IDC_ARRANGE_SWAP_A                   206
#define IDC_ARRANGE_SWAP_B                   207
#define IDC_ARRANGE_HELP                     119
#define IDH_ARRANGE_TASKS                    232  // the help topic of the Arrange Tasks dialog
#define IDD_CHANGE_TASK_TYPE                 60
#define IDC_TYPE_FREE                        111
#define IDC_TYPE_CHOICE                      112
#define IDC_TYPE_TRUE_FALSE                  113
#define IDC_TYPE_TRUE_FALSE_ALT              114
#define IDC_TYPE_TWO_CHOICE                  222
#define IDC_TYPE_CLOZE                       223
#define IDC_TYPE_JUMBLE                      224
#define IDC_TYPE_MATCHING                    225

#define IDS_DELETE_TASK_PROMPT               119
#define IDS_CLOZE_TYPE_FIXED                 136
#define IDS_TYPE_NEEDS_TWO_ANSWERS           145
#define IDS_TASK_NUMBER_ZERO                 387
#define IDS_TASK_NUMBER_BEYOND               388  // %d: the number of tasks
// Ours, beside the program's own messages.
#define IDS_ARRANGE_NUMBER_OUT_OF_RANGE      4190  // %d: a number asked for, %d: the number of the last task
