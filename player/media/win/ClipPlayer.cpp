// The clip player of the video commands: one device with its video window in the main window (an overlay
// device for videodiscs), the video's place, size and source rectangle, sound only or with its end watched.
#include "player/media/win/MediaState.h"

#include "base/core/AnsiText.h"
#include "base/core/CodeTable.h"
#include "base/core/PathNames.h"
#include "player/windows/win/WinHelpers.h"

#include <digitalv.h>

#include <algorithm>

namespace mediawin {

// Does nothing once the window is gone, and videoShown then keeps its old value. SW_SHOWNA shows
// the video without activating it, so the active window stays the same.
void ShowVideo(bool shown) {
    MediaState& s = S();
    if (!s.video || !IsWindow(s.video)) return;
    ShowWindow(s.video, shown ? SW_SHOWNA : SW_HIDE);
    s.videoShown = shown;
}

// Hides the video while its device still exists, then closes the device and any overlay. clipFile,
// the segment bounds and the play mode stay, so ClipOpen can open the same clip again; the cleared
// clipOpenFile keeps it from taking the closed clip for an open one.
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

// The device that owns the picture: the overlay for a videodisc, otherwise the clip device itself,
// and 0 when neither is open.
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
    // An empty rectangle means no size was chosen: the corner is kept and the natural size used,
    // or 160 by 120 when the device gives none. With videoRect (10, 20, 10, 20) and a 320 by 240
    // picture, r becomes (10, 20, 330, 260). Only the local copy changes, so the next clip gets
    // its own size.
    if (r.right <= r.left || r.bottom <= r.top) {
        const SIZE natural = NaturalSize();
        r.right = r.left + (natural.cx > 0 ? natural.cx : 160);
        r.bottom = r.top + (natural.cy > 0 ? natural.cy : 120);
    }
    MoveWindow(s.video, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    MCI_DGV_PUT_PARMS put{};
    // The destination is relative to the video window, so it starts at 0, 0 whatever the window's
    // place in the main window.
    put.rc = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    MciQuiet(Displayed(), MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, &put);
    if (s.overlay) MciQuiet(s.overlay, MCI_PUT, MCI_DGV_PUT_FRAME | MCI_DGV_RECT | MCI_WAIT, &put);
}

// Turns sourcePercent into the device's own units and sets it as the part of the picture to show.
// An overlay is asked for and given its frame rectangle, other devices their source rectangle.
// When the device can't tell its rectangle, the picture is left as it is.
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
    // MCI takes width and height in right and bottom, so a part from x 80 to x 240 is sent as left
    // 80 and right 160.
    put.rc = RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    MciQuiet(Displayed(), MCI_PUT, (s.overlay ? MCI_DGV_PUT_FRAME : MCI_DGV_PUT_SOURCE) | MCI_DGV_RECT | MCI_WAIT, &put);
}

void ApplyClipChannels() {
    // Translates the stored command value to the numbers SetChannels takes: 1 left, 2 right, 3
    // both. Anything else mutes.
    const int c = S().clipChannels;
    SetChannels(S().clipDevice, c == media::kChannelsLeft    ? 1
                                : c == media::kChannelsRight ? 2
                                : c == media::kChannelsBoth  ? 3
                                                             : 0);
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
    // The shareable attempt fails silently; only the second one, without sharing, goes through Mci
    // and shows the error box, so the user sees one box at most. *out is written only on success.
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
    // A file that can't be opened gives 0 after the error box. That is none of the types ClipOpen
    // accepts, so it stops there.
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&op)) &&
        !Mci(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &op))
        return 0;
    MCI_GETDEVCAPS_PARMS caps{};
    caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
    mciSendCommandW(op.wDeviceID, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps));
    // Closed before the caller opens the file again with a window, because a device that can't be
    // shared would refuse a second open.
    mciSendCommandW(op.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
    return UINT(caps.dwReturn);
}

// Asking for the window state also makes the window visible, which is why ClipOpen records the
// video as shown whenever it gets a window.
HWND WindowOf(MCIDEVICEID device) {
    MCI_DGV_WINDOW_PARMSW w{};
    w.nCmdShow = SW_SHOWNA;
    MciQuiet(device, MCI_WINDOW, MCI_DGV_WINDOW_STATE | MCI_WAIT, &w);
    return reinterpret_cast<HWND>(static_cast<DWORD_PTR>(Status(device, MCI_DGV_STATUS_HWND)));
}

// Makes clipFile the open clip. The right clip already open is reused untouched; otherwise the old
// one is closed, the file's device type is found, and the device is opened in the way that type
// needs. clipOpenFile is set only after success, so a failed open is tried again at the next call.
bool ClipOpen() {
    MediaState& s = S();
    if (s.clipDevice && s.clipOpenFile == s.clipFile) return true;
    CloseClip();
    const std::wstring element = FindMedia(s.clipFile);
    const UINT type = DeviceTypeOf(element);
    MCI_SET_PARMS frames{};
    frames.dwTimeFormat = MCI_FORMAT_FRAMES;
    if (type == MCI_DEVTYPE_DIGITAL_VIDEO || type == MCI_DEVTYPE_ANIMATION) {
        if (!OpenWithWindow(element, nullptr, &s.clipDevice)) return false;
        // Positions sent to the device from here on count in frames. An animation device keeps the
        // time format it opened with.
        if (type == MCI_DEVTYPE_DIGITAL_VIDEO) MciQuiet(s.clipDevice, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &frames);
        s.video = WindowOf(s.clipDevice);
    } else if (type == MCI_DEVTYPE_VIDEODISC) {
        // A videodisc has no window of its own here, so an overlay device supplies one. It is
        // opened first and must be closed again if the disc fails, or it would stay behind without
        // a clip.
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
    // Rectangle, source part and channels are kept in the shared state and outlive a device, so
    // each newly opened one has to be given them again.
    PlaceVideoWindow();
    ApplySource();
    ApplyClipChannels();
    return true;
}

bool ClipPlayRange(uint32_t from, uint32_t to) {
    MediaState& s = S();
    if (!Play(s.clipDevice, from, to)) return false;
    // The bar counts from the segment's start: with clipStart 100, playing from 150 puts it at 50.
    // from must not be below clipStart, as the unsigned difference would wrap and be cut to the
    // largest int.
    MediaBar_SetPosition(int(std::min<uint32_t>(from - s.clipStart, 0x7FFFFFFF)));
    MediaBar_StartTimer();
    return true;
}

// Sets the picture on or off before playing, so the first frames already appear in the right mode.
// An unknown mode fails before anything is sent to the device.
bool ClipPlayIn(int mode, uint32_t from) {
    MediaState& s = S();
    MCI_SET_PARMS v{};
    if (mode == media::kClipPlayVideo || mode == media::kClipPlayWatched) {
        if (!s.videoShown) ShowVideo(true);
        MciQuiet(s.clipDevice, MCI_SET, MCI_SET_VIDEO | MCI_SET_ON | MCI_WAIT, &v);
    } else if (mode == media::kClipPlaySound) {
        ShowVideo(false);
        MciQuiet(s.clipDevice, MCI_SET, MCI_SET_VIDEO | MCI_SET_OFF | MCI_WAIT, &v);
    } else {
        return false;
    }
    if (!ClipPlayRange(from, s.clipEnd)) return false;
    if (mode == media::kClipPlaySound) ShowVideo(false);   // a driver may show its window when it starts to play
    if (mode == media::kClipPlayWatched) {
        // Checked once a second; Clip_CheckEnd kills this timer when the clip is over. It is set
        // only after playing has started, so a failed start sets none.
        KillTimer(s.main, kMainMediaTimer);
        SetTimer(s.main, kMainMediaTimer, 1000, nullptr);
    }
    return true;
}

// Besides finding the segment, this makes its file the current clipFile, which the following
// ClipOpen relies on. A name not found, or a refused file, leaves clipFile alone.
const lessonfile::Segment* ClipSegment(const std::u16string& name) {
    MediaState& s = S();
    const lessonfile::Segment* seg = s.clips.Find(base::NarrowAnsi(name));
    if (!seg || RefusedBeyondCodePage(s.clips.Files()[seg->file])) return nullptr;
    s.clipFile = s.clips.Files()[seg->file];
    return seg;
}

bool ClipPlaySegment(const std::u16string& name, int mode) {
    MediaState& s = S();
    const lessonfile::Segment* seg = ClipSegment(name);
    if (!seg || seg->end <= seg->start) return false;
    // Bounds and mode are stored before the clip is opened, so Clip_Play can try the same segment
    // again if opening fails here.
    s.clipStart = seg->start;
    s.clipEnd = seg->end;
    s.playMode = mode;
    // The range is the segment's length: 100 to 400 gives a bar from 0 to 300.
    MediaBar_SetRange(int(std::min<uint32_t>(seg->end - seg->start, 0x7FFFFFFF)));
    MediaBar_SetPosition(0);
    if (!ClipOpen()) return false;
    return ClipPlayIn(mode, s.clipStart);
}

// (line, column) of a caret mark, as (y, x) percent: in the given lesson window, or any window's (0).
bool MarkPercent(UINT window, const std::u16string& name, uint16_t* y, uint16_t* x) {
    const std::string key = ovw::LowerAnsi(base::NarrowAnsi(name));
    HWND w = window ? Wnd_FromNumber(window) : nullptr;
    // A window number that no window has is treated like 0, so the mark is then looked for in any
    // window.
    const uint32_t id = w ? uint32_t(GetWindowLongPtrW(w, GWLP_ID)) : 0;
    const player::CaretPos p = Lsn_Marks().Find(w ? &id : nullptr, key, player::CaretPos{});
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

// The clip command's sub-commands, one handler each; the decoded operand is the handler's.
namespace {

// Opens the clip and moves to the segment's start without playing. playMode is not touched, so a
// later Clip_Play uses the mode set earlier. A failed seek shows its own box and still counts as
// success.
int Cue(const media::ClipCommand& c) {
    MediaState& s = S();
    const lessonfile::Segment* seg = ClipSegment(c.name);
    if (!seg || !ClipOpen()) return 0;
    s.clipStart = seg->start;
    s.clipEnd = seg->end;
    Seek(s.clipDevice, seg->start);
    return 1;
}

// The sub-command is the play mode too.
int PlaySegment(const media::ClipCommand& c) { return ClipPlaySegment(c.name, c.sub) ? 1 : 0; }

int PlaceVideo(const media::ClipCommand& c) {
    MediaState& s = S();
    uint16_t v = c.vertical, h = c.horizontal;
    if (c.kind == media::kKindMark) MarkPercent(c.window, c.name, &v, &h);
    if (!s.video) return 0;
    RECT now{};
    GetWindowRect(s.video, &now);
    const SIZE client = MainClient();
    // Only the window's width and height are used, so its screen coordinates need no conversion
    // here.
    const auto r = media::PlaceVideo(v, h, client.cx, client.cy, now.right - now.left, now.bottom - now.top);
    if (!r) return 0;
    s.videoRect = RECT{r->left, r->top, r->right, r->bottom};
    PlaceVideoWindow();
    return 1;
}

// Works without an open clip too: the new rectangle is stored, and ClipOpen applies it to the next
// one.
int SizeVideo(const media::ClipCommand& c) {
    MediaState& s = S();
    const SIZE client = MainClient();
    if (c.value == media::kSizeByCorners) {
        uint16_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
        CornerPercent(c.window, c.first, &y1, &x1);
        CornerPercent(c.window, c.second, &y2, &x2);
        const media::Rect r = media::PercentRect(y1, x1, y2, x2, client.cx, client.cy);
        s.videoRect = RECT{r.left, r.top, r.right, r.bottom};
    } else {
        RECT now = s.videoRect;
        if (s.video) {
            GetWindowRect(s.video, &now);
            // GetWindowRect gives screen coordinates, but videoRect is relative to the main
            // window's client area. With that area at (100, 50) on the screen, a video at (110,
            // 70) becomes (10, 20).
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

int SourceRect(const media::ClipCommand& c) {
    uint16_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    CornerPercent(0, c.first, &y1, &x1);
    CornerPercent(0, c.second, &y2, &x2);
    // Corners come as (y, x), while Rect takes left, top, right, bottom, so each pair is turned
    // round here.
    S().sourcePercent = media::Rect{x1, y1, x2, y2};
    ApplySource();
    return 1;
}

int ShowOrHide(const media::ClipCommand& c) {
    ShowVideo(c.value != 0);
    return 1;
}

int Succeed(const media::ClipCommand&) { return 1; }

int Channels(const media::ClipCommand& c) {
    using namespace media;
    if (c.value != kChannelsMute && c.value != kChannelsLeft && c.value != kChannelsRight && c.value != kChannelsBoth)
        return 0;
    // Kept even when no clip is open, so that the next one starts with this setting.
    S().clipChannels = c.value;
    if (S().clipDevice) ApplyClipChannels();
    return 1;
}

// Each transport command becomes a plain function of its own, which is what a ClipRow can point
// to.
template <Transport kHow>
int DriveClip(const media::ClipCommand&) {
    Drive(S().clipDevice, kHow);
    return 1;
}

struct ClipRow {
    uint16_t code;  // media::ClipSub
    int (*run)(const media::ClipCommand&);
};
constexpr ClipRow kClipRows[] = {
    {media::kClipCue, Cue},
    {media::kClipPlayVideo, PlaySegment},
    {media::kClipPlaceVideo, PlaceVideo},
    {media::kClipSizeVideo, SizeVideo},
    {media::kClipPlaySound, PlaySegment},
    {media::kClipPlayWatched, PlaySegment},
    {media::kClipSource, SourceRect},
    {media::kClipShowVideo, ShowOrHide},
    {media::kClipIgnored32, Succeed},
    {media::kClipIgnored64, Succeed},
    {media::kClipChannels, Channels},
    {media::kClipPause, DriveClip<Transport::Pause>},
    {media::kClipResume, DriveClip<Transport::Resume>},
    {media::kClipStop, DriveClip<Transport::Stop>},
};
static_assert(base::CodesUnique(kClipRows), "two rows for one clip sub-command");
static_assert(base::RowsMatchCodes(kClipRows, media::kClipSubs), "every clip sub-command has its row");

}  // namespace

// Any other sub-command fails, after the clip list is loaded and the clip mode set as for every one.
int ClipCommand(HWND, const player::CommandOperand& o) {
    media::ClipCommand c;
    if (!media::DecodeClipCommand(o.block, &c)) return 0;
    if (!EnsureClipList()) return 0;
    S().clipMode = true;
    const ClipRow* row = base::FindCode(kClipRows, c.sub);
    return row ? row->run(c) : 0;
}

}  // namespace mediawin

using namespace mediawin;

// The device stays open and clipMode stays set, so Clip_Play can go on from the current position.
void Clip_Halt() {
    MediaState& s = S();
    if (!s.clipMode) return;
    ShowVideo(false);
    Stop(s.clipDevice);
    MediaBar_StopTimer();
}

void Clip_Reset() {
    MediaState& s = S();
    if (s.main) KillTimer(s.main, kMainMediaTimer);
    CloseClip();
    s.clipFile.clear();
    // kNone marks that there is no segment; Clip_Play refuses to start until both bounds are set
    // again.
    s.clipStart = s.clipEnd = kNone;
    s.playMode = 0;
    s.clipMode = false;
    ResetClipView();
    DropClipList();
}

int Clip_Play(bool fromCurrent) {
    MediaState& s = S();
    if (s.clipStart == kNone || s.clipEnd == kNone) return 0;
    if (s.playMode != media::kClipPlayVideo && s.playMode != media::kClipPlaySound &&
        s.playMode != media::kClipPlayWatched)
        return 0;
    if (!ClipOpen()) return 0;
    s.clipMode = true;
    const uint32_t pos = Status(s.clipDevice, MCI_STATUS_POSITION);
    // Goes on from the current position only when it lies inside the segment, the end excluded.
    // For 100 to 400, position 250 plays from 250, while 400 or 50 plays from 100.
    const uint32_t from = fromCurrent && pos >= s.clipStart && pos < s.clipEnd ? pos : s.clipStart;
    return ClipPlayIn(s.playMode, from) ? 1 : 0;
}

void Clip_CheckEnd() {
    MediaState& s = S();
    // Without a device the status is 0, which is neither mode, so the timer is killed in that case
    // too.
    const DWORD mode = Status(s.clipDevice, MCI_STATUS_MODE);
    if (mode == MCI_MODE_PLAY || mode == MCI_MODE_SEEK) return;
    KillTimer(s.main, kMainMediaTimer);
    Stop(s.clipDevice);
    ShowVideo(false);
}

void Clip_BringToTop() {
    if (S().video && IsWindow(S().video)) BringWindowToTop(S().video);
}

// After a sound-only play the window stays hidden.
void Clip_ShowVideo() {
    if (S().video && S().clipDevice && S().playMode != media::kClipPlaySound) ShowVideo(true);
}

bool Clip_VideoShown() { return S().video && S().videoShown && IsWindow(S().video); }

HWND Clip_VideoWindow() { return S().video && IsWindow(S().video) ? S().video : nullptr; }
bool Media_VideoOpen() { return S().clipDevice != 0 && S().video != nullptr; }
