// What the clip editor's parts share: the program's one editor state and the steps of the device layer,
// the commands and the drawing.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>

#include "clipdesk/win/ClipDesk.h"
#include "clipdesk/ClipDeskIds.h"
#include "clipfile/core/ClipFile.h"
#include "clipdesk/core/EditorRules.h"
#include "clipdesk/win/MciNames.h"
#include "base/core/TextHelpers.h"

#include <optional>
#include <string>
#include <vector>

namespace clipdesk {

struct Editor {
    HINSTANCE instance = nullptr;
    HWND main = nullptr, wave = nullptr, video = nullptr;
    HACCEL accelerators = nullptr;
    DeviceTable devices;
    std::string menuMnemonics;   // the Device menu's access keys taken so far, in lower case
    ClipList list;
    // The open media.
    MCIDEVICEID device = 0, display = 0;
    uint32_t type = 0;
    std::string mediaName, wavePath, saveName;
    HWND videoWindow = nullptr;
    Rect videoArea;
    Marks marks;
    bool timer = false, playing = false, recording = false, recordingSaved = true;
    // The clip file and the window.
    std::wstring clipPath;
    bool clean = true;
    int rememberedMedia = -1;
    HWND focus = nullptr;
    // Drawing tools.
    HPEN highlightPen = nullptr, facePen = nullptr, shadowPen = nullptr, blackPen = nullptr, greenPen = nullptr;
    HBRUSH faceBrush = nullptr;
    HFONT statusFont = nullptr;
    HMENU systemMenu = nullptr, popups[4] = {};

    int SelectedMedia() const { return int(SendDlgItemMessageW(main, IDC_CD_MEDIA, CB_GETCURSEL, 0, 0)); }
    int SelectedClip() const { return int(SendDlgItemMessageW(main, IDC_CD_CLIPS, CB_GETCURSEL, 0, 0)); }
};
Editor& E();

// ---- Devices
void ShowMciError(MCIERROR code);
// A box naming a media file that could not be opened: the device's reason for `code`, or, for 0, that no
// device of the system plays its kind.
void ShowOpenFailure(const std::wstring& file, MCIERROR code);
bool BuildDeviceMenu();
// `extensions`, when given, is the extension list read once for a whole clip file.
bool GetMediaDisplayName(const std::string& mediaName, std::wstring* out, size_t length,
                         const ExtensionPairs* extensions = nullptr);
bool ChooseMediaFile(const std::string& product, const std::string& filter, std::wstring* path);
bool OpenMediaDevice(const std::string& name, uint32_t type);
void CloseMedia(bool report);
bool PlayRange(uint32_t from, uint32_t to, bool report);
bool StartRecording(bool report);
bool SaveRecording(const std::wstring& path, bool report);
bool SeekTo(uint32_t position, bool report);
bool StopMedia(bool report);
uint32_t MediaPosition();
uint32_t MediaStart();
uint32_t MediaLength();
bool MediaPlaying();
std::optional<uint32_t> MediaTimeFormat(bool report);
std::vector<uint8_t> ReadWaveColumns(uint32_t position, uint32_t count);

// ---- Position
constexpr UINT_PTR kTimerId = 1;
void StartTimer();
void StopTimer();
void OnTimer();
void ShowPosition();
void ShowLength();
void RepaintWave();
void Seek(uint32_t to);
void OnScroll(WPARAM wp);

// ---- Controls
void CreateControls(HWND main);

// ---- Media and clip lists
void SyncClipMarks(bool store);
// Lists the clips of the media chosen in the media list and opens that media; with `open` false the media is
// left closed (one already named as missing).
void OpenSelectedMedia(bool open = true);
void RemoveSelectedMedia();
void ResetMediaLists();
void NameClip();
void DeleteSelectedClip();
void OpenDeviceMenuItem(size_t n);

// ---- File commands
void ClearClipFile();
bool ClipFileDialog(bool save, std::wstring* path);
// The recording question before a command; false when the command stops.
bool RecordingQuestion();
// The save question about the clip file before a command; false when the command stops.
bool ClipQuestion(UINT stringId);
void SaveCommand(bool ask);
bool SaveRecordedWave(bool ask);

// ---- Drawing
void CreateDrawingTools();
void DeleteDrawingTools();
void PaintMainWindow(HWND window);
void PaintWaveWindow(HWND window);
void DrawMarks();
void DrawVideoFrame(bool erase);
void ShowStatusText(UINT id);
void DrawButton(const DRAWITEMSTRUCT& item);
int ScaleLeft();
int ScaleWidth();

// ---- Boxes
std::wstring Str(UINT id);
void Help(UINT context);
// A box with the editor's caption: `text`, else the string `stringId`.
int Message(UINT stringId, UINT flags, const std::wstring& text = {});
// Yes / No / Cancel question with the editor's caption.
int AskToSave(UINT stringId);
// The open or save dialog owned by the main window; `path` is the start and the choice. `filter` holds its
// terminators.
bool FileDialog(bool save, const std::wstring& filter, DWORD flags, std::wstring* path, const wchar_t* extension);
// A media path as the 8-bit text that clip files and media strings keep; false, after a box that names it,
// when the code page cannot spell it.
bool MediaPath8(const std::wstring& path, std::string* narrow);

// ---- Dialogs
extern "C" INT_PTR CALLBACK ClipNameDlgProc(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK SelectionDlgProc(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK GotoDlgProc(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM);
// The name the clip-name dialog took.
std::wstring& DialogName();

}  // namespace clipdesk
