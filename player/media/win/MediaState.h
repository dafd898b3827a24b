// What the media files of the player share: the one state of the media player, the clip player and the
// clip list, the settings and places media are found in, the device commands both players give, and the parts
// of the Media Controls window they move. Internal to player/media/win.
#pragma once

#include "player/media/win/Media.h"

#include "lessonfile/core/ClipList.h"
#include "lessonfile/core/LessonNames.h"
#include "player/media/core/MediaRules.h"
#include "player/windows/win/LessonWindows.h"

#include <mmsystem.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The parts of the Media Controls window that the players move (MediaBar.cpp).
void MediaBar_SetRange(int span);
void MediaBar_SetPosition(int pos);
void MediaBar_StartTimer();
void MediaBar_StopTimer();
void MediaBar_ShowIfWanted();
void MediaBar_SetWanted(bool wanted);
bool MediaBar_Register(HINSTANCE instance);

// What the Media Controls window asks of the players (MediaPlayer.cpp).
void Media_PauseResume(bool pause);
void Media_StopActive();
// A scroll action on the bar (kNoAction: the position display only). The bar's new position, or -1 when the
// position lies outside the segment or nothing is open.
int Media_Scroll(int action, int thumb, int span);
void Media_PlayFromBar();
bool Media_AnyOpen();

namespace mediawin {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kMaxRecordMs = 3600000;   // the longest recording the player makes: an hour

struct MediaState {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    std::string ini;
    MediaHooks hooks;
    const player::LessonSession* session = nullptr;   // the lesson that runs: its folder and clip list

    lessonfile::ClipList clips;
    bool clipsLoaded = false;

    // The media player.
    MCIDEVICEID device = 0;
    std::string mediaFile;       // the file to open
    std::string deviceFile;      // the file the open device holds
    uint32_t segStart = kNone, segEnd = kNone;
    int channelMode = media::kMediaBoth;   // a channel sub-command: left, right, else both
    bool open = false;           // set by the play commands

    // The clip player.
    MCIDEVICEID clipDevice = 0, overlay = 0;
    UINT clipType = 0;
    std::string clipFile, clipOpenFile;
    HWND video = nullptr;
    bool videoShown = false, videoShownBeforeHide = false, videoPlayingWhenInactive = false;
    uint32_t clipStart = kNone, clipEnd = kNone;
    int playMode = 0;            // the clip sub-command that played: video, sound only, or its end watched
    RECT videoRect{};            // in the main window's client area; empty: the video's own size
    media::Rect sourcePercent{0, 0, 100, 100};
    int clipChannels = media::kChannelsBoth;   // media::ClipChannels
    bool clipMode = false;       // the clip player was used last: the Media Controls window drives it
};

MediaState& S();

// ---- Settings and places (MediaFiles.cpp)
// A [WinOrvan] value of the player's settings file; `fallback` when there is none.
std::string Setting(const char* key, const char* fallback);
// [WinOrvan] Multimedia, the media folder; empty when none is set.
std::string MediaFolder();
// The lesson's folder; empty for the current folder.
std::filesystem::path LessonFolder();
// A folder as the media devices are given it: as it is, or its short form when the code page cannot spell it
// (the devices open files through 8-bit calls).
std::wstring DeviceFolder(const std::filesystem::path& folder);
bool FileExists(const std::wstring& path);
// Where a lesson's media name (8-bit) is found: beside the lesson, else in the media folder by its title, else
// its title beside the lesson. The first place when none holds it (the device then says what is missing).
std::wstring FindMedia(const std::string& name);
// Whether a media name of the clip list is one the player cannot reach: written in UTF-8 (a clip file saved so
// by a text editor) in letters the 8-bit code page has not got. True after the box that names the file as the
// author wrote it and says that such names are not supported.
bool RefusedBeyondCodePage(const std::string& name);
// Loads the lesson's clip list once; a missing or damaged one fails silently. Every name in it must be one
// the lesson may open.
bool EnsureClipList();
// The lesson's clip list is forgotten (its end); the next clip command loads it again.
void DropClipList();
// The clip player's place, source and channels as a new clip list gives them: the video's own size, the whole
// picture, both channels.
void ResetClipView();

// ---- Device commands (MciDevice.cpp)
// The player's media error box: the interface's text for the code, or "Unknown Error".
void ShowMciError(MCIERROR code);
// A command whose failure is shown: true when it succeeded.
bool Mci(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params);
// A command whose failure is not the lesson's business (a setting the device may not have).
void MciQuiet(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params);
DWORD Status(MCIDEVICEID device, DWORD item, DWORD flags = 0);
void Close(MCIDEVICEID* device);
void Stop(MCIDEVICEID device);
// Pause, go on and stop, as the clip and the media commands both give them: the Media Controls window's timer
// stops with the sound and runs again when it goes on.
enum class Transport { Pause, Resume, Stop };
void Drive(MCIDEVICEID device, Transport what);
// Plays [from, to]; the end is told to the Media Controls window when there is one. True when it plays.
bool Play(MCIDEVICEID device, uint32_t from, uint32_t to);
void Seek(MCIDEVICEID device, uint32_t to);
// All channels off, then the chosen ones on: 1 left, 2 right, 3 both, 0 none.
void SetChannels(MCIDEVICEID device, int which);

// ---- The media player (SoundPlayer.cpp) and its recordings (Recording.cpp)
void CloseMedia();
bool MediaOpen();
int MediaCommand(HWND, const player::CommandOperand& o);
bool DeleteRecording(const std::string& name);
bool Record(const std::string& name, uint32_t duration);

// ---- The clip player (ClipPlayer.cpp)
void ShowVideo(bool shown);
int ClipCommand(HWND, const player::CommandOperand& o);

}  // namespace mediawin
