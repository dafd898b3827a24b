// The media and speech dialogs' decisions: clip files and clip names by kind, the command texts they insert,
// the enabling of their buttons, and a pane's title with its media.
#include <gtest/gtest.h>

#include <map>

#include "authoring/core/MediaCommands.h"
#include "authoring/core/NodeTypes.h"
#include "base/core/TextHelpers.h"

namespace {

using namespace ovauthor;
namespace ss = ovscript::ss;

const KeywordTableStrings& Strings() {
    static const KeywordTableStrings strings;
    return strings;
}

std::u16string K(uint16_t id) { return ScriptOutput(Strings()).KeywordText(id); }

TEST(LessonClipFile, TheLessonsNameWithTheSuffixInItsFolder) {
    const struct {
        const char* lesson;
        const char* clipFile;
    } cases[] = {
        {"C:\\lessons\\unit1.ova", "C:\\lessons\\unit1.mmd"},
        {"C:\\les.sons\\unit1.ova", "C:\\les.sons\\unit1.mmd"},   // a dotted folder is no extension
        {"C:\\lessons\\unit1.v2.ova", "C:\\lessons\\unit1.mmd"},  // the name is cut at its first dot
        {"/tmp/a.b/talk", "/tmp/a.b/talk.mmd"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LessonClipFilePath(c.lesson, ".mmd"), c.clipFile) << c.lesson;
}

TEST(ClipNames, OnlyTheClipsOfMediaOfTheKindInFileOrder) {
    const std::string text =
        "[cdaudio]\r\ntrack2=0, 1000\r\n"
        "[talk.wav]\r\nhello=0, 500\r\nbye=500, 900\r\n"
        "[film.avi]\r\nscene=0, 10\r\n"
        "[gone.xyz]\r\nlost=0, 1\r\n"
        "[tune.mid]\r\nchorus=0, 20\r\n"
        "\x1A\r\n[late.wav]\r\nafter=0, 1\r\n";
    const std::map<std::string, uint32_t> devices = {
        {"cdaudio", 516}, {"talk.wav", 522}, {"film.avi", 520}, {"tune.mid", 523}, {"late.wav", 522}};
    std::vector<std::string> asked;
    auto typeOf = [&](const std::string& name) -> std::optional<uint32_t> {
        asked.push_back(name);
        auto it = devices.find(name);
        if (it == devices.end()) return std::nullopt;  // a device that cannot be opened
        return it->second;
    };
    EXPECT_EQ(ClipNamesOfKind(text, MediaKind::kAudio, typeOf),
              (std::vector<std::string>{"track2", "hello", "bye", "chorus"}));
    EXPECT_EQ(ClipNamesOfKind(text, MediaKind::kVideo, typeOf), (std::vector<std::string>{"scene"}));
    // The end-of-file line ends the reading: the section after it is never asked about.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "late.wav"), 0);
    EXPECT_TRUE(ClipNamesOfKind("", MediaKind::kAudio, typeOf).empty());
}

TEST(VideoCommand, SettingsGiveTheirKeywordsInOrder) {
    auto root = NewLesson();
    LessonNode& clip = NewVideoClip(*root);
    clip.SetText8At(video::kName, kClipNameCapacity, "scene");
    const std::u16string sep = K(ss::OperandSeparator), close = K(ss::ClosesCommandOpenedKeyword);
    const std::u16string name = K(ss::PlaysVideoClipNameFollow) + u"scene" + close;
    const std::u16string muted = K(ss::VideoSoundVideoMute);
    // New clip: display bit 1, place bit 3 (middle), source bit 0, sound bit 0, controls bit 0.
    EXPECT_EQ(VideoCommandText(clip, Strings()), K(ss::VideoSizeVideoFull) + K(ss::VideoPlaceVideoMiddle) + name +
                                                     muted + K(ss::ShowsMediaControls));

    // Display bit 0 with place bit 3 leaves the middle place out.
    clip.SetU16At(video::kDisplay, 0x01);
    EXPECT_EQ(VideoCommandText(clip, Strings()),
              K(ss::VideoSizeVideoHalf) + name + muted + K(ss::ShowsMediaControls));

    // A customised size writes its four numbers instead of both the display and the place keyword.
    const uint16_t size[4] = {10, 10, 50, 50};
    for (size_t i = 0; i < 4; ++i) clip.SetU16At(video::kRect + 2 * i, size[i]);
    const std::u16string rect =
        K(ss::VideoRectangleFourNumbersFollow) + u"10" + sep + u"10" + sep + u"50" + sep + u"50" + close;
    EXPECT_EQ(VideoCommandText(clip, Strings()), rect + name + muted + K(ss::ShowsMediaControls));

    // A position is written whenever it is set, with or without a customised size; a crop comes last.
    const uint16_t full[4] = {0, 0, 100, 100};
    for (size_t i = 0; i < 4; ++i) clip.SetU16At(video::kRect + 2 * i, full[i]);
    clip.SetU16At(video::kPosition, 7);
    clip.SetU16At(video::kCrop, 3);
    clip.SetU16At(video::kControls, 0x02);
    EXPECT_EQ(VideoCommandText(clip, Strings()),
              K(ss::VideoSizeVideoHalf) + K(ss::VideoPositionCodesTwoNumbers) + u"7" + sep + u"0" + close + name +
                  muted + K(ss::HidesMediaControls) + K(ss::VideoCropFourNumbersFollow) + u"3" + sep + u"0" + sep +
                  u"100" + sep + u"100" + close);
}

TEST(AudioCommand, RecordingFileOrClip) {
    auto root = NewLesson();
    LessonNode& clip = NewAudioClip(*root, LessonStrings{});
    // A new clip without a name says nothing.
    EXPECT_EQ(AudioCommandText(clip, Strings()), u"");
    clip.SetText8At(audio::kName, kClipNameCapacity, "hello");
    clip.SetU16At(audio::kMode, 0x02);
    const std::u16string close = K(ss::ClosesCommandOpenedKeyword);
    EXPECT_EQ(AudioCommandText(clip, Strings()),
              K(ss::SoundChannelSoundRight) + K(ss::PlaysClipNameFollow) + u"hello" + close);
    clip.SetU16At(audio::kPlayFile, 1);
    EXPECT_EQ(AudioCommandText(clip, Strings()), K(ss::PlaysFileNameFollow) + u"sound.wav" + close);
    // Recording wins over a file; the length is in milliseconds, up to 255 seconds.
    clip.SetU16At(audio::kMode, 0x08);
    clip.SetByteAt(audio::kSeconds, 7);
    EXPECT_EQ(AudioCommandText(clip, Strings()),
              K(ss::RecordsFileMillisecondsFollow) + u"record.wav" + K(ss::SecondSeparatorFiller) + u"7000" + close);
    clip.SetByteAt(audio::kSeconds, 200);
    EXPECT_NE(AudioCommandText(clip, Strings()).find(u"200000"), std::u16string::npos);
}

TEST(SpeechCommand, CheckedCommandsInTheFixedOrderEachOnItsLine) {
    SpeechChoices c;
    auto set = [&](SpeechCommand k, std::string a, std::string b = {}) {
        c.entries[k] = {true, std::move(a), std::move(b)};
    };
    const struct {
        SpeechCommand command;
        const char* first;
        const char* second;
        int substItem;
        std::u16string text;
    } cases[] = {
        {kSpeechSyntax, "ANSWERS", "", -1, u"<VOICE: SYNTAX ANSWERS>"},
        {kSpeechRecog, "ANSWERS", "take.wav", -1, u"<VOICE: RECOG ANSWERS take.wav>"},
        {kSpeechPlay, "", "", -1, u"<VOICE: PLAY>"},
        {kSpeechPlay, "hello.wav", "", -1, u"<VOICE: PLAY hello.wav>"},
        {kSpeechCalibrate, "", "", -1, u"<VOICE: CALIBRATE>"},
        {kSpeechConfig, "", "", -1, u""},  // an empty field leaves its command out
        {kSpeechSubst, "WORDS ", "3", 0, u"<SUBST: WORDS 3$>"},
        {kSpeechSubst, "WORDS ", "3", 2, u"<SUBST: WORDS 3>"},
        {kSpeechSubst, "ALL", "3", 3, u"<SUBST: ALL$>"},
        {kSpeechSubst, "NONE", "3", 4, u"<SUBST: NONE>"},
        {kSpeechSubst, "", "3", 0, u""},
    };
    for (const auto& k : cases) {
        c = {};
        set(k.command, k.first, k.second);
        c.substItem = k.substItem;
        EXPECT_EQ(SpeechCommandText(c), k.text) << k.command << " " << k.first;
    }
    // Ticked in another order, written in the fixed one; the grammar keeps its line breaks.
    c = {};
    set(kSpeechCalibrate, "");
    set(kSpeechAddSyntax, "ANSWERS");
    c.grammar = u"YES |\r\nNO";
    set(kSpeechConfig, "speech.cfg");
    EXPECT_EQ(SpeechCommandText(c),
              u"<VOICE: CONFIG speech.cfg>\r\n<VOICE: ADDSYNTAX ANSWERS \"YES |\r\nNO\">\r\n<VOICE: CALIBRATE>");
}

// Radio groups and check boxes as a map of ids.
class FakeControls : public DialogControls {
public:
    bool Checked(int id) const override { return checked_.count(id) && checked_.at(id); }
    void Check(int id, bool on) override { checked_[id] = on; }
    void Enable(int id, bool on) override { enabled_[id] = on; }
    bool Enabled(int id) const { return !enabled_.count(id) || enabled_.at(id); }
    // A click on a radio button checks it and clears the rest of its group.
    void Click(int id, int first, int last) {
        for (int i = first; i <= last; ++i) checked_[i] = i == id;
    }

private:
    std::map<int, bool> checked_, enabled_;
};

TEST(VideoEnabling, OwnSizeExcludesPlacesAndSoundOnlyExcludesStereo) {
    FakeControls c;
    c.Click(501, 500, 503);
    c.Click(513, 510, 516);
    c.Click(520, 520, 522);
    c.Click(526, 523, 526);
    VideoInitialEnabling(c, true);
    // The display at its own size: no place, no customised size, no position.
    c.Click(500, 500, 503);
    VideoClicked(c, 500);
    for (int id : {510, 516, 521, 1100, 1102}) EXPECT_FALSE(c.Enabled(id)) << id;
    EXPECT_TRUE(c.Enabled(1101));
    // The clip's sound only: stereo falls back to the first sound button and is disabled.
    c.Click(522, 520, 522);
    VideoClicked(c, 522);
    EXPECT_TRUE(c.Checked(523));
    EXPECT_FALSE(c.Checked(526));
    EXPECT_FALSE(c.Enabled(526));
    for (int id : {500, 503, 510, 1100, 1101, 1102}) EXPECT_FALSE(c.Enabled(id)) << id;
    // Stereo chosen while the source is the sound only: the source gives way to the first one.
    c.Click(526, 523, 526);
    c.Click(522, 520, 522);
    VideoClicked(c, 526);
    EXPECT_TRUE(c.Checked(520));
    EXPECT_FALSE(c.Checked(522));
    EXPECT_FALSE(c.Enabled(522));
}

TEST(AudioEnabling, PlayingAFileExcludesRecording) {
    FakeControls c;
    c.Click(1203, 1200, 1204);
    AudioClicked(c, 1203);
    EXPECT_TRUE(c.Enabled(701) && c.Enabled(702) && c.Enabled(1203));
    c.Check(1205, true);
    AudioClicked(c, 1205);
    EXPECT_TRUE(c.Checked(1200));
    EXPECT_FALSE(c.Checked(1203));
    for (int id : {1203, 1204, 701, 702, 703, 704}) EXPECT_FALSE(c.Enabled(id)) << id;
    EXPECT_TRUE(c.Enabled(705));
    c.Check(1205, false);
    AudioClicked(c, 1205);
    EXPECT_TRUE(c.Enabled(1203));
    EXPECT_FALSE(c.Enabled(705));
    c.Click(1201, 1200, 1204);
    AudioClicked(c, 1201);
    EXPECT_FALSE(c.Enabled(1203));
}

TEST(PictureIdentifier, FileNameUpToItsFirstDotWithUnderscoresForBlanks) {
    EXPECT_EQ(FileNameToIdentifier("green.png"), "green");
    EXPECT_EQ(FileNameToIdentifier("old town map.v2.bmp"), "old_town_map");
    EXPECT_EQ(FileNameToIdentifier("noext"), "noext");
}

TEST(PaneMediaTitle, TaskNumberAndTheTextsMedia) {
    auto root = NewLesson();
    LessonNode& text = *NodeCreate(kMainTextNode).release();
    NodePtr owned(&text);
    EXPECT_EQ(PaneMediaTitle(u"Question : 3", 0, 4, &text, true), u"Question : 4");
    NewAudioClip(text, LessonStrings{}).SetText8At(audio::kName, kClipNameCapacity, "hello");
    NewVideoClip(text).SetText8At(video::kName, kClipNameCapacity, "scene");
    NodeAppendChild(text, NodeCreate(kPictureNode))->SetText8At(kPictureOffset, kPictureCapacity, "map.bmp");
    EXPECT_EQ(PaneMediaTitle(u"Question:2 V:old", 0, 2, &text, true), u"Question : 2 V:scene G:map.bmp A:hello");
    EXPECT_EQ(PaneMediaTitle(u"Question : 2", 0, 2, &text, false), u"Question : 2");
    // The modified marker stays last.
    EXPECT_EQ(PaneMediaTitle(u"Question : 1 *", 0, 2, &text, false), u"Question : 2 *");
    // The lesson text has no task number.
    EXPECT_EQ(PaneMediaTitle(u"Lesson Text", 3, 2, &text, true), u"Lesson Text V:scene G:map.bmp A:hello");
    // A title that shows media already gets the summary in their place, not a second one.
    EXPECT_EQ(PaneMediaTitle(u"Lesson Text V:old A:x", 3, 2, &text, true), u"Lesson Text V:scene G:map.bmp A:hello");
}

}  // namespace
