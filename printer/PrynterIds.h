// Resource and command ids of the printer program. The commands the framework handles keep the framework's
// standard numbers.
#pragma once

#define IDI_PRYNTER 1  // the program's icon; the system's when the program has none
#define IDR_PRYNTER 2  // menu, accelerators, document template string

#define IDD_PRYNTER_ABOUT 100
#define IDD_PRYNTER_SETTINGS 101
#define IDD_PRYNTER_PRINTING 102  // the printing status box

// About box
#define IDC_ABOUT_MEMORY 1009
#define IDC_ABOUT_DISK 1010
#define IDC_ABOUT_ICON 1011

// Settings dialog
#define IDC_SET_HEADER 101
#define IDC_SET_TOP 104
#define IDC_SET_BOTTOM 105
#define IDC_SET_RIGHT 106
#define IDC_SET_LEFT 107
#define IDC_SET_SPACING 109
#define IDC_SET_KERNING 110
#define IDC_SET_FONTSIZE 112
#define IDC_SET_TRUETYPE 113
#define IDC_SET_BITMAP 114
#define IDC_SET_HELP 9

// Printing status box
#define IDC_PRINTING_DOC 1201
#define IDC_PRINTING_PRINTER 1202
#define IDC_PRINTING_PAGE 1203

// Commands
#define ID_PRINT_SETTINGS 32769
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_FILE_MRU_FILE1 57616
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_INDEX 57666
#define ID_HELP_USING 57668
#define ID_CONTEXT_HELP 57669
#define ID_HELP 57670
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

// Preview bar
#define ID_PREVIEW_PRINT 58000
#define ID_PREVIEW_NEXT 58001
#define ID_PREVIEW_PREV 58002
#define ID_PREVIEW_CLOSE 58003

// Strings
#define IDS_APP_TITLE 57344
#define IDS_NOT_ORVAN_FILE 3
#define IDS_OPEN_FAILED 4
#define IDS_RANGE 5             // "%s" low, "%s" high
#define IDS_READY 6
#define IDS_CAP 7
#define IDS_NUM 8
#define IDS_PAGE 9              // "Page %s"
#define IDS_PREVIEW_PRINT 10
#define IDS_PREVIEW_NEXT 11
#define IDS_PREVIEW_PREV 12
#define IDS_PREVIEW_CLOSE 13
#define IDS_NO_PRINTER 14
#define IDS_MEMORY 15           // "%s KB Free"
#define IDS_DISK 16             // "%s MB Free"
#define IDS_OPEN_FILTER 17
#define IDS_PRINT_FAILED 18
#define IDS_NO_DATA_FILES 19     // "%s" the files, "%s" the current folder, "%s" the program's, "%s" the settings file
