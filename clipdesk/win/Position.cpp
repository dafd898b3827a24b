// The media's position on the main window: the numbers, the scale and its scrolling, the wave display's
// repaint, and the timer that follows a play or a recording.
#include "clipdesk/win/ClipDeskInternal.h"

#include <string>

namespace clipdesk {

namespace {

void SetNumber(int id, uint32_t v) { SetDlgItemTextW(E().main, id, std::to_wstring(v).c_str()); }

ScrollRange CurrentRange() {
    const uint32_t length = MediaLength();
    return E().device ? ScrollRangeFor(MediaStart(), length) : ScrollRange{};
}

}  // namespace

void StartTimer() {
    Editor& e = E();
    SetTimer(e.main, kTimerId, 150, nullptr);
    e.timer = true;
}

void StopTimer() {
    Editor& e = E();
    if (e.timer) KillTimer(e.main, kTimerId);
    e.timer = false;
}

void ShowPosition() {
    Editor& e = E();
    const uint32_t p = MediaPosition();
    SetNumber(IDC_CD_POSITION, p);
    SetScrollPos(GetDlgItem(e.main, IDC_CD_SCALE), SB_CTL, ThumbFor(p, MediaLength(), CurrentRange()), TRUE);
}

void ShowLength() {
    Editor& e = E();
    SetNumber(IDC_CD_LENGTH, MediaLength());
    const ScrollRange r = CurrentRange();
    SetScrollRange(GetDlgItem(e.main, IDC_CD_SCALE), SB_CTL, r.min, r.max, TRUE);
    ShowPosition();
}

void RepaintWave() {
    HWND w = E().wave;
    if (w && IsWindowVisible(w)) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

void Seek(uint32_t to) {
    SeekTo(to, true);
    RepaintWave();
}

void OnScroll(WPARAM wp) {
    Editor& e = E();
    if (!e.device) return;
    ScrollCode code = ScrollCode::Other;
    switch (LOWORD(wp)) {
        case SB_LINELEFT: code = ScrollCode::LineLeft; break;
        case SB_LINERIGHT: code = ScrollCode::LineRight; break;
        case SB_PAGELEFT: code = ScrollCode::PageLeft; break;
        case SB_PAGERIGHT: code = ScrollCode::PageRight; break;
        case SB_LEFT: code = ScrollCode::Left; break;
        case SB_RIGHT: code = ScrollCode::Right; break;
        case SB_THUMBTRACK: code = ScrollCode::ThumbTrack; break;
        default: return;
    }
    const auto to = ScrollTarget(code, MediaPosition(), MediaStart(), MediaLength(), int16_t(HIWORD(wp)), CurrentRange());
    if (!to) return;
    SeekTo(*to, code != ScrollCode::ThumbTrack);
    RepaintWave();
}

void OnTimer() {
    Editor& e = E();
    if (e.recording) {
        ShowLength();
    } else if (e.playing) {
        // A play that ended (at the length or at a clip's mark-out) is over: Play works again.
        if (!MediaPlaying() || MediaPosition() == MediaLength())
            StopMedia(false);
        else
            ShowPosition();
    } else {
        ShowPosition();
    }
    RepaintWave();
}

}  // namespace clipdesk
