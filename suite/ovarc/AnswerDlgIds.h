// Resource ids of the task answer dialog and the jumble and matching generators in the authoring program's
// module. Plain #defines, read by the resource compiler too; the numbers are bound by the callers: never renumber.
#pragma once

// ---- The task answer dialog
#define IDD_TASK_ANSWERS                     31
#define IDC_ANSWER_TEXT                      124   // the current answer (an edit window of the lesson)
#define IDC_ANSWER_FEEDBACK                  125   // its feedback
#define IDC_ANSWER_KIND_FIRST                111   // kinds 0..3: right, wrong, "=", "$"
#define IDC_ANSWER_KIND_LAST                 114
#define IDC_ANSWER_NUMBER                    175   // the current answer, from 1
#define IDC_ANSWER_COUNT                     176
#define IDC_ANSWER_NEXT                      177
#define IDC_ANSWER_PREVIOUS                  178
#define IDC_ANSWER_DELETE                    185
#define IDC_ANSWER_INSERT                    155   // texts to insert into the answer
#define IDC_TASK_OPTIONS                     118   // also the generators' Options
#define IDC_ANSWER_HELP                      119

// Titles by mode, the default answers, the error of an empty answer and the insertable texts.
#define IDS_TITLE_TWO_CHOICE                 101
#define IDS_TITLE_FREE_ANSWER                102
#define IDS_TITLE_ANSWERS                    103
#define IDS_TITLE_MULTIPLE_CHOICE            104
#define IDS_TITLE_TRUE_FALSE                 105
#define IDS_TITLE_MATCHING_ANSWERS           113
#define IDS_TITLE_JUMBLE_ANSWERS             115
#define IDS_ANSWER_TRUE                      123
#define IDS_ANSWER_FALSE                     124
#define IDS_ANSWER_CHOICE_A                  138
#define IDS_ANSWER_CHOICE_B                  139
#define IDS_ANSWER_EMPTY                     390   // %d: the answer's number
#define IDS_TWO_ANSWERS_EMPTY                393
#define IDS_ANSWER_INSERT_FIRST              860
#define IDS_ANSWER_INSERT_LAST               892

// ---- The jumble (112) and matching (114) generators
#define IDD_JUMBLE                           112
#define IDD_MATCHING                         114
#define IDC_JUMBLE_SENTENCE                  124
#define IDC_GEN_FIRST_LINE                   701   // jumble: line of the words; matching: column of the left items
#define IDC_GEN_SECOND_LINE                  702   // jumble: line of the slots; matching: column of the right items
#define IDC_GEN_SPACING                      703   // matching: lines between rows
#define IDC_GEN_WIDTH                        704
#define IDC_GEN_HEIGHT                       705
#define IDC_GEN_BACK_COLOUR                  216
#define IDC_GEN_TEXT_COLOUR                  217
#define IDC_GEN_KIND                         220
#define IDC_JUMBLE_PUNCTUATION               1482  // punctuation makes words of its own
#define IDC_MATCHING_LEFT_FIRST              1466  // rows 1-8
#define IDC_MATCHING_RIGHT_FIRST             1474
#define IDS_MATCHING_PROLOGUE_2              146
#define IDS_MATCHING_PROLOGUE_1              147
#define IDS_JUMBLE_PROLOGUE_1                148
#define IDS_JUMBLE_PROLOGUE_2                149
// Ours: what the generators refuse.
#define IDS_JUMBLE_TOO_MANY_WORDS            7430
#define IDS_JUMBLE_WORD_TOO_LONG             7431
#define IDS_JUMBLE_NO_WORDS                  7432  // the jumble window is empty
#define IDS_MATCHING_NO_PAIR                 7433  // no row of the matching task has both its items
#define IDS_ERROR_CAPTION                    7434  // the caption of the answer and generator dialogs' refusals
