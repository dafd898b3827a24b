// Spoken answers played as a student plays them: the back end chosen from the settings and bound by name, the
// spoken-answer sample answered by utterances the speech synthesizer made, each recognised, written after its
// question and judged, with the recogniser's scores shown in boxes and the lesson's score at the end.
#include "player/app/tests/PlayerFixture.h"
#include "player/speech/win/Speech.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<char> FileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
}

// The samples of a 16-bit wave file: the bytes of its data chunk.
std::vector<char> WaveSamples(const std::vector<char>& wave) {
    for (size_t at = 12; at + 8 <= wave.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &wave[at + 4], 4);
        if (std::memcmp(&wave[at], "data", 4) == 0)
            return std::vector<char>(wave.begin() + long(at + 8), wave.begin() + long(std::min<size_t>(at + 8 + size, wave.size())));
        at += 8 + size + (size & 1);
    }
    return {};
}

bool Shown(const PlayResult& r, const std::wstring& prefix) {
    for (const std::wstring& b : r.boxes)
        if (b.rfind(prefix, 0) == 0) return true;
    return false;
}

// A box of the recogniser's word scores, titled so: one line a word, its name and its score.
bool ScoresShown(const PlayResult& r, size_t words) {
    for (size_t i = 0; i < r.boxes.size() && i < r.captions.size(); ++i) {
        if (r.captions[i] != L"Scores") continue;
        std::wistringstream in(r.boxes[i]);
        std::wstring name;
        double v = 0;
        size_t n = 0;
        while (in >> name >> v) ++n;
        if (n == words && in.eof()) return true;
    }
    return false;
}

// Each answer heard is judged right, in the order of the tasks, and the lesson's score says so.
void ExpectAllRight(const PlayResult& r) {
    EXPECT_TRUE(r.ended) << r.shown;
    const std::string feedback = Joined(Feedback(r.diagnostics));
    const size_t london = feedback.find("Right: English is spoken"), triangle = feedback.find("Yes, three sides"),
                 whale = feedback.find("a whale is a mammal");
    EXPECT_TRUE(london < triangle && triangle < whale && whale != std::string::npos) << feedback;
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 3 out of 3\n");
}

class SpokenAnswersTest : public PlayerAppTest {
protected:
    // The speech-recognition library as the back end, with the sample's speech set-up finding the model in the
    // build's data folder.
    void UseSpeechLibrary() {
        Set(L"Recog", L"VXAPI");
        Set(L"SpeechDLL", L"VXAPI1_1.dll");
        std::ofstream cfg(folder_.File(L"lessons\\spoken.cfg").c_str(), std::ios::binary);
        const std::string data = ovtest::AnsiPath(ovtest::DataPath(L"speech")) + "\\";
        cfg << "DEBUG = ERROR\nFORCECASE = UPPER\nMODEL1 = ENGLISH\nENGLISHMMF = " << data << "en-us\\mdef\n"
            << "ENGLISHHMMLIST = " << data << "en-us.phones\nVOCAB1 = EXERCISE\nEXERCISEMODEL = ENGLISH\n"
            << "EXERCISEDICT = " << data << "english.dic\nSYSDICT = " << data << "system.dic\n";
    }
    // The sample with the student's answers as wave files beside it: the n-th recognition takes waves[n].
    void AnswerByWaveFiles(const std::vector<const wchar_t*>& waves) {
        std::ifstream in(ovtest::DataPath(L"lessons\\spoken.zel").c_str(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::u16string script(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        size_t at = 0;
        for (size_t i = 0; i < waves.size(); ++i) {
            const std::u16string recog = u"<VOICE: RECOG ANSWERS";
            at = script.find(recog, at);
            ASSERT_NE(at, std::u16string::npos);
            at += recog.size();
            const std::wstring name = std::wstring(L"answer") + std::to_wstring(i) + L".wav";
            const std::wstring wave = ovtest::EnvPath(L"OV_SPOKEN_ANSWERS") + L"\\" + waves[i] + L".wav";
            ASSERT_TRUE(CopyFileW(wave.c_str(), folder_.File(L"lessons\\" + name).c_str(), FALSE));
            const std::u16string param = u" " + std::u16string(name.begin(), name.end());
            script.insert(at, param);
        }
        CompileScript(folder_.File(L"lessons\\spoken.zel"), script);
    }
};

TEST_F(SpokenAnswersTest, TheSettingsChooseTheBackEndAndEveryCallIsBound) {
    // Before any library is bound: a library without the calls gives no engine and is not kept loaded.
    ASSERT_EQ(GetModuleHandleA("wldap32.dll"), nullptr);
    EXPECT_EQ(LoadSpeechLibrary("wldap32.dll"), nullptr);
    EXPECT_EQ(CreateSmapiEngine("wldap32.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("wldap32.dll"), nullptr);
    struct Case {
        const char* recog;
        const char* library;
        bool engine;
    };
    const Case cases[] = {
        {"VXAPI", "VXAPI1_1.dll", true}, {"vxapi", "VXAPI1_1.dll", true}, {"None", "VXAPI1_1.dll", false},
        {"", "VXAPI1_1.dll", false},     {"SMAPI", "missing.dll", false}, {"smapi", "smapi.dll", true},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> values{{"Recog", c.recog}, {"SpeechDLL", c.library}};
        struct Ini : player::IniSource {
            std::map<std::string, std::string>* v;
            std::string Read(std::string_view, std::string_view key, std::string_view fallback, size_t) override {
                auto it = v->find(std::string(key));
                return it == v->end() || it->second.empty() ? std::string(fallback) : it->second;
            }
            std::vector<std::string> Keys(std::string_view) override { return {}; }
        } ini;
        ini.v = &values;
        EXPECT_EQ(SelectSpeechBackEnd(ini) != nullptr, c.engine) << c.recog << " " << c.library;
    }
}

// The sample as it ships, its set-up untouched, played where a teacher keeps lessons: in a folder of its own
// beside the others, which the selection window makes the current one. The set-up names the suite's speech
// folder by its word, not by a path that leaves the lesson's folder. It runs before any other test sets the
// speech system up in this process.
TEST_F(SpokenAnswersTest, TheShippedSetUpFindsTheSpeechFilesFromAnyFolder) {
    Set(L"Recog", L"VXAPI");
    Set(L"SpeechDLL", L"VXAPI1_1.dll");
    std::error_code error;
    std::filesystem::copy(std::filesystem::path(ovtest::DataPath(L"speech")), std::filesystem::path(folder_.File(L"speech")),
                          std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    AnswerByWaveFiles({L"yes", L"three", L"no"});
    const std::wstring teacher = folder_.File(L"lessons\\Lecciones de Jos\u00e9.v2");
    ASSERT_TRUE(CreateDirectoryW(teacher.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"lessons\\spoken.cfg").c_str(), (teacher + L"\\spoken.cfg").c_str(), FALSE));
    for (const wchar_t* f : {L"spoken.ovl", L"answer0.wav", L"answer1.wav", L"answer2.wav"})
        ASSERT_TRUE(CopyFileW(folder_.File(std::wstring(L"lessons\\") + f).c_str(), (teacher + L"\\" + f).c_str(), FALSE));
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(SetCurrentDirectoryW(teacher.c_str()));
    const PlayResult r = PlayLesson(ovtest::AnsiPath(teacher + L"\\spoken.ovl"), {}, 30000);
    SetCurrentDirectoryW(folder_.Path().c_str());
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(r.typed, 0u);
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 3 out of 3\n");
}

TEST_F(SpokenAnswersTest, TheSampleIsAnsweredByWaveFilesRecognisedAndScored) {
    UseSpeechLibrary();
    AnswerByWaveFiles({L"yes", L"three", L"no"});
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Speech_Engine());
    CaptureBoxInNextPlay(L"", L"spoken_scores_box");
    const PlayResult r = PlayLesson("lessons\\spoken.ovl", {}, 30000, L"spoken_answer_right", 0);
    ExpectAllRight(r);
    EXPECT_EQ(r.typed, 0u);
    EXPECT_NE(r.shown.find("YES"), std::string::npos) << r.shown;   // what was heard stands after the question
    EXPECT_TRUE(ScoresShown(r, 1)) << r.boxes.size() << " boxes";
    EXPECT_TRUE(Shown(r, L"THREE ")) << "the highest score names its word";
}

// Answers recorded at 22.05 kHz, not the model's rate, are heard as well.
TEST_F(SpokenAnswersTest, AnswerFilesAtTheirOwnRateAreRecognised) {
    UseSpeechLibrary();
    AnswerByWaveFiles({L"22050\\yes", L"22050\\three", L"22050\\no"});
    ASSERT_TRUE(Start(""));
    ExpectAllRight(PlayLesson("lessons\\spoken.ovl", {}, 30000));
}

TEST_F(SpokenAnswersTest, AWrongUtteranceIsJudgedWrong) {
    UseSpeechLibrary();
    AnswerByWaveFiles({L"no", L"no", L"yes"});
    ASSERT_TRUE(Start(""));
    const PlayResult r = PlayLesson("lessons\\spoken.ovl", {}, 30000, L"spoken_answer_wrong", 0);
    EXPECT_TRUE(r.ended) << r.shown;
    // Each wrong answer is told, with the right one after it.
    const std::string feedback = Joined(Feedback(r.diagnostics));
    const size_t london = feedback.find("No: London"), triangle = feedback.find("a triangle has three sides"),
                 whale = feedback.find("a whale breathes air");
    EXPECT_TRUE(london < triangle && triangle < whale && whale != std::string::npos) << feedback;
    EXPECT_NE(feedback.find("Correct answer"), std::string::npos) << feedback;
    EXPECT_TRUE(Shown(r, L"NO ")) << "the lowest score names its word";
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 0 out of 3\n");
}

TEST_F(SpokenAnswersTest, TheUtteranceIsScoredSavedPlayedAndItsPitchWritten) {
    UseSpeechLibrary();
    Set(L"CaptureFolder", folder_.Path().c_str());
    const std::wstring wave = ovtest::EnvPath(L"OV_SPOKEN_ANSWERS") + L"\\yes.wav";
    ASSERT_TRUE(CopyFileW(wave.c_str(), folder_.File(L"lessons\\said.wav").c_str(), FALSE));
    CompileScript(folder_.File(L"lessons\\commands.zel"),
                  u"OVCSpeech commands\r\n@<TRIES 1>\r\n"
                  u"!Speech set-up.<VOICE: CONFIG spoken.cfg>\r\n!<VOICE: VOCAB EXERCISE>\r\n"
                  u"!<VOICE: SYNTAX ANSWERS>\r\n!<VOICE: ADDSYNTAX ANSWERS \"YES | NO\">\r\n"
                  u"!Nothing heard yet.<VOICE: HIGHSCORE>\r\n!<VOICE: PITCHTRACK early.dat>\r\n"
                  u"#1\r\n?Say yes.\r\n?<VOICE: RECOG ANSWERS said.wav>\r\n"
                  u"+yes;Right.<VOICE: SAVE heard.wav>\r\n&<VOICE: PITCHTRACK pitch.dat>\r\n&<VOICE: PLAY>\r\n"
                  u"&<VOICE: LOWSCORE>\r\n");
    ASSERT_TRUE(Start(""));
    const PlayResult r = PlayLesson("lessons\\commands.ovl", {}, 20000);
    EXPECT_TRUE(r.ended) << r.shown;
    ASSERT_GE(r.boxes.size(), 3u);
    EXPECT_EQ(r.boxes[0], L"No Scores to Receive");
    EXPECT_EQ(r.boxes[1], L"YES 100.00");
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 1 out of 1\n");
    // Nothing was written before an utterance; afterwards one line per frame, the voiced ones with a pitch.
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"early.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    std::ifstream pitch(folder_.File(L"pitch.dat").c_str());
    size_t lines = 0, voiced = 0;
    for (size_t index = 0; ; ++index) {
        size_t i = 0;
        double hz = 0;
        if (!(pitch >> i >> hz)) break;
        EXPECT_EQ(i, index);
        ++lines;
        if (hz > 50 && hz < 400) ++voiced;
    }
    EXPECT_GT(lines, 30u);
    EXPECT_GT(voiced, 5u);
    // The saved utterance holds the samples that were heard.
    const std::vector<char> heard = WaveSamples(FileBytes(folder_.File(L"lessons\\heard.wav")));
    const std::vector<char> said = WaveSamples(FileBytes(folder_.File(L"lessons\\said.wav")));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard, said);
}

// A student who presses Enter while the answer file is heard, as one does to get on.
class EnterWhileHeard {
public:
    EnterWhileHeard() : thread_([this] { Run(); }) {}
    ~EnterWhileHeard() {
        stop_ = true;
        thread_.join();
    }
    bool pressedWhileShown() const { return pressed_ && stillShown_; }
    std::wstring notice() const { return notice_; }

private:
    void Run() {
        while (!stop_) {
            if (HWND n = ovtest::FindShownWindow(L"Listening to the answer", L"Static")) {
                // Enter at once, while the notice shows; the picture after (encoding it takes a while, and the
                // file may be heard by then on a busy machine).
                wchar_t text[256] = {};
                InternalGetWindowText(n, text, 256);
                notice_ = text;
                PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
                PostMessageW(Player().main, WM_CHAR, L'\r', 1);
                PostMessageW(Player().main, WM_KEYUP, VK_RETURN, 0xC0000001);
                pressed_ = true;
                stillShown_ = IsWindowVisible(n) != FALSE;
                ovtest::CaptureWindow(n, L"spoken_file_notice");
                return;
            }
            Sleep(1);
        }
    }
    std::atomic<bool> stop_{false}, pressed_{false}, stillShown_{false};
    std::wstring notice_;
    std::thread thread_;
};

// A teacher's lesson whose first task is answered by a wave file that holds the wrong answer: it is judged once,
// a notice says the file is being heard and Enter pressed meanwhile does not pass the task; the second try is
// the student's to type. The scores box has its title and names the words.
TEST_F(SpokenAnswersTest, AWaveFileAnswerIsJudgedOnceWhileANoticeShows) {
    UseSpeechLibrary();
    // The wrong answer, "no", with some silence after it, as a teacher's recording has.
    std::vector<char> wave = FileBytes(ovtest::EnvPath(L"OV_SPOKEN_ANSWERS") + L"\\no.wav");
    ASSERT_GT(wave.size(), 44u);
    wave.insert(wave.end(), 16000 * 2 * 2, 0);
    const uint32_t data = uint32_t(wave.size() - 44), riff = uint32_t(wave.size() - 8);
    std::memcpy(&wave[4], &riff, 4);
    std::memcpy(&wave[40], &data, 4);
    std::ofstream(folder_.File(L"lessons\\wrong.wav").c_str(), std::ios::binary).write(wave.data(), long(wave.size()));
    CompileScript(folder_.File(L"lessons\\once.zel"),
                  u"OVCSpoken once\r\n@<LANGUAGE Western European><TRIES 3>\r\n!Answer aloud.<VOICE: CONFIG spoken.cfg>\r\n"
                  u"!<VOICE: VOCAB EXERCISE>\r\n!<VOICE: SYNTAX ANSWERS>\r\n!<VOICE: ADDSYNTAX ANSWERS \"YES | NO\">\r\n"
                  u"#1\r\n?Is English spoken in London?\r\n?<VOICE: RECOG ANSWERS wrong.wav>\r\n"
                  u"+yes;Right.<VOICE: SCORES>\r\n-no;No, try again.<VOICE: SCORES>\r\n"
                  u"#2\r\n?Type b.\r\n+b;Right again.\r\n-&;Not b.\r\n");
    ASSERT_TRUE(Start(""));
    CaptureBoxInNextPlay(L"NO ", L"spoken_scores_titled");
    PlayResult r;
    std::wstring notice;
    {
        EnterWhileHeard student;
        r = PlayLesson("lessons\\once.ovl", {u"yes", u"b"}, 30000);
        EXPECT_TRUE(student.pressedWhileShown()) << "the notice shows while the file is heard";
        notice = student.notice();
    }
    EXPECT_EQ(notice, L"Listening to the answer in wrong.wav ...");
    EXPECT_TRUE(r.ended) << r.shown;
    std::vector<std::string> feedback = Feedback(r.diagnostics);
    std::erase(feedback, std::string());  // the Directions' wait
    EXPECT_EQ(Joined(feedback), Joined({"No, try again.", "Right.", "Right again."}));
    EXPECT_EQ(r.typed, 2u);
    EXPECT_TRUE(ScoresShown(r, 1)) << r.boxes.size() << " boxes";
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 2 out of 2\n");
}

}  // namespace
