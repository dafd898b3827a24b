// Resource ids of the editor set: the resources that every editor module (and the authoring program's module)
// holds under the same ids. Included by the resource scripts and by every caller; plain #defines so that the
// resource compiler reads it too. The numbers are bound by the callers: never renumber.
//
// The menu-help text of a command is the string with the command's id; the system-menu help strings use the
// system's SC_ ids.
#pragma once

// ---- Menu, accelerator table and dialog
#define IDR_MAIN_MENU                        1
#define IDA_MAIN_KEYS                        1
#define IDD_ABOUT                            20  // About box of the editor
#define IDC_ABOUT_DATE                       101  // build date and time
#define IDC_ABOUT_MEMORY                     1009  // free memory
#define IDC_ABOUT_DISK                       1010  // free disk space
#define IDC_ABOUT_VERSION                    1016  // the file version is appended
#define IDD_TRIWARN                          23  // three-button warning: a message and two answers, or Cancel
#define IDC_TRIWARN_TEXT                     1001
#define IDC_TRIWARN_FIRST                    1000
#define IDC_TRIWARN_SECOND                   1002
#define IDD_CONVERSIONS                      59  // choice of a conversion table
#define IDC_CONVERSION_LIST                  100
#define IDC_MESSAGE_TEXT                     101  // a message dialog's text, given as its parameter

// ---- The Japanese dictionary (jpndlg.rc): dialog 16 searches it (201 the search text, an edit window; 1302 the
// hits), dialog 15 adds a word (208 its reading and 209 its written form, edit windows; 210 its part of speech)
#define IDD_JPN_ADD_WORD                     15
#define IDD_JPN_DICTIONARY                   16
#define IDC_JPN_SEARCH_TEXT                  201
#define IDC_JPN_YOMI                         208
#define IDC_JPN_KAKI                         209
#define IDC_JPN_HINSHI                       210
#define IDC_JPN_FIND_KANJI                   1300
#define IDC_JPN_FIND_KANA                    1301
#define IDC_JPN_HITS                         1302
#define IDC_JPN_ADD                          3

// ---- Copying, moving and appending files (filedlg.rc)
#define IDD_FILE_MANAGEMENT                  70
// The modeless Find (18) and Replace (19) dialogs; their text fields are the program's edit windows: the find
// text in 201 (Find) or 202 (Replace), the replacement in 201.
#define IDD_FIND                             18
#define IDD_REPLACE                          19
#define IDC_FIND_TEXT                        201
#define IDC_REPLACE_FIND_TEXT                202
#define IDC_FIND_WHOLE_WORD                  1040
#define IDC_FIND_MATCH_CASE                  1041
#define IDC_FIND_UP                          1056
#define IDC_FIND_DOWN                        1057
#define IDC_FIND_HELP                        1038
#define IDC_REPLACE_ONE                      1024
#define IDC_REPLACE_ALL                      1025
#define IDC_FILE_SOURCE1                     200
#define IDC_FILE_SOURCE2                     203  // append only
#define IDC_FILE_DESTINATION                 204
#define IDC_FILE_BROWSE_SOURCE1              1443
#define IDC_FILE_BROWSE_SOURCE2              1447  // append only
#define IDC_FILE_BROWSE_DESTINATION          1446
#define IDC_FILE_APPEND_EXTRA                1445  // enabled for append only, with no action of its own
#define IDC_FILE_HELP                        119

// ---- The print settings (printdlg.rc)
#define IDD_PRINT_SETTINGS                   73
#define IDC_PRINT_HEADER                     431
#define IDC_PRINT_TOP                        432
#define IDC_PRINT_BOTTOM                     433
#define IDC_PRINT_RIGHT                      434
#define IDC_PRINT_LEFT                       435
#define IDC_PRINT_SPACING                    436
#define IDC_PRINT_KERNING                    437
#define IDC_PRINT_FONTSIZE                   438
#define IDC_PRINT_TRUETYPE                   439
#define IDC_PRINT_BITMAP                     440
#define IDD_PRINTING                         79  // the printing status box, with Cancel
#define IDD_SELECT_PRINTER                   14  // the choice of printing: ends with 1 TrueType, 2 graphics, 0 none
#define IDC_SELPRINTER_TRUETYPE              1024
#define IDC_SELPRINTER_GRAPHICS              1025
#define IDC_SELPRINTER_HELP                  1038
#define IDC_PRINTING_DOC                     441
#define IDC_PRINTING_PRINTER                 442
#define IDC_PRINTING_PAGE                    443

// ---- Generate Index (genidxdlg.rc): the dictionary and index files of the dictionaries' folder and the language
// whose settings name them
#define IDD_GENERATE_INDEX                   12
#define IDC_GENIDX_DICTIONARY                1410
#define IDC_GENIDX_INDEX                     1411
#define IDC_GENIDX_LANGUAGE                  1412
#define IDC_GENIDX_HELP                      1038

// ---- Packaging lesson files into an archive, and sending files to a server (packdlg.rc)
#define IDD_ZIP_FILES                        76
#define IDC_ZIP_NAME                         1442  // the archive's name, without ".zip"
#define IDC_ZIP_CREATE                       1528
#define IDC_ZIP_CHOOSE                       1529
#define IDC_ZIP_LIST                         1530  // the chosen files, with their paths
#define IDD_UPLOAD                           77
#define IDC_UPLOAD_SEND                      1520
#define IDC_UPLOAD_CHOOSE                    1521
#define IDC_UPLOAD_FILE                      1522  // the chosen file, or the folder of several
#define IDC_UPLOAD_SITE                      1523  // server, optionally "/" and a folder on it
#define IDC_UPLOAD_ANONYMOUS                 1524
#define IDC_UPLOAD_LOGIN                     1525
#define IDC_UPLOAD_USER                      1526
#define IDC_UPLOAD_PASSWORD                  1527
#define IDC_UPLOAD_LIST                      10519  // the names of the files to send
#define IDC_UPLOAD_HTTP                      10520
#define IDC_UPLOAD_REPORT                    10521

// ---- Strings

// Program, pane titles and About menu text
#define IDS_STATUS_PROMPT                    0
#define IDS_PROGRAM_NAME                     1
#define IDS_DOCUMENT1                        2
#define IDS_DOCUMENT2                        3
#define IDS_DOCUMENT3                        4
#define IDS_DOCUMENT4                        5
#define IDS_DOCUMENT5                        6
#define IDS_DOCUMENT6                        7
#define IDS_ABOUT_MENU_TEXT                  9

// Pane states written to the settings file (never translated)
#define IDS_PANE_ICON                        50
#define IDS_PANE_MAX                         51

// Prompt before another lesson script is opened (message, first and second button)
#define IDS_OPEN_SCRIPT_PROMPT               60
#define IDS_OPEN_SCRIPT_SAVE                 61
#define IDS_OPEN_SCRIPT_DISCARD              62

// File dialog filters (the last character separates the entries) and titles
#define IDS_FILTER_KEYBOARD                  200
#define IDS_FILTER_CHAR_INFO                 201
#define IDS_FILTER_LESSON                    202
#define IDS_FILTER_FORMATS                   203
#define IDS_TITLE_OPEN_LESSON                205
#define IDS_TITLE_SAVE_LESSON                206
#define IDS_TITLE_SAVE_KEYBOARD              207
#define IDS_TITLE_SAVE_CHAR_INFO             208
#define IDS_KEYBOARD_CREATED                 209
#define IDS_TITLE_OPEN_INTO_WINDOW           210
#define IDS_TITLE_SAVE_WINDOW                211
#define IDS_CHAR_INFO_CREATED                212

// File errors
#define IDS_CANNOT_OPEN                      300
#define IDS_PARSE_ERROR                      301
#define IDS_SHARING_VIOLATION                303
#define IDS_ACCESS_DENIED                    304
#define IDS_SAVE_LOSES_CHARS                 305  // %s: how many characters the format cannot hold

// Save prompts (message, first and second button; the third button is Cancel)
#define IDS_NEW_SCRIPT_PROMPT                310
#define IDS_NEW_SCRIPT_SAVE                  311
#define IDS_NEW_SCRIPT_DISCARD               312
#define IDS_OPEN_FILE_PROMPT                 315
#define IDS_OPEN_FILE_SAVE                   316
#define IDS_OPEN_FILE_DISCARD                317

// Warnings when a file header does not match the chosen format (message, first and second button)
#define IDS_WARN_NO_HEADER                   320
#define IDS_WARN_NO_HEADER_CONVERT           321
#define IDS_WARN_NO_HEADER_CONTINUE          322
#define IDS_WARN_OURS_AS_OTHER               325
#define IDS_WARN_OURS_AS_OTHER_OPEN          326
#define IDS_WARN_OURS_AS_OTHER_CONTINUE      327
#define IDS_WARN_OTHER_AS_OURS               330
#define IDS_WARN_OTHER_AS_OURS_OPEN          331
#define IDS_WARN_OTHER_AS_OURS_CONTINUE      332

// Save prompts on exit, on New and for each pane (message, first and second button)
#define IDS_EXIT_PROMPT                      335
#define IDS_EXIT_SAVE                        336
#define IDS_EXIT_DISCARD                     337
#define IDS_CLEAR_PROMPT                     338
#define IDS_CLEAR_SAVE                       339
#define IDS_CLEAR_DISCARD                    340
#define IDS_SAVE_PANE1_PROMPT                341
#define IDS_SAVE_PANE1_SAVE                  342
#define IDS_SAVE_PANE1_DISCARD               343
#define IDS_SAVE_PANE2_PROMPT                344
#define IDS_SAVE_PANE2_SAVE                  345
#define IDS_SAVE_PANE2_DISCARD               346
#define IDS_SAVE_PANE3_PROMPT                347
#define IDS_SAVE_PANE3_SAVE                  348
#define IDS_SAVE_PANE3_DISCARD               349

// Conversion dialog captions and language and font list messages
#define IDS_CONVERT_TO                       350
#define IDS_CONVERT_FROM                     351
#define IDS_NO_KEYBOARDS                     352
#define IDS_CHOOSE_LANGUAGE                  353
#define IDS_NO_LANGUAGE_FILES                354
#define IDS_NO_FONTS                         355
#define IDS_CHOOSE_FONT                      356

// Save prompts for panes 4 to 6 (message, first and second button)
#define IDS_SAVE_PANE4_PROMPT                366
#define IDS_SAVE_PANE4_SAVE                  367
#define IDS_SAVE_PANE4_DISCARD               368
#define IDS_SAVE_PANE5_PROMPT                369
#define IDS_SAVE_PANE5_SAVE                  370
#define IDS_SAVE_PANE5_DISCARD               371
#define IDS_SAVE_PANE6_PROMPT                372
#define IDS_SAVE_PANE6_SAVE                  373
#define IDS_SAVE_PANE6_DISCARD               374

// About box date line and desktop settings words (the desktop words are written to the settings file and never translated)
#define IDS_DATE_TIME                        400
#define IDS_DESKTOP_SHOW                     401
#define IDS_DESKTOP_INITIAL                  402
#define IDS_DESKTOP_ACTIVE                   403

// Editor messages
#define IDS_MSG_NEW_SCRIPT                   700
#define IDS_MSG_WINDOW_CLEARED               701
#define IDS_MSG_SCRIPT_OPENED                702
#define IDS_MSG_FILE_OPENED                  703
#define IDS_MSG_PLEASE_WAIT                  710
#define IDS_MSG_SCRIPT_SAVED                 711
#define IDS_MSG_FILE_SAVED                   712
#define IDS_MSG_UNDOING                      713
#define IDS_MSG_REDOING                      714
#define IDS_MSG_PASTED                       715
#define IDS_MSG_KEYBOARD_SWITCHED            716
#define IDS_MSG_FIND_TEXT                    717
#define IDS_MSG_REPLACE_WITH                 718
#define IDS_MSG_BLANK                        719
#define IDS_SELECT_ITEM                      720
#define IDS_CANNOT_ADD_KEYBOARD              721
#define IDS_CANNOT_DELETE_KEYBOARD           722
#define IDS_ENTER_UNICODE                    725
#define IDS_MESSAGE                          726
#define IDS_HEX_DIGITS_ONLY                  727
#define IDS_NO_FIND_DIALOG                   728
#define IDS_FIND_CAPTION                     729
#define IDS_WRAP_QUESTION                    730
#define IDS_END_OF_TEXT                      731
#define IDS_DIGITS_ONLY                      733
#define IDS_SWITCH_KEYBOARD_TO               734
#define IDS_UNDO_FULL                        735
#define IDS_UNDO_CAPTION                     736
#define IDS_INDEX_TOKENS                     737
#define IDS_INDEX_OFFSETS                    738
#define IDS_INDEX_DONE                       739

// Messages and captions of the editors' printing, keyboard compiler, Unicode value, Paste As and file opening
#define IDS_KEYBOARD_CAPTION                 7701
#define IDS_PRINT_CAPTION                    7702
#define IDS_PRINT_PAGE                       7703  // %s: the page being printed
#define IDS_PRINT_ONLY_PAGES                 7704  // %s: the number of pages
#define IDS_PRINT_TO_FILE_FAILED             7705  // %s: the file
#define IDS_PRINT_FAILED                     7706
#define IDS_PRINT_SELECT_TEXT                7707
#define IDS_PRINT_SELECTION                  7708
#define IDS_SETTINGS_RANGE                   7709  // %s: the lowest value, %s: the highest
#define IDS_SETTINGS_CAPTION                 7710
#define IDS_UNICODE_VALUE_CAPTION            7711
#define IDS_PASTE_AS_UNICODE                 7712
#define IDS_PASTE_AS_ANSI                    7713
#define IDS_CANNOT_OPEN_FILE                 7714  // %s: the file, %s: the system's reason on a line of its own
#define IDS_INDEX_NO_DICTIONARY              7715  // %s: the dictionary
#define IDS_INDEX_NOT_WRITTEN                7716  // %s: the index
#define IDS_INDEX_NAME_TOO_LONG              7717  // %s: the file name, %s: the language
#define IDS_HELP_FILE_NOT_INSTALLED          7719  // the program's help file is missing

// File management messages
#define IDS_FILE_MANAGEMENT                  902
#define IDS_COPY_FILE                        903
#define IDS_APPEND_FILE                      904
#define IDS_SELECT_SOURCE1                   905
#define IDS_SELECT_SOURCE2                   906
#define IDS_SELECT_DESTINATION               907
#define IDS_FILE_COPIED                      908
#define IDS_FILE_APPENDED                    909

// Document format names, indexed by IDS_FORMAT_NAME_FIRST + format (never translated: the loader reads them back from file names)
#define IDS_FORMAT_NAME_FIRST                910  // to IDS_FORMAT_NAME_FIRST + 8

// File management, menu lookup, zip and upload messages
#define IDS_MOVE_FILE                        919
#define IDS_FILE_MOVED                       920
#define IDS_FILE_MENU_TEXT                   922
#define IDS_FILE_CONVERTED                   932
#define IDS_CONVERT_SCRIPT_TITLE             933
#define IDS_ZIP_CREATED                      934
#define IDS_CHOOSE_ZIP_FILES                 936

// Messages of the File Management, packaging and upload dialogs
#define IDS_FM_HELP_UNAVAILABLE              7720
#define IDS_FM_REPLACE                       7721  // %s: the destination
#define IDS_FM_ERRORS                        7722  // heads the list of what was wrong, a line each
#define IDS_FM_SOURCE1_BLANK                 7723
#define IDS_FM_SOURCE2_BLANK                 7724
#define IDS_FM_DESTINATION_BLANK             7725
#define IDS_FM_SAME_FILES                    7726
#define IDS_FM_SOURCE1_IS_DESTINATION        7727
#define IDS_FM_SOURCE2_IS_DESTINATION        7728
#define IDS_FM_MOVE_FAILED                   7729
#define IDS_FM_CONVERT_FAILED                7730
#define IDS_FM_COPY_FAILED                   7731
#define IDS_FM_APPEND_FAILED                 7732
#define IDS_FM_CANNOT_OPEN_SOURCE1           7733
#define IDS_FM_CANNOT_OPEN_SOURCE2           7734
#define IDS_FM_CANNOT_OPEN_DESTINATION       7735
#define IDS_ZIP_TOO_MANY_CHOSEN              7740
#define IDS_ZIP_TOO_MANY_FILES               7741  // %s: the most an archive takes, %s: the number chosen
#define IDS_ZIP_NAME_NOT_PACKABLE            7742  // %s: the file
#define IDS_ZIP_NAME_NOT_USABLE              7743  // %s: the archive's name
#define IDS_ZIP_PATHS_TOO_LONG               7744
#define IDS_ZIP_NOT_CREATED                  7745  // %s: the packer's reason
#define IDS_UPLOAD_FTP_CAPTION               7750
#define IDS_UPLOAD_HTTP_CAPTION              7751
#define IDS_UPLOAD_NO_SERVER                 7752
#define IDS_UPLOAD_CHOOSE_FILES              7753
#define IDS_UPLOAD_FOLDER_INACCESSIBLE       7754  // caption of a box that shows the folder
#define IDS_UPLOAD_FTP_FAILED                7755
#define IDS_UPLOAD_FILES_SENT                7756  // %s: the number of files
#define IDS_UPLOAD_NO_REQUEST                7757
#define IDS_UPLOAD_CANNOT_OPEN               7758  // caption of a box that shows the file
#define IDS_UPLOAD_CANNOT_READ               7759  // caption of a box that shows the file
#define IDS_UPLOAD_SEND_FAILED               7760  // %s: the system's reason
#define IDS_UPLOAD_WRITE_FAILED              7761
#define IDS_UPLOAD_CLOSE_FAILED              7762  // %s: the system's reason
#define IDS_UPLOAD_REFUSED                   7763  // %s: the file, %s: the server's status and its reason
#define IDS_UPLOAD_CHECK_LOGIN               7764
#define IDS_UPLOAD_CHECK_FOLDER              7765
#define IDS_UPLOAD_BYTES_WRITTEN             7766  // %s: the number of bytes
#define IDS_FILTER_ALL_FILES                 7767  // the filter of the files these dialogs choose
#define IDS_PATH_BEYOND_CODE_PAGE            7768  // %s: a path that an 8-bit file or setting cannot keep
#define IDS_UPLOAD_TIMED_OUT                 7769  // %s: the server, %s: the seconds allowed
#define IDS_REPLACED_COUNT                   7770  // %s: how many Replace All replaced

// Conversion names in the order of the conversion list (choice = id - IDS_CONVERSION_FIRST)
#define IDS_CONVERSION_FIRST                 5001  // to IDS_CONVERSION_FIRST + 100

// Help texts of the system menu, of the popups and of the script-command groups
#define IDS_HELP_SYSTEM_MENU                 1100
#define IDS_HELP_INSERT_GROUP_A              1592
#define IDS_HELP_INSERT_GROUP_B              1801
#define IDS_HELP_POPUP_FILE                  1975
#define IDS_HELP_POPUP_EDIT                  1976
#define IDS_HELP_POPUP_INSERT                1977
#define IDS_HELP_POPUP_GROUP1                1978
#define IDS_HELP_POPUP_GROUP2                1979
#define IDS_HELP_POPUP_GROUP3                1980
#define IDS_HELP_POPUP_GROUP4                1981
#define IDS_HELP_POPUP_TASKS                 1982
#define IDS_HELP_POPUP_LESSON                1983
#define IDS_HELP_POPUP_TOOLS                 1984
#define IDS_HELP_POPUP_WINDOW                1985
#define IDS_HELP_POPUP_DESKTOP               1986
#define IDS_HELP_POPUP_HELP                  1987
#define IDS_HELP_POPUP_CONTROL_CHARS         1988

// ---- Commands (their menu-help strings have the same ids)
#define IDM_NEW_SCRIPT                       1101
#define IDM_OPEN_SCRIPT                      1102
#define IDM_SAVE_SCRIPT                      1103
#define IDM_SAVE_SCRIPT_AS                   1104
#define IDM_FILE_POPUP_HEADING               1112  // a popup heading of the File menu, set with the script items
#define IDM_PRINT                            1105
#define IDM_CREATE_KEYBOARD                  1106
#define IDM_CREATE_CHAR_INFO                 1107
#define IDM_OPEN                             1108
#define IDM_SAVE_AS                          1109
#define IDM_EXIT                             1110
#define IDM_NEW                              1111
#define IDM_SAVE                             1114
#define IDM_PRINT_SELECTION                  1115
#define IDM_COPY_FILE                        1116
#define IDM_APPEND_FILE                      1117
#define IDM_RECENT_NONE                      1118
#define IDM_RECENT_SCRIPT_NONE               1119
#define IDM_RECENT_FIRST                     1120  // recent documents, to IDM_RECENT_FIRST + 3
#define IDM_RECENT_SCRIPT_FIRST              1124  // recent lesson scripts, to IDM_RECENT_SCRIPT_FIRST + 3
#define IDM_MOVE_FILE                        1128
#define IDM_PRINT_SETTINGS                   1129
#define IDM_UNDO                             1201
#define IDM_REDO                             1202
#define IDM_SELECT_ALL                       1203
#define IDM_CUT                              1204
#define IDM_COPY                             1205
#define IDM_PASTE                            1206
#define IDM_DELETE                           1207
#define IDM_FIND                             1208
#define IDM_REPLACE                          1209
#define IDM_WORD_WRAP                        1211
#define IDM_UNICODE_INPUT                    1212
#define IDM_GO_TO_LINE                       1213
#define IDM_ADD_ACCENT                       1214
#define IDM_SWITCH_LANGUAGES                 1215
#define IDM_SORT_LINES                       1216
#define IDM_GENERATE_INDEX                   1217
#define IDM_PASTE_AS                         1218
#define IDM_FIND_NEXT                        1219
#define IDM_REFORMAT                         1220
#define IDM_SET_FONTS                        1221
#define IDM_COPY_UTF8                        1222
#define IDM_COPY_U_PLUS                      1223
#define IDM_COPY_BACKSLASH_U                 1224
#define IDM_COPY_NCR                         1225
#define IDM_COPY_HEX_C                       1226
#define IDM_COPY_HEX_BASIC                   1227
#define IDM_TASK_TRUE                        1301
#define IDM_AUDIO_CLIP                       1302
#define IDM_VIDEO_CLIP                       1303
#define IDM_GRAPHIC_COMMAND                  1304
#define IDM_TASK_CLOZE                       1309
#define IDM_TASK_FREE_ANSWER                 1310
#define IDM_TASK_ANSWERS                     1311
#define IDM_TASK_MULTIPLE_CHOICE             1312
#define IDM_GO_TO_TASK                       1314
#define IDM_ARRANGE_TASKS                    1315
#define IDM_NEXT_TASK                        1316
#define IDM_PREVIOUS_TASK                    1317
#define IDM_APPEND_TASK                      1318
#define IDM_DELETE_TASK                      1319
#define IDM_TASK_FALSE                       1320
#define IDM_BEGIN_GROUP                      1321
#define IDM_END_GROUP                        1322
#define IDM_CHANGE_TASK_TYPE                 1323
#define IDM_BUTTON_COMMAND                   1324
#define IDM_DRAW_COMMAND                     1325
#define IDM_COMMAND_LIST_1                   1326
#define IDM_INSERT_TAG_FIRST                 1327  // script commands inserted with the next tag number, to IDM_INSERT_TAG_FIRST + 2
#define IDM_NUMBERED_TAGS                    1330
#define IDM_NUMBERED_TAG_FIRST               1331  // script commands around the selection, in numbered tags, to IDM_NUMBERED_TAG_FIRST + 5
#define IDM_TAG_NUMBER                       1337
#define IDM_HOT_AREA                         1338
#define IDM_TEXT_LINK                        1339
#define IDM_TASK_TWO_CHOICE                  1340
#define IDM_CLOZE_EDITOR                     1341
#define IDM_JUMBLE                           1342
#define IDM_MATCHING                         1343
#define IDM_CLIP_EDITOR                      1401
#define IDM_LOOK_UP_WORD                     1402
#define IDM_SPEECH_COMMAND                   1403
#define IDM_COMMAND_LIST_2                   1404
#define IDM_COMMAND_LIST_3                   1405
#define IDM_PICTURE_SIZE                     1406
#define IDM_FONT_LINE                        1407
#define IDM_CURSOR_COMMAND                   1408
#define IDM_CONVERT_SCRIPT                   1409
#define IDM_ZIP_FILES                        1410
#define IDM_SEND_FILES                       1411
#define IDM_ENCLOSE_RED                      1501
#define IDM_ENCLOSE_BLUE                     1502
#define IDM_ENCLOSE_BLACK                    1503
#define IDM_ENCLOSE_WHITE                    1504
#define IDM_ENCLOSE_GREEN                    1505
#define IDM_ENCLOSE_CYAN                     1506
#define IDM_ENCLOSE_PURPLE                   1507
#define IDM_ENCLOSE_YELLOW                   1508
#define IDM_ENCLOSE_BOLD                     1509
#define IDM_ENCLOSE_ITALIC                   1510
#define IDM_ENCLOSE_UNDERLINE                1511
#define IDM_ENCLOSE_STRIKEOUT                1512
#define IDM_INSERT_GROUP1_FIRST              1513  // script commands inserted at the caret, to IDM_INSERT_GROUP1_FIRST + 22
#define IDM_ENCLOSE_COMMAND                  1536
#define IDM_INSERT_GROUP2_FIRST              1537  // script commands inserted at the caret, to IDM_INSERT_GROUP2_FIRST + 12
#define IDM_ENCLOSE_OLIVE                    1552
#define IDM_ENCLOSE_PINK                     1553
#define IDM_ENCLOSE_PEACH                    1554
#define IDM_ENCLOSE_ORANGE                   1555
#define IDM_ENCLOSE_BROWN                    1556
#define IDM_ENCLOSE_DK_RED                   1557
#define IDM_ENCLOSE_DK_BLUE                  1558
#define IDM_ENCLOSE_DK_GRAY                  1559
#define IDM_ENCLOSE_DK_GREEN                 1560
#define IDM_ENCLOSE_DK_CYAN                  1561
#define IDM_ENCLOSE_DK_PURPLE                1562
#define IDM_ENCLOSE_LT_YELLOW                1563
#define IDM_ENCLOSE_LT_GREEN                 1564
#define IDM_ENCLOSE_LT_GRAY                  1565
#define IDM_INSERT_GROUP3_FIRST              1566  // script commands inserted at the caret, to IDM_INSERT_GROUP3_FIRST + 14
#define IDM_FONT_COMMAND                     1581
#define IDM_CHAR_ZWSP                        1582
#define IDM_CHAR_ZWJ                         1583
#define IDM_CHAR_ZWNJ                        1584
#define IDM_CHAR_RLO                         1585
#define IDM_CHAR_LRO                         1586
#define IDM_INSERT_GROUP4_FIRST              1587  // script commands inserted at the caret, to IDM_INSERT_GROUP4_FIRST + 4
#define IDM_LESSON_OPTIONS                   1600
#define IDM_CHINESE_OPTIONS                  1601
#define IDM_JAPANESE_DICTIONARY              1602
#define IDM_DESKTOP_SAVE                     1603
#define IDM_DESKTOP_RESTORE                  1604
#define IDM_DESKTOP_DEFAULT                  1605
#define IDM_CHINESE_STATUS                   1606
#define IDM_TUTORIAL_REFERENCES              1607
#define IDM_MARKING_OPTIONS                  1608
#define IDM_GENERAL_OPTIONS                  1609
#define IDM_SCRIPT_DIRECTIONS                1610
#define IDM_STATUS_BAR                       1611
#define IDM_RUN_LESSON                       1612
#define IDM_CHINESE_RESELECT                 1620
#define IDM_CHINESE_CHARACTER_SEARCH         1621
#define IDM_CHINESE_ALL_TONE_SEARCH          1622
#define IDM_CHINESE_DEFAULT_SELECTION        1623
#define IDM_CHINESE_CACHE_MODE               1624
#define IDM_CHINESE_CONVERT_MODE             1625
#define IDM_CHINESE_WORD_MODE                1626
#define IDM_CHINESE_TONE_MODE                1627
#define IDM_CHINESE_STYLE                    1628
#define IDM_CHINESE_DEFAULT_MODE             1629
#define IDM_CHINESE_DISK_MODE                1630
#define IDM_HANJA_TO_HANGUL                  1640
#define IDM_HANGUL_TO_HANJA                  1641
#define IDM_SHOW_UNICODE                     1653
#define IDM_CHAR_LRM                         1660
#define IDM_CHAR_RLM                         1661
#define IDM_CHAR_LRE                         1662
#define IDM_CHAR_RLE                         1663
#define IDM_CHAR_PDF                         1664
#define IDM_CHAR_RS                          1665
#define IDM_CHAR_US                          1666
#define IDM_CHAR_ZWNBSP                      1667
#define IDM_CHAR_SHY                         1668
#define IDM_CHAR_PS                          1669
#define IDM_CHAR_NBSP                        1670
#define IDM_TILE_HORIZONTAL                  1701
#define IDM_TILE_VERTICAL                    1702
#define IDM_CASCADE                          1703
#define IDM_ARRANGE_ICONS                    1704
#define IDM_DISPLAY_TAGS                     1705
#define IDM_HIGHLIGHT_TAGS                   1706
#define IDM_INSERT_GROUP5_FIRST              1802  // script commands inserted at the caret, to IDM_INSERT_GROUP5_FIRST + 6
#define IDM_HELP_INDEX                       1951
#define IDM_KEYBOARD_HELP                    1952
#define IDM_ABOUT                            1953
#define IDM_HELP_SEARCH                      1954
#define IDM_CONTEXT_HELP                     1955
#define IDM_HELP_CONTENTS                    1956
#define IDM_LANGUAGE_FIRST                   2001  // the language menu, inserted at run time
#define IDM_LANGUAGE_LAST                    3000
#define IDM_ADD_LANGUAGE                     3001
#define IDM_DELETE_LANGUAGE                  3002
#define IDM_TOOL_FIRST                       4000  // the user's tools, appended at run time
#define IDM_TOOL_LAST                        4049
#define IDM_SET_TOOLS                        4051
