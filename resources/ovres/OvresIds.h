// Resource ids of OVRES, the resource module of the player, the language libraries and the window-defaults
// library. Included by the module's resource scripts and by every caller; plain #defines so that the resource
// compiler reads it too. The numbers are bound by the callers and the compiled programs: never renumber.
#pragma once

// ---- Strings

// Player: window titles, lesson messages, score report, action descriptions
#define IDS_PLAYER_TITLE                             10001
#define IDS_START_RECORDING                          10004
#define IDS_RECORDING_CUT                            10190
#define IDS_ANSWER_TOO_LONG                          10191
#define IDS_HEARING_ANSWER_FILE                      10220
#define IDS_SCORE_SUMMARY                            10005
#define IDS_LESSON_COMPLETED                         10006
#define IDS_MAX_TRIES                                10008
#define IDS_NO_GIVE_UP                               10009
#define IDS_TOO_FEW_TRIES                            10010
#define IDS_NO_PASS                                  10011
#define IDS_QUIT_LESSON_QUESTION                     10012
#define IDS_EXIT_QUESTION                            10013
#define IDS_ANSWER_USED                              10014
#define IDS_STRING_TOO_LONG                          10015
#define IDS_NOT_A_LESSON                             10017
#define IDS_CANNOT_RUN_LESSON                        10018
#define IDS_OLD_LESSON                               10019
#define IDS_SHOW_VIRTUAL_KEYBOARD                    10020
#define IDS_GLUE_NOT_A_LESSON                        10022
#define IDS_GLUE_OLD                                 10023
#define IDS_PRESS_SPACE                              10024
#define IDS_NOTHING_TO_SAVE                          10025
#define IDS_BAD_TUTORIAL                             10026
#define IDS_LOOK_IN                                  10030
#define IDS_WELCOME                                  10031
#define IDS_RUN_BUTTON                               10032
#define IDS_EXIT_BUTTON                              10033
#define IDS_CORRECT_ANSWER                           10034
#define IDS_REMAINING_ANSWERS                        10035
#define IDS_NO_CORRECT_ANSWERS                       10036
#define IDS_INVALID_ENTRY                            10037
#define IDS_DATE_TIME                                10038
#define IDS_ADD_ACCENT_ITEM                          10042
#define IDS_AUTHOR_HELP                              10043
#define IDS_AUTHOR_HELP_NONE                         10044
#define IDS_CANNOT_RUN_TOOL                          10045
#define IDS_PRESS_ANY_KEY                            10046
#define IDS_PRESSED_ANY_KEY                          10047
#define IDS_PRESS_ENTER                              10048
#define IDS_PRESSED_ENTER                            10049
#define IDS_PRESS_PASS                               10050
#define IDS_PRESSED_PASS                             10051
#define IDS_PRESS_PASS_BACK                          10052
#define IDS_PRESSED_PASS_BACK                        10053
#define IDS_PRESS                                    10054
#define IDS_PRESSED                                  10055
#define IDS_KEY                                      10056
#define IDS_CLICK_ON                                 10057
#define IDS_CLICKED_ON                               10058
#define IDS_CLICK_HOTSPOT                            10059
#define IDS_CLICKED_HOTSPOT                          10060
#define IDS_BUTTON                                   10061
#define IDS_DIRECTIONS_TITLE                         10062
#define IDS_TUTORIAL_TITLE                           10063
#define IDS_TO_CLOSE                                 10064
#define IDS_VERDICT_CORRECT                          10065
#define IDS_VERDICT_INCORRECT                        10066
#define IDS_VERDICT_NEUTRAL                          10067
#define IDS_VERDICT_NEUTRAL_AGAIN                    10068
#define IDS_VERDICT_UNKNOWN                          10069
#define IDS_TEXT_MARKED                              10070
#define IDS_UNKNOWN_ERROR                            10071
#define IDS_NO_MEMORY_TASKLIST                       10072
#define IDS_NO_DEFAULT_VARIABLE                      10073
#define IDS_CANNOT_ADD_TASK                          10074
#define IDS_CANNOT_CREATE_CHILD                      10075
#define IDS_CANNOT_CREATE_USER_RECORD                10077
#define IDS_SCORE_REPORT                             10084
#define IDS_SCORE_QUESTION                           10085
#define IDS_SCORE_TRIES                              10086
#define IDS_SCORE_RESULT                             10087
#define IDS_SCORE_POINTS                             10088
#define IDS_SCORE_CORRECT                            10089
#define IDS_SCORE_GAVE_UP                            10090
#define IDS_SCORE_MAX_TRIES                          10091
#define IDS_SCORE_TOTAL_ATTEMPTED                    10092
#define IDS_SCORE_TOTAL_POINTS                       10093
#define IDS_SCORE_NAME                               10094
#define IDS_DEFAULT_USER                             10095
#define IDS_SCORE_LESSON                             10096
#define IDS_MEDIA_CONTROLS                           10097
#define IDS_PRESS_ENTER_SPEAK                        10098
#define IDS_PRESS_OK_SPEAK                           10099
#define IDS_TIME_EXPIRED                             10100

// Player: start-up, help and the About box
#define IDS_NO_SETTINGS_FILE                         10110
#define IDS_HELP_NOT_INSTALLED                       10111
#define IDS_KB_FREE                                  10112  // About box: free memory
#define IDS_MB_FREE                                  10113  // About box: free disk space
#define IDS_HTML_CAPTION                             10114  // the HTML View's caption, after the page's title
#define IDS_HTML_NO_HELPER                           10115
#define IDS_HTML_HELPER_ENDED                        10116
#define IDS_HTML_FORM_REFUSED                        10117  // %s: the file a page's form sends to
#define IDS_HTML_PAGE_REFUSED                        10118  // %s: the file or address a page asked for
#define IDS_HTML_TOO_MUCH_MEMORY                     10250  // %s: the memory bound of a page, in MB
#define IDS_FILE_NOT_IN_FOLDER                       10121  // a file a lesson command names: %s the name, %s what is wrong
#define IDS_FILE_NAME_BEYOND_CODE_PAGE               10122  // a file a lesson command names: %s the name
#define IDS_PLAYER_PATH_BEYOND_CODE_PAGE                    10123  // %s: a path the 8-bit lesson functions cannot take
#define IDS_LESSON_NOT_COMPILED                      10240  // selection window: %1 the script, %2 the compiler's log
#define IDS_LESSON_PATH_TOO_LONG                     10241  // %s: a lesson path longer than the player keeps
#define IDS_UNPACK_REPLACE                           10131  // selection window: %1 the archive, %2 the files, a line each
#define IDS_UNPACK_FAILED                            10132  // selection window: %1 the archive, %2 the reader's reason

// Player: messages of the download dialog
#define IDS_DL_FOLDER_INACCESSIBLE                   10141  // caption of a box that shows the folder
#define IDS_DL_NO_CONNECTION                         10142
#define IDS_DL_BAD_PASSWORD                          10143
#define IDS_DL_NO_FILE_FOUND                         10144
#define IDS_DL_CANNOT_CONNECT                        10145  // %s: the address
#define IDS_DL_CANNOT_CREATE                         10146
#define IDS_DL_CANNOT_WRITE                          10147  // %s: the file
#define IDS_DL_INVALID_URL                           10148  // %s: the address as typed
#define IDS_DL_NOTHING_CHOSEN                        10149

// Player: the e-mail command's boxes
#define IDS_MAIL_ERROR_TITLE                         10161
#define IDS_MAIL_NO_MAPI                             10162
#define IDS_MAIL_NO_LOGON                            10163
#define IDS_MAIL_NOT_SENT                            10164
#define IDS_MAIL_SENT_TITLE                          10165
#define IDS_MAIL_SENT                                10166
#define IDS_RECORDS_NOT_WRITTEN                      10167

// Player: Download button (in every language); drag descriptions, student-record messages, edit-window title
// (English only)
#define IDS_DOWNLOAD_BUTTON                          10101
#define IDS_DRAG                                     10103
#define IDS_DRAGGED                                  10104
#define IDS_NO_STUDENT_RECORDS                       10105
#define IDS_NO_PATH_RECORDS                          10106
#define IDS_CLASS_NOT_FOUND                          10107
#define IDS_BAD_LOGIN                                10108
#define IDS_EDIT_WINDOW_TITLE                        10109

// Chinese input library
#define IDS_CHN_SEARCH_OPTIONS                       11001
#define IDS_CHN_LIBRARY                              11002
#define IDS_CHN_NET_MEMORY                           11004
#define IDS_CHN_CANGJIE_TITLE                        11005
#define IDS_CHN_SELECT                               11009
#define IDS_CHN_CLEAR                                11010
#define IDS_CHN_HELP                                 11011
#define IDS_CHN_INIT_FAILED                          11012

// Korean input library
#define IDS_KRN_LIBRARY                              12001
#define IDS_KRN_NOT_FOUND                            12002
#define IDS_KRN_CANNOT_OPEN                          12003
#define IDS_KRN_MATCHES                              12004

// Language library: name, load errors, language menu, Unicode browser
#define IDS_KEY_LIBRARY                              13001
#define IDS_KEY_NOT_A_KEYBOARD                       13004
#define IDS_KEY_NOT_CHAR_INFO                        13005
#define IDS_KEY_NO_CHAR_INFO                         13006
#define IDS_KEY_RECONVERT                            13007
#define IDS_KEY_NO_MEMORY                            13008
#define IDS_KEY_CANNOT_READ                          13009
#define IDS_KEY_CANNOT_LOAD_KEYBOARD                 13010
#define IDS_KEY_HELP_UNAVAILABLE                     13011
#define IDS_KEY_FOLDER_BEYOND_CODE_PAGE              13013  // %s: the folder the library was started in
#define IDS_UNDEFINED                                13012
#define IDS_SUBMENU_ARABIC                           13016
#define IDS_SUBMENU_AFRICAN                          13017
#define IDS_SUBMENU_ASIAN_OTHER                      13018
#define IDS_SUBMENU_CHINESE                          13019
#define IDS_SUBMENU_EUROPE_OTHER                     13020
#define IDS_SUBMENU_JAPANESE                         13021
#define IDS_SUBMENU_SPECIAL                          13022
#define IDS_SUBMENU_CYRILLIC                         13023
#define IDS_SUBMENU_HEBREW                           13024
#define IDS_SUBMENU_KOREAN                           13025
#define IDS_SUBMENU_SOUTH_ASIAN                      13026
#define IDS_SUBMENU_AMERICAN                         13027
#define IDS_DEAD_KEY_TITLE                           13041
#define IDS_LANGUAGE_CAPTION                         13042
#define IDS_ADD_LANGUAGE                             13043
#define IDS_DELETE_LANGUAGE                          13044
#define IDS_NOT_DEFINED                              13053
#define IDS_NOT_A_CHARACTER                          13054
#define IDS_UNICODE_SELECTION                        13055
#define IDS_HEX_DIGITS_ONLY                          13056
#define IDS_UNICODE                                  13057

// Language library: names of the 128-character pages of the Unicode browser
#define IDS_PAGE_BASIC_LATIN                         13058
#define IDS_PAGE_LATIN_1_SUPPLEMENT                  13059
#define IDS_PAGE_LATIN_EXTENDED_A                    13060
#define IDS_PAGE_LATIN_EXTENDED_B                    13061
#define IDS_PAGE_LATIN_EXTENDED_B_IPA_EXTENSIONS     13062
#define IDS_PAGE_IPA_EXTENSIONS_SPACING_MODIFIER_LETTERS 13063
#define IDS_PAGE_COMBINING_DIACRITICAL_MARKS_GREEK   13064
#define IDS_PAGE_GREEK                               13065
#define IDS_PAGE_CYRILLIC                            13066
#define IDS_PAGE_UNDEFINED_ARMENIAN                  13067
#define IDS_PAGE_ARMENIAN_HEBREW                     13068
#define IDS_PAGE_ARABIC                              13069
#define IDS_PAGE_SYRIAC_UNDEFINED                    13070
#define IDS_PAGE_THAANA_UNDEFINED                    13071
#define IDS_PAGE_DEVANAGARI                          13072
#define IDS_PAGE_BENGALI                             13073
#define IDS_PAGE_GURMUKHI                            13074
#define IDS_PAGE_GUJARATI                            13075
#define IDS_PAGE_ORIYA                               13076
#define IDS_PAGE_TAMIL                               13077
#define IDS_PAGE_TELUGU                              13078
#define IDS_PAGE_KANNADA                             13079
#define IDS_PAGE_MALAYALAM                           13080
#define IDS_PAGE_SINHALA                             13081
#define IDS_PAGE_THAI                                13082
#define IDS_PAGE_LAO                                 13083
#define IDS_PAGE_TIBETAN                             13084
#define IDS_PAGE_MYANMAR                             13085
#define IDS_PAGE_MYANMAR_GEORGIAN                    13086
#define IDS_PAGE_HANGUL_JAMO                         13087
#define IDS_PAGE_ETHIOPIC                            13088
#define IDS_PAGE_UNDEFINED_CHEROKEE                  13089
#define IDS_PAGE_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS 13090
#define IDS_PAGE_OGHAM_RUNIC                         13091
#define IDS_PAGE_KHMER                               13092
#define IDS_PAGE_MONGOLIAN                           13093
#define IDS_PAGE_MONGOLIAN_UNDEFINED                 13094
#define IDS_PAGE_LATIN_EXTENDED_ADDITIONAL           13095
#define IDS_PAGE_GREEK_EXTENDED                      13096
#define IDS_PAGE_GENERAL_PUNCTUATION_SUPERSCRIPTS_AND_SUBSCRIPTS 13097
#define IDS_PAGE_SUPERSCRIPTS_AND_SUBSCRIPTS_CURRENCY_SYMBOLS 13098
#define IDS_PAGE_LETTERLIKE_SYMBOLS_NUMBER_FORMS     13099
#define IDS_PAGE_NUMBER_FORMS_ARROWS                 13100
#define IDS_PAGE_MATHEMATICAL_OPERATORS              13101
#define IDS_PAGE_MISCELLANEOUS_TECHNICAL             13102
#define IDS_PAGE_CONTROL_PICTURES_OPTICAL_CHARACTER_RECOGNITION 13103
#define IDS_PAGE_ENCLOSED_ALPHANUMERICS              13104
#define IDS_PAGE_BOX_DRAWING                         13105
#define IDS_PAGE_BLOCK_ELEMENTS_GEOMETRIC_SHAPES     13106
#define IDS_PAGE_MISCELLANEOUS_SYMBOLS               13107
#define IDS_PAGE_DINGBATS                            13108
#define IDS_PAGE_DINGBATS_UNDEFINED                  13109
#define IDS_PAGE_BRAILLE_PATTERNS                    13110
#define IDS_PAGE_CJK_RADICALS_SUPPLEMENT             13111
#define IDS_PAGE_KANGXI_RADICALS                     13112
#define IDS_PAGE_KANGXI_RADICALS_UNDEFINED           13113
#define IDS_PAGE_CJK_SYMBOLS_AND_PUNCTUATION_HIRAGANA 13114
#define IDS_PAGE_HIRAGANA_KATAKANA                   13115
#define IDS_PAGE_BOPOMOFO_HANGUL_COMPATIBILITY_JAMO  13116
#define IDS_PAGE_HANGUL_COMPATIBILITY_JAMO_KANBUN    13117
#define IDS_PAGE_ENCLOSED_CJK_LETTERS_AND_MONTHS     13118
#define IDS_PAGE_CJK_COMPATIBILITY                   13119
#define IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A  13120
#define IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A_UNDEFINED 13281
#define IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS              13282
#define IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_UNDEFINED    13283
#define IDS_PAGE_YI_SYLLABLES                        13284
#define IDS_PAGE_YI_SYLLABLES_YI_RADICALS_UNDEFINED  13285
#define IDS_PAGE_HANGUL_SYLLABLES                    13286
#define IDS_PAGE_HANGUL_SYLLABLES_UNDEFINED          13287
#define IDS_PAGE_HIGH_SURROGATES                     13288
#define IDS_PAGE_HIGH_PRIVATE_USE_SURROGATES         13289
#define IDS_PAGE_LOW_SURROGATES                      13290
#define IDS_PAGE_PRIVATE_USE                         13291
#define IDS_PAGE_CJK_COMPATIBILITY_IDEOGRAPHS        13292
#define IDS_PAGE_ALPHABETIC_PRESENTATION_FORMS       13293
#define IDS_PAGE_ARABIC_PRESENTATION_FORMS_A         13294
#define IDS_PAGE_UNDEFINED_COMBINING_HALF_MARKS_CJK_COMPAT_FORMS 13295
#define IDS_PAGE_ARABIC_PRESENTATION_FORMS_B_UNDEFINED 13296
#define IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS       13297
#define IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED 13298

// Language library: names of the Unicode blocks
#define IDS_BLOCK_BASIC_LATIN                        13121
#define IDS_BLOCK_LATIN_1_SUPPLEMENT                 13122
#define IDS_BLOCK_LATIN_EXTENDED_A                   13123
#define IDS_BLOCK_LATIN_EXTENDED_B                   13124
#define IDS_BLOCK_IPA_EXTENSIONS                     13125
#define IDS_BLOCK_SPACING_MODIFIER_LETTERS           13126
#define IDS_BLOCK_COMBINING_DIACRITICAL_MARKS        13127
#define IDS_BLOCK_GREEK                              13128
#define IDS_BLOCK_CYRILLIC                           13129
#define IDS_BLOCK_ARMENIAN                           13130
#define IDS_BLOCK_HEBREW                             13131
#define IDS_BLOCK_ARABIC                             13132
#define IDS_BLOCK_SYRIAC                             13133
#define IDS_BLOCK_THAANA                             13134
#define IDS_BLOCK_DEVANAGARI                         13135
#define IDS_BLOCK_BENGALI                            13136
#define IDS_BLOCK_GURMUKHI                           13137
#define IDS_BLOCK_GUJARATI                           13138
#define IDS_BLOCK_ORIYA                              13139
#define IDS_BLOCK_TAMIL                              13140
#define IDS_BLOCK_TELUGU                             13141
#define IDS_BLOCK_KANNADA                            13142
#define IDS_BLOCK_MALAYALAM                          13143
#define IDS_BLOCK_SINHALA                            13144
#define IDS_BLOCK_THAI                               13145
#define IDS_BLOCK_LAO                                13146
#define IDS_BLOCK_TIBETAN                            13147
#define IDS_BLOCK_MYANMAR                            13148
#define IDS_BLOCK_GEORGIAN                           13149
#define IDS_BLOCK_HANGUL_JAMO                        13150
#define IDS_BLOCK_ETHIOPIC                           13151
#define IDS_BLOCK_CHEROKEE                           13152
#define IDS_BLOCK_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS 13153
#define IDS_BLOCK_OGHAM                              13154
#define IDS_BLOCK_RUNIC                              13155
#define IDS_BLOCK_KHMER                              13156
#define IDS_BLOCK_MONGOLIAN                          13157
#define IDS_BLOCK_LATIN_EXTENDED_ADDITIONAL          13158
#define IDS_BLOCK_GREEK_EXTENDED                     13159
#define IDS_BLOCK_GENERAL_PUNCTUATION                13160
#define IDS_BLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS        13161
#define IDS_BLOCK_CURRENCY_SYMBOLS                   13162
#define IDS_BLOCK_COMBINING_MARKS_FOR_SYMBOLS        13163
#define IDS_BLOCK_LETTERLIKE_SYMBOLS                 13164
#define IDS_BLOCK_NUMBER_FORMS                       13165
#define IDS_BLOCK_ARROWS                             13166
#define IDS_BLOCK_MATHEMATICAL_OPERATORS             13167
#define IDS_BLOCK_MISCELLANEOUS_TECHNICAL            13168
#define IDS_BLOCK_CONTROL_PICTURES                   13169
#define IDS_BLOCK_OPTICAL_CHARACTER_RECOGNITION      13170
#define IDS_BLOCK_ENCLOSED_ALPHANUMERICS             13171
#define IDS_BLOCK_BOX_DRAWING                        13172
#define IDS_BLOCK_BLOCK_ELEMENTS                     13173
#define IDS_BLOCK_GEOMETRIC_SHAPES                   13174
#define IDS_BLOCK_MISCELLANEOUS_SYMBOLS              13175
#define IDS_BLOCK_DINGBATS                           13176
#define IDS_BLOCK_BRAILLE_PATTERNS                   13177
#define IDS_BLOCK_CJK_RADICALS_SUPPLEMENT            13178
#define IDS_BLOCK_KANGXI_RADICALS                    13179
#define IDS_BLOCK_IDEOGRAPHIC_DESCRIPTION_CHARACTERS 13180
#define IDS_BLOCK_CJK_SYMBOLS_AND_PUNCTUATION        13181
#define IDS_BLOCK_HIRAGANA                           13182
#define IDS_BLOCK_KATAKANA                           13183
#define IDS_BLOCK_BOPOMOFO                           13184
#define IDS_BLOCK_HANGUL_COMPATIBILITY_JAMO          13185
#define IDS_BLOCK_KANBUN                             13186
#define IDS_BLOCK_BOPOMOFO_EXTENDED                  13187
#define IDS_BLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS    13188
#define IDS_BLOCK_CJK_COMPATIBILITY                  13189
#define IDS_BLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A 13190
#define IDS_BLOCK_CJK_UNIFIED_IDEOGRAPHS             13191
#define IDS_BLOCK_YI_SYLLABLES                       13192
#define IDS_BLOCK_YI_RADICALS                        13193
#define IDS_BLOCK_HANGUL_SYLLABLES                   13194
#define IDS_BLOCK_HIGH_SURROGATES                    13195
#define IDS_BLOCK_HIGH_PRIVATE_USE_SURROGATES        13250
#define IDS_BLOCK_LOW_SURROGATES                     13251
#define IDS_BLOCK_PRIVATE_USE                        13252
#define IDS_BLOCK_CJK_COMPATIBILITY_IDEOGRAPHS       13253
#define IDS_BLOCK_ALPHABETIC_PRESENTATION_FORMS      13254
#define IDS_BLOCK_ARABIC_PRESENTATION_FORMS_A        13255
#define IDS_BLOCK_COMBINING_HALF_MARKS               13256
#define IDS_BLOCK_CJK_COMPATIBILITY_FORMS            13257
#define IDS_BLOCK_SMALL_FORM_VARIANTS                13258
#define IDS_BLOCK_ARABIC_PRESENTATION_FORMS_B        13259
#define IDS_BLOCK_SPECIALS                           13260
#define IDS_BLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS      13261

// Dictionary look-up library
#define IDS_DCT_LIBRARY                              14001
#define IDS_DCT_NOT_FOUND                            14002
#define IDS_DCT_CANNOT_OPEN                          14003
#define IDS_DCT_MATCHES                              14004
#define IDS_DCT_MATCH_ANY                            14005
#define IDS_DCT_MATCH_START                          14006
#define IDS_DCT_MATCH_WORDS                          14007
#define IDS_DCT_MATCH_FIELDS                         14008

// INI section and key names of the per-language files (English only, never translated)
#define IDS_INI_FONTSIZE                             13503
#define IDS_INI_DICTIONARY                           13504
#define IDS_INI_NAME                                 13505
#define IDS_INI_KEYBOARD                             13506
#define IDS_INI_SUBMENU_ID                           13507
#define IDS_INI_RIGHT_LEFT                           13508
#define IDS_INI_CHARSET                              13509
#define IDS_INI_LANGUAGE_ID                          13510
#define IDS_INI_SCRIPT_ID                            13511
#define IDS_INI_POSITION_DEPENDENT                   13512
#define IDS_INI_DEAD_KEY                             13513
#define IDS_INI_TINY                                 13514  // IDS_INI_TINY .. IDS_INI_KEYBOARD_FONT: the size classes in order
#define IDS_INI_FINE                                 13515
#define IDS_INI_SMALL                                13516
#define IDS_INI_MEDIUM                               13517
#define IDS_INI_LARGE                                13518
#define IDS_INI_EXTRA_LARGE                          13519
#define IDS_INI_HUGE                                 13520
#define IDS_INI_KEYBOARD_FONT                        13521
#define IDS_INI_DICT_FILE                            13522
#define IDS_INI_INDEX_FILE                           13523
#define IDS_INI_FACE                                 13524
#define IDS_INI_PITCH                                13525

// ---- Menus and accelerator tables
#define IDR_SELECTION_MENU                           101  // lesson selection window: Options and Help
#define IDR_SELECTION_MENU_NO_ZEL                    102  // the same without the script-file filter
#define IDR_LESSON_MENU                              103  // main window: Lesson, Options, Tutorials, Tools, Help
#define IDA_LESSON_KEYS                              101  // lesson keys of the main window
#define IDA_SELECTION_KEYS                           102  // keys of the lesson selection window

// Commands of the main window (menu IDR_LESSON_MENU, keys IDA_LESSON_KEYS)
#define IDM_END_WAIT                                 101  // posted: ends a wait prompt
#define IDM_QUIT_LESSON                              201
#define IDM_EXIT                                     202
#define IDM_ABOUT                                    203
#define IDM_RUN_LESSON                               207  // posted: runs the lesson named in the player's state
#define IDM_GIVE_UP                                  301
#define IDM_DIRECTIONS                               302
#define IDM_PASS_BACK                                303
#define IDM_PASS_FORWARD                             304
#define IDM_PLAY_AUDIO                               305
#define IDM_PLAY_VIDEO                               306
#define IDM_CHINESE_STATUS                           308
#define IDM_SAVE_AS                                  309
#define IDM_MEDIA_CONTROLS                           310
#define IDM_SWITCH_LANGUAGES                         311
#define IDM_ADD_ACCENT                               312
#define IDM_UNICODE_BROWSER                          313
#define IDM_PREVIOUS_ANSWER                          314
#define IDM_CHINESE_RESELECT                         320
#define IDM_CHINESE_CHARACTER_SEARCH                 321
#define IDM_CHINESE_ALL_TONE_SEARCH                  322
#define IDM_CHINESE_DEFAULT_SELECTION                323
#define IDM_CHINESE_CACHE_MODE                       324
#define IDM_CHINESE_CONVERT_MODE                     325
#define IDM_CHINESE_WORD_MODE                        326
#define IDM_CHINESE_TONE_MODE                        327
#define IDM_CHINESE_STYLE                            328
#define IDM_CHINESE_DEFAULT_MODE                     329
#define IDM_CHINESE_OPTIONS                          330
#define IDM_CHINESE_DISK_MODE                        331
#define IDM_DICTIONARY_MODE                          332
#define IDM_COPY_WINDOW                              333
#define IDM_HANJA_TO_HANGUL                          400
#define IDM_HANGUL_TO_HANJA                          401
#define IDM_JAPANESE_DICTIONARY                      460
#define IDM_HELP                                     501
#define IDM_VIRTUAL_KEYBOARD                         502
#define IDM_AUTHOR_HELP                              503
#define IDM_TOOL_FIRST                               700  // the user's tools, appended at run time
#define IDM_TOOL_LAST                                709
#define IDM_LOOK_UP_WORD                             800
#define IDM_LANGUAGE_FIRST                           1001 // the language menu, inserted at run time
#define IDM_LANGUAGE_LAST                            2000
#define IDM_TUTORIAL_FIRST                           1537 // Shift+F1 .. Shift+F10: tutorial windows 1-10
#define IDM_CLOSE_EDIT                               1547 // also tutorial 11's command
#define IDM_POPUP_EDIT                               1548 // also tutorial 12's command
#define IDM_TUTORIAL11                               1803 // tutorial windows 11 and 12 (0x700 + n): their menu entries,
#define IDM_TUTORIAL12                               1804 // appended at run time, have no key

// Commands of the lesson selection window (menus IDR_SELECTION_MENU and IDR_SELECTION_MENU_NO_ZEL)
#define IDM_SEL_WINDOW_DEFAULTS                      100
#define IDM_SEL_DOWNLOAD                             101
#define IDM_SEL_OVL_ONLY                             201
#define IDM_SEL_ZEL_ONLY                             204
#define IDM_SEL_ZIP_ONLY                             205
#define IDM_SEL_ALL_FILES                            206
#define IDM_SEL_HELP_INDEX                           501
#define IDM_SEL_HELP_SELECTION                       504
#define IDM_SEL_HELP_CONVERSION                      505  // held by the Spanish and Dutch menus only
#define IDM_SEL_ABOUT                                555

// ---- Bitmaps

#define IDB_MEDIA_BUTTONS                            101  // the Media Controls window's buttons

// ---- Dialogs and their controls

// About box of the player
// HTML View dialog: the page, two hidden buttons, Back, Forward, Home, Refresh, Stop
#define IDD_HTML_VIEW                                1017
#define IDC_HTML_PAGE                                1009
#define IDC_HTML_BUTTON1                             1010
#define IDC_HTML_BUTTON2                             1011
#define IDC_HTML_BACK                                1012
#define IDC_HTML_FORWARD                             1013
#define IDC_HTML_HOME                                1014
#define IDC_HTML_REFRESH                             1015
#define IDC_HTML_STOP                                1016
#define IDD_ABOUT                                    104
#define IDC_ABOUT_DATE                               110  // build date and time
#define IDC_ABOUT_MEMORY                             135  // free memory
#define IDC_ABOUT_DISK                               137  // free disk space
#define IDC_ABOUT_VERSION                            138  // the program file's version is appended

// User Information: the student's name and ID for the score transcript
#define IDD_USER_INFO                                101
#define IDC_UI_NAME                                  100
#define IDC_UI_ID                                    101
#define IDC_UI_HELP                                  200

// Login Information: the student's login and password when records are kept
#define IDD_LOGIN                                    102
#define IDC_LOGIN_NAME                               111
#define IDC_LOGIN_PASSWORD                           112
#define IDC_LOGIN_HELP                               200

// Download Exercises from the Internet
#define IDD_DOWNLOAD                                 103
#define IDC_DL_LIST                                  1    // the file list, made when the dialog opens
#define IDC_DL_URL                                   113
#define IDC_DL_ANONYMOUS                             140  // plain radio buttons in pairs: Anonymous / Normal
#define IDC_DL_NORMAL                                141
#define IDC_DL_LOGIN                                 142
#define IDC_DL_PASSWORD                              143
#define IDC_DL_HTTP                                  144  // ... and http:// / ftp://
#define IDC_DL_FTP                                   145
#define IDC_DL_CONNECT                               147
#define IDC_DL_DOWNLOAD                              148
#define IDC_DL_DONE                                  149
#define IDC_DL_HELP                                  200

// Select Window: which lesson window's text to save or copy
#define IDD_SELECT_WINDOW                            108
#define IDC_SW_TUTORIAL_NUMBER                       104  // edit: the tutorial's number, 1 to 12
#define IDC_SW_TEXT                                  105  // radio buttons: the Text window ...
#define IDC_SW_QUESTION                              106  // ... the Question window
#define IDC_SW_DIRECTIONS                            107  // ... the Directions window
#define IDC_SW_DESCRIPTION                           108  // ... the lesson description (always disabled)
#define IDC_SW_TUTORIAL                              109  // ... a Tutorial window
#define IDC_SW_TUTORIAL_PROMPT                       110  // static beside the tutorial number
#define IDC_SW_HELP                                  200

// Window defaults of the lesson-window kinds (run by the window-defaults library)
#define IDD_WINDOW_DEFAULTS                          301
#define IDC_WD_HELP                                  101
#define IDC_WD_KIND                                  102
#define IDC_WD_FACE                                  104
#define IDC_WD_SIZE                                  105
#define IDC_WD_TEXT_COLOUR                           106
#define IDC_WD_BACK_COLOUR                           107
#define IDC_WD_BOLD                                  108  // IDC_WD_BOLD .. IDC_WD_STRIKEOUT: style bits 1, 2, 4, 8
#define IDC_WD_ITALIC                                109
#define IDC_WD_UNDERLINE                             110
#define IDC_WD_STRIKEOUT                             111
#define IDC_WD_CHANGE                                112

// On-line dictionary (the dictionary library)
#define IDD_ONLINE_DICTIONARY                        201
#define IDC_OD_LIST                                  100
#define IDC_OD_HELP                                  101
#define IDC_OD_MAIN_ENTRIES                          108
#define IDC_OD_EVERYWHERE                            109
#define IDC_OD_HIGHLIGHTED                           110
#define IDC_OD_CLIPBOARD                             111
#define IDC_OD_MATCH_CASE                            112
#define IDC_OD_MATCH                                 116
#define IDC_OD_SAVE                                  117
#define IDC_OD_SEARCH_AGAIN                          120

// Dictionary selection (the Korean and the dictionary library): owner-drawn list of entries
#define IDD_DICT_SELECTION                           601
#define IDC_DSEL_LIST                                100
#define IDC_DSEL_HELP                                101

// Chinese selection (the Chinese library): the owner-drawn list of candidates with tone headers, the word-class
// choice and the search options (twelve pairs of radio buttons, the first of pair k at 1010 + 2k)
#define IDD_CHN_SELECTION                            501
#define IDC_CSEL_LIST                                1000
#define IDC_CSEL_ALL                                 1001
#define IDC_CSEL_OPTIONS                             1002
#define IDC_CSEL_HELP                                1003
#define IDC_CSEL_MORE                                1007
#define IDD_CHN_WORDCLASS                            502
#define IDC_WCLS_FIRST                               901
#define IDC_WCLS_NONE                                905
#define IDD_CHN_OPTIONS                              503
#define IDC_COPT_HELP                                1004
#define IDC_COPT_FIRST                               1010

// Unicode character selection (the language library's Unicode browser)
#define IDD_UNICODE_SELECTION                        701
#define IDC_UNI_HELP                                 6
#define IDC_UNI_GRID                                 1003 // class "unibox": one page of 128 characters
#define IDC_UNI_PAGE                                 1004 // name of the page
#define IDC_UNI_BLOCK                                1005 // block of the selected character
#define IDC_UNI_CODE                                 1006 // code of the selected character
#define IDC_UNI_ENTRY                                2001 // takes a hexadecimal code
