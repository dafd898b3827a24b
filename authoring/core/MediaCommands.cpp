// The media and speech dialogs' decisions: clip names by kind, command texts, enabling, pane titles.
#include "authoring/core/MediaCommands.h"

#include "clipfile/core/ClipFile.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "authoring/core/NodeTypes.h"
#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"

#include <algorithm>

namespace ovauthor {

// The cut is counted from the end of the folder part: an 18 character path whose 12 character file
// name has its first dot at 5 keeps 18 - 12 + 5 = 11 characters. Without a dot, find gives npos
// and min takes the whole name, so the suffix is just appended.
std::string LessonClipFilePath(std::string_view lessonPath, std::string_view suffix) {
    if (lessonPath.empty()) return {};
    const std::string_view name = base::FileNameOf(lessonPath);
    const size_t kept = lessonPath.size() - name.size() + std::min(name.find('.'), name.size());
    return std::string(lessonPath.substr(0, kept)) + std::string(suffix);
}

bool DeviceTypeIsKind(uint32_t typeCode, MediaKind kind) {
    // MCI device types: 513 VCR, 514 videodisc, 516 CD audio, 519 animation, 520 digital video,
    // 522 waveform audio, 523 sequencer.
    if (kind == MediaKind::kAudio) return typeCode == 522 || typeCode == 523 || typeCode == 516;
    return typeCode == 520 || typeCode == 514 || typeCode == 513 || typeCode == 519;
}

std::vector<std::string> ClipNamesOfKind(std::string_view text, MediaKind kind,
                                         const std::function<std::optional<uint32_t>(const std::string&)>& deviceTypeOf) {
    // A line that begins with the end-of-file character ends the file.
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\x1A') {
            text = text.substr(0, at);
            break;
        }
        // The test looks at the start of a line, so an end-of-file character in the middle of one
        // stays in the text. A last line without a line feed ends the search.
        const size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos) break;
        at = eol + 1;
    }
    std::vector<std::string> names;
    const clipdesk::ClipList list = clipdesk::ParseClipFile(text, nullptr);
    for (const clipdesk::MediaEntry& entry : list.Entries()) {
        // The device is asked for once per section, not per clip. An empty function object counts
        // as no device, so the result is then empty instead of a bad_function_call exception.
        const std::optional<uint32_t> type = deviceTypeOf ? deviceTypeOf(entry.name) : std::nullopt;
        if (!type || !DeviceTypeIsKind(*type, kind)) continue;
        for (const clipdesk::ClipRecord& clip : entry.clips) names.push_back(clip.name);
    }
    return names;
}

std::u16string VideoCommandText(const LessonNode& clip, const ScriptStrings& strings) {
    ScriptOutput out(strings);
    WriteVideoCommands(out, clip, VideoPositionRule::kDialog);
    return out.Text();
}

std::u16string AudioCommandText(const LessonNode& clip, const ScriptStrings& strings) {
    ScriptOutput out(strings);
    WriteAudioCommands(out, clip);
    return out.Text();
}

std::u16string SpeechCommandText(const SpeechChoices& choices) {
    // The names stand in the order of SpeechCommand and are looked up by its value, so a command
    // added or moved in the enumeration needs the same change here.
    static constexpr const char* kNames[kSpeechCommandCount] = {
        "CONFIG", "ENCODING", "VOCAB", "SYNTAX", "ADDSYNTAX", "RECOG", "SAVE", "PLAY", "PITCHTRACK", "CALIBRATE", "SUBST",
    };
    std::u16string text;
    auto command = [&](std::u16string one) {
        if (!text.empty()) text += u"\r\n";
        text += one;
    };
    for (int i = 0; i < kSpeechCommandCount; ++i) {
        const SpeechEntry& e = choices.entries[size_t(i)];
        if (!e.checked) continue;
        const std::u16string voice = u"<VOICE: " + base::Widen(kNames[i]);
        const std::u16string f1 = base::Widen(e.first), f2 = base::Widen(e.second);
        switch (i) {
        case kSpeechPlay:
            // PLAY is written even with an empty first field, and CALIBRATE takes no field at all;
            // the other commands are left out when their first field is empty.
            command(voice + (f1.empty() ? u"" : u" " + f1) + u">");
            break;
        case kSpeechCalibrate:
            command(voice + u">");
            break;
        case kSpeechSyntax:
        case kSpeechRecog:
            if (!f1.empty()) command(voice + u" " + f1 + (f2.empty() ? u"" : u" " + f2) + u">");
            break;
        case kSpeechAddSyntax:
            if (!f1.empty()) command(voice + u" " + f1 + u" \"" + choices.grammar + u"\">");
            break;
        case kSpeechSubst: {
            if (f1.empty()) break;
            // SUBST has its own opening instead of the VOICE one. With the text "x" and the count
            // "3", items 0 and 1 end in x3$, item 2 in x3, item 3 in x$ and item 4 in x, so the
            // last two ignore the count.
            std::u16string subst = u"<SUBST: " + f1;
            switch (choices.substItem) {
            case 0:
            case 1: subst += f2 + u"$>"; break;
            case 2: subst += f2 + u">"; break;
            case 3: subst += u"$>"; break;
            case 4: subst += u">"; break;
            default: break;
            }
            command(subst);
            break;
        }
        default:
            if (!f1.empty()) command(voice + u" " + f1 + u">");
            break;
        }
    }
    return text;
}

namespace {

void EnableRange(DialogControls& c, int first, int last, bool on) {
    for (int id = first; id <= last; ++id) c.Enable(id, on);
}
void EnableAll(DialogControls& c, std::initializer_list<int> ids, bool on) {
    for (int id : ids) c.Enable(id, on);
}
// Watching to the end and stereo sound exclude each other: with `button` not chosen `other` is open again;
// chosen while `other` is, `other` falls back to its group's first button and is closed.
void ExcludeEachOther(DialogControls& c, int button, int other, int fallback) {
    if (!c.Checked(button)) {
        c.Enable(other, true);
    } else if (c.Checked(other)) {
        c.Check(other, false);
        c.Check(fallback, true);
        c.Enable(other, false);
    }
}

// Video dialog controls: the display group 500-503, the place group 510-516, the source group 520-522, the
// sound group 523-526, the controls group 527-528, and the Customise, Crop and Specify buttons.
constexpr int kCustomise = IDC_VIDEO_CUSTOMISE, kCrop = IDC_VIDEO_CROP, kSpecify = IDC_VIDEO_SPECIFY;

// Later steps override earlier ones: first the display choice, then 522, which closes display and
// places whatever came before, then 521, which closes 500 even if a step above opened it. With 500
// chosen and 522 not, the display group is left untouched, so the callers open that group before
// they call.
void VideoCommonRule(DialogControls& c) {
    if (c.Checked(IDC_VIDEO_DISPLAY_FIRST)) {
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        // Crop is left out, because the picture's own size can still be cropped; VideoClicked
        // opens Crop for that choice.
        EnableAll(c, {kCustomise, kSpecify}, false);
    } else {
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, true);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, true);
    }
    if (c.Checked(IDC_VIDEO_SOURCE_LAST)) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, false);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, false);
    } else if (!c.Checked(IDC_VIDEO_DISPLAY_FIRST)) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, true);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, true);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, true);
    }
    if (c.Checked(IDC_VIDEO_SOURCE_2)) c.Enable(IDC_VIDEO_DISPLAY_FIRST, false);
}

}  // namespace

// Every call here closes controls and none opens one, so whatever is not named keeps the state it
// had when the dialog opened. For a new clip the source alone is looked at, not the display
// choice.
void VideoInitialEnabling(DialogControls& c, bool newClip) {
    if (newClip) {
        if (c.Checked(IDC_VIDEO_SOURCE_2)) c.Enable(IDC_VIDEO_DISPLAY_FIRST, false);
        if (c.Checked(IDC_VIDEO_SOURCE_LAST)) EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        return;
    }
    if (c.Checked(IDC_VIDEO_DISPLAY_FIRST)) {
        EnableAll(c, {IDC_VIDEO_SOURCE_2, kCustomise, kSpecify}, false);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
    }
    if (c.Checked(IDC_VIDEO_SOURCE_2)) c.Enable(IDC_VIDEO_DISPLAY_FIRST, false);
    if (c.Checked(IDC_VIDEO_SOURCE_LAST)) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, false);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, false);
    }
}

// The id picks the branch, but the decisions inside read Checked, so the buttons must already show
// the result of the click. An id outside the groups changes nothing.
void VideoClicked(DialogControls& c, int id) {
    if (id == IDC_VIDEO_DISPLAY_FIRST) {
        // The own size excludes the places, the whole clip (521), the customised size and the position.
        EnableRange(c, IDC_VIDEO_SOURCE_FIRST, IDC_VIDEO_SOURCE_LAST, true);
        c.Enable(kCrop, true);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        // 521 lies within the source group opened above, so it has to be closed after that; the
        // other order would leave it open.
        EnableAll(c, {IDC_VIDEO_SOURCE_2, kCustomise, kSpecify}, false);
    } else if (id > IDC_VIDEO_DISPLAY_FIRST && id <= IDC_VIDEO_DISPLAY_LAST) {
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, true);
        EnableRange(c, IDC_VIDEO_SOURCE_FIRST, IDC_VIDEO_SOURCE_LAST, true);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, true);
    } else if (id >= IDC_VIDEO_PLACE_FIRST && id <= IDC_VIDEO_PLACE_LAST) {
        c.Enable(IDC_VIDEO_SOURCE_2, true);
    } else if (id == IDC_VIDEO_SOURCE_FIRST) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, true);
        // 522 may have closed the display group, so it is opened again, while places, Customise
        // and Specify follow the size chosen now.
        const bool own = c.Checked(IDC_VIDEO_DISPLAY_FIRST);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, !own);
        EnableAll(c, {kCustomise, kSpecify}, !own);
        if (!own) c.Enable(kCrop, true);
        // ExcludeEachOther may have closed the last sound button when 522 was chosen; with 520
        // chosen instead it can be open again.
        if (c.Checked(IDC_VIDEO_SOURCE_FIRST)) c.Enable(IDC_VIDEO_SOUND_LAST, true);
    } else if (id == IDC_VIDEO_SOURCE_2) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, true);
        c.Enable(IDC_VIDEO_DISPLAY_FIRST, false);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, true);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, true);
        if (c.Checked(IDC_VIDEO_SOURCE_2)) c.Enable(IDC_VIDEO_SOUND_LAST, true);
    } else if (id == IDC_VIDEO_SOURCE_LAST) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, false);
        EnableRange(c, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, false);
        EnableAll(c, {kCustomise, kCrop, kSpecify}, false);
        // The exclusion works from both sides: here 522 moves a chosen 526 to 523 and closes it,
        // and in the sound branch 526 moves a chosen 522 to 520.
        ExcludeEachOther(c, IDC_VIDEO_SOURCE_LAST, IDC_VIDEO_SOUND_LAST, IDC_VIDEO_SOUND_FIRST);
    } else if (id >= IDC_VIDEO_SOUND_FIRST && id <= IDC_VIDEO_SOUND_LAST) {
        EnableRange(c, IDC_VIDEO_SOUND_FIRST, IDC_VIDEO_SOUND_LAST, true);
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, true);
        ExcludeEachOther(c, IDC_VIDEO_SOUND_LAST, IDC_VIDEO_SOURCE_LAST, IDC_VIDEO_SOURCE_FIRST);
        // This has to follow the exclusion, which can move the source from 522 to 520: run before
        // it, the rule would still find 522 chosen and leave the display and place groups closed.
        VideoCommonRule(c);
    } else if (id == IDC_VIDEO_CONTROLS_FIRST || id == IDC_VIDEO_CONTROLS_LAST) {
        EnableRange(c, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, true);
        EnableRange(c, IDC_VIDEO_SOUND_FIRST, IDC_VIDEO_SOUND_LAST, true);
        VideoCommonRule(c);
    }
}

void AudioClicked(DialogControls& c, int id) {
    if (id >= IDC_AUDIO_MODE_FIRST && id <= IDC_AUDIO_PLAYBACK) {
        const bool record = c.Checked(IDC_AUDIO_RECORD);
        EnableAll(c, {IDC_AUDIO_RECORD, IDC_FIELD_1, IDC_FIELD_2}, record);
    } else if (id == IDC_AUDIO_PLAY_FILE) {
        if (c.Checked(IDC_AUDIO_PLAY_FILE)) {
            // Record is given up before it is closed, and the first mode button is chosen in its
            // place, so that no closed button stays chosen.
            if (c.Checked(IDC_AUDIO_RECORD)) {
                c.Check(IDC_AUDIO_RECORD, false);
                c.Check(IDC_AUDIO_MODE_FIRST, true);
            }
            EnableAll(c, {IDC_AUDIO_RECORD, IDC_AUDIO_PLAYBACK}, false);
            EnableRange(c, IDC_FIELD_1, IDC_FIELD_4, false);
            c.Enable(IDC_FIELD_5, true);
        } else {
            c.Enable(IDC_AUDIO_RECORD, true);
            c.Enable(IDC_AUDIO_PLAYBACK, false);
            EnableRange(c, IDC_FIELD_1, IDC_FIELD_5, false);
        }
    }
}

// Blanks are replaced after the cut, so "my pic.v2.bmp" becomes "my_pic". Other characters stay as
// they are, a name without a dot is kept whole, and one that begins with a dot gives an empty
// string.
std::string FileNameToIdentifier(std::string_view fileName) {
    std::string id(fileName.substr(0, fileName.find('.')));
    for (char& c : id)
        if (c == ' ') c = '_';
    return id;
}

std::u16string PaneMediaTitle(std::u16string_view title, int pane, unsigned taskNumber, const LessonNode* textNode,
                              bool showMedia) {
    // Traced for pane 1, task 4 and a video clip "new": "Text : 3 V:old *" loses its marker, is
    // cut to "Text : 3" and then to "Text", and ends as "Text : 4 V:new *".
    std::u16string out(title);
    // The modified marker stays at the title's end.
    const bool modified = !out.empty() && out.back() == u'*';
    if (modified) {
        out.pop_back();
        while (!out.empty() && out.back() == u' ') out.pop_back();
    }
    // The summary of an earlier call is replaced, so that a title never grows with every call.
    for (std::u16string_view mark : {u" V:", u" G:", u" A:"})
        if (size_t at = out.find(mark); at != std::u16string::npos) out.resize(at);
    if (pane >= 0 && pane <= 2) {
        const size_t cut = out.find_first_of(u" :");
        if (cut != std::u16string::npos) out.resize(cut);
        out += u" : " + base::Widen(std::to_string(taskNumber));
    }
    // Without showMedia or a text node the title ends up with no summary, as the earlier one is
    // already cut off.
    if (showMedia && textNode) {
        if (const LessonNode* v = FirstChildOfType(textNode, kVideoClip))
            out += u" V:" + base::Widen(v->Text8At(video::kName, kClipNameCapacity));
        if (const LessonNode* g = FirstChildOfType(textNode, kPictureNode))
            out += u" G:" + base::Widen(g->Text8At(kPictureOffset, kPictureCapacity));
        if (const LessonNode* a = FirstChildOfType(textNode, kAudioClip))
            out += u" A:" + base::Widen(a->Text8At(audio::kName, kClipNameCapacity));
    }
    if (modified) out += u" *";
    return out;
}

}  // namespace ovauthor
