// The media player (sound commands), the clip player (video commands), the clip list they share and the
// command handlers, over the platform's media control interface.
#include "player/media/win/Media.h"

#include "lessonfile/core/ClipList.h"
#include "lessonfile/core/LessonNames.h"
#include "player/windows/win/LessonWindows.h"
#include "player/media/core/MediaRules.h"
#include "base/core/PathNames.h"
#include "resources/ovres/OvresIds.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/Guards.h"
#include "base/core/FileIO.h"
#include "compat/win/TextFit.h"

#include <mmsystem.h>
#include <digitalv.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

// The parts of the Media Controls window that the players move (MediaBar.cpp).
void MediaBar_SetRange(int span);
void MediaBar_SetPosition(int pos);
void MediaBar_StartTimer();
void MediaBar_StopTimer();
void MediaBar_ShowIfWanted();
void MediaBar_SetWanted(bool wanted);

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kMaxRecordMs = 3600000;   // the longest recording the player makes: an hour

struct MediaState {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    std::string ini;
    MediaHooks hooks;

    lessonfile::ClipList clips;
    bool clipsLoaded = false;

    // The media player.
    MCIDEVICEID device = 0;
    std::string mediaFile;       // the file to open
    std::string deviceFile;      // the file the open device holds
    uint32_t segStart = kNone, segEnd = kNone;
    int channelMode = 7;         // 5 left, 6 right, else both
    bool open = false;           // set by the play commands

    // The clip player.
    MCIDEVICEID clipDevice = 0, overlay = 0;
    UINT clipType = 0;
    std::string clipFile, clipOpenFile;
    HWND video = nullptr;
    bool videoShown = false, videoShownBeforeHide = false, videoPlayingWhenInactive = false;
    uint32_t clipStart = kNone, clipEnd = kNone;
    int playMode = 0;            // 2 video, 5 sound only, 6 video with its end watched
    RECT videoRect{};            // in the main window's client area; empty: the video's own size
    media::Rect sourcePercent{0, 0, 100, 100};
    int clipChannels = 8;        // 1 mute, 2 left, 4 right, 8 both
    bool clipMode = false;       // the clip player was used last: the Media Controls window drives it
};

MediaState& S() {
    static MediaState s;
    return s;
}

std::string Setting(const char* key, const char* fallback) {
    char buf[MAX_PATH + 1] = {};
    if (S().ini.empty()) return fallback;
    GetPrivateProfileStringA("WinOrvan", key, fallback, buf, MAX_PATH, S().ini.c_str());
    return buf;
}

// [WinOrvan] Multimedia, the media folder; empty when none is set.
std::string MediaFolder() { return Setting("Multimedia", ""); }

std::string LessonFolder() { return S().hooks.lessonFolder ? S().hooks.lessonFolder() : std::string(); }

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesW(base::WidenAnsi(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Where a lesson's media name is found: beside the lesson, else in the media folder by its title, else its
// title beside the lesson. The first place when none holds it (the device then says what is missing).
std::string FindMedia(const std::string& name) {
    const std::string lesson = LessonFolder();
    const std::string here = base::JoinPath(lesson, name);
    if (FileExists(here)) return here;
    const std::string_view title = base::FileNameOf(name);
    const std::string folder = MediaFolder();
    if (const std::string there = base::JoinPath(folder, title); !folder.empty() && FileExists(there)) return there;
    if (const std::string beside = base::JoinPath(lesson, title); FileExists(beside)) return beside;
    return here;
}

// The player's media error box: the interface's text for the code, or "Unknown Error".
void ShowMciError(MCIERROR code) {
    MessageBeep(MB_ICONEXCLAMATION);
    wchar_t text[256] = {};
    std::wstring message = mciGetErrorStringW(code, text, 256) && text[0] ? std::wstring(text)
                                                                          : ovwin::ResourceString(IDS_UNKNOWN_ERROR);
    HWND owner = GetFocus();
    ovw::FittedMessageBox(owner ? owner : S().main, message.c_str(), ovwin::ResourceString(IDS_PLAYER_TITLE).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// A command whose failure is shown: true when it succeeded.
bool Mci(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params) {
    const MCIERROR e = mciSendCommandW(device, msg, flags, reinterpret_cast<DWORD_PTR>(params));
    if (e) ShowMciError(e);
    return e == 0;
}
// A command whose failure is not the lesson's business (a setting the device may not have).
void MciQuiet(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params) {
    mciSendCommandW(device, msg, flags, reinterpret_cast<DWORD_PTR>(params));
}

DWORD Status(MCIDEVICEID device, DWORD item, DWORD flags = 0) {
    if (!device) return 0;
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&p));
    return DWORD(p.dwReturn);
}

void Close(MCIDEVICEID* device) {
    if (*device) mciSendCommandW(*device, MCI_CLOSE, MCI_WAIT, 0);
    *device = 0;
}

void Stop(MCIDEVICEID device) {
    if (device) mciSendCommandW(device, MCI_STOP, MCI_WAIT, 0);
}

// Pause, go on and stop, as the clip and the media commands both give them: the Media Controls window's timer
// stops with the sound and runs again when it goes on.
enum class Transport { Pause, Resume, Stop };
void Drive(MCIDEVICEID device, Transport what) {
    MediaBar_StopTimer();
    switch (what) {
    case Transport::Pause:
        if (device) mciSendCommandW(device, MCI_PAUSE, MCI_WAIT, 0);
        break;
    case Transport::Resume:
        if (device) mciSendCommandW(device, MCI_RESUME, MCI_WAIT, 0);
        MediaBar_StartTimer();
        break;
    case Transport::Stop: Stop(device); break;
    }
}

void Seek(MCIDEVICEID device, uint32_t to) {
    MCI_SEEK_PARMS p{};
    p.dwTo = to;
    Mci(device, MCI_SEEK, MCI_TO | MCI_WAIT, &p);
}

// All channels off, then the chosen ones on: 1 left, 2 right, 3 both, 0 none.
void SetChannels(MCIDEVICEID device, int which) {
    MCI_SET_PARMS p{};
    p.dwAudio = MCI_SET_AUDIO_ALL;
    MciQuiet(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF | MCI_WAIT, &p);
    if (!which) return;
    p.dwAudio = which == 1 ? MCI_SET_AUDIO_LEFT : which == 2 ? MCI_SET_AUDIO_RIGHT : MCI_SET_AUDIO_ALL;
    MciQuiet(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON | MCI_WAIT, &p);
}

// ---- The clip list

std::string ClipListPath() {
    const std::string lesson = S().hooks.lessonFile ? S().hooks.lessonFile() : std::string();
    if (lesson.empty()) return {};
    return lessonfile::WithExtension(lesson, ".ovm");
}

// Loads the lesson's clip list once; a missing or damaged one fails silently. Every name in it must be one
// the lesson may open.
bool EnsureClipList() {
    MediaState& s = S();
    if (s.clipsLoaded) return true;
    ovw::WaitCursor wait;
    const std::string path = ClipListPath();
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!base::ReadFileBytes(std::filesystem::path(base::WidenAnsi(path)), 1 << 20, &bytes)) return false;
    if (!s.clips.Parse(bytes, nullptr)) return false;
    for (const std::string& f : s.clips.Files())
        if (!lessonfile::IsLessonMediaName(f, nullptr)) {
            s.clips.Clear();
            return false;
        }
    s.clipsLoaded = true;
    // The clip player's defaults come with the list.
    s.videoRect = RECT{};
    s.sourcePercent = media::Rect{0, 0, 100, 100};
    s.clipChannels = 8;
    MediaBar_ShowIfWanted();
    return true;
}

// ---- The media player

void CloseMedia() {
    MediaState& s = S();
    MediaBar_StopTimer();
    Close(&s.device);
    s.deviceFile.clear();
}

bool MediaOpen() {
    MediaState& s = S();
    if (s.device && s.deviceFile == s.mediaFile) return true;
    CloseMedia();
    s.deviceFile = s.mediaFile;
    MCI_OPEN_PARMSW op{};
    std::wstring element, type;
    DWORD flags = MCI_WAIT;
    // A name with a folder or an extension is a file; a bare word names a device.
    if (base::HasExtension(s.mediaFile) || base::FileNameOf(s.mediaFile).size() != s.mediaFile.size()) {
        element = base::WidenAnsi(FindMedia(s.mediaFile));
        op.lpstrElementName = element.c_str();
        flags |= MCI_OPEN_ELEMENT;
    } else {
        type = base::WidenAnsi(s.mediaFile);   // a device that plays without a file, such as CD audio
        op.lpstrDeviceType = type.c_str();
        flags |= MCI_OPEN_TYPE;
    }
    if (!Mci(0, MCI_OPEN, flags, &op)) {
        s.deviceFile.clear();
        return false;
    }
    s.device = op.wDeviceID;
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    if (!Mci(s.device, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set)) {
        CloseMedia();
        return false;
    }
    SetChannels(s.device, s.channelMode == 5 ? 1 : s.channelMode == 6 ? 2 : 3);
    MediaBar_ShowIfWanted();
    return true;
}

bool MediaPlayRange(uint32_t from, uint32_t to) {
    MediaState& s = S();
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(MediaBar_Window());
    p.dwFrom = from;
    p.dwTo = to;
    if (!Mci(s.device, MCI_PLAY, MCI_FROM | MCI_TO | (p.dwCallback ? MCI_NOTIFY : 0), &p)) return false;
    if (!s.clipMode) {
        MediaBar_SetPosition(media::BarPosition(from, s.segStart, s.segEnd,
                                                int(std::min<uint32_t>(s.segEnd - s.segStart, media::kMaxBarRange))));
        MediaBar_StartTimer();
    }
    return true;
}

// Plays [start, end] of the media file and remembers it as the current segment.
bool MediaPlay(uint32_t start, uint32_t end) {
    MediaState& s = S();
    if (end <= start) return false;   // an empty segment plays nothing
    s.clipMode = false;
    MediaBar_SetRange(int(std::min<uint32_t>(end - start, media::kMaxBarRange)));
    MediaBar_SetPosition(0);
    if (!MediaOpen()) return false;
    s.segStart = start;
    s.segEnd = end;
    s.open = true;
    return MediaPlayRange(start, end);
}

bool PlaySegment(const std::string& name) {
    MediaState& s = S();
    if (!EnsureClipList()) return false;
    const lessonfile::Segment* seg = s.clips.Find(name);
    if (!seg || seg->end <= seg->start) return false;
    s.mediaFile = s.clips.Files()[seg->file];
    return MediaPlay(seg->start, seg->end);
}

bool PlayFile(const std::string& name) {
    MediaState& s = S();
    if (!lessonfile::IsLessonMediaName(name, nullptr)) return false;
    s.mediaFile = name;
    s.clipMode = false;
    if (!MediaOpen()) return false;
    const uint32_t start = Status(s.device, MCI_STATUS_POSITION, MCI_STATUS_START);
    const uint32_t length = Status(s.device, MCI_STATUS_LENGTH);
    return MediaPlay(start, length);
}

// The recording folders: beside the lesson, and the media folder.
std::vector<std::string> RecordingPlaces(const std::string& name) {
    std::vector<std::string> places{base::JoinPath(LessonFolder(), name)};
    const std::string folder = MediaFolder();
    if (!folder.empty()) places.push_back(base::JoinPath(folder, name));
    return places;
}

bool DeleteRecording(const std::string& name) {
    MediaState& s = S();
    CloseMedia();
    s.open = false;
    if (!lessonfile::IsRecordingName(name, nullptr)) return false;
    for (const std::string& place : RecordingPlaces(name))
        if (FileExists(place)) return DeleteFileW(base::WidenAnsi(place).c_str()) != 0;
    return false;
}

// Saves the open recording beside the target (the device keeps the file it saved to open until it closes).
bool SaveBeside(MCIDEVICEID device, const std::string& target) {
    const std::wstring part = base::WidenAnsi(target) + L".part";
    MCI_SAVE_PARMSW p{};
    p.lpfilename = part.c_str();
    if (mciSendCommandW(device, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)) == 0) return true;
    DeleteFileW(part.c_str());
    return false;
}

bool Record(const std::string& name, uint32_t duration) {
    MediaState& s = S();
    if (!lessonfile::IsRecordingName(name, nullptr) || duration == 0) return false;
    const uint32_t longest = s.hooks.longestRecording ? s.hooks.longestRecording : kMaxRecordMs;
    const bool cut = duration > longest;
    // The author's prompt (at most 100 characters) or the built-in one.
    std::wstring prompt;
    if (s.hooks.authorText)
        if (std::optional<std::u16string> t = s.hooks.authorText(7))
            prompt.assign(t->begin(), t->begin() + long(std::min<size_t>(t->size(), 100)));
    if (prompt.empty()) prompt = ovwin::ResourceString(IDS_START_RECORDING);
    ovw::FittedMessageBox(s.main, prompt.c_str(), ovwin::ResourceString(IDS_PLAYER_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);

    // A file being played is not written under the device that holds it.
    CloseMedia();
    MCI_OPEN_PARMSW op{};
    op.lpstrDeviceType = L"waveaudio";
    op.lpstrElementName = L"";
    if (!Mci(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &op)) return false;
    MCIDEVICEID device = op.wDeviceID;
    const media::WaveFormat f =
        media::RecordingFormat(Setting("WaveSamplesPerSec", ""), Setting("WaveBitsPerSample", ""));
    MCI_WAVE_SET_PARMS ws{};
    ws.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    ws.wFormatTag = WAVE_FORMAT_PCM;
    ws.nChannels = f.channels;
    ws.nSamplesPerSec = f.samplesPerSec;
    ws.nAvgBytesPerSec = f.avgBytesPerSec;
    ws.nBlockAlign = f.blockAlign;
    ws.wBitsPerSample = f.bitsPerSample;
    bool ok = Mci(device, MCI_SET,
                  MCI_SET_TIME_FORMAT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                      MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE | MCI_WAIT,
                  &ws);
    if (ok) {
        MCI_RECORD_PARMS rp{};
        rp.dwFrom = 0;
        rp.dwTo = std::min(duration, longest);
        ok = Mci(device, MCI_RECORD, MCI_FROM | MCI_TO | MCI_WAIT, &rp);
    }
    std::string target;
    if (ok)
        for (const std::string& place : RecordingPlaces(name))
            if (SaveBeside(device, place)) {
                target = place;
                break;
            }
    Close(&device);
    if (!ok) return false;
    // Only a whole recording takes the place of an earlier one.
    if (target.empty() ||
        !base::FlushAndReplace(std::filesystem::path(base::WidenAnsi(target) + L".part"), std::filesystem::path(base::WidenAnsi(target)))) {
        ShowMciError(MCIERR_FILE_NOT_SAVED);
        return false;
    }
    if (cut) {
        // The student hears less than the lesson meant to take: say so, and how long the recording is.
        wchar_t text[256];
        std::swprintf(text, std::size(text), ovwin::ResourceString(IDS_RECORDING_CUT).c_str(), int(longest / 1000));
        ovw::FittedMessageBox(s.main, text, ovwin::ResourceString(IDS_PLAYER_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return true;
}

// ---- The clip player

void ShowVideo(bool shown) {
    MediaState& s = S();
    if (!s.video || !IsWindow(s.video)) return;
    ShowWindow(s.video, shown ? SW_SHOWNA : SW_HIDE);
    s.videoShown = shown;
}

void CloseClip() {
    MediaState& s = S();
    ShowVideo(false);
    Close(&s.clipDevice);
    Close(&s.overlay);
    s.video = nullptr;
    s.videoShown = false;
    s.clipOpenFile.clear();
    s.clipType = 0;
}

MCIDEVICEID Displayed() { return S().overlay ? S().overlay : S().clipDevice; }

// The video's natural size (the device's source rectangle): width and height.
SIZE NaturalSize() {
    MCI_DGV_RECT_PARMS p{};
    if (mciSendCommandW(Displayed(), MCI_WHERE, MCI_DGV_WHERE_SOURCE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)))
        return SIZE{0, 0};
    return SIZE{p.rc.right, p.rc.bottom};   // the interface gives width and height in right and bottom
}

// Moves the video window to the video rectangle and shows the whole picture in it.
void PlaceVideoWindow() {
    MediaState& s = S();
    if (!s.video) return;
    RECT r = s.videoRect;
    if (r.right <= r.left || r.bottom <= r.top) {
        const SIZE natural = NaturalSize();
        r.right = r.left + (natural.cx > 0 ? natural.cx : 160);
        r.bottom = r.top + (natural.cy > 0 ? natural.cy : 120);
    }
    MoveWindow(s.video, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    MCI_DGV_PUT_PARMS put{};
    put.rc = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    MciQuiet(Displayed(), MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, &put);
    if (s.overlay) MciQuiet(s.overlay, MCI_PUT, MCI_DGV_PUT_FRAME | MCI_DGV_RECT | MCI_WAIT, &put);
}

void ApplySource() {
    MediaState& s = S();
    if (!s.clipDevice) return;
    MCI_DGV_RECT_PARMS where{};
    const DWORD kind = s.overlay ? MCI_DGV_WHERE_FRAME : MCI_DGV_WHERE_SOURCE;
    if (mciSendCommandW(Displayed(), MCI_WHERE, kind | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&where))) return;
    const media::Rect p = s.sourcePercent;
    const media::Rect r = media::PercentRect(uint16_t(p.top), uint16_t(p.left), uint16_t(p.bottom),
                                             uint16_t(p.right), where.rc.right, where.rc.bottom);
    MCI_DGV_PUT_PARMS put{};
    put.rc = RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    MciQuiet(Displayed(), MCI_PUT, (s.overlay ? MCI_DGV_PUT_FRAME : MCI_DGV_PUT_SOURCE) | MCI_DGV_RECT | MCI_WAIT, &put);
}

void ApplyClipChannels() {
    const int c = S().clipChannels;
    SetChannels(S().clipDevice, c == 2 ? 1 : c == 4 ? 2 : c == 8 ? 3 : 0);
}

// Opens a device of the given type or element with a window in the main window; shareable when it can be.
bool OpenWithWindow(const std::wstring& element, const wchar_t* type, MCIDEVICEID* out) {
    MCI_DGV_OPEN_PARMSW op{};
    op.dwStyle = WS_CHILD;
    op.hWndParent = S().main;
    DWORD flags = MCI_DGV_OPEN_PARENT | MCI_DGV_OPEN_WS | MCI_WAIT;
    if (type) {
        op.lpstrDeviceType = const_cast<LPWSTR>(type);
        flags |= MCI_OPEN_TYPE;
    } else {
        op.lpstrElementName = const_cast<LPWSTR>(element.c_str());
        flags |= MCI_OPEN_ELEMENT;
    }
    if (mciSendCommandW(0, MCI_OPEN, flags | MCI_OPEN_SHAREABLE, reinterpret_cast<DWORD_PTR>(&op)) != 0 &&
        !Mci(0, MCI_OPEN, flags, &op))
        return false;
    *out = op.wDeviceID;
    return true;
}

// The device type of a media file: opened (shareable when it can be) and asked, then closed again.
UINT DeviceTypeOf(const std::wstring& element) {
    MCI_OPEN_PARMSW op{};
    op.lpstrElementName = element.c_str();
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&op)) &&
        !Mci(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &op))
        return 0;
    MCI_GETDEVCAPS_PARMS caps{};
    caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
    mciSendCommandW(op.wDeviceID, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps));
    mciSendCommandW(op.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
    return UINT(caps.dwReturn);
}

HWND WindowOf(MCIDEVICEID device) {
    MCI_DGV_WINDOW_PARMSW w{};
    w.nCmdShow = SW_SHOWNA;
    MciQuiet(device, MCI_WINDOW, MCI_DGV_WINDOW_STATE | MCI_WAIT, &w);
    return reinterpret_cast<HWND>(static_cast<DWORD_PTR>(Status(device, MCI_DGV_STATUS_HWND)));
}

bool ClipOpen() {
    MediaState& s = S();
    if (s.clipDevice && s.clipOpenFile == s.clipFile) return true;
    CloseClip();
    const std::wstring element = base::WidenAnsi(FindMedia(s.clipFile));
    const UINT type = DeviceTypeOf(element);
    MCI_SET_PARMS frames{};
    frames.dwTimeFormat = MCI_FORMAT_FRAMES;
    if (type == MCI_DEVTYPE_DIGITAL_VIDEO || type == MCI_DEVTYPE_ANIMATION) {
        if (!OpenWithWindow(element, nullptr, &s.clipDevice)) return false;
        if (type == MCI_DEVTYPE_DIGITAL_VIDEO) MciQuiet(s.clipDevice, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &frames);
        s.video = WindowOf(s.clipDevice);
    } else if (type == MCI_DEVTYPE_VIDEODISC) {
        if (!OpenWithWindow({}, L"overlay", &s.overlay)) return false;
        MCI_OPEN_PARMSW op{};
        op.lpstrElementName = element.c_str();
        if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&op)) &&
            !Mci(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &op)) {
            Close(&s.overlay);
            return false;
        }
        s.clipDevice = op.wDeviceID;
        MciQuiet(s.clipDevice, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &frames);
        s.video = WindowOf(s.overlay);
    } else {
        return false;   // only video devices are the clip player's
    }
    s.clipType = type;
    s.clipOpenFile = s.clipFile;
    s.videoShown = s.video != nullptr;
    PlaceVideoWindow();
    ApplySource();
    ApplyClipChannels();
    return true;
}

bool ClipPlayRange(uint32_t from, uint32_t to) {
    MediaState& s = S();
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(MediaBar_Window());
    p.dwFrom = from;
    p.dwTo = to;
    if (!Mci(s.clipDevice, MCI_PLAY, MCI_FROM | MCI_TO | (p.dwCallback ? MCI_NOTIFY : 0), &p)) return false;
    MediaBar_SetPosition(int(std::min<uint32_t>(from - s.clipStart, 0x7FFFFFFF)));
    MediaBar_StartTimer();
    return true;
}

bool ClipPlayIn(int mode, uint32_t from) {
    MediaState& s = S();
    MCI_SET_PARMS v{};
    if (mode == 2 || mode == 6) {
        if (!s.videoShown) ShowVideo(true);
        MciQuiet(s.clipDevice, MCI_SET, MCI_SET_VIDEO | MCI_SET_ON | MCI_WAIT, &v);
    } else if (mode == 5) {
        ShowVideo(false);
        MciQuiet(s.clipDevice, MCI_SET, MCI_SET_VIDEO | MCI_SET_OFF | MCI_WAIT, &v);
    } else {
        return false;
    }
    if (!ClipPlayRange(from, s.clipEnd)) return false;
    if (mode == 5) ShowVideo(false);   // a driver may show its window when it starts to play
    if (mode == 6) {
        KillTimer(s.main, kMainMediaTimer);
        SetTimer(s.main, kMainMediaTimer, 1000, nullptr);
    }
    return true;
}

const lessonfile::Segment* ClipSegment(const std::u16string& name) {
    MediaState& s = S();
    const lessonfile::Segment* seg = s.clips.Find(base::NarrowAnsi(name));
    if (!seg) return nullptr;
    s.clipFile = s.clips.Files()[seg->file];
    return seg;
}

bool ClipPlaySegment(const std::u16string& name, int mode) {
    MediaState& s = S();
    const lessonfile::Segment* seg = ClipSegment(name);
    if (!seg || seg->end <= seg->start) return false;
    s.clipStart = seg->start;
    s.clipEnd = seg->end;
    s.playMode = mode;
    MediaBar_SetRange(int(std::min<uint32_t>(seg->end - seg->start, 0x7FFFFFFF)));
    MediaBar_SetPosition(0);
    if (!ClipOpen()) return false;
    return ClipPlayIn(mode, s.clipStart);
}

// (line, column) of a caret mark, as (y, x) percent: in the given lesson window, or any window's (0).
bool MarkPercent(UINT window, const std::u16string& name, uint16_t* y, uint16_t* x) {
    const std::string key = ovwin::Lower(base::NarrowAnsi(name));
    HWND w = window ? Wnd_FromNumber(window) : nullptr;
    const uint32_t id = w ? uint32_t(GetWindowLongPtrW(w, GWLP_ID)) : 0;
    const player::CaretPos p = Lesson().marks.Find(w ? &id : nullptr, key, player::CaretPos{});
    *y = uint16_t(std::min<uint32_t>(p.line, 0xFFFF));
    *x = uint16_t(std::min<uint32_t>(p.column, 0xFFFF));
    return true;
}

void CornerPercent(UINT window, const media::Corner& c, uint16_t* y, uint16_t* x) {
    if (c.mark) MarkPercent(window, c.name, y, x);
    else *y = c.y, *x = c.x;
}

SIZE MainClient() {
    RECT r{};
    GetClientRect(S().main, &r);
    return SIZE{r.right, r.bottom};
}

int ClipCommand(HWND, const player::CommandOperand& o) {
    MediaState& s = S();
    media::ClipCommand c;
    if (!media::DecodeClipCommand(o.block, &c)) return 0;
    if (!EnsureClipList()) return 0;
    s.clipMode = true;
    switch (c.sub) {
    case 1: {
        const lessonfile::Segment* seg = ClipSegment(c.name);
        if (!seg || !ClipOpen()) return 0;
        s.clipStart = seg->start;
        s.clipEnd = seg->end;
        Seek(s.clipDevice, seg->start);
        return 1;
    }
    case 2: case 5: case 6:
        return ClipPlaySegment(c.name, c.sub) ? 1 : 0;
    case 3: {
        uint16_t v = c.vertical, h = c.horizontal;
        if (c.kind == 1) MarkPercent(c.window, c.name, &v, &h);
        if (!s.video) return 0;
        RECT now{};
        GetWindowRect(s.video, &now);
        const SIZE client = MainClient();
        const auto r = media::PlaceVideo(v, h, client.cx, client.cy, now.right - now.left, now.bottom - now.top);
        if (!r) return 0;
        s.videoRect = RECT{r->left, r->top, r->right, r->bottom};
        PlaceVideoWindow();
        return 1;
    }
    case 4: {
        const SIZE client = MainClient();
        if (c.value == 128) {
            uint16_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
            CornerPercent(c.window, c.first, &y1, &x1);
            CornerPercent(c.window, c.second, &y2, &x2);
            const media::Rect r = media::PercentRect(y1, x1, y2, x2, client.cx, client.cy);
            s.videoRect = RECT{r.left, r.top, r.right, r.bottom};
        } else {
            RECT now = s.videoRect;
            if (s.video) {
                GetWindowRect(s.video, &now);
                MapWindowPoints(nullptr, s.main, reinterpret_cast<POINT*>(&now), 2);
            }
            const auto r = media::SizeVideo(c.value, media::Rect{now.left, now.top, now.right, now.bottom},
                                            client.cx, client.cy);
            if (!r) return 0;
            s.videoRect = RECT{r->left, r->top, r->right, r->bottom};
        }
        PlaceVideoWindow();
        return 1;
    }
    case 7: {
        uint16_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
        CornerPercent(0, c.first, &y1, &x1);
        CornerPercent(0, c.second, &y2, &x2);
        s.sourcePercent = media::Rect{x1, y1, x2, y2};
        ApplySource();
        return 1;
    }
    case 16:
        ShowVideo(c.value != 0);
        return 1;
    case 32: case 64:
        return 1;
    case 128:
        if (c.value != 1 && c.value != 2 && c.value != 4 && c.value != 8) return 0;
        s.clipChannels = c.value;
        if (s.clipDevice) ApplyClipChannels();
        return 1;
    case 256: Drive(s.clipDevice, Transport::Pause); return 1;
    case 512: Drive(s.clipDevice, Transport::Resume); return 1;
    case 1024: Drive(s.clipDevice, Transport::Stop); return 1;
    default:
        return 0;
    }
}

int MediaCommand(HWND, const player::CommandOperand& o) {
    MediaState& s = S();
    media::MediaCommand m;
    if (!media::DecodeMediaCommand(o.block, &m)) return 0;
    // Sub-commands 1 to 3 name a file, which reaches the media strings in the 8-bit code page; 0 names a clip.
    std::string name;
    if (m.sub >= 1 && m.sub <= 3) {
        if (!Lsn_NarrowFileName(m.name, &name)) return 0;
    } else {
        name = base::NarrowAnsi(m.name);
    }
    switch (m.sub) {
    case 0: return PlaySegment(name) ? 1 : 0;
    case 1: return PlayFile(name) ? 1 : 0;
    case 2: return DeleteRecording(name) ? 1 : 0;
    case 3: return Record(name, m.duration) ? 1 : 0;
    case 4: return 1;
    case 5: case 6: case 7:
        s.channelMode = m.sub;
        if (s.device) SetChannels(s.device, m.sub == 5 ? 1 : m.sub == 6 ? 2 : 3);
        return 1;
    case 8: Drive(s.device, Transport::Pause); return 1;
    case 9: Drive(s.device, Transport::Resume); return 1;
    case 10: Drive(s.device, Transport::Stop); return 1;
    default:
        return 0;
    }
}

}  // namespace

// ---- What the Media Controls window asks of the players (MediaBar.cpp)

bool Media_ClipMode() { return S().clipMode; }

void Media_PauseResume(bool pause) {
    MediaState& s = S();
    const MCIDEVICEID d = s.clipMode ? s.clipDevice : s.device;
    MediaBar_StopTimer();
    if (!d) return;
    mciSendCommandW(d, pause ? MCI_PAUSE : MCI_RESUME, MCI_WAIT, 0);
    if (!pause) MediaBar_StartTimer();
}

void Media_StopActive() {
    MediaState& s = S();
    MediaBar_StopTimer();
    Stop(s.clipMode ? s.clipDevice : s.device);
}

// A scroll action on the bar (kNoAction: the position display only). The bar's new position, or -1 when the
// position lies outside the segment or nothing is open.
int Media_Scroll(int action, int thumb, int span) {
    MediaState& s = S();
    const MCIDEVICEID d = s.clipMode ? s.clipDevice : s.device;
    const uint32_t start = s.clipMode ? s.clipStart : s.segStart, end = s.clipMode ? s.clipEnd : s.segEnd;
    if (!d || start == kNone || end == kNone) return -1;
    const uint32_t pos = Status(d, MCI_STATUS_POSITION);
    const auto step = s.clipMode ? media::ClipScroll(action, pos, start, end, thumb)
                                 : media::MediaScroll(action, pos, start, end, thumb, span);
    if (!step) return -1;
    if (step->seek) {
        MediaBar_StopTimer();
        Seek(d, step->target);
    }
    return step->bar;
}

void Media_PlayFromBar() {
    MediaState& s = S();
    if (s.clipMode) {
        if (s.device) Stop(s.device);
        Clip_Play(true);
    } else {
        Media_PlaySegment(true);
    }
}

// ---- Exported to the player

bool Media_Install(HINSTANCE instance, HWND main, const std::string& iniPath, MediaHooks hooks) {
    MediaState& s = S();
    s.instance = instance;
    s.main = main;
    s.ini = iniPath;
    s.hooks = std::move(hooks);
    Lsn_SetCommandHandler(player::op::kSound, [](player::WindowId w, uint16_t, const player::CommandOperand& o) -> intptr_t {
        return MediaCommand(reinterpret_cast<HWND>(w), o);
    });
    Lsn_SetCommandHandler(player::op::kClip, [](player::WindowId w, uint16_t, const player::CommandOperand& o) -> intptr_t {
        return ClipCommand(reinterpret_cast<HWND>(w), o);
    });
    Lsn_SetCommandHandler(player::op::kMediaControls, [](player::WindowId, uint16_t, const player::CommandOperand& o) -> intptr_t {
        MediaBar_SetWanted(o.value == 0);
        return 1;
    });
    extern bool MediaBar_Register(HINSTANCE instance);
    return MediaBar_Register(instance);
}

void Media_PauseIfOpen() {
    MediaState& s = S();
    if (s.device && s.open) {
        MediaBar_StopTimer();
        Stop(s.device);
    }
}

void Clip_Halt() {
    MediaState& s = S();
    if (!s.clipMode) return;
    ShowVideo(false);
    Stop(s.clipDevice);
    MediaBar_StopTimer();
}

void Media_Reset() {
    MediaState& s = S();
    CloseMedia();
    s.mediaFile.clear();
    s.segStart = s.segEnd = kNone;
    s.channelMode = 7;
    s.open = false;
    s.clips.Clear();
    s.clipsLoaded = false;
}

void Clip_Reset() {
    MediaState& s = S();
    if (s.main) KillTimer(s.main, kMainMediaTimer);
    CloseClip();
    s.clipFile.clear();
    s.clipStart = s.clipEnd = kNone;
    s.playMode = 0;
    s.clipMode = false;
    s.videoRect = RECT{};
    s.sourcePercent = media::Rect{0, 0, 100, 100};
    s.clipChannels = 8;
    s.clips.Clear();
    s.clipsLoaded = false;
}

int Media_PlaySegment(bool fromCurrent) {
    MediaState& s = S();
    if (s.segStart == kNone || s.segEnd == kNone || s.mediaFile.empty()) return 0;
    if (!MediaOpen()) return 0;
    const uint32_t pos = Status(s.device, MCI_STATUS_POSITION);
    if (pos == s.segEnd) MediaBar_StopTimer();
    s.clipMode = false;
    s.open = true;
    const uint32_t from = fromCurrent && pos >= s.segStart && pos < s.segEnd ? pos : s.segStart;
    return MediaPlayRange(from, s.segEnd) ? 1 : 0;
}

int Clip_Play(bool fromCurrent) {
    MediaState& s = S();
    if (s.clipStart == kNone || s.clipEnd == kNone) return 0;
    if (s.playMode != 2 && s.playMode != 5 && s.playMode != 6) return 0;
    if (!ClipOpen()) return 0;
    s.clipMode = true;
    const uint32_t pos = Status(s.clipDevice, MCI_STATUS_POSITION);
    const uint32_t from = fromCurrent && pos >= s.clipStart && pos < s.clipEnd ? pos : s.clipStart;
    return ClipPlayIn(s.playMode, from) ? 1 : 0;
}

void Clip_CheckEnd() {
    MediaState& s = S();
    const DWORD mode = Status(s.clipDevice, MCI_STATUS_MODE);
    if (mode == MCI_MODE_PLAY || mode == MCI_MODE_SEEK) return;
    KillTimer(s.main, kMainMediaTimer);
    Stop(s.clipDevice);
    ShowVideo(false);
}

void Clip_BringToTop() {
    if (S().video && IsWindow(S().video)) BringWindowToTop(S().video);
}

void Clip_ShowVideo() {
    if (S().video && S().clipDevice && S().playMode != 5) ShowVideo(true);
}

int Media_AroundBox(const std::function<int()>& box) {
    const bool videoShown = Clip_VideoShown();
    Media_PauseIfOpen();
    Clip_Halt();
    const int result = box();
    if (videoShown) Clip_ShowVideo();
    return result;
}

bool Clip_VideoShown() { return S().video && S().videoShown && IsWindow(S().video); }

void Media_MainActivated(bool active) {
    MediaState& s = S();
    if (active) MediaBar_RaiseAfterOwner();
    if (!active) {
        s.videoPlayingWhenInactive = Clip_VideoShown() && Status(s.clipDevice, MCI_STATUS_MODE) == MCI_MODE_PLAY;
    } else if (s.videoPlayingWhenInactive) {
        s.videoPlayingWhenInactive = false;
        Clip_ShowVideo();
    }
}

void Media_MainShown(bool shown) {
    MediaState& s = S();
    if (!shown) {
        s.videoShownBeforeHide = s.videoShown;
        Media_PauseIfOpen();
        Stop(s.clipDevice);
        MediaBar_StopTimer();
    } else if (s.videoShownBeforeHide) {
        ShowVideo(true);
    }
}

HWND Clip_VideoWindow() { return S().video && IsWindow(S().video) ? S().video : nullptr; }
bool Media_AudioReady() { return S().device && S().segStart != kNone && S().segEnd != kNone; }
bool Media_VideoOpen() { return S().clipDevice != 0 && S().video != nullptr; }
bool Media_AnyOpen() { return S().device || S().clipDevice; }

DWORD Media_GetPosition() { return Status(S().device, MCI_STATUS_POSITION); }
DWORD Media_GetStartPosition() { return Status(S().device, MCI_STATUS_POSITION, MCI_STATUS_START); }
DWORD Media_GetLength() { return Status(S().device, MCI_STATUS_LENGTH); }
