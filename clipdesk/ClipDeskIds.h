// Resource and control ids of the clip editor (clipdesk.exe).
#pragma once

#define IDI_CLIPDESK 1
#define IDR_CLIPDESK_MENU 1
#define IDR_CLIPDESK_ACCEL 1

// Controls of the main window (their ids are also the ids of their status texts).
#define IDC_CD_POSITION 12
#define IDC_CD_SCALE 13
#define IDC_CD_LENGTH 14
#define IDC_CD_MARKBEG 15
#define IDC_CD_MARKIN_NUMBER 16
#define IDC_CD_MARKEND 17
#define IDC_CD_MARKOUT_NUMBER 18
#define IDC_CD_MEDIA 19
#define IDC_CD_RECORD 20
#define IDC_CD_PLAY 21
#define IDC_CD_STOP 22
#define IDC_CD_PREVMARK 23
#define IDC_CD_REWIND 24
#define IDC_CD_FORWARD 25
#define IDC_CD_NEXTMARK 26
#define IDC_CD_NAMEMARK 27
#define IDC_CD_UPDATEMARK 28
#define IDC_CD_DELETEMARK 29
#define IDC_CD_CLIPS 30

// Commands (their ids are also the ids of their status texts).
#define IDM_CD_NEW 100
#define IDM_CD_OPEN 101
#define IDM_CD_SAVE 102
#define IDM_CD_SAVEAS 103
#define IDM_CD_EXIT 104
#define IDM_CD_DEVICE 110       // Device menu items 110..139
#define IDM_CD_DEVICE_LAST 139
#define IDM_CD_PLAYCLIP 150
#define IDM_CD_SELECTION 151
#define IDM_CD_GOTO 152
#define IDM_CD_HELP 160
#define IDM_CD_ABOUT 161
#define IDM_CD_SAVEWAVE 170

// Dialogs and their controls.
#define IDD_CD_ABOUT 20
#define IDD_CD_CLIPNAME 21
#define IDD_CD_SELECTION 22
#define IDD_CD_GOTO 23
#define IDC_CD_NAME_EDIT 104
#define IDC_CD_GOTO_EDIT 105
#define IDC_CD_HELP 120
#define IDC_CD_ABOUT_BUILT 100
#define IDC_CD_ABOUT_MEMORY 114
#define IDC_CD_ABOUT_DISK 116
#define IDC_CD_ABOUT_VERSION 117

// Strings.
#define IDS_CD_CLIP_FILTER 200
#define IDS_CD_ALL_FILES 201
#define IDS_CD_SAVE_BEFORE_NEW 202
#define IDS_CD_SAVE_BEFORE_OPEN 203
#define IDS_CD_SAVE_BEFORE_EXIT 204
#define IDS_CD_SAVE_WAVE 205
#define IDS_CD_STATUS_SYSMENU 206
#define IDS_CD_STATUS_FILE 207
#define IDS_CD_STATUS_DEVICE 208
#define IDS_CD_STATUS_OPTIONS 209
#define IDS_CD_STATUS_HELP 210
#define IDS_CD_CAPTION 211
#define IDS_CD_NO_OVERLAY 212
#define IDS_CD_CLIP_EXISTS 213
#define IDS_CD_GOTO_MS 214
#define IDS_CD_GOTO_FRAMES 215
#define IDS_CD_BAD_LOCATION 216
#define IDS_CD_NO_DRIVERS 217
#define IDS_CD_CHECKING 218
#define IDS_CD_POSITION 219
#define IDS_CD_LENGTH 220
#define IDS_CD_MARK_IN 221
#define IDS_CD_MARK_OUT 222
#define IDS_CD_DEVICE_NAME 223
#define IDS_CD_CLIP_NAME 224
#define IDS_CD_UNKNOWN_ERROR 250
#define IDS_CD_PATH_BEYOND_CODE_PAGE 251  // %s: a media path that a clip file cannot keep
#define IDS_CD_CANNOT_OPEN 252            // %s: the media file, %s: the device's reason
#define IDS_CD_NO_DEVICE_FOR 253          // %s: a media file no device of the system plays
#define IDS_CD_MEDIA_MISSING 254          // %s: the one media file of a clip file that is not found
#define IDS_CD_MEDIA_MISSING_MANY 255     // %s: the first media file not found, %s: how many others
