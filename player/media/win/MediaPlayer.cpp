// The media state both players share, the commands that install them, and what the rest of the player and the
// Media Controls window ask of whichever player was used last.
#include "player/media/win/MediaState.h"

namespace mediawin {

MediaState& S() {
    static MediaState s;
    return s;
}

}  // namespace mediawin

using namespace mediawin;

// ---- What the Media Controls window asks of the players (MediaBar.cpp)

namespace {

// The device of the player used last.
MCIDEVICEID ActiveDevice() { return S().clipMode ? S().clipDevice : S().device; }

}  // namespace

void Media_PauseResume(bool pause) {
    const MCIDEVICEID d = ActiveDevice();
    if (!d) {
        // With nothing open there is no position to follow, so a timer still running is ended.
        MediaBar_StopTimer();
        return;
    }
    Drive(d, pause ? Transport::Pause : Transport::Resume);
}

void Media_StopActive() { Drive(ActiveDevice(), Transport::Stop); }

int Media_Scroll(int action, int thumb, int span) {
    MediaState& s = S();
    const MCIDEVICEID d = ActiveDevice();
    const uint32_t start = s.clipMode ? s.clipStart : s.segStart, end = s.clipMode ? s.clipEnd : s.segEnd;
    // Checked before the device is asked for its position: without a device, or with an unset
    // bound, there is no range to place it in.
    if (!d || start == kNone || end == kNone) return -1;
    const uint32_t pos = Status(d, MCI_STATUS_POSITION);
    const auto step = s.clipMode ? media::ClipScroll(action, pos, start, end, thumb)
                                 : media::MediaScroll(action, pos, start, end, thumb, span);
    if (!step) return -1;
    if (step->seek) {
        // Polling ends before the device moves, and nothing here starts it again; the bar gets its
        // place from step->bar through the caller.
        MediaBar_StopTimer();
        Seek(d, step->target);
    }
    return step->bar;
}

void Media_PlayFromBar() {
    MediaState& s = S();
    if (s.clipMode) {
        // The sound device is silenced first, or it could go on under the clip.
        if (s.device) Stop(s.device);
        Clip_Play(true);
    } else {
        Media_PlaySegment(true);
    }
}

// ---- Exported to the player

bool Media_Install(HINSTANCE instance, HWND main, const std::string& iniPath, MediaHooks hooks) {
    // The state is filled before the handlers are set, as they capture nothing and work on shared
    // state.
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
        // Operand value 0 asks for the controls; any other value withdraws the request and hides
        // them.
        MediaBar_SetWanted(o.value == 0);
        return 1;
    });
    return MediaBar_Register(instance);
}

int Media_AroundBox(const std::function<int()>& box) {
    // Read first, because Clip_Halt can hide the window and the answer would then be false.
    const bool videoShown = Clip_VideoShown();
    Media_PauseIfOpen();
    Clip_Halt();
    const int result = box();
    if (videoShown) Clip_ShowVideo();
    return result;
}

void Media_MainActivated(bool active) {
    MediaState& s = S();
    if (active) MediaBar_RaiseAfterOwner();
    if (!active) {
        // The device is asked only while the video is shown, and each loss of activation
        // overwrites the earlier answer.
        s.videoPlayingWhenInactive = Clip_VideoShown() && Status(s.clipDevice, MCI_STATUS_MODE) == MCI_MODE_PLAY;
    } else if (s.videoPlayingWhenInactive) {
        s.videoPlayingWhenInactive = false;
        Clip_ShowVideo();
    }
}

void Media_MainShown(bool shown) {
    MediaState& s = S();
    if (!shown) {
        // Copied at the hide, so that showing the main window brings back only a video that was
        // visible then.
        s.videoShownBeforeHide = s.videoShown;
        Media_PauseIfOpen();
        Stop(s.clipDevice);
        MediaBar_StopTimer();
    } else if (s.videoShownBeforeHide) {
        ShowVideo(true);
    }
}

// Looks at both devices whatever clipMode says; the overlay does not count.
bool Media_AnyOpen() { return S().device || S().clipDevice; }
