// Recognisers and their results over a layer that plays back one recorded utterance: the decoder's output
// for "three one two" (the last word cut to less than half a frame) against a digit syntax, with its
// alternatives. The index rules, spans and statuses are read off it.
#include "speech/tests/SpeechTestSupport.h"
#include "compat/hapi/core/Wave.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace speech::testing {
namespace {

using hapi::HapiHandle;

struct Phone {
    int id;
    double start, end;
    float score;
};
struct HeardWord {
    std::string name;
    double start, end;     // 100 ns
    float score, confidence;
    std::string outSym;
    std::vector<Phone> phones;
};

// Phone ids follow the test dictionaries' phone list: th 10, r 11, iy 12, w 8, ah 9, n 4, t 6, uw 7, sil 18.
const std::vector<HeardWord> kHeard = {
    {"<s>", 0, 2.1e6, -410.0f, 1.0f, "", {{18, 0, 2.1e6, -410.0f}}},
    {"THREE_DIGITS", 2.1e6, 5.4e6, -2900.0f, 0.92f, "3",
     {{10, 2.1e6, 3.0e6, -800.0f}, {11, 3.0e6, 4.1e6, -1000.0f}, {12, 4.1e6, 5.4e6, -1100.0f}}},
    {"ONE_DIGITS", 5.4e6, 8.0e6, -2300.0f, 0.61f, "1",
     {{8, 5.4e6, 6.0e6, -700.0f}, {9, 6.0e6, 7.2e6, -900.0f}, {4, 7.2e6, 8.0e6, -700.0f}}},
    {"TWO", 8.0e6, 8.04e6, -30.0f, 0.2f, "", {{6, 8.0e6, 8.02e6, -15.0f}, {7, 8.02e6, 8.04e6, -15.0f}}},
    {"<s>", 8.04e6, 1.2e7, -300.0f, 1.0f, "", {{18, 8.04e6, 1.2e7, -300.0f}}},
};
const std::vector<std::vector<std::string>> kRoutes = {
    {"THREE", "ONE", "TWO"}, {"THREE", "NO", "TWO"}, {"TWO", "ONE", "TWO"}, {"THREE", "ONE", "TWO", "TWO"}};

// The layer: dictionaries and lattices in memory, audio and recognition played back from the recording.
class RecordedHapi final : public hapi::MemoryHapi {
public:
    std::vector<int16_t> utterance = std::vector<int16_t>(12000, 100);
    std::vector<int16_t> played;
    std::vector<HeardWord> heard = kHeard;
    int failCoders = 0;            // coder creations to refuse
    int frames = 120;
    std::set<HapiHandle> live;     // objects made and not deleted

    HapiHandle CreateSourceObject(int) override { return Make(); }
    int SourceOverrideFilename(HapiHandle, const std::string&) override { return 1; }
    int SourceInitialise(HapiHandle) override { return 1; }
    int SourceStart(HapiHandle) override { return 1; }
    int SourceStop(HapiHandle) override { return 1; }
    double period = 625;           // the sources' sample period (16 kHz)
    double playPeriod = 0;         // the one the last output source was given
    double SourceSamplePeriod(HapiHandle) override { return period; }
    // Output takes rates from 1 kHz to 192 kHz.
    double SourceSetSamplePeriod(HapiHandle, double p) override { return playPeriod = p >= 1e7 / 192000 && p <= 1e4 ? p : -1; }
    int SourcePlayWave(HapiHandle, const int16_t* s, int n) override {
        played.assign(s, s + n);
        return 1;
    }
    int DeleteSourceObject(HapiHandle h) override { return Drop(h); }
    int SourceCalibrateSpeech(HapiHandle, float* levels) override {
        if (!levels) return 0;
        hapi::Levels l = hapi::MeasureLevels(utterance, 16000);
        float v[4] = {l.speech, l.background, l.signalToNoise, l.peakToPeak};
        std::memcpy(levels, v, sizeof v);
        return 1;
    }

    HapiHandle CreateCoderObject(HapiHandle) override { return failCoders-- > 0 ? -1 : Make(); }
    int CoderInitialise(HapiHandle, HapiHandle) override { return 1; }
    int CoderPrepare(HapiHandle) override { return 1; }
    int CoderComplete(HapiHandle) override { return 1; }
    double CoderObservationWindowAdvance(HapiHandle) override { return 1e5; }
    int CoderAccessWave(HapiHandle, int first, int last, int16_t* buf) override {
        int n = int(utterance.size());
        if (last < 0 || last >= n) last = n - 1;
        if (first < 0 || first > last) return 0;
        if (buf) std::copy(utterance.begin() + first, utterance.begin() + last + 1, buf);
        return last - first + 1;
    }
    int CoderGetF0Track(HapiHandle, std::vector<float>& f0) override {
        f0 = hapi::TrackPitch(utterance, 16000, 160);
        return int(f0.size());
    }
    int CoderSaveSource(HapiHandle, const std::string& file) override {
        return hapi::WriteWaveFile(file, hapi::Wave{16000, utterance}) ? 1 : -1;
    }
    int DeleteCoderObject(HapiHandle h) override { return Drop(h); }

    HapiHandle BuildNetObject(HapiHandle, HapiHandle, HapiHandle) override { return Make(); }
    int DeleteNetObject(HapiHandle h) override { return Drop(h); }
    HapiHandle CreateRecObject(HapiHandle) override { return Make(); }
    int RecInitialise(HapiHandle) override { return 1; }
    int RecPrepare(HapiHandle, HapiHandle, HapiHandle) override {
        left_ = frames;
        return 1;
    }
    uint32_t RecRemaining(HapiHandle) override { return uint32_t(left_); }
    // Half way through, the words so far; at the end, all of them.
    int RecProcess(HapiHandle, int n, HapiHandle res) override {
        left_ = std::max(0, left_ - (n > 0 ? n : left_));
        if (results_.count(res)) results_[res] = left_ ? std::vector<HeardWord>(heard.begin(), heard.begin() + 2) : heard;
        return left_ ? 1 : 0;
    }
    int RecComplete(HapiHandle, HapiHandle res) override {
        left_ = 0;
        if (results_.count(res)) results_[res] = heard;
        return 1;
    }
    int DeleteRecObject(HapiHandle h) override { return Drop(h); }

    HapiHandle CreateResObject(HapiHandle, int) override {
        HapiHandle h = Make();
        results_[h];
        return h;
    }
    int DeleteResObject(HapiHandle res) override {
        results_.erase(res);
        return Drop(res);
    }
    int ResClear(HapiHandle res) override {
        results_[res].clear();
        return 1;
    }
    int ResWordCount(HapiHandle res) override { return int(results_[res].size()); }
    std::optional<std::string> ResWordName(HapiHandle res, int w) override {
        return Get(res, w) ? std::optional<std::string>(Get(res, w)->name) : std::nullopt;
    }
    int ResWordTimes(HapiHandle res, int w, double* s, double* e) override {
        const HeardWord* word = Get(res, w);
        if (!word) return -1;
        if (s) *s = word->start;
        if (e) *e = word->end;
        return 1;
    }
    float ResWordScore(HapiHandle res, int w, int kind) override {
        const HeardWord* word = Get(res, w);
        return !word ? -FLT_MAX : kind == kScoreConfidence ? word->confidence : word->score;
    }
    std::optional<std::string> ResOutSym(HapiHandle res, int w) override {
        return Get(res, w) ? std::optional<std::string>(Get(res, w)->outSym) : std::nullopt;
    }
    int ResPhoneCount(HapiHandle res, int w) override { return Get(res, w) ? int(Get(res, w)->phones.size()) : -1; }
    int ResPhoneId(HapiHandle res, int w, int p) override { return GetPhone(res, w, p) ? GetPhone(res, w, p)->id : -1; }
    int ResPhoneTimes(HapiHandle res, int w, int p, double* s, double* e) override {
        const Phone* phone = GetPhone(res, w, p);
        if (!phone) return -1;
        if (s) *s = phone->start;
        if (e) *e = phone->end;
        return 1;
    }
    float ResPhoneScore(HapiHandle res, int w, int p) override {
        return GetPhone(res, w, p) ? GetPhone(res, w, p)->score : -FLT_MAX;
    }
    HapiHandle ResLatGenerate(HapiHandle, int routes) override {
        HapiHandle h = Make();
        routeCount_[h] = routes;
        return h;
    }
    int DeleteLatObject(HapiHandle lat) override { return routeCount_.count(lat) ? Drop(lat) : MemoryHapi::DeleteLatObject(lat); }
    std::vector<std::string> LatRouteWordNames(HapiHandle lat, int route) override {
        if (route < 1 || route > routeCount_[lat] || size_t(route) > kRoutes.size()) return {};
        return kRoutes[size_t(route) - 1];
    }

private:
    HapiHandle Make() {
        HapiHandle h = next_++;
        live.insert(h);
        return h;
    }
    int Drop(HapiHandle h) { return live.erase(h) ? 1 : -1; }
    const HeardWord* Get(HapiHandle res, int w) {
        auto it = results_.find(res);
        if (it == results_.end() || w < 1 || size_t(w) > it->second.size()) return nullptr;
        return &it->second[size_t(w) - 1];
    }
    const Phone* GetPhone(HapiHandle res, int w, int p) {
        const HeardWord* word = Get(res, w);
        return word && p >= 0 && size_t(p) < word->phones.size() ? &word->phones[size_t(p)] : nullptr;
    }
    int left_ = 0;
    std::map<HapiHandle, std::vector<HeardWord>> results_;
    std::map<HapiHandle, int> routeCount_;
};

class Results : public SpeechTest {
protected:
    Results() : SpeechTest(std::make_unique<RecordedHapi>()) {}
    RecordedHapi& Layer() { return static_cast<RecordedHapi&>(hapi_); }

    void SetUp() override {
        SpeechTest::SetUp();
        // The sentence mark the recogniser brackets every utterance with.
        WriteFile("ex.dic", ReadFile("ex.dic") + "<s> sil\n");
        ASSERT_EQ(Init("DEBUG = ERROR\n"), 1);
        syntax_ = sys_->vxSyntaxCreate("DIGITS", nullptr);
        ASSERT_EQ(sys_->vxSyntaxAddOption(syntax_, "<ONE | TWO | THREE | NO>"), 1);
        rec_ = sys_->vxRecCreate();
        ASSERT_NE(rec_, nullptr);
    }
    // Prepares for the recorded utterance and recognises it whole.
    void Hear() {
        ASSERT_EQ(sys_->vxRecPrepare(rec_, syntax_, Path("ex.dic").c_str(), nullptr), 1);
        ASSERT_EQ(sys_->vxRecDoWholeSent(rec_), 1);
    }

    SyntaxObject* syntax_ = nullptr;
    RecogniserObject* rec_ = nullptr;
    char text_[256] = "stale";
};

TEST_F(Results, WordsLeaveOutTheSilenceAndTheClosingMark) {
    Hear();
    EXPECT_EQ(sys_->vxRecGetWords(rec_, text_), 3);
    EXPECT_STREQ(text_, "THREE ONE TWO");
    EXPECT_EQ(sys_->vxRecGetWords(rec_, nullptr), 3);
}

TEST_F(Results, WordIndexRules) {
    Hear();
    // word index -> name, syntax, output symbol (the word-info rule takes -1 as the word before the last)
    struct Case {
        int index;
        int name;            // 1 when the name call succeeds
        const char* text, *syntax, *info;
    } cases[] = {
        {1, 1, "THREE", "DIGITS", "3"},  {2, 1, "ONE", "DIGITS", "1"}, {3, 1, "TWO", "", ""},
        {-1, 1, "TWO", "", "1"},         {-2, 1, "ONE", "DIGITS", "3"}, {-3, 1, "THREE", "DIGITS", nullptr},
        {0, -1, nullptr, nullptr, nullptr}, {4, -1, nullptr, nullptr, nullptr}, {-4, -1, nullptr, nullptr, nullptr},
    };
    for (auto& c : cases) {
        char name[256] = "x", syntax[256] = "x", info[256] = "x";
        EXPECT_EQ(sys_->vxRecGetWordName(rec_, c.index, name), c.name) << c.index;
        EXPECT_STREQ(name, c.text ? c.text : "") << c.index;
        EXPECT_EQ(sys_->vxRecGetResSyntaxName(rec_, c.index, syntax), c.name) << c.index;
        EXPECT_STREQ(syntax, c.syntax ? c.syntax : "") << c.index;
        EXPECT_EQ(sys_->vxRecGetWordInfo(rec_, c.index, info), c.info ? 1 : -1) << c.index;
        EXPECT_STREQ(info, c.info ? c.info : "") << c.index;
    }
    double s = 0, e = 0;
    EXPECT_EQ(sys_->vxRecGetWordTimes(rec_, -1, &s, &e), 1);
    EXPECT_EQ(s, 8.0e6);
    EXPECT_EQ(e, 8.04e6);
    EXPECT_EQ(sys_->vxRecGetWordTimes(rec_, 1, nullptr, nullptr), 0);
}

TEST_F(Results, ScoresAndConfidencesOverSpans) {
    Hear();
    struct Case {
        int first, last;
        float score, confidence;   // -FLT_MAX: refused
    } cases[] = {
        // Acoustic score per frame step: the words' sum times the step over the span's length.
        {1, 1, -2900.0f * 1e5f / 3.3e6f, 0.92f},
        {1, 2, (-2900.0f - 2300.0f) * 1e5f / 5.9e6f, (0.92f + 0.61f) / 2},
        // The short last word counts for neither.
        {2, 3, -2300.0f * 1e5f / 2.64e6f, 0.61f},
        {-3, -1, (-2900.0f - 2300.0f) * 1e5f / 5.94e6f, (0.92f + 0.61f) / 2},
        {3, 3, -FLT_MAX, -FLT_MAX},      // under half a frame: no time span, no word left
        {2, 1, -FLT_MAX, -FLT_MAX},
        {0, 2, -FLT_MAX, -FLT_MAX},
        {1, 4, -FLT_MAX, -FLT_MAX},
    };
    for (auto& c : cases) {
        float score = sys_->vxRecGetWordScore(rec_, c.first, c.last);
        float conf = sys_->vxRecGetWordConf(rec_, c.first, c.last);
        if (c.score == -FLT_MAX) EXPECT_EQ(score, -FLT_MAX) << c.first << ".." << c.last;
        else EXPECT_NEAR(score, c.score, 0.01f) << c.first << ".." << c.last;
        if (c.confidence == -FLT_MAX) EXPECT_EQ(conf, -FLT_MAX) << c.first << ".." << c.last;
        else EXPECT_NEAR(conf, c.confidence, 1e-5f) << c.first << ".." << c.last;
    }
    EXPECT_NE(Log().find("vxRecGetWordScore: Invalid time difference between words"), std::string::npos);
    EXPECT_NE(Log().find("vxRecGetWordConf: All words have zero duration"), std::string::npos);
}

TEST_F(Results, NextBestStartsAtTheSecondBestOfItsSpan) {
    Hear();
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 1, 3, text_), -1);   // not activated
    ASSERT_EQ(sys_->vxRecFinalise(rec_), 1);
    ASSERT_EQ(sys_->vxRecActivateNBest(rec_), 1);
    Hear();
    // The third route changes the first word, the second the middle one; the fourth is past the three asked.
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 1, 3, text_), 1);
    EXPECT_STREQ(text_, "THREE NO TWO");
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 1, 3, text_), 1);
    EXPECT_STREQ(text_, "TWO ONE TWO");
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 1, 3, text_), 0);
    // A new span starts again; only the middle word's alternatives belong to span 2..2.
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 2, 2, text_), 1);
    EXPECT_STREQ(text_, "NO");
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 2, 2, text_), 0);
    EXPECT_EQ(sys_->vxRecGetNextBest(rec_, 3, 2, text_), -1);
}

TEST_F(Results, PhoneIndexRules) {
    Hear();
    struct Case {
        int word, phone;
        int id;              // above 0, or -1 refused
        const char* name;
    } cases[] = {
        {1, 1, 10, "th"}, {1, 3, 12, "iy"}, {1, -1, 12, "iy"}, {1, -3, 10, "th"}, {-1, 1, 6, "t"},
        {2, -2, 9, "ah"}, {1, 0, -1, ""},   {1, 4, -1, ""},    {1, -4, -1, ""},  {0, 1, -1, ""}, {4, 1, -1, ""},
    };
    for (auto& c : cases) {
        char name[256] = "x";
        EXPECT_EQ(sys_->vxRecGetPhone(rec_, c.word, c.phone, name), c.id) << c.word << "/" << c.phone;
        EXPECT_STREQ(name, c.name) << c.word << "/" << c.phone;
    }
    EXPECT_EQ(sys_->vxRecGetPhones(rec_, 2, text_), 3);
    EXPECT_STREQ(text_, "w ah n");
    // Phone times take word 0 as the leading silence.
    double s = -1, e = -1;
    EXPECT_EQ(sys_->vxRecGetPhoneTimes(rec_, 0, 1, &s, &e), 1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2.1e6);
    EXPECT_EQ(sys_->vxRecGetPhoneTimes(rec_, 1, -1, &s, &e), 1);
    EXPECT_EQ(s, 4.1e6);
    EXPECT_EQ(sys_->vxRecGetWordTimes(rec_, 0, &s, &e), -1);
    EXPECT_NEAR(sys_->vxRecGetPhoneScore(rec_, 1, 2, 3), (-1000.0f - 1100.0f) * 1e5f / 2.4e6f, 0.01f);
    EXPECT_EQ(sys_->vxRecGetPhoneScore(rec_, 3, 1, 2), -FLT_MAX);   // under half a frame
    EXPECT_EQ(sys_->vxRecGetPhoneConf(rec_, 1, 1, 1), -FLT_MAX);
}

TEST_F(Results, StatusesDecideWhatMayBeAsked) {
    // New: no results, no phones; the whole-sentence call needs a prepared recogniser.
    EXPECT_EQ(sys_->vxRecGetWords(rec_, text_), -1);
    EXPECT_STREQ(text_, "");
    EXPECT_EQ(sys_->vxRecDoWholeSent(rec_), -1);
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, 10), -1);
    EXPECT_EQ(sys_->vxRecFinalise(rec_), -1);
    ASSERT_EQ(sys_->vxRecPrepare(rec_, syntax_, nullptr, nullptr), 1);
    EXPECT_EQ(sys_->vxRecPrepare(rec_, syntax_, nullptr, nullptr), -1);   // prepared already
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, -1), -1);                       // nothing to stop yet
    EXPECT_EQ(sys_->vxRecSetPauseLength(rec_, "long"), -1);
    // Processing: the words so far from the intermediate result; phones wait for the end.
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, 50), 1);
    EXPECT_EQ(sys_->vxRecGetWords(rec_, text_), 1);
    EXPECT_STREQ(text_, "THREE");
    EXPECT_EQ(sys_->vxRecGetPhones(rec_, 1, text_), -1);
    EXPECT_EQ(sys_->vxRecSaveSpeech(rec_, Path("early.wav").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("early.wav")));   // refused before the file is made
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, -1), 0);                  // stopped: the rest is recognised
    EXPECT_EQ(sys_->vxRecGetWords(rec_, text_), 3);
    EXPECT_EQ(sys_->vxRecFinalise(rec_), 1);
    EXPECT_EQ(sys_->vxRecSetPauseLength(rec_, "long"), 1);
    EXPECT_EQ(sys_->vxRecSetPauseLength(rec_, "forever"), -1);
    // Steps to the end without a stop.
    ASSERT_EQ(sys_->vxRecPrepare(rec_, syntax_, nullptr, nullptr), 1);
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, 100), 1);
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, 100), 0);
    EXPECT_EQ(sys_->vxRecDoPartSent(rec_, 100), -1);
    EXPECT_EQ(sys_->vxRecGetWords(rec_, text_), 3);
    EXPECT_NE(Log().find("vxRecPrepare: Only a completed/new recogniser can be prepared."), std::string::npos);
    EXPECT_NE(Log().find("vxRecDoPartSent: Cannot stop recognition before it has started"), std::string::npos);
}

TEST_F(Results, TextsStayWithinTheCallersBuffer) {
    // Words and output symbols longer than the 256 bytes the player gives are cut at 255 characters.
    Layer().heard[1].name = std::string(300, 'W') + "_" + std::string(300, 'Q');
    Layer().heard[1].outSym = std::string(300, 'S');
    Hear();
    using Call = std::function<int(char*)>;
    std::vector<std::pair<const char*, Call>> calls = {
        {"words", [&](char* out) { return sys_->vxRecGetWords(rec_, out); }},
        {"name", [&](char* out) { return sys_->vxRecGetWordName(rec_, 1, out); }},
        {"syntax", [&](char* out) { return sys_->vxRecGetResSyntaxName(rec_, 1, out); }},
        {"info", [&](char* out) { return sys_->vxRecGetWordInfo(rec_, 1, out); }},
    };
    for (auto& [what, call] : calls) {
        char guarded[400];
        std::memset(guarded, '#', sizeof guarded);
        EXPECT_GT(call(guarded), 0) << what;
        EXPECT_EQ(std::strlen(guarded), 255u) << what;
        EXPECT_EQ(guarded[256], '#') << what;
    }
}

TEST_F(Results, AFailedCreationOrPrepareFreesWhatItMade) {
    size_t before = Layer().live.size();
    Layer().failCoders = 1;
    EXPECT_EQ(sys_->vxRecCreate(), nullptr);
    EXPECT_EQ(Layer().live.size(), before);
    // A wave file whose coder cannot be made leaves the recogniser new, with no wave pair and no network.
    Layer().failCoders = 1;
    EXPECT_EQ(sys_->vxRecPrepare(rec_, syntax_, Path("ex.dic").c_str(), nullptr), -1);
    EXPECT_EQ(Layer().live.size(), before);
    EXPECT_EQ(sys_->vxRecPrepare(rec_, syntax_, Path("absent.wav").c_str(), nullptr), -1);
    Hear();
    EXPECT_EQ(sys_->vxRecDelete(rec_), 1);
    EXPECT_EQ(sys_->vxRecDelete(rec_), -1);
    // Everything of the recogniser went with it: only what the system made before it stays.
    EXPECT_LT(Layer().live.size(), before);
}

TEST_F(Results, AudioOfTheLastUtterance) {
    // A 200 Hz tone between silences: its samples, pitch track, saved copy, playback and levels.
    auto& u = Layer().utterance;
    u.assign(16000, 0);
    for (int i = 4000; i < 12000; ++i) u[size_t(i)] = int16_t(8000 * std::sin(2 * M_PI * 200 * i / 16000.0));
    EXPECT_EQ(sys_->vxSysGetSpeech(rec_, nullptr, nullptr), -1);   // no utterance yet
    Hear();
    int n = sys_->vxSysGetSpeech(rec_, nullptr, nullptr);
    ASSERT_EQ(n, 16000);
    std::vector<short> samples(size_t(n) + 1, 7);
    EXPECT_EQ(sys_->vxSysGetSpeech(rec_, nullptr, samples.data()), n);
    EXPECT_EQ(samples[5000], u[5000]);
    EXPECT_EQ(samples[size_t(n)], 7);
    int f = sys_->vxSysGetF0Track(rec_, nullptr, nullptr);
    ASSERT_GT(f, 0);
    std::vector<float> f0(static_cast<size_t>(f));
    EXPECT_EQ(sys_->vxSysGetF0Track(rec_, nullptr, f0.data()), f);
    EXPECT_NEAR(f0[size_t(f) / 2], 200.0f, 4.0f);
    EXPECT_EQ(f0[5], 0.0f);
    // Frame = time / step + 1.5: 0 is frame 1, 2.5 steps frame 4.
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 0.0, -1.0), n);
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 2.5e5, -1.0), n - 3 * 160);
    EXPECT_EQ(Layer().played.front(), u[3 * 160]);
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 0.0, 1e6), 11 * 160);
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 0.0, -2.0), -1);
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, -1.0, -1.0), -1);
    ASSERT_EQ(sys_->vxRecSaveSpeech(rec_, Path("saved.wav").c_str()), 1);
    hapi::Wave saved;
    std::string error;
    ASSERT_TRUE(hapi::ReadWaveFile(Path("saved.wav"), saved, error)) << error;
    EXPECT_EQ(saved.samples, u);
    float levels[4] = {};
    EXPECT_EQ(sys_->vxSysCalibrateSpeech(nullptr), 0);
    EXPECT_EQ(sys_->vxSysCalibrateSpeech(levels), 1);
    // The tone's level is its RMS in dB of full scale; the silence is the floor.
    EXPECT_NEAR(levels[0], 20 * std::log10(8000 / std::sqrt(2.0) / 32768), 0.5);
    EXPECT_EQ(levels[1], -100.0f);
    EXPECT_NEAR(levels[2], levels[0] + 100, 1e-3);
    EXPECT_NEAR(levels[3], 16000, 2);
    EXPECT_EQ(sys_->vxRecFinalise(rec_), 1);
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 0.0, -1.0), -1);
}

// An utterance read from a file at another rate plays at that rate, its frames cut where their time falls
// even when a frame holds no whole number of its samples (11.025 kHz: 110.25 a frame).
TEST_F(Results, PlaybackKeepsTheSourcesRate) {
    Layer().utterance.assign(11025, 100);
    Layer().period = 1e7 / 11025;
    Hear();
    struct Case {
        double start, end;
        int count;
    } cases[] = {{0.0, -1.0, 11025}, {2.5e5, -1.0, 11025 - 331}, {0.0, 1e6, 1213}, {2.5e5, 1e6, 1213 - 331}};
    for (const Case& c : cases) {
        Layer().playPeriod = 0;
        EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, c.start, c.end), c.count) << c.start << " " << c.end;
        EXPECT_DOUBLE_EQ(Layer().playPeriod, 1e7 / 11025);
    }
    // A prompt goes out at its file's period too; an output that refuses the period plays nothing.
    const std::string prompt = Path("prompt.wav");
    ASSERT_TRUE(hapi::WriteWaveFile(prompt, hapi::Wave{11025, Layer().utterance}));
    Layer().playPeriod = 0;
    EXPECT_EQ(sys_->vxSysPlayPrompt(prompt.c_str()), 1);
    EXPECT_DOUBLE_EQ(Layer().playPeriod, 1e7 / 11025);
    Layer().period = 1e7 / 500;
    Layer().played.clear();
    EXPECT_EQ(sys_->vxRecPlayUtterance(rec_, 0.0, -1.0), -1);
    EXPECT_TRUE(Layer().played.empty());
}

}  // namespace
}  // namespace speech::testing
