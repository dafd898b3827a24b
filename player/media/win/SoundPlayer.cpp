// The media player of the sound commands: one device, no video window, playing a segment of the clip list
// or a whole file, on the channels the lesson chose.
#include "player/media/win/MediaState.h"

#include "base/core/AnsiText.h"
#include "base/core/CodeTable.h"
#include "base/core/PathNames.h"

#include <algorithm>

namespace mediawin {

void CloseMedia() {
    MediaState& s = S();
    MediaBar_StopTimer();
    Close(&s.device);
    s.deviceFile.clear();
}

// The channel mode (a channel sub-command) on the open device.
void ApplyChannels() {
    const int mode = S().channelMode;
    SetChannels(S().device, mode == media::kMediaLeft ? 1 : mode == media::kMediaRight ? 2 : 3);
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
        element = FindMedia(s.mediaFile);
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
    ApplyChannels();
    MediaBar_ShowIfWanted();
    return true;
}

bool MediaPlayRange(uint32_t from, uint32_t to) {
    MediaState& s = S();
    if (!Play(s.device, from, to)) return false;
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
    if (RefusedBeyondCodePage(s.clips.Files()[seg->file])) return false;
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

// The media command's sub-commands, one handler each, with the name the operand gave (8-bit).
namespace {

int PlayNamedSegment(const media::MediaCommand&, const std::string& name) { return PlaySegment(name) ? 1 : 0; }
int PlayWholeFile(const media::MediaCommand&, const std::string& name) { return PlayFile(name) ? 1 : 0; }
int Delete(const media::MediaCommand&, const std::string& name) { return DeleteRecording(name) ? 1 : 0; }
int RecordFor(const media::MediaCommand& m, const std::string& name) { return Record(name, m.duration) ? 1 : 0; }
int Succeed(const media::MediaCommand&, const std::string&) { return 1; }

int Channels(const media::MediaCommand& m, const std::string&) {
    MediaState& s = S();
    s.channelMode = m.sub;
    if (s.device) ApplyChannels();
    return 1;
}

template <Transport kHow>
int DriveMedia(const media::MediaCommand&, const std::string&) {
    Drive(S().device, kHow);
    return 1;
}

struct MediaRow {
    uint16_t code;  // media::MediaSub
    int (*run)(const media::MediaCommand&, const std::string& name);
};
constexpr MediaRow kMediaRows[] = {
    {media::kMediaPlaySegment, PlayNamedSegment},
    {media::kMediaPlayFile, PlayWholeFile},
    {media::kMediaDelete, Delete},
    {media::kMediaRecord, RecordFor},
    {media::kMediaIgnored, Succeed},
    {media::kMediaLeft, Channels},
    {media::kMediaRight, Channels},
    {media::kMediaBoth, Channels},
    {media::kMediaPause, DriveMedia<Transport::Pause>},
    {media::kMediaResume, DriveMedia<Transport::Resume>},
    {media::kMediaStop, DriveMedia<Transport::Stop>},
};
static_assert(base::CodesUnique(kMediaRows), "two rows for one media sub-command");
static_assert(base::RowsMatchCodes(kMediaRows, media::kMediaSubs), "every media sub-command has its row");

}  // namespace

// Any other sub-command fails.
int MediaCommand(HWND, const player::CommandOperand& o) {
    media::MediaCommand m;
    if (!media::DecodeMediaCommand(o.block, &m)) return 0;
    // The file sub-commands name a file, which reaches the media strings in the 8-bit code page; the segment
    // one names a clip.
    std::string name;
    if (m.sub >= media::kMediaPlayFile && m.sub <= media::kMediaRecord) {
        if (!Lsn_NarrowFileName(m.name, &name)) return 0;
    } else {
        name = base::NarrowAnsi(m.name);
    }
    const MediaRow* row = base::FindCode(kMediaRows, m.sub);
    return row ? row->run(m, name) : 0;
}

}  // namespace mediawin

using namespace mediawin;

void Media_PauseIfOpen() {
    MediaState& s = S();
    if (s.device && s.open) {
        MediaBar_StopTimer();
        Stop(s.device);
    }
}

void Media_StartLesson(const player::LessonSession& session) { S().session = &session; }

void Media_Reset() {
    MediaState& s = S();
    s.session = nullptr;
    CloseMedia();
    s.mediaFile.clear();
    s.segStart = s.segEnd = kNone;
    s.channelMode = media::kMediaBoth;
    s.open = false;
    DropClipList();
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

bool Media_AudioReady() { return S().device && S().segStart != kNone && S().segEnd != kNone; }

DWORD Media_GetPosition() { return Status(S().device, MCI_STATUS_POSITION); }
DWORD Media_GetLength() { return Status(S().device, MCI_STATUS_LENGTH); }
