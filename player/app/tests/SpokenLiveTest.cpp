// Spoken answers heard live, run inside testing/pulsemic: the student presses OK on the speaking prompt and
// says the answer into the microphone; the sample lesson is played to its score with either recogniser.
#include "player/app/tests/PlayerFixture.h"
#include "player/speech/win/Speech.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/ovres/OvresIds.h"
#include "testing/paths/TestPaths.h"
#include "testing/pulse/Microphone.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int16_t> Utterance(const wchar_t* name) {
    const std::wstring path = ovtest::EnvPath(L"OV_SPOKEN_ANSWERS") + L"\\" + name + L".wav";
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples;
    // The synthesizer's files: a 44-byte header, then 16-bit samples at 16 kHz.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return samples;
}

// The student: each speaking prompt is answered by saying the next answer.
class Student {
public:
    Student(ovtest::Microphone& mic, std::vector<std::vector<int16_t>> answers)
        : mic_(mic), answers_(std::move(answers)), thread_([this] { Run(); }) {}
    ~Student() {
        stop_ = true;
        thread_.join();
    }
    size_t said() const { return said_; }

private:
    // The recogniser listens from before its prompt shows: the answer is said as soon as the prompt is seen.
    void Run() {
        bool prompt = false;
        while (!stop_ && said_ < answers_.size()) {
            HWND box = FindWindowW(L"#32770", L"Speech Recognition");
            const bool shown = box && IsWindowVisible(box);
            if (shown && !prompt) mic_.Say(answers_[said_++]);
            prompt = shown;
            Sleep(1);
        }
    }
    ovtest::Microphone& mic_;
    std::vector<std::vector<int16_t>> answers_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> said_{0};
    std::thread thread_;
};

// A student who first says nothing (presses Escape once the speaking prompt has gone) and then answers aloud,
// pressing keys while speaking.
class SilentFirst {
public:
    SilentFirst(ovtest::Microphone& mic, std::vector<int16_t> answer)
        : mic_(mic), answer_(std::move(answer)), thread_([this] { Run(); }) {}
    ~SilentFirst() {
        stop_ = true;
        thread_.join();
    }
    int prompts() const { return prompts_; }

private:
    void Run() {
        bool prompt = false;
        while (!stop_ && prompts_ < 2) {
            HWND box = FindWindowW(L"#32770", L"Speech Recognition");
            const bool shown = box && IsWindowVisible(box);
            if (shown && !prompt) {
                ++prompts_;
                if (prompts_ == 2) {
                    mic_.Say(answer_);
                    for (char16_t ch : std::u16string(u"zz")) {
                        PostMessageW(Player().main, WM_KEYDOWN, 'Z', 1);
                        PostMessageW(Player().main, WM_CHAR, WPARAM(ch), 1);
                    }
                }
            }
            if (!shown && prompt && prompts_ == 1) {
                // The recogniser listens now: Escape's release ends it with nothing heard.
                PostMessageW(Player().main, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(Player().main, WM_KEYUP, VK_ESCAPE, 0xC0000001);
            }
            prompt = shown;
            Sleep(1);
        }
    }
    ovtest::Microphone& mic_;
    std::vector<int16_t> answer_;
    std::atomic<bool> stop_{false};
    std::atomic<int> prompts_{0};
    std::thread thread_;
};

class SpokenLiveTest : public PlayerAppTest {
protected:
    void WriteSpeechSetup() {
        const std::string data = ovtest::AnsiPath(ovtest::DataPath(L"speech")) + "\\";
        std::ofstream cfg(folder_.File(L"lessons\\spoken.cfg").c_str(), std::ios::binary);
        cfg << "DEBUG = ERROR\nFORCECASE = UPPER\nMODEL1 = ENGLISH\nENGLISHMMF = " << data << "en-us\\mdef\n"
            << "ENGLISHHMMLIST = " << data << "en-us.phones\nVOCAB1 = EXERCISE\nEXERCISEMODEL = ENGLISH\n"
            << "EXERCISEDICT = " << data << "english.dic\nSYSDICT = " << data << "system.dic\n";
        // The second recogniser reads its set-up from the folder the player runs in.
        std::ofstream ini(folder_.File(L"smapi.ini").c_str(), std::ios::binary);
        ini << "[Smapi]\r\nConfig=" << ovtest::AnsiPath(folder_.File(L"lessons\\spoken.cfg")) << "\r\nExercise=EXERCISE\r\n";
    }
    void UseSpeechLibrary() {
        Set(L"Recog", L"VXAPI");
        Set(L"SpeechDLL", L"VXAPI1_1.dll");
        WriteSpeechSetup();
    }
    PlayResult PlayAloud(const wchar_t* recog, const wchar_t* library, const wchar_t* capture) {
        Set(L"Recog", recog);
        Set(L"SpeechDLL", library);
        WriteSpeechSetup();
        if (!Start("") || !Speech_Engine()) return {};
        ovtest::Microphone mic;
        if (!mic.ok()) return {};
        Student student(mic, {Utterance(L"yes"), Utterance(L"three"), Utterance(L"yes")});
        return PlayLesson("lessons\\spoken.ovl", {}, 25000, capture, 1);
    }
};

// Two right answers and a wrong one: "yes" to the whale.
void ExpectJudged(const PlayResult& r) {
    EXPECT_TRUE(r.ended) << r.shown;
    const std::string feedback = Joined(Feedback(r.diagnostics));
    const size_t london = feedback.find("Right: English is spoken"), triangle = feedback.find("Yes, three sides"),
                 whale = feedback.find("a whale breathes air");
    EXPECT_TRUE(london < triangle && triangle < whale && whale != std::string::npos) << feedback;
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 2 out of 3\n");
}

TEST_F(SpokenLiveTest, TheSampleIsAnsweredAloud) {
    const PlayResult r = PlayAloud(L"VXAPI", L"VXAPI1_1.dll", L"spoken_live");
    ExpectJudged(r);
    // Before the lesson's score, the recogniser's word scores under their title: a word and its score a line.
    bool scores = false;
    for (size_t i = 0; i + 1 < r.boxes.size() && i < r.captions.size(); ++i) {
        std::wistringstream in(r.boxes[i]);
        std::wstring word;
        double value = 0;
        size_t numbers = 0;
        while (in >> word >> value) ++numbers;
        scores |= r.captions[i] == L"Scores" && numbers > 0 && in.eof();
    }
    EXPECT_TRUE(scores) << r.boxes.size() << " boxes";
}

TEST_F(SpokenLiveTest, TheSecondRecogniserPassesTheSameLesson) {
    const PlayResult r = PlayAloud(L"SMAPI", L"smapi.dll", L"spoken_live_second");
    ExpectJudged(r);
    // It gives no scores.
    bool none = false;
    for (const std::wstring& b : r.boxes) none |= b == L"No Scores to Receive";
    EXPECT_TRUE(none);
}

// Nothing heard is judged as an empty answer: where the task may not be passed the student is told so and
// asked to speak again, instead of being left to type; keys pressed while speaking are not typed into the
// answer of the task that follows.
TEST_F(SpokenLiveTest, NothingHeardAsksAgainAndKeysWhileSpeakingAreNotTyped) {
    UseSpeechLibrary();
    CompileScript(folder_.File(L"lessons\\nopass.zel"),
                  u"OVCSpoken, no pass\r\n@<TRIES 2>\r\n!Answer aloud.<VOICE: CONFIG spoken.cfg>\r\n"
                  u"!<VOICE: VOCAB EXERCISE>\r\n!<VOICE: SYNTAX ANSWERS>\r\n!<VOICE: ADDSYNTAX ANSWERS \"YES | NO\">\r\n"
                  u"#1 <NO PASS>\r\n?Is English spoken in London?\r\n?<VOICE: RECOG ANSWERS>\r\n+yes;Right.\r\n-&;No.\r\n"
                  u"#2\r\n?Type b.\r\n+b;Right again.\r\n-&;Not b.\r\n");
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Speech_Engine());
    ovtest::Microphone mic;
    ASSERT_TRUE(mic.ok());
    SilentFirst student(mic, Utterance(L"yes"));
    const PlayResult r = PlayLesson("lessons\\nopass.ovl", {u"b"}, 25000);
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(student.prompts(), 2);
    bool noPass = false;
    for (const std::wstring& b : r.boxes) noPass |= b.find(L"You cannot pass on this task") != std::wstring::npos;
    EXPECT_TRUE(noPass);
    std::vector<std::string> feedback = Feedback(r.diagnostics);
    std::erase(feedback, std::string());  // the Directions' wait
    EXPECT_EQ(Joined(feedback), Joined({"Right.", "Right again."}));
    EXPECT_EQ(r.shown.find('z'), std::string::npos) << r.shown;
    EXPECT_EQ(r.LastBox().substr(0, 24), L"You answered 2 out of 2\n");
}

// The student presses Enter on the speaking prompt and, while the recogniser listens (to silence), clicks the
// close box and says Yes to "Exit WinOrvan?": the program ends at once, not after the listening, and asks for
// no further answer.
TEST_F(SpokenLiveTest, ClosingWhileListeningEndsTheProgram) {
    UseSpeechLibrary();
    CompileScript(folder_.File(L"lessons\\closing.zel"),
                  u"OVCSpoken, closed\r\n@<TRIES 2>\r\n#1 <NO PASS>\r\n?Is English spoken in London?<VOICE: CONFIG spoken.cfg>\r\n"
                  u"?<VOICE: VOCAB EXERCISE>\r\n?<VOICE: SYNTAX ANSWERS>\r\n?<VOICE: ADDSYNTAX ANSWERS \"YES | NO\">\r\n"
                  u"?<VOICE: RECOG ANSWERS>\r\n+yes;Right.\r\n-&;No.\r\n");
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Speech_Engine());
    ovtest::Microphone mic;   // says nothing
    ASSERT_TRUE(mic.ok());
    PlayerState& p = Player();
    HWND main = p.main;
    ovtest::BoxAnswerer boxes;   // OK to the prompt, Yes to the question
    boxes.AnswerYes(true);
    std::atomic<DWORD> closedAt{0};
    std::atomic<bool> stop{false}, done{false};
    std::thread student([&] {
        // The prompt is answered: the recogniser listens. Then the close box.
        const DWORD start = GetTickCount();
        auto prompted = [&] {
            const std::vector<std::wstring> c = boxes.Captions();
            return std::find(c.begin(), c.end(), L"Speech Recognition") != c.end();
        };
        while (!stop && !prompted() && GetTickCount() - start < ovtest::Bound(20000)) Sleep(1);
        if (prompted()) {
            Sleep(500);
            closedAt = GetTickCount();
            PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        done = true;
    });
    Player_RunLesson("lessons\\closing.ovl");
    const bool ended = ovtest::PumpUntil([main] { return !IsWindow(main); }, 60000);
    const DWORD endedAt = GetTickCount();
    stop = true;
    ovtest::PumpUntil([&] { return done.load(); }, 60000);
    student.join();
    ASSERT_TRUE(ended);
    ASSERT_NE(closedAt.load(), 0u);
    // The recogniser listens up to 30 seconds; the program ends well before.
    EXPECT_LT(endedAt - closedAt, ovtest::Bound(3000));
    std::printf("ended %lu ms after the close\n", static_cast<unsigned long>(endedAt - closedAt));
    const std::vector<std::wstring> captions = boxes.Captions();
    EXPECT_EQ(std::count(captions.begin(), captions.end(), L"Speech Recognition"), 1) << "asked to speak once";
    const std::vector<std::wstring> texts = boxes.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Exit WinOrvan?"), texts.end());
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_FALSE(Lsn_WalkBusy());
    EXPECT_EQ(p.main, nullptr);
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace
