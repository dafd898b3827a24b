// The second recognition library's calls over a fake speech library: vocabularies, the recognition steps and
// the message that carries the words heard.
#include "compat/smapi/core/SmapiService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace smapi;

namespace {

// Their addresses serve as the opaque handles of a syntax and a recogniser: non-null, distinct,
// and never read through by the fake.
char g_syntax, g_rec;

// Stands in for the speech library and writes down the calls whose order or arguments the tests
// compare. RecCreate, RecGetWords and RecFinalise leave no entry in the log, so an expected log
// must not list them.
class FakeSpeech : public SpeechCalls {
public:
    std::vector<std::string> log;
    int steps = 2;          // part-sentence calls before the utterance completes
    int partResult = 0;     // what the last call gives: 0 complete, -1 failure
    std::string words = "GOOD MORNING";
    int SysInit(const char* f) override { log.push_back(std::string("init ") + f); return 1; }
    int SysNewExercise(const char* n) override { log.push_back(std::string("exercise ") + n); return 1; }
    void* SyntaxCreate(const char* n, const char* f) override {
        log.push_back(std::string("syntax ") + n + " " + (f ? f : "-"));
        return &g_syntax;
    }
    int SyntaxAddOption(void*, const char* o) override { log.push_back(std::string("option ") + o); return 1; }
    void* RecCreate() override { return &g_rec; }
    int RecPrepare(void*, void*, const char* w, const char*) override { log.push_back(w ? "prepare wave" : "prepare live"); return 1; }
    int RecDoPartSent(void*, int n) override {
        // A negative frame count is logged as a stop and returns before the countdown, so stopping
        // does not use up a step.
        if (n < 0) { log.push_back("stop"); return 0; }
        // With steps at 2 the first call leaves 1 and returns 1 (more to come); the second leaves
        // 0 and returns partResult.
        return --steps > 0 ? 1 : partResult;
    }
    // The copy is unbounded, so a test's words and their terminating zero must fit the buffer the
    // service passes.
    int RecGetWords(void*, char* out) override { std::strcpy(out, words.c_str()); return words.empty() ? 0 : 1; }
    int RecFinalise(void*) override { return 1; }
    int RecDelete(void*) override { log.push_back("delete"); return 1; }
};

struct Fixture : ::testing::Test {
    FakeSpeech speech;
    std::vector<std::pair<uintptr_t, uintptr_t>> posted;
    // The callback writes to posted, which is declared before the service and so is built before
    // it and destroyed after it.
    SmapiService service{speech, [this](uintptr_t w, uintptr_t m) { posted.push_back({w, m}); }};
    uintptr_t reply = 0;
    const char* app = "app";
    // A failed ASSERT leaves this helper only, not the test that called it; the test's later
    // checks would then run on an unconnected service.
    void Connect() {
        // Attribute values are plain integers, so the name travels as a pointer cast to one. The
        // window handle 0x55 is what the posted message must carry later.
        SmAttribute open[3] = {{"applicationName", uintptr_t(app)}, {"windowHandle", 0x55}, {"connectionId", 100}};
        ASSERT_EQ(service.Open(3, open), kSmOk);
        SmAttribute connect[1] = {{"recognize", 1}};
        ASSERT_EQ(service.Connect(1, connect, SmSettings{"speech.cfg", "EXERCISE"}, &reply), kSmOk);
    }
    // The order matters: the microphone is refused without the focus, and a recognition is refused
    // while the microphone is off.
    void Listen(const char* vocab) {
        ASSERT_EQ(service.EnableVocab(vocab, &reply), kSmOk);
        ASSERT_EQ(service.RequestFocus(&reply), kSmOk);
        ASSERT_EQ(service.MicOn(&reply), kSmOk);
        ASSERT_EQ(service.RecognizeNextWord(), kSmOk);
    }
};

TEST_F(Fixture, ARecognitionEndsWithAMessageCarryingItsWords) {
    Connect();
    const char spelling[] = "GOOD MORNING|HELLO";
    // "GOOD MORNING" is 12 characters and the option expected below is those 12, so a length of 13
    // counts one place beyond the text.
    SmWord w{0, 13, 0, spelling};   // the record's length cuts the spelling
    SmWord* words[1] = {&w};
    EXPECT_EQ(service.DefineVocab("greet", 0, nullptr, &reply), kSmOk);
    // Defined as "greet" and added to as "GREET": the name is found whatever its case.
    EXPECT_EQ(service.AddToVocab("GREET", 1, words, &reply), kSmOk);
    // Comparing the whole log also proves that adding words made no second syntax. The "-" stands
    // for the null lattice file of a vocabulary defined from words.
    EXPECT_EQ(speech.log, (std::vector<std::string>{"init speech.cfg", "exercise EXERCISE", "syntax greet -",
                                                     "option GOOD MORNING"}));
    Listen("greet");
    // The fake's two steps show here: the first Step goes on and posts nothing, the second
    // completes and posts the one message.
    EXPECT_TRUE(service.Step());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(service.Step());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 0x55u);
    uintptr_t r = 0;
    ASSERT_EQ(service.ReceiveMsg(posted[0].second, &r), kSmOk);
    int type = 0;
    EXPECT_EQ(service.GetMsgType(r, &type), kSmRecognisedPhrase);
    int count = 0;
    SmFirmWord* firm = nullptr;
    ASSERT_EQ(service.GetFirmWords(r, &count, &firm), kSmOk);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(firm[0].spelling, "GOOD MORNING");
    EXPECT_EQ(service.ReceiveMsg(posted[0].second, &r), kSmUnknownMessage);   // received once
}

TEST_F(Fixture, NothingHeardOrMicrophoneOff) {
    Connect();
    EXPECT_EQ(service.DefineGrammar("ANSWERS", "answers.lat", &reply), kSmOk);
    // With no words the fake's RecGetWords returns 0; the recognition must still post its message,
    // with a count of zero.
    speech.words = "";
    Listen("answers");
    while (service.Step()) {}
    ASSERT_EQ(posted.size(), 1u);
    uintptr_t r = 0;
    service.ReceiveMsg(posted[0].second, &r);
    // Starts at -1 so that the 0 expected below can only come from the call having written it.
    int count = -1;
    SmFirmWord* firm = nullptr;
    service.GetFirmWords(r, &count, &firm);
    EXPECT_EQ(count, 0);
    // The microphone going off ends a recognition without a message.
    speech.steps = 100;
    // The vocabulary, focus and microphone outlast the first recognition, so no second Listen is
    // needed. The 100 steps keep this one under way, which makes the next call busy.
    ASSERT_EQ(service.RecognizeNextWord(), kSmOk);
    EXPECT_EQ(service.RecognizeNextWord(), kSmBusy);
    service.MicOff(&reply);
    EXPECT_FALSE(service.Recognising());
    EXPECT_EQ(speech.log.back(), "delete");
    EXPECT_EQ(service.RecognizeNextWord(), kSmMicOff);
}

TEST_F(Fixture, CallsOutOfOrderAreRefused) {
    uint32_t rc = 0;
    EXPECT_EQ(service.VersionCheck("3.0", &rc), kSmVersionRefused);
    EXPECT_EQ(service.DefineVocab("V", 0, nullptr, &reply), kSmNotConnected);
    // A refused call still fills in a reply, and the status can be read back from it as well as
    // from the return value.
    service.GetRc(reply, &rc);
    EXPECT_EQ(rc, uint32_t(kSmNotConnected));
    SmAttribute connect[1] = {{"recognize", 1}};
    EXPECT_EQ(service.Connect(1, connect, {}, &reply), kSmNotOpen);
    Connect();
    EXPECT_EQ(service.EnableVocab("NONE", &reply), kSmNoVocab);
    EXPECT_EQ(service.MicOn(&reply), kSmNoFocus);
    // No recognition has run in this test, so no message number has been handed out and 99 cannot
    // be known.
    EXPECT_EQ(service.ReceiveMsg(99, &reply), kSmUnknownMessage);
}

}  // namespace
