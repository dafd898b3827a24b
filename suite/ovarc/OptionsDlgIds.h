// Resource ids of the authoring program's options dialogs, the script options, the lesson directions, the
// tutorial references and the run dialog, in its resource module (ovarc). Plain #defines for the resource
// compiler. The numbers are bound by the callers: never renumber.
#pragma once

#define IDD_OPTIONS                          33   // task options and feedback texts
#define IDD_TUTORIAL_REFERENCES              39
#define IDD_MARKING_OPTIONS                  47
#define IDD_SCRIPT_OPTIONS                   48
#define IDD_TASK_MARKING_OPTIONS             52
#define IDD_LESSON_DIRECTIONS                53
#define IDD_MORE_OPTIONS                     55
#define IDD_RUN_LESSON                       66

// Controls. Check boxes stand for bits: box base + n is bit n of its word.
#define IDC_OPT_HELP                         9     // Help of every dialog here
#define IDC_OPT_MARKING_BITS                 200   // 200-215: word 0
#define IDC_OPT_FIXED_WIDTH                  212   // word 0 bit 12: the blank width follows the longest answer
#define IDC_OPT_RESPONSE_BITS                300   // 300-312: word 1
#define IDC_OPT_WIDTH_BITS                   351   // 351-353: word 2
#define IDC_OPT_TASK_BITS                    400   // 400-415: word 3
#define IDC_OPT_MORE_BITS                    416   // 416-427: word 9
#define IDC_OPT_EVERY_CORRECT                405   // word 3 bits 5, 9, 14 and 15
#define IDC_OPT_BLANK_AS_LONG                409
#define IDC_OPT_RUN_AGAIN                    414
#define IDC_OPT_SHUFFLE_CHOICES              415
#define IDC_OPT_ASK_COUNT                    419   // word 9 bits 3, 5-8 and 11
#define IDC_OPT_CASE                         421
#define IDC_OPT_ACCENTS                      422
#define IDC_OPT_AT_MOST                      423
#define IDC_OPT_QUESTION_IN_PLACE            424
#define IDC_OPT_FEEDBACK_IN_QUESTION         427
#define IDC_OPT_FIELD_701                    701
#define IDC_OPT_FIELD_702                    702
#define IDC_OPT_FIELD_703                    703
#define IDC_OPT_FIELD_704                    704
#define IDC_OPT_FIELD_705                    705
#define IDC_OPT_FIELD_706                    706
#define IDC_OPT_FIELD_707                    707
#define IDC_OPT_TASK_WIDTH                   719   // the task variant's blank width (word 6)
#define IDC_OPT_TASK_WORD7                   720
#define IDC_OPT_FEEDBACK_OTHER               128   // the three feedback texts: any other answer, a right one, a wrong one
#define IDC_OPT_FEEDBACK_RIGHT               126
#define IDC_OPT_FEEDBACK_WRONG               127
#define IDC_OPT_CONTROL_115                  115
#define IDC_OPT_MORE_BUTTON                  166   // opens the further options
#define IDC_OPT_TASK_OPTIONS_BUTTON          165   // the task variant's: opens the options dialog
#define IDC_SCRIPT_FLAG_FIRST                800   // 800-804: the lesson's script flags
#define IDC_SCRIPT_LANGUAGE_FLAG             803
#define IDC_SCRIPT_PREFIX_ON                 805
#define IDC_SCRIPT_PREFIX                    701
#define IDC_DIRECTIONS_TEXT                  194
#define IDC_TUTORIAL_FIELD_FIRST             701   // 701-720: field k in 700 + k
#define IDC_RUN_WHOLE                        1432
#define IDC_RUN_CURRENT                      1433
#define IDC_RUN_TYPED                        1434
#define IDC_RUN_TASKS                        701

// Strings.
#define IDS_SCRIPT_LANGUAGE_FLAG             126   // %s: a language name
#define IDS_DEFAULT_RESPONSE                 131
#define IDS_BLANK_WIDTH_RAISED               380   // the blank width was raised to the longest answer
#define IDS_TITLE_LESSON_OPTIONS             382
#define IDS_TITLE_TASK_OPTIONS               383
#define IDS_TITLE_LESSON_MORE_OPTIONS        384
#define IDS_TITLE_TASK_MORE_OPTIONS          385
#define IDS_TITLE_TASK_MARKING_OPTIONS       386
#define IDS_RUN_STRAY_CHARACTERS             391
// Ours, beside the program's own messages (no string of the editor set or the program has these ids).
#define IDS_RUN_NOTHING_TO_RUN               7601
#define IDS_RUN_TOO_MANY_RANGES              7602
#define IDS_RUN_NOT_SAVED                    7603
#define IDS_RUN_PLAYER_FAILED                7604   // %s: the player, %s: the reason
#define IDS_PREFIX_TOO_LONG                  7605
#define IDS_PREFIX_HAS_SPACE                 7606
#define IDS_PREFIX_RESERVED                  7607   // %s: the prefix
#define IDS_PREFIX_BAD_CHARACTER             7608
#define IDS_TASK_NOT_IN_SCRIPT               7609   // %s: the task number
#define IDS_RUN_SCRIPT_FAULTY                7610   // %s: the compiler's messages
#define IDS_RUN_SAVE_PROMPT                  7611   // the question before a run of a changed lesson ...
#define IDS_RUN_SAVE_FIRST                   7612   // ... its first button
#define IDS_RUN_AS_SAVED                     7613   // ... its second button
