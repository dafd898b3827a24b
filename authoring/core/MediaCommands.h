// What the media and speech dialogs of the authoring program decide without a window: the clip file of a
// lesson and its clip names by kind of media, the command texts of a video clip, an audio clip and the speech
// commands, which of the dialogs' buttons are enabled as the author clicks, and a pane's title with the media
// of its text.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/ScriptOutput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovauthor {

// ---- Clip file and clip names ----

// The clip file of a lesson file: the lesson's file name cut at its first dot, with `suffix` (".mmd"), in the
// lesson's folder. A dot in a folder name is no extension; empty for an empty path.
std::string LessonClipFilePath(std::string_view lessonPath, std::string_view suffix);

enum class MediaKind { kAudio = 1, kVideo = 2 };

// Whether an MCI device type code is media of the kind: audio is waveform audio, sequencer and CD audio;
// video is digital video, videodisc, VCR and animation.
bool DeviceTypeIsKind(uint32_t typeCode, MediaKind kind);

// The clip names of the clip file's text whose media are of the kind, in file order. `deviceTypeOf` answers
// the device type code of a section's media name, nothing when its device cannot be opened (the section is
// passed over).
std::vector<std::string> ClipNamesOfKind(std::string_view clipFileText, MediaKind kind,
                                         const std::function<std::optional<uint32_t>(const std::string&)>& deviceTypeOf);

// ---- Command texts ----

// Which position and place keywords a video clip gets: the script writes a position only beside a customised
// size, the dialog whenever the position is set.
enum class VideoPositionRule { kScript, kDialog };

// The commands of a video clip or an audio clip record (kVideoClip, kAudioClip), appended to `out`.
void WriteVideoCommands(ScriptOutput& out, const LessonNode& clip, VideoPositionRule rule);
void WriteAudioCommands(ScriptOutput& out, const LessonNode& clip);

// The text the video and audio dialogs insert for a clip's settings.
std::u16string VideoCommandText(const LessonNode& clip, const ScriptStrings& strings);
std::u16string AudioCommandText(const LessonNode& clip, const ScriptStrings& strings);

// The speech commands of the speech dialog, in the order they are written.
enum SpeechCommand {
    kSpeechConfig, kSpeechEncoding, kSpeechVocab, kSpeechSyntax, kSpeechAddSyntax, kSpeechRecog,
    kSpeechSave, kSpeechPlay, kSpeechPitchTrack, kSpeechCalibrate, kSpeechSubst, kSpeechCommandCount
};
struct SpeechEntry {
    bool checked = false;
    std::string first, second;   // the command's fields; for SUBST the choice's text and the count
};
struct SpeechChoices {
    std::array<SpeechEntry, kSpeechCommandCount> entries;
    std::u16string grammar;      // the ADDSYNTAX grammar text, lines ending in CR LF
    int substItem = -1;          // the position of the chosen substitution, -1 when none is chosen
};
// The speech commands of the checked boxes, each on a line of its own (the lesson compiler takes a speech
// command as the last one on its line), the last without a line end.
std::u16string SpeechCommandText(const SpeechChoices& choices);

// ---- Enabling of the dialogs' controls ----

// The controls of a dialog as the enabling rules see them.
class DialogControls {
public:
    virtual ~DialogControls() = default;
    virtual bool Checked(int id) const = 0;
    virtual void Check(int id, bool on) = 0;
    virtual void Enable(int id, bool on) = 0;
};

// The video dialog: the enabling when it opens (`newClip` for a clip made on opening) and after the author
// clicked `id`.
void VideoInitialEnabling(DialogControls& c, bool newClip);
void VideoClicked(DialogControls& c, int id);
// The audio dialog: the enabling after `id` (1200-1205) was clicked.
void AudioClicked(DialogControls& c, int id);

// ---- Pictures ----

// The name a picture is known by in the lesson: its file name up to its first dot, with the blanks before the
// dot turned into underscores.
std::string FileNameToIdentifier(std::string_view fileName);

// ---- Pane titles ----

// A pane's title with the task number and its media: panes 0-2 are cut before their first blank or colon and
// get " : " and the task number; with `showMedia`, " V:", " G:" and " A:" with the names of the first video
// clip, picture and audio clip of the pane's text node (each that exists).
std::u16string PaneMediaTitle(std::u16string_view title, int pane, unsigned taskNumber, const LessonNode* textNode,
                              bool showMedia);

}  // namespace ovauthor
