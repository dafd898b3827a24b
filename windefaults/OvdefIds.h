// String ids of the window-defaults library's own resources. The lists are filled in id order, so each group
// keeps the order of the stored keywords: never renumber.
#pragma once

// Sizes, in the order of the stored keywords TINY .. HUGE
#define IDS_SIZE_TINY                100
#define IDS_SIZE_FINE                101
#define IDS_SIZE_SMALL               102
#define IDS_SIZE_MEDIUM              103
#define IDS_SIZE_LARGE               104
#define IDS_SIZE_EXTRA_LARGE         105
#define IDS_SIZE_HUGE                106

// Lesson-window kinds; these are also the keys of winorvan.ini
#define IDS_KIND_QUESTION            110
#define IDS_KIND_TEXT                111
#define IDS_KIND_TUTORIAL            112
#define IDS_KIND_DIRECTIONS          113
#define IDS_KIND_DIAGNOSTIC          114

// Colours, in the order of the stored keywords BLACK .. DKCYAN
#define IDS_COLOUR_BLACK             120
#define IDS_COLOUR_WHITE             121
#define IDS_COLOUR_BLUE              122
#define IDS_COLOUR_RED               123
#define IDS_COLOUR_GREEN             124
#define IDS_COLOUR_YELLOW            125
#define IDS_COLOUR_PURPLE            126
#define IDS_COLOUR_CYAN              127
#define IDS_COLOUR_OLIVE             128
#define IDS_COLOUR_PINK              129
#define IDS_COLOUR_PEACH             130
#define IDS_COLOUR_ORANGE            131
#define IDS_COLOUR_BROWN             132
#define IDS_COLOUR_LT_GRAY           133
#define IDS_COLOUR_LT_GREEN          134
#define IDS_COLOUR_LT_YELLOW         135
#define IDS_COLOUR_DK_GRAY           136
#define IDS_COLOUR_DK_BLUE           137
#define IDS_COLOUR_DK_RED            138
#define IDS_COLOUR_DK_GREEN          139
#define IDS_COLOUR_DK_PURPLE         140
#define IDS_COLOUR_DK_CYAN           141

// Messages
#define IDS_SAVE_FAILED              150
#define IDS_DIALOG_CAPTION           151
