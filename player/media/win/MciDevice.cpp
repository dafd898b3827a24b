// The commands both players give their media devices, and the error box a failed one shows.
#include "player/media/win/MediaState.h"

#include "compat/win/TextFit.h"
#include "player/windows/win/WinHelpers.h"
#include "resources/ovres/OvresIds.h"

namespace mediawin {

void ShowMciError(MCIERROR code) {
    MessageBeep(MB_ICONEXCLAMATION);
    wchar_t text[256] = {};
    // An error code the system has no text for gets the player's own message instead of an empty
    // box.
    std::wstring message = mciGetErrorStringW(code, text, 256) && text[0] ? std::wstring(text)
                                                                          : player::ResourceString(IDS_UNKNOWN_ERROR);
    // GetFocus gives null when the focus is in another thread's window; the main window then owns
    // the box.
    HWND owner = GetFocus();
    ovw::FittedMessageBox(owner ? owner : S().main, message.c_str(), player::ResourceString(IDS_PLAYER_TITLE).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// For commands whose failure the user must see; MciQuiet is for settings a device may refuse
// without harm to the rest.
bool Mci(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params) {
    const MCIERROR e = mciSendCommandW(device, msg, flags, reinterpret_cast<DWORD_PTR>(params));
    if (e) ShowMciError(e);
    return e == 0;
}
void MciQuiet(MCIDEVICEID device, UINT msg, DWORD_PTR flags, void* params) {
    mciSendCommandW(device, msg, flags, reinterpret_cast<DWORD_PTR>(params));
}

// Gives 0 without a device and also when the query fails, as the block starts zeroed, so callers
// can't tell a failure from a real 0.
DWORD Status(MCIDEVICEID device, DWORD item, DWORD flags) {
    if (!device) return 0;
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&p));
    return DWORD(p.dwReturn);
}

// The id is cleared whatever the result, so a second call does nothing.
void Close(MCIDEVICEID* device) {
    if (*device) mciSendCommandW(*device, MCI_CLOSE, MCI_WAIT, 0);
    *device = 0;
}

void Stop(MCIDEVICEID device) {
    if (device) mciSendCommandW(device, MCI_STOP, MCI_WAIT, 0);
}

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

// Returns once playing has started, as MCI_WAIT is not given. The end is notified to the media
// bar's window, if there is one.
bool Play(MCIDEVICEID device, uint32_t from, uint32_t to) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(MediaBar_Window());
    p.dwFrom = from;
    p.dwTo = to;
    return Mci(device, MCI_PLAY, MCI_FROM | MCI_TO | (p.dwCallback ? MCI_NOTIFY : 0), &p);
}

void Seek(MCIDEVICEID device, uint32_t to) {
    MCI_SEEK_PARMS p{};
    p.dwTo = to;
    Mci(device, MCI_SEEK, MCI_TO | MCI_WAIT, &p);
}

void SetChannels(MCIDEVICEID device, int which) {
    MCI_SET_PARMS p{};
    p.dwAudio = MCI_SET_AUDIO_ALL;
    // Everything is switched off first, so a side left on by an earlier setting falls silent: for
    // 1, all goes off and then only left comes on. 0 stops after the first step.
    MciQuiet(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF | MCI_WAIT, &p);
    if (!which) return;
    p.dwAudio = which == 1 ? MCI_SET_AUDIO_LEFT : which == 2 ? MCI_SET_AUDIO_RIGHT : MCI_SET_AUDIO_ALL;
    MciQuiet(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON | MCI_WAIT, &p);
}

}  // namespace mediawin
