// Recordings: the student's voice recorded into a wave file beside the lesson or in the media folder, and
// such a file deleted again.
#include "player/media/win/MediaState.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "compat/win/TextFit.h"
#include "player/windows/win/WinHelpers.h"
#include "resources/ovres/OvresIds.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <iterator>

namespace mediawin {

// The recording folders: beside the lesson, and the media folder.
std::vector<std::wstring> RecordingPlaces(const std::string& name) {
    const std::wstring wideName = base::WidenAnsi(name);
    std::vector<std::wstring> places{base::JoinPath(DeviceFolder(LessonFolder()), wideName)};
    const std::wstring folder = base::WidenAnsi(MediaFolder());
    if (!folder.empty()) places.push_back(base::JoinPath(folder, wideName));
    return places;
}

bool DeleteRecording(const std::string& name) {
    MediaState& s = S();
    CloseMedia();
    s.open = false;
    if (!lessonfile::IsRecordingName(name, nullptr)) return false;
    for (const std::wstring& place : RecordingPlaces(name))
        if (FileExists(place)) return DeleteFileW(place.c_str()) != 0;
    return false;
}

// Saves the open recording beside the target (the device keeps the file it saved to open until it closes).
bool SaveBeside(MCIDEVICEID device, const std::wstring& target) {
    const std::wstring part = target + L".part";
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
    if (prompt.empty()) prompt = player::ResourceString(IDS_START_RECORDING);
    ovw::FittedMessageBox(s.main, prompt.c_str(), player::ResourceString(IDS_PLAYER_TITLE).c_str(),
                          MB_OK | MB_ICONINFORMATION);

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
    std::wstring target;
    if (ok)
        for (const std::wstring& place : RecordingPlaces(name))
            if (SaveBeside(device, place)) {
                target = place;
                break;
            }
    Close(&device);
    if (!ok) return false;
    // Only a whole recording takes the place of an earlier one.
    if (target.empty() ||
        !base::FlushAndReplace(std::filesystem::path(target + L".part"), std::filesystem::path(target))) {
        ShowMciError(MCIERR_FILE_NOT_SAVED);
        return false;
    }
    if (cut) {
        // The student hears less than the lesson meant to take: say so, and how long the recording is.
        wchar_t text[256];
        std::swprintf(text, std::size(text), player::ResourceString(IDS_RECORDING_CUT).c_str(), int(longest / 1000));
        ovw::FittedMessageBox(s.main, text, player::ResourceString(IDS_PLAYER_TITLE).c_str(),
                              MB_OK | MB_ICONINFORMATION);
    }
    return true;
}

}  // namespace mediawin
