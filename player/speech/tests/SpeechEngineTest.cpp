// The speech engines over fake libraries that log their calls, and the speech command's operand and texts.
#include "player/speech/core/SpeechCommands.h"
#include "player/speech/core/SpeechRecognizer.h"

#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace player::speech;

namespace {

// Checks both speech engines without a microphone, a real library or a window, and then the
// reading of the speech command's operand and its texts. The fakes log library calls, and fields
// that a test sets, such as partSent, conf, focus or stopAfter, decide how they answer; the tests
// compare the log, the messages in told and the result buffer. For the message-driven engine,
// FakeWaiter plays the hidden window: its WaitFor calls OnMessage on the engine that is waiting.
// Counters and logs run on within a test, so a later scene has to clear them or allow for them.
class FakeUi : public SpeechUi {
public:
    void Tell(const std::string& text, const std::string& title, bool) override { told.push_back(title + ": " + text); }
    // polls rises on each call, also while escapeAfter is -1 and Escape is switched off, so looks
    // made earlier in a test count. With escapeAfter 3 and polls at 0, the fourth look reports
    // Escape.
    bool EscapeReleased() override { return ++polls > escapeAfter && escapeAfter >= 0; }
    std::string AuthorText(int n) override { return n == kAuthorSpeakPrompt ? author : std::string(); }
    std::string Resource(unsigned, const std::string& fallback) override { return fallback; }
    // looks is counted only once stopAfter is set, so a stop counts from there: with 2, two looks
    // pass and the third asks to stop.
    bool KeepUp() override { return stopAfter < 0 || looks++ < stopAfter; }
    void HearingFile(const std::string& file) override { hearing.push_back(file); }
    std::vector<std::string> told, hearing;
    std::string author;
    int escapeAfter = -1, polls = 0;
    int stopAfter = -1, looks = 0;
};

// Addresses inside this array serve as handles, because the engine only needs them to be non-null
// and never looks behind them.
char g_handle[64];

class FakeVx : public VxLibrary {
public:
    std::vector<std::string> log;
    std::string words = "YES";
    std::vector<float> conf = {0.5f};
    // The answers of RecDoPartSent in order: 1 goes on, 0 or -1 ends. This default makes three
    // parts.
    std::deque<int> partSent = {1, 1, 0};
    int played = 16000;
    bool file = false;
    void L(const std::string& s) { log.push_back(s); }
    int SysInit(const char* f) override { L(std::string("init ") + (f ? f : "-")); return 1; }
    int SysNewExercise(const char* n) override { L(std::string("exercise ") + n); return 1; }
    int SysCalibrateSpeech(float*) override { L("calibrate"); return 1; }
    int RecSaveSpeech(void*, const char*) override { L("save"); return 1; }
    int SysGetF0Track(void*, const char*, float* v) override {
        // The engine asks first without a place for values, to learn the count of 3, and then with
        // one; the answer is the same both times.
        if (v) { v[0] = 200; v[1] = 0; v[2] = 201.5f; }
        return 3;
    }
    void* SyntaxCreate(const char* n, const char* f) override {
        L(std::string("syntax ") + n + " " + (f ? f : "-"));
        return g_handle + log.size() % 64;
    }
    int SyntaxAddOption(void*, const char* o) override { L(std::string("option ") + o); return 1; }
    void* RecCreate() override { L("create"); return g_handle; }
    int RecDelete(void*) override { L("delete"); return 1; }
    int RecPrepare(void*, void*, const char* w, const char*) override {
        L(std::string("prepare ") + (w ? w : "live"));
        file = w != nullptr;
        return 1;
    }
    int RecFinalise(void*) override { L("finalise"); return 1; }
    int RecDoWholeSent(void*) override { L("whole"); return 1; }
    int RecDoPartSent(void*, int n) override {
        L("part " + std::to_string(n));
        if (partSent.empty()) return file ? 0 : 1;   // a file ends, live speech goes on
        int r = partSent.front();
        partSent.pop_front();
        return r;
    }
    int RecGetWords(void*, char* out) override {
        std::strcpy(out, words.c_str());
        // The word count comes from conf, not from the text in words, so a test that changes the
        // words must give conf the matching length.
        return int(conf.size());
    }
    float RecGetWordConf(void*, int k, int) override { return conf[size_t(k - 1)]; }
    int RecGetWordName(void*, int k, char* out) override {
        const std::string w = "W" + std::to_string(k);
        std::strcpy(out, w.c_str());
        return 1;
    }
    int RecGetWordInfo(void*, int, char* out) override { std::strcpy(out, "info"); return 1; }
    int SyntaxDeleteShallow(void*) override { L("drop"); return 1; }
    int RecPlayUtterance(void*, double, double) override { return played; }
    int SysPlayPrompt(const char*) override { return 1; }
};

// lib and ui stand before engine because members are destroyed in reverse order: the engine's
// destructor still calls the library.
struct VxFixture : ::testing::Test {
    FakeVx lib;
    FakeUi ui;
    SpeechEngine engine{lib, ui};
    char out[256] = {};
    void Open() {
        engine.Init("speech.cfg");
        engine.NewExercise("EX");
        engine.AddSyntax(nullptr, "ANSWERS");
    }
};

TEST_F(VxFixture, SyntaxesNeedAnOpenExerciseAndTheTableDoubles) {
    engine.Init("speech.cfg");
    // No exercise is open yet, so this one is dropped and must not appear in the later count
    // either.
    engine.AddSyntax(nullptr, "EARLY");
    EXPECT_EQ(engine.SyntaxCount(), 0u);
    engine.NewExercise("EX");
    for (int i = 0; i < 11; ++i) engine.AddSyntax("x.lat", ("S" + std::to_string(i)).c_str());
    engine.AddSyntax(nullptr, "S3");   // known: not created again
    EXPECT_EQ(engine.SyntaxCount(), 11u);
    EXPECT_EQ(engine.SyntaxCapacity(), 20u);
    engine.AddSyntax("only.lat", nullptr);   // the lattice file is the key
    EXPECT_TRUE(engine.HasSyntax("only.lat"));
    EXPECT_FALSE(engine.HasSyntax("s3"));
    engine.DeleteSyntax("S0");
    EXPECT_EQ(engine.FindSyntax("only.lat"), 0);   // the last entry moved into the freed place
}

// A file is heard in parts like live speech, with a notice while it is heard and no prompt; the program
// closing meanwhile stops it with nothing heard.
TEST_F(VxFixture, WaveFilesAreHeardInPartsWithANotice) {
    Open();
    lib.words = "GOOD MORNING";
    lib.conf = {0.9f, 0.4f};
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, "answer.wav"));
    EXPECT_STREQ(out, "GOOD MORNING");
    EXPECT_EQ(engine.GetWordCount(), 2);
    EXPECT_TRUE(ui.told.empty());
    EXPECT_EQ(std::count(lib.log.begin(), lib.log.end(), "part 25"), 3);
    EXPECT_EQ(std::count(lib.log.begin(), lib.log.end(), "whole"), 0);
    EXPECT_EQ(ui.hearing, (std::vector<std::string>{"answer.wav", ""}));
    EXPECT_GE(ui.polls, 3) << "keys typed while the file is heard are taken away";
    EXPECT_FALSE(engine.Recognise("UNKNOWN", out, sizeof out, "answer.wav"));
    EXPECT_STREQ(out, "");
    // Results are cut to the caller's buffer.
    char small[5];
    // partSent is used up by now, so the fake ends the file at its first part. Five bytes hold
    // four letters and the terminator.
    ASSERT_TRUE(engine.Recognise("ANSWERS", small, sizeof small, "answer.wav"));
    EXPECT_STREQ(small, "GOOD");

    lib.partSent = {1, 1, 1, 1, 0};
    lib.log.clear();
    ui.hearing.clear();
    // Two parts are heard, then the third look stops: the engine sends -1, and the notice is still
    // taken down with an empty name.
    ui.stopAfter = 2;
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, "answer.wav"));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(lib.log.back(), "part -1");
    EXPECT_EQ(ui.hearing, (std::vector<std::string>{"answer.wav", ""}));
}

// A wave file longer than the player records is refused by its header, before the library reads it; one of an
// hour, or one whose header the engine cannot read, is the library's to hear or refuse.
TEST_F(VxFixture, AWaveFileLongerThanTheLongestRecordingIsRefusedWithAMessage) {
    Open();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / u8"speech engine é";
    std::filesystem::create_directories(dir);
    auto wave = [&](const char* name, uint32_t seconds) {
        // Two bytes a frame at 1000 frames a second: 3600 seconds are 7,200,000 bytes, exactly the
        // limit, and 3601 are 7,202,000, one second beyond it.
        const uint32_t data = 2000u * seconds;   // 1 kHz, mono
        const char head[] = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\xE8\x03\0\0\xD0\x07\0\0\x02\0\x10\0data";
        // The length is given because the header holds zero bytes; without it the string would end
        // at the first one. The - 1 leaves out the literal's terminator.
        std::string h(head, sizeof head - 1);
        h.append(std::string(reinterpret_cast<const char*>(&data), 4));
        const std::filesystem::path file = dir / name;
        std::ofstream(file, std::ios::binary) << h;
        // Extends the file without writing any samples, so that its size agrees with the data
        // length in the header.
        std::filesystem::resize_file(file, h.size() + data);   // sparse
        return base::PathString(file);
    };
    const std::string hour = wave("hour.wav", 3600), longer = wave("longer.wav", 3601);
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, hour.c_str()));
    EXPECT_TRUE(ui.told.empty());
    // Cleared after the accepted hour, so that an empty log proves the refusal comes before even
    // the old recogniser is deleted.
    lib.log.clear();
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, longer.c_str()));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(lib.log.empty()) << lib.log.front();   // nothing reached the library
    ASSERT_EQ(ui.told.size(), 1u);
    EXPECT_EQ(ui.told[0], "Speech Recognition: This answer is not heard: the player records at most 3600 seconds.");
    EXPECT_EQ(engine.GetWordCount(), 1);   // the last utterance stays
    // A missing file has no header to read, so the engine passes it on, and the fake library,
    // which opens no file, hears it.
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, base::PathString(dir / "missing.wav").c_str()));
    std::filesystem::remove_all(dir);
}

TEST_F(VxFixture, LiveSpeechPromptsAndEndsOnCompletionFailureOrEscape) {
    Open();
    ui.author = "Say yes or no";
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    EXPECT_EQ(ui.told, std::vector<std::string>{"Speech Recognition: Say yes or no"});
    EXPECT_EQ(std::count(lib.log.begin(), lib.log.end(), "part 25"), 3);

    // The fake still has a word to give after the failure, so the number of parts is checked here
    // and not the answer.
    lib.partSent = {1, -1};   // a failing library ends the loop too
    lib.log.clear();
    engine.Recognise("ANSWERS", out, sizeof out, nullptr);
    EXPECT_EQ(std::count(lib.log.begin(), lib.log.end(), "part 25"), 2);

    lib.partSent = {};         // never completes: Escape cancels with an empty result
    // polls already stands at 5 from the two recognitions above, so the first look here, the
    // sixth, reports Escape before any part is heard.
    ui.escapeAfter = 3;
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(lib.log.back(), "part -1");

    // and so does the program closing while the student speaks
    ui.escapeAfter = -1;
    // looks starts from 0 here, since it did not count while stopAfter was -1: two parts run and
    // the third look stops.
    ui.stopAfter = 2;
    lib.log.clear();
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    EXPECT_EQ(std::count(lib.log.begin(), lib.log.end(), "part 25"), 2);
    EXPECT_EQ(lib.log.back(), "part -1");
}

TEST_F(VxFixture, ScoresNamesAndLimits) {
    Open();
    char name[16] = "old";
    EXPECT_EQ(engine.LowestWordScore(name, sizeof name), kNoLowest);   // no words yet
    EXPECT_STREQ(name, "old");
    lib.words = "THREE SEVEN TWO";
    // The scores become 75, 0 and 50: the missing value in the middle is therefore the lowest, and
    // W2 is its name.
    lib.conf = {0.75f, kNoHighest, 0.5f};
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, "digits.wav"));
    float s[8] = {};
    ASSERT_EQ(engine.GetScores(s, 8), 3);
    EXPECT_FLOAT_EQ(s[0], 75.0f);
    EXPECT_FLOAT_EQ(s[1], 0.0f);   // no confidence from the library
    EXPECT_EQ(engine.GetScores(s, 2), 2);
    EXPECT_FLOAT_EQ(engine.HighestWordScore(name, sizeof name), 75.0f);
    EXPECT_STREQ(name, "W1");
    EXPECT_FLOAT_EQ(engine.LowestWordScore(name, sizeof name), 0.0f);
    EXPECT_STREQ(name, "W2");
    EXPECT_EQ(engine.WordScore(0), 0.0f);
    EXPECT_EQ(engine.WordScore(4), 0.0f);
    EXPECT_STREQ(engine.WordName(4, name, sizeof name), "");
    EXPECT_STREQ(engine.WordInfo(1, name, sizeof name), "info");
}

TEST_F(VxFixture, PlaySavePitchAndNewExercise) {
    Open();
    EXPECT_FALSE(engine.Play(nullptr));         // no utterance yet
    EXPECT_FALSE(engine.SaveSpeech("a.wav"));
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, "yes.wav"));
    EXPECT_TRUE(engine.Play(nullptr));          // the library's count of samples played
    lib.played = 0;
    EXPECT_FALSE(engine.Play(nullptr));
    EXPECT_TRUE(engine.Play("prompt.wav"));
    EXPECT_TRUE(engine.SaveSpeech("a.wav"));
    std::vector<float> track;
    ASSERT_TRUE(engine.GetPitchTrack(&track, nullptr));
    EXPECT_EQ(track, (std::vector<float>{200, 0, 201.5f}));
    lib.log.clear();
    engine.NewExercise("NEXT");
    // Open added one syntax, hence one drop. It must come after the recogniser is deleted and
    // before the new exercise opens.
    EXPECT_EQ(lib.log, (std::vector<std::string>{"finalise", "delete", "drop", "exercise NEXT"}));
    EXPECT_EQ(engine.SyntaxCount(), 0u);
}

// ---- The message-driven engine

class FakeSm : public SmLibrary {
public:
    std::vector<std::string> log;
    int version = 0, enable = 0, focus = 0;
    std::vector<SmFirmWord> firm;
    int type = kSmRecognisedPhrase;
    void L(const std::string& s) { log.push_back(s); }
    int ApiVersionCheck(const char* v, uint32_t*) override { L(std::string("version ") + v); return version; }
    int Open(int n, SmAttribute* a) override { L("open " + std::to_string(n) + " " + a[0].name); return 0; }
    int Connect(int n, SmAttribute*, uintptr_t* r) override { *r = 7; L("connect " + std::to_string(n)); return 0; }
    int Set(int, int, uintptr_t*) override { L("set"); return 0; }
    int Disconnect(int, SmAttribute*, uintptr_t*) override { L("disconnect"); return 0; }
    int Close() override { L("close"); return 0; }
    int DefineGrammar(const char* v, const char* f, int flags, uintptr_t*) override {
        L(std::string("grammar ") + v + " " + f + " " + std::to_string(flags));
        return 0;
    }
    int DefineVocab(const char* v, int, SmWord**, uintptr_t*) override { L(std::string("vocab ") + v); return 0; }
    int AddToVocab(const char* v, int n, SmWord** w, uintptr_t*) override {
        L(std::string("add ") + v + " " + std::to_string(n) + " " + w[0]->spelling + " " + std::to_string(w[0]->length));
        return 0;
    }
    int EnableVocab(const char* v, uintptr_t*) override { L(std::string("enable ") + v); return enable; }
    int RequestFocus(uintptr_t*) override { L("focus"); return focus; }
    int MicOn(uintptr_t*) override { L("mic on"); return 0; }
    int RecognizeNextWord(uintptr_t*) override { L("recognise"); return 0; }
    int MicOff(uintptr_t*) override { L("mic off"); return 0; }
    int ReleaseFocus(uintptr_t*) override { L("release"); return 0; }
    int ReceiveMsg(uintptr_t, uintptr_t*) override { return 0; }
    int GetMsgType(uintptr_t, int* t) override { *t = type; return type; }
    int GetRc(uintptr_t, uint32_t* rc) override { *rc = 0; return 0; }
    int GetFirmWords(uintptr_t, int* n, SmFirmWord** w) override {
        *n = int(firm.size());
        *w = firm.data();
        return 0;
    }
};

// Delivers the library's message while the engine waits, as the hidden window would.
class FakeWaiter : public SmWaiter {
public:
    SmapiEngine* engine = nullptr;
    bool cancel = false;
    int otherMessages = 0;   // replies of another type delivered first
    FakeSm* lib = nullptr;
    bool Available() override { return true; }
    // arrived refers to the engine's own flag, so OnMessage called here changes it while the
    // engine is still inside Recognise.
    bool WaitFor(const bool& arrived) override {
        // Nothing is delivered, so the flag stays false, as when the student leaves without a
        // reply.
        if (cancel) return false;
        const int saved = lib->type;
        // Type 12 is neither a recognised word nor a recognised phrase. Giving up when it sets the
        // flag makes Recognise fail, and with it the test.
        lib->type = 12;
        for (int i = 0; i < otherMessages; ++i) {
            engine->OnMessage(1);
            if (arrived) return false;   // another type must leave the wait running
        }
        lib->type = saved;
        engine->OnMessage(1);
        return arrived;
    }
    uintptr_t Window() override { return 0x1234; }
};

struct SmFixture : ::testing::Test {
    FakeSm lib;
    FakeUi ui;
    FakeWaiter waiter;
    // Takes references to the three members above, so it must be declared after them; its
    // destructor may still call lib.
    SmapiEngine engine{lib, ui, waiter};
    char out[256] = {};
    std::string spelling1 = "GOOD MORNING", spelling2 = "\tTWO";
    void SetUp() override {
        // The waiter needs the engine and the engine needs the waiter, so the pointer is set here,
        // once both exist.
        waiter.engine = &engine;
        waiter.lib = &lib;
        lib.firm.resize(2);
        lib.firm[0].spelling = spelling1.data();
        lib.firm[1].spelling = spelling2.data();
    }
};

TEST_F(SmFixture, InitConnectsOnceAndARefusedVersionStopsIt) {
    lib.version = kSmVersionRefused;
    EXPECT_EQ(engine.Init(nullptr), uint32_t(kSmVersionRefused));
    EXPECT_FALSE(engine.Connected());
    // Nothing is opened after a refusal, and no set, disconnect or close comes first, as Shutdown
    // had no connection to end.
    EXPECT_EQ(lib.log, std::vector<std::string>{"version 4.0"});
    lib.version = 0;
    EXPECT_EQ(engine.Init(nullptr), 0u);
    EXPECT_TRUE(engine.Connected());
    lib.log.clear();
    engine.Init(nullptr);   // a second Init closes the first connection
    EXPECT_EQ(lib.log, (std::vector<std::string>{"set", "disconnect", "close", "version 4.0", "open 3 applicationName",
                                                 "connect 4"}));
}

TEST_F(SmFixture, VocabulariesAndOptions) {
    engine.Init(nullptr);
    engine.AddSyntax("answers.lat", "ANSWERS");
    engine.AddSyntax(nullptr, "ANSWERS");
    engine.AddSyntax(nullptr, "WORDS");
    engine.AddOption("WORDS", "HELLO");
    engine.AddOption("NONE", "HELLO");
    // Skips the three entries of Init: version, open and connect. The second ANSWERS and the
    // option for NONE leave no entry.
    EXPECT_EQ(std::vector<std::string>(lib.log.begin() + 3, lib.log.end()),
              (std::vector<std::string>{"grammar ANSWERS answers.lat 1040", "vocab WORDS", "add WORDS 1 HELLO 6"}));
    // With ANSWERS and WORDS these make eleven names, one more than the first size of 10.
    for (int i = 0; i < 9; ++i) engine.AddSyntax(nullptr, ("V" + std::to_string(i)).c_str());
    EXPECT_EQ(engine.SyntaxCapacity(), 20u);
}

TEST_F(SmFixture, RecognitionSplitsFirmWordsAndEndsEachWithABlank) {
    engine.Init(nullptr);
    engine.AddSyntax(nullptr, "ANSWERS");
    lib.log.clear();
    waiter.otherMessages = 2;
    ASSERT_TRUE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    EXPECT_STREQ(out, "GOOD MORNING TWO ");
    EXPECT_EQ(engine.GetWordCount(), 3);
    char w[4];
    // Word 2 is MORNING, cut to three letters by the four-byte buffer.
    EXPECT_STREQ(engine.WordName(2, w, sizeof w), "MOR");
    EXPECT_STREQ(engine.WordName(0, w, sizeof w), "");
    EXPECT_STREQ(engine.WordName(4, w, sizeof w), "");
    EXPECT_EQ(lib.log, (std::vector<std::string>{"enable ANSWERS", "enable ANSWERS", "focus", "mic on", "recognise",
                                                 "mic off", "release"}));
    EXPECT_EQ(ui.told, std::vector<std::string>{"Speech Recognition: Press Enter then speak"});
    char small[8];
    ASSERT_TRUE(engine.Recognise("ANSWERS", small, sizeof small, nullptr));
    EXPECT_STREQ(small, "GOOD MO");
}

TEST_F(SmFixture, RefusalsGiveFalseWithAnEmptyResult) {
    engine.Init(nullptr);
    engine.AddSyntax(nullptr, "ANSWERS");
    std::strcpy(out, "stale");
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, "answer.wav"));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(ui.told.empty());
    lib.focus = kSmFocusRefused;
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    lib.focus = 0;
    waiter.cancel = true;   // Escape or the program quitting
    lib.log.clear();
    EXPECT_FALSE(engine.Recognise("ANSWERS", out, sizeof out, nullptr));
    // The microphone was on when the wait was cancelled, so the focus must still be given back, as
    // the last call.
    EXPECT_EQ(lib.log.back(), "release");
    // The base behaviours: nothing to calibrate, score or play.
    char name[8];
    EXPECT_EQ(engine.HighestWordScore(name, sizeof name), kNoHighest);
    EXPECT_FALSE(engine.Play(nullptr));
    EXPECT_EQ(engine.GetScores(nullptr, 4), 0);
}

// ---- The command's operand and texts

std::vector<uint8_t> Operand(uint16_t action, uint16_t count, const std::vector<std::u16string>& texts) {
    // Builds the operand: action and count as 16-bit values, low byte first, then the characters
    // of each text in the same byte order, ended by a 16-bit zero. count is written as given, so a
    // test can claim more texts than follow.
    std::vector<uint8_t> b = {uint8_t(action), uint8_t(action >> 8), uint8_t(count), uint8_t(count >> 8)};
    for (const std::u16string& t : texts) {
        for (char16_t c : t) { b.push_back(uint8_t(c)); b.push_back(uint8_t(c >> 8)); }
        b.push_back(0); b.push_back(0);
    }
    return b;
}

TEST(SpeechOperand, ActionAndParametersComeFromTheOperand) {
    const auto b = Operand(kRecognise, 2, {u"ANSWERS", u"yes.wav"});
    const auto o = ReadSpeechOperand(player::ByteSpan(b.data(), b.size()));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->action, kRecognise);
    // The second argument of Narrow limits the length, here to three characters; a parameter that
    // is not there gives no value.
    EXPECT_EQ(o->Narrow(0, 3), "ANS");
    EXPECT_EQ(o->Narrow(1, 260), "yes.wav");
    EXPECT_FALSE(o->Narrow(2, 260));
    // A count beyond what the operand holds gives only what is there.
    const auto c = Operand(kAddOption, 900, {u"ANSWERS"});
    EXPECT_EQ(ReadSpeechOperand(player::ByteSpan(c.data(), c.size()))->parameters.size(), 1u);
    // Three bytes are fewer than the four of action and count, so there is no operand at all.
    const uint8_t cut[] = {4, 0, 1};
    EXPECT_FALSE(ReadSpeechOperand(player::ByteSpan(cut, sizeof cut)));
}

TEST(SpeechTexts, EncodingScoresAndPitch) {
    EXPECT_EQ(EncodingOf(u"UTF"), kEncodingConverted);
    EXPECT_EQ(EncodingOf(u"unicode"), kEncodingConverted);
    EXPECT_EQ(EncodingOf(u"Latin"), kEncodingPlain);
    EXPECT_EQ(EncodingOf(u""), kEncodingPlain);
    // An empty name leaves its score alone on the line, without a leading blank. Scores have two
    // decimals, and line breaks stand between words.
    EXPECT_EQ(ScoresText({"GOOD", "", "MORNING"}, {75.0f, 0.0f, 12.5f}), "GOOD 75.00\n0.00\nMORNING 12.50");
    // Every word is shown, however many.
    const std::string forty = ScoresText(std::vector<std::string>(40, "SEVEN"), std::vector<float>(40, 99.99f));
    // Forty words have 39 breaks between them, as none follows the last.
    EXPECT_EQ(std::count(forty.begin(), forty.end(), '\n'), 39);
    EXPECT_EQ(WordScoreText("YES", 81.25f), "YES 81.25");
    // Here each line ends with a break, the last too, and the index counts from 0.
    EXPECT_EQ(PitchTrackText({200, 0, 201.5f}), "0 200\n1 0\n2 201.5\n");
}

}  // namespace
