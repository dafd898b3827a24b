// Resource ids of the authoring program's media and speech dialogs: the audio and video clip dialogs with the
// video's size, crop and position dialogs, and the speech command dialog. Plain #defines for the resource
// compiler. The numbers are bound by the callers: never renumber.
#pragma once

#define IDD_AUDIO_CLIP                       34
#define IDD_VIDEO_CLIP                       35
#define IDD_RECTANGLE                        56   // the video's customised size; also a hot area's rectangle
#define IDD_VIDEO_CROP                       57
#define IDD_VIDEO_POSITION                   58
#define IDD_SPEECH_COMMAND                   72

#define IDC_CLIP_NAME                        100  // the clip names of the lesson's clip file
#define IDC_MEDIA_HELP                       119
#define IDC_FIELD_1                          701  // the number and text fields of the dialogs
#define IDC_FIELD_2                          702
#define IDC_FIELD_3                          703
#define IDC_FIELD_4                          704
#define IDC_FIELD_5                          705
#define IDC_FIELD_6                          706
#define IDC_FIELD_7                          707
#define IDC_FIELD_8                          708
#define IDC_FIELD_9                          709

// Video dialog 35: radio groups 500-503 (display), 510-516 (place), 520-522 (what plays), 523-526 (sound),
// 527-528 (media controls); 529 and 530 stay disabled; the three sub-dialog buttons.
#define IDC_VIDEO_DISPLAY_FIRST              500
#define IDC_VIDEO_DISPLAY_LAST               503
#define IDC_VIDEO_PLACE_FIRST                510
#define IDC_VIDEO_PLACE_LAST                 516
#define IDC_VIDEO_SOURCE_FIRST               520
#define IDC_VIDEO_SOURCE_2                   521
#define IDC_VIDEO_SOURCE_LAST                522
#define IDC_VIDEO_SOUND_FIRST                523
#define IDC_VIDEO_SOUND_LAST                 526
#define IDC_VIDEO_CONTROLS_FIRST             527
#define IDC_VIDEO_CONTROLS_LAST              528
#define IDC_VIDEO_SPARE_1                    529
#define IDC_VIDEO_SPARE_2                    530
#define IDC_VIDEO_CUSTOMISE                  1100
#define IDC_VIDEO_CROP                       1101
#define IDC_VIDEO_SPECIFY                    1102

// Audio dialog 34: radio group 1200-1204, check box 1205 (play a file).
#define IDC_AUDIO_MODE_FIRST                 1200
#define IDC_AUDIO_RECORD                     1203
#define IDC_AUDIO_PLAYBACK                   1204   // plays back the recording; kept disabled
#define IDC_AUDIO_PLAY_FILE                  1205

// Speech dialog 72: a check box per command, their second fields, the grammar window and the two lists.
#define IDC_SPEECH_CALIBRATE                 1450
#define IDC_SPEECH_CONFIG                    1451
#define IDC_SPEECH_VOCAB                     1452
#define IDC_SPEECH_SYNTAX                    1453
#define IDC_SPEECH_RECOG                     1454
#define IDC_SPEECH_ADDSYNTAX                 1455
#define IDC_SPEECH_SAVE                      1456
#define IDC_SPEECH_PLAY                      1457
#define IDC_SPEECH_PITCHTRACK                1458
#define IDC_SPEECH_SUBST                     1459
#define IDC_SPEECH_ENCODING                  1460
#define IDC_SPEECH_SYNTAX_2                  1462
#define IDC_SPEECH_RECOG_2                   1463
#define IDC_SPEECH_ENCODINGS                 1464
#define IDC_SPEECH_GRAMMAR                   125
#define IDC_SPEECH_SUBSTS                    100

#define IDS_AUDIO_PLAY_FILE                  678  // the file a new audio clip plays
#define IDS_AUDIO_RECORD_FILE                682  // the file a new audio clip records into
#define IDS_SUBST_FIRST                      5831 // the five substitution choices
#define IDS_ENCODING_FIRST                   5836 // the two encodings

// Graphic command dialog 36 and hot-area dialog 68 (the hot area's rectangle is dialog 56).
#define IDD_GRAPHIC_COMMAND                  36
#define IDD_HOT_AREA                         68
#define IDC_GRAPHIC_PAIR_1                   203  // also the hot area's name
#define IDC_GRAPHIC_PAIR_2                   204
#define IDC_GRAPHIC_SIZE                     205
#define IDC_GRAPHIC_STEP                     206
#define IDC_GRAPHIC_EXTRA                    207
#define IDC_GRAPHIC_AREA_TEXT                125  // also the hot area's command
#define IDC_GRAPHIC_HOT_AREA                 169
#define IDC_AREA_KIND_FIRST                  111
#define IDC_AREA_STANDARD                    222
#define IDC_AREA_OWN                         223
#define IDC_AREA_RECT_BUTTON                 172
#define IDC_AREA_RECT_TEXT                   1436
#define IDC_AREA_RESET                       171
#define IDC_AREA_COMMANDS                    218
#define IDS_AREA_RECT_FORMAT                 894  // the rectangle shown in the hot-area dialog
#define IDS_AREA_DEFAULT_NAME                896
