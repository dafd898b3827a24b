// The decoder-backed layer against utterances of the speech synthesizer: grammars made from lattices (with
// sub-lattices and disabled arcs), step-wise recognition with its end after silence, words with times and
// alternatives, and what is outside the grammar heard as no sentence.
#include "compat/hapi/core/DecoderHapi.h"
#include "compat/hapi/core/Wave.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hapi {
namespace {

const std::string kData = ovtest::EnvPath("OV_SPEECH_DATA");
const std::string kUtterances = ovtest::EnvPath("OV_UTTERANCES");

std::string Utterance(const std::string& name) { return kUtterances + "/" + name + ".wav"; }

class Recogniser : public ::testing::Test {
protected:
    void SetUp() override {
        Start(true);
    }
    void Start(bool background) {
        hapi_ = std::make_unique<DecoderHapi>();
        hapi_->OverrideConf("MMF", kData + "/en-us/mdef");
        hapi_->OverrideConf("HMMLIST", kData + "/en-us.phones");
        hapi_->OverrideConf("BKHMMNAME", background ? "bckgrd" : "");
        hapi_->OverrideConf("SILSEQCOUNT", "50");
        hmm_ = hapi_->CreateHMMSetObject();
        ASSERT_GT(hapi_->HMMSetInitialise(hmm_), 0);
        dict_ = hapi_->CreateDictObject();
        ASSERT_GT(hapi_->DictOverrideFileName(dict_, kData + "/english.dic"), 0);
        ASSERT_GT(hapi_->DictInitialise(dict_), 0);
    }

    // A lattice whose routes are the sentences, each from a shared start to a shared end.
    HapiHandle Sentences(const std::vector<std::vector<std::string>>& sentences) {
        HapiHandle lat = hapi_->CreateLatObject(dict_, "TEST");
        hapi_->LatModify(lat);
        int start = hapi_->LatAddNode(lat, 1, 0), end = hapi_->LatAddNode(lat, 1, 0);
        for (auto& s : sentences) {
            int prev = start;
            for (auto& w : s) {
                int node = hapi_->LatAddNode(lat, hapi_->DictWordId(dict_, w), 0);
                EXPECT_GT(node, 0) << w;
                hapi_->LatAddArc(lat, prev, node);
                prev = node;
            }
            hapi_->LatAddArc(lat, prev, end);
        }
        hapi_->LatFinalise(lat);
        return lat;
    }

    struct Heard {
        std::vector<std::string> words;
        std::vector<std::pair<double, double>> times;
        HapiHandle res = 0;
        int steps = 0;
    };
    // Recognises the wave file in steps of `frames` frames.
    Heard Recognise(HapiHandle lat, const std::string& wave, int frames = 20) {
        Heard h;
        HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceWave);
        EXPECT_GT(hapi_->SourceOverrideFilename(src, wave), 0);
        EXPECT_GT(hapi_->SourceInitialise(src), 0);
        HapiHandle coder = hapi_->CreateCoderObject(src);
        EXPECT_GT(hapi_->CoderInitialise(coder, hmm_), 0);
        EXPECT_GT(hapi_->CoderPrepare(coder), 0);
        HapiHandle net = hapi_->BuildNetObject(hmm_, dict_, lat);
        EXPECT_GT(net, 0);
        HapiHandle rec = hapi_->CreateRecObject(hmm_);
        EXPECT_GT(hapi_->RecInitialise(rec), 0);
        h.res = hapi_->CreateResObject(rec, 0x801);
        EXPECT_GT(hapi_->RecPrepare(rec, coder, net), 0);
        int r;
        while ((r = hapi_->RecProcess(rec, frames, h.res)) > 0) ++h.steps;
        EXPECT_EQ(r, 0);
        EXPECT_EQ(hapi_->RecRemaining(rec), 0u);
        EXPECT_GT(hapi_->RecComplete(rec, h.res), 0);
        for (int i = 1; i <= hapi_->ResWordCount(h.res); ++i) {
            h.words.push_back(hapi_->ResWordName(h.res, i).value_or("?"));
            double s = -1, e = -1;
            EXPECT_GT(hapi_->ResWordTimes(h.res, i, &s, &e), 0);
            h.times.emplace_back(s, e);
        }
        rec_ = rec;
        hapi_->DeleteNetObject(net);
        hapi_->DeleteCoderObject(coder);
        hapi_->DeleteSourceObject(src);
        return h;
    }

    std::unique_ptr<DecoderHapi> hapi_;
    HapiHandle hmm_ = 0, dict_ = 0, rec_ = 0;
};

TEST_F(Recogniser, HearsEachUtteranceOfItsSyntaxWithTimes) {
    std::vector<std::vector<std::string>> options = {
        {"YES"}, {"NO"}, {"GOOD", "MORNING"}, {"GOOD", "AFTERNOON"}, {"HELLO"}, {"STOP"}};
    for (const char* a : {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"})
        for (const char* b : {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"})
            options.push_back({a, b});
    HapiHandle lat = Sentences(options);
    struct Case {
        const char* wave;
        std::vector<std::string> words;
    } cases[] = {
        {"yes", {"YES"}}, {"no", {"NO"}}, {"digits", {"THREE", "SEVEN"}}, {"sentence", {"GOOD", "MORNING"}}};
    for (auto& c : cases) {
        Wave wave;
        std::string error;
        ASSERT_TRUE(ReadWaveFile(Utterance(c.wave), wave, error)) << error;
        double length = double(wave.samples.size()) / wave.rate;
        Heard h = Recognise(lat, Utterance(c.wave));
        EXPECT_EQ(h.words, c.words) << c.wave;
        double last = 0;
        for (auto& [s, e] : h.times) {
            EXPECT_LE(last, s) << c.wave;
            EXPECT_LT(s, e) << c.wave;
            EXPECT_LE(e, length * 1e7 + 1e5) << c.wave;   // 100 ns units
            last = e;
        }
        EXPECT_GT(h.steps, 2) << c.wave;   // it went step by step
        EXPECT_GT(hapi_->ResWordScore(h.res, 1, Hapi::kScoreAcoustic), -FLT_MAX) << c.wave;
        float conf = hapi_->ResWordScore(h.res, 1, Hapi::kScoreConfidence);
        EXPECT_GT(conf, 0.5f) << c.wave;
        EXPECT_LE(conf, 1.0f) << c.wave;
        // The best sentence leads the alternatives.
        HapiHandle alt = hapi_->ResLatGenerate(h.res, 5);
        ASSERT_GT(alt, 0);
        EXPECT_EQ(hapi_->LatRouteWordNames(alt, 1), c.words) << c.wave;
        hapi_->DeleteLatObject(alt);
    }
}

// A file is heard the same whatever was heard before it, and as well first as later: a teacher's recording
// (quieter and duller than the synthesizer's) is heard at the decoder's first utterance, and its words and their
// confidence (what the student is shown) do not move when other files or the same file went before it.
TEST_F(Recogniser, AFileIsHeardTheSameWhateverCameBefore) {
    Wave yes;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(Utterance("yes"), yes, error)) << error;
    // A dull microphone: a low-pass filter and 18 dB less.
    Wave dull = yes;
    float y = 0;
    for (int16_t& s : dull.samples) {
        y = 0.75f * y + 0.25f * float(s);
        s = int16_t(y / 8);
    }
    const std::string file = (std::filesystem::temp_directory_path() / "hapi-dull-yes.wav").string();
    ASSERT_TRUE(WriteWaveFile(file, dull));
    HapiHandle lat = Sentences({{"YES"}, {"NO"}, {"GOOD", "MORNING"}, {"THREE", "SEVEN"}});
    auto heard = [&](const std::string& wave) {
        Heard h = Recognise(lat, wave);
        std::ostringstream out;
        for (size_t i = 0; i < h.words.size(); ++i)
            out << h.words[i] << ":" << hapi_->ResWordScore(h.res, int(i) + 1, Hapi::kScoreConfidence) << " ";
        return out.str();
    };
    const std::string first = heard(file);
    EXPECT_EQ(first.rfind("YES:", 0), 0u) << first;
    for (const char* other : {"digits", "no", "sentence", "digits"}) heard(Utterance(other));
    EXPECT_EQ(heard(file), first);
    EXPECT_EQ(heard(file), first);
    std::filesystem::remove(file);
}

// A microphone in a quiet room: every read gives a tenth of a second of faint noise.
struct QuietRoom : AudioDevice {
    int* reads;
    explicit QuietRoom(int* counter) : reads(counter) {}
    bool StartInput(int) override { return true; }
    bool ReadInput(std::vector<int16_t>& out) override {
        ++*reads;
        for (int i = 0; i < 1600; ++i) out.push_back(int16_t((i * 7919) % 11 - 5));
        return true;
    }
    void StopInput() override {}
    bool Play(const int16_t*, int, int) override { return true; }
};

// Live input whose source is stopped (Escape, or the program closing) is heard no further: the recognition
// ends at once with what it has, instead of listening on until the longest live utterance is over.
TEST_F(Recogniser, StoppingTheLiveSourceEndsTheUtteranceAtOnce) {
    int reads = 0;
    hapi_ = std::make_unique<DecoderHapi>(std::make_unique<QuietRoom>(&reads));
    hapi_->OverrideConf("MMF", kData + "/en-us/mdef");
    hapi_->OverrideConf("HMMLIST", kData + "/en-us.phones");
    hmm_ = hapi_->CreateHMMSetObject();
    ASSERT_GT(hapi_->HMMSetInitialise(hmm_), 0);
    dict_ = hapi_->CreateDictObject();
    ASSERT_GT(hapi_->DictOverrideFileName(dict_, kData + "/english.dic"), 0);
    ASSERT_GT(hapi_->DictInitialise(dict_), 0);
    HapiHandle lat = Sentences({{"YES"}, {"NO"}});
    HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceLive);
    ASSERT_GT(hapi_->SourceInitialise(src), 0);
    HapiHandle coder = hapi_->CreateCoderObject(src);
    ASSERT_GT(hapi_->CoderInitialise(coder, hmm_), 0);
    ASSERT_GT(hapi_->CoderPrepare(coder), 0);
    HapiHandle net = hapi_->BuildNetObject(hmm_, dict_, lat);
    HapiHandle rec = hapi_->CreateRecObject(hmm_);
    ASSERT_GT(hapi_->RecInitialise(rec), 0);
    HapiHandle res = hapi_->CreateResObject(rec, 0x801);
    ASSERT_GT(hapi_->RecPrepare(rec, coder, net), 0);
    ASSERT_GT(hapi_->SourceStart(src), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(hapi_->RecProcess(rec, 25, res), 1);
    ASSERT_GT(hapi_->SourceStop(src), 0);
    const int readsAtStop = reads;
    int calls = 0;
    while (hapi_->RecRemaining(rec) != 0 && calls < 100) {
        ASSERT_GE(hapi_->RecProcess(rec, 50, res), 0);
        ++calls;
    }
    EXPECT_LE(calls, 2);
    EXPECT_EQ(reads, readsAtStop) << "nothing more is read from the device";
    EXPECT_GT(hapi_->RecComplete(rec, res), 0);
    EXPECT_EQ(hapi_->ResWordCount(res), 0);
    hapi_->DeleteNetObject(net);
    hapi_->DeleteRecObject(rec);
    hapi_->CoderComplete(coder);
    hapi_->DeleteCoderObject(coder);
    hapi_->DeleteSourceObject(src);
}

TEST_F(Recogniser, WhatTheSyntaxDoesNotHoldIsNoSentence) {
    HapiHandle lat = Sentences({{"YES"}, {"NO"}, {"GOOD", "MORNING"}, {"THREE", "SEVEN"}});
    EXPECT_TRUE(Recognise(lat, Utterance("outside")).words.empty());
    EXPECT_TRUE(Recognise(lat, Utterance("long")).words.empty());
    // The background path takes nothing from what the syntax holds.
    EXPECT_EQ(Recognise(lat, Utterance("yes")).words, std::vector<std::string>{"YES"});
}

TEST_F(Recogniser, ADisabledArcClosesItsPathAndSubLatticesAreFollowed) {
    HapiHandle lat = Sentences({{"YES"}, {"NO"}});
    // The arc into YES is the first that leaves the start.
    int arc = hapi_->LatNodeFollArc(lat, 1, 1);
    ASSERT_EQ(hapi_->DictWordName(dict_, hapi_->LatNodeWordId(lat, hapi_->LatArcEnd(lat, arc))), "YES");
    float off = -1e6f, on = 0.0f;
    hapi_->LatArcScore(lat, arc, &off);
    EXPECT_NE(Recognise(lat, Utterance("yes")).words, std::vector<std::string>{"YES"});
    hapi_->LatArcScore(lat, arc, &on);
    EXPECT_EQ(Recognise(lat, Utterance("yes")).words, std::vector<std::string>{"YES"});

    HapiHandle answers = hapi_->LoadLatObject(dict_, kData + "/answers.lat", "");
    ASSERT_GT(answers, 0);
    EXPECT_EQ(Recognise(answers, Utterance("digits")).words, (std::vector<std::string>{"THREE", "SEVEN"}));
    EXPECT_EQ(Recognise(answers, Utterance("sentence")).words, (std::vector<std::string>{"GOOD", "MORNING"}));
}

TEST_F(Recogniser, SpeechEndsAfterTheConfiguredSilence) {
    // "yes", two seconds of silence, then "no": with 50 silent frames the utterance ends before "no".
    Wave yes, no;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(Utterance("yes"), yes, error));
    ASSERT_TRUE(ReadWaveFile(Utterance("no"), no, error));
    Wave both = yes;
    both.samples.insert(both.samples.end(), 2 * yes.rate, 0);
    both.samples.insert(both.samples.end(), no.samples.begin(), no.samples.end());
    std::string file = (std::filesystem::temp_directory_path() / "hapi-yes-pause-no.wav").string();
    ASSERT_TRUE(WriteWaveFile(file, both));
    HapiHandle lat = Sentences({{"YES"}, {"NO"}, {"YES", "NO"}});
    Heard h = Recognise(lat, file);
    EXPECT_EQ(h.words, std::vector<std::string>{"YES"});
    ASSERT_EQ(h.times.size(), 1u);
    EXPECT_LT(h.times[0].second, 1e7 * (double(yes.samples.size()) / yes.rate + 0.1));

    hapi_->OverrideConf("SILSEQCOUNT", "400");
    EXPECT_EQ(Recognise(lat, file).words, (std::vector<std::string>{"YES", "NO"}));
    std::filesystem::remove(file);
}

TEST_F(Recogniser, CoderGivesSamplesPitchAndSavesItsSource) {
    HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceWave);
    hapi_->SourceOverrideFilename(src, Utterance("sentence"));
    ASSERT_GT(hapi_->SourceInitialise(src), 0);
    HapiHandle coder = hapi_->CreateCoderObject(src);
    ASSERT_GT(hapi_->CoderInitialise(coder, hmm_), 0);
    ASSERT_GT(hapi_->CoderPrepare(coder), 0);
    EXPECT_DOUBLE_EQ(hapi_->CoderObservationWindowAdvance(coder), 100000.0);   // 10 ms
    EXPECT_DOUBLE_EQ(hapi_->SourceSamplePeriod(src), 625.0);                   // 16 kHz
    int n = hapi_->CoderAccessWave(coder, 0, -1, nullptr);
    ASSERT_GT(n, 16000 / 2);
    std::vector<int16_t> part(100);
    EXPECT_EQ(hapi_->CoderAccessWave(coder, 1000, 1099, part.data()), 100);
    EXPECT_EQ(hapi_->CoderAccessWave(coder, 10, 5, part.data()), -1);
    std::vector<float> f0;
    ASSERT_EQ(hapi_->CoderGetF0Track(coder, f0), n / 160);
    int voiced = 0;
    for (float f : f0)
        if (f > 0) {
            ++voiced;
            EXPECT_GT(f, 60.0f);
            EXPECT_LT(f, 400.0f);
        }
    EXPECT_GT(voiced, 20);
    std::string file = (std::filesystem::temp_directory_path() / "hapi-saved.wav").string();
    ASSERT_GT(hapi_->CoderSaveSource(coder, file), 0);
    Wave saved;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(file, saved, error));
    EXPECT_EQ(int(saved.samples.size()), n);
    std::filesystem::remove(file);
    // A source a coder still reads is not deleted.
    EXPECT_EQ(hapi_->DeleteSourceObject(src), -1);
    EXPECT_GT(hapi_->DeleteCoderObject(coder), 0);
    EXPECT_GT(hapi_->DeleteSourceObject(src), 0);
}

// Wave files at the rates they come in: each recognised after conversion to the model's rate, while the coder
// keeps the file's own samples (mixed to one channel) for reading back, saving and playing at their period.
// Files below 16 kHz (telephone speech at 8 kHz has nothing above 4 kHz) go unheard without the noise floor
// that fills the model's upper bands. (The model hears up to 6.8 kHz: words whose sounds lie above a file's
// band, as a synthetic voice's "s", stay less sure; the sentence here has none.)
TEST_F(Recogniser, WaveFilesAtOtherRatesAreHeardAndKeptAtTheirRate) {
    HapiHandle lat = Sentences({{"THREE", "SEVEN"}, {"GOOD", "MORNING"}, {"GOOD", "EVENING"}, {"YES"}});
    for (int rate : {8000, 11025, 22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::string wave = kUtterances + "/" + std::to_string(rate) + "/sentence.wav";
        Wave file;
        std::string error;
        ASSERT_TRUE(ReadWaveFile(wave, file, error)) << error;
        ASSERT_EQ(file.rate, rate);
        Heard h = Recognise(lat, wave);
        EXPECT_EQ(h.words, (std::vector<std::string>{"GOOD", "MORNING"}));
        // The words end within the file's time.
        ASSERT_FALSE(h.times.empty());
        EXPECT_LE(h.times.back().second, 1e7 * double(file.samples.size()) / rate + 1e5);

        HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceWave);
        hapi_->SourceOverrideFilename(src, wave);
        ASSERT_GT(hapi_->SourceInitialise(src), 0);
        EXPECT_DOUBLE_EQ(hapi_->SourceSamplePeriod(src), 1e7 / rate);   // from the header, before any coder
        HapiHandle coder = hapi_->CreateCoderObject(src);
        ASSERT_GT(hapi_->CoderInitialise(coder, hmm_), 0);
        ASSERT_GT(hapi_->CoderPrepare(coder), 0);
        EXPECT_DOUBLE_EQ(hapi_->SourceSamplePeriod(src), 1e7 / rate);
        EXPECT_DOUBLE_EQ(hapi_->CoderObservationWindowAdvance(coder), 100000.0);
        std::vector<int16_t> samples(file.samples.size());
        ASSERT_EQ(hapi_->CoderAccessWave(coder, 0, -1, samples.data()), int(file.samples.size()));
        EXPECT_EQ(samples, file.samples);
        // The pitch track has a value for every 10 ms frame of the utterance.
        std::vector<float> f0;
        EXPECT_NEAR(hapi_->CoderGetF0Track(coder, f0), double(file.samples.size()) * 100 / rate, 1.0);
        std::string saved = (std::filesystem::temp_directory_path() / "hapi-rate.wav").string();
        ASSERT_GT(hapi_->CoderSaveSource(coder, saved), 0);
        Wave back;
        ASSERT_TRUE(ReadWaveFile(saved, back, error)) << error;
        EXPECT_EQ(back.rate, rate);
        EXPECT_EQ(back.samples, file.samples);
        std::filesystem::remove(saved);
        hapi_->DeleteCoderObject(coder);
        hapi_->DeleteSourceObject(src);
    }
}

TEST_F(Recogniser, RefusesWhatItCannotDo) {
    // A file that is no wave, live input without an audio device, a network over a lattice of no words.
    std::string file = (std::filesystem::temp_directory_path() / "hapi-not-a-wave.wav").string();
    std::ofstream(file, std::ios::binary) << "RIFX";
    HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceWave);
    hapi_->SourceOverrideFilename(src, file);
    hapi_->SourceInitialise(src);
    HapiHandle coder = hapi_->CreateCoderObject(src);
    hapi_->CoderInitialise(coder, hmm_);
    EXPECT_EQ(hapi_->CoderPrepare(coder), -1);
    EXPECT_EQ(hapi_->SourceSamplePeriod(src), -1);
    std::filesystem::remove(file);
    EXPECT_EQ(hapi_->SourceInitialise(hapi_->CreateSourceObject(Hapi::kSourceLive)), -1);
    EXPECT_EQ(hapi_->CreateSourceObject(2), -1);
    HapiHandle rec = hapi_->CreateRecObject(hmm_);
    EXPECT_EQ(hapi_->RecPrepare(rec, coder, 12345), -1);
    EXPECT_EQ(hapi_->RecRemaining(99999), Hapi::kRecFailed);
    EXPECT_EQ(hapi_->ResWordCount(99999), -1);
}

TEST_F(Recogniser, SentenceMarksBracketTheWordsWhichHaveTheirPhones) {
    // <s> (GOOD MORNING | THREE SEVEN) <s>, as the speech library builds its grammars.
    HapiHandle lat = hapi_->CreateLatObject(dict_, "MARKED");
    hapi_->LatModify(lat);
    int mark = hapi_->DictWordId(dict_, "<s>");
    ASSERT_GT(mark, 1);
    int open = hapi_->LatAddNode(lat, mark, 0), close = hapi_->LatAddNode(lat, mark, 0);
    for (auto words : {std::vector<const char*>{"GOOD", "MORNING"}, std::vector<const char*>{"THREE", "SEVEN"}}) {
        int prev = open;
        for (const char* w : words) {
            int node = hapi_->LatAddNode(lat, hapi_->DictWordId(dict_, w), 0);
            hapi_->LatAddArc(lat, prev, node);
            prev = node;
        }
        hapi_->LatAddArc(lat, prev, close);
    }
    hapi_->LatFinalise(lat);
    Heard h = Recognise(lat, Utterance("sentence"));
    ASSERT_EQ(h.words, (std::vector<std::string>{"<s>", "GOOD", "MORNING", "<s>"}));
    Wave wave;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(Utterance("sentence"), wave, error));
    EXPECT_EQ(h.times.front().first, 0.0);
    EXPECT_EQ(h.times[0].second, h.times[1].first);
    EXPECT_EQ(h.times[2].second, h.times[3].first);
    EXPECT_NEAR(h.times.back().second, 1e7 * double(wave.samples.size()) / wave.rate, 1e5);
    // GOOD is G UH D: three phones one after another inside the word, named from the dictionary's set.
    auto phones = hapi_->DictAllPhoneNames(dict_);
    ASSERT_EQ(hapi_->ResPhoneCount(h.res, 2), 3);
    std::vector<std::string> names;
    double last = h.times[1].first;
    for (int p = 0; p < 3; ++p) {
        int id = hapi_->ResPhoneId(h.res, 2, p);
        ASSERT_GT(id, 0);
        names.push_back(phones[size_t(id) - 1]);
        double s = 0, e = 0;
        ASSERT_GT(hapi_->ResPhoneTimes(h.res, 2, p, &s, &e), 0);
        EXPECT_GE(s, last - 2e5);   // the alignment may move a boundary by a frame or two
        EXPECT_LT(s, e);
        last = e;
        EXPECT_GT(hapi_->ResPhoneScore(h.res, 2, p), -FLT_MAX);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"G", "UH", "D"}));
    EXPECT_NEAR(last, h.times[1].second, 3e5);
    EXPECT_EQ(hapi_->ResPhoneCount(h.res, 1), 1);   // the silence mark
    EXPECT_EQ(hapi_->ResPhoneId(h.res, 2, 3), -1);
    // What the syntax does not hold leaves the mark alone.
    Heard outside = Recognise(lat, Utterance("outside"));
    EXPECT_EQ(outside.words, std::vector<std::string>{"<s>"});
}

// The phone list is checked when the model loads; its one-phone words, which the alignment is made of, are
// given to the decoder when first needed: without the background path, when the phones are first asked for.
TEST_F(Recogniser, PhoneListCheckedAndItsWordsGivenWhenNeeded) {
    const std::string list = (std::filesystem::temp_directory_path() / "hapi-phones.txt").string();
    std::ofstream(list) << "SIL\nAA\nQQ\n";
    DecoderHapi bad;
    bad.OverrideConf("MMF", kData + "/en-us/mdef");
    bad.OverrideConf("HMMLIST", list);
    EXPECT_EQ(bad.HMMSetInitialise(bad.CreateHMMSetObject()), -1);
    std::filesystem::remove(list);

    Start(false);
    Heard h = Recognise(Sentences({{"GOOD", "MORNING"}, {"THREE", "SEVEN"}}), Utterance("sentence"));
    ASSERT_EQ(h.words, (std::vector<std::string>{"GOOD", "MORNING"}));
    ASSERT_EQ(hapi_->ResPhoneCount(h.res, 2), 6);   // M AO R N IH NG
    double s = 0, e = 0;
    EXPECT_GT(hapi_->ResPhoneTimes(h.res, 2, 5, &s, &e), 0);
    EXPECT_LT(s, e);
    EXPECT_GT(s, h.times[1].first);
}

// Live input as a device would give it: the utterance after half a second of quiet, then quiet for ever,
// in pieces of 50 ms.
struct ScriptedInput final : AudioDevice {
    std::vector<int16_t> script;
    size_t at = 0;
    bool StartInput(int) override { at = 0; return true; }
    bool ReadInput(std::vector<int16_t>& out) override {
        for (int i = 0; i < 800; ++i, ++at) out.push_back(at < script.size() ? script[at] : int16_t(at % 7 - 3));
        return true;
    }
    void StopInput() override {}
    bool Play(const int16_t*, int, int) override { return true; }
};

TEST_F(Recogniser, LiveInputEndsAfterSilenceOrItsLongestTime) {
    auto input = std::make_unique<ScriptedInput>();
    ScriptedInput* device = input.get();
    Wave yes;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(Utterance("yes"), yes, error));
    device->script.assign(8000, 0);
    device->script.insert(device->script.end(), yes.samples.begin(), yes.samples.end());
    hapi_ = std::make_unique<DecoderHapi>(std::move(input));
    hapi_->OverrideConf("MMF", kData + "/en-us/mdef");
    hapi_->OverrideConf("HMMLIST", kData + "/en-us.phones");
    hapi_->OverrideConf("SILSEQCOUNT", "50");
    hapi_->OverrideConf("LIVEMAXSECONDS", "4");
    hmm_ = hapi_->CreateHMMSetObject();
    ASSERT_GT(hapi_->HMMSetInitialise(hmm_), 0);
    dict_ = hapi_->CreateDictObject();
    hapi_->DictOverrideFileName(dict_, kData + "/english.dic");
    ASSERT_GT(hapi_->DictInitialise(dict_), 0);
    HapiHandle net = hapi_->BuildNetObject(hmm_, dict_, Sentences({{"YES"}, {"NO"}}));
    HapiHandle src = hapi_->CreateSourceObject(Hapi::kSourceLive);
    ASSERT_GT(hapi_->SourceInitialise(src), 0);
    HapiHandle coder = hapi_->CreateCoderObject(src);
    ASSERT_GT(hapi_->CoderInitialise(coder, hmm_), 0);
    auto listen = [&] {
        HapiHandle rec = hapi_->CreateRecObject(hmm_);
        hapi_->RecInitialise(rec);
        HapiHandle res = hapi_->CreateResObject(rec, 0x802);
        EXPECT_GT(hapi_->CoderPrepare(coder), 0);
        EXPECT_GT(hapi_->RecPrepare(rec, coder, net), 0);
        int steps = 0;
        while (hapi_->RecRemaining(rec) != 0 && steps < 1000) EXPECT_GE(hapi_->RecProcess(rec, 50, 0), 0), ++steps;
        EXPECT_GT(hapi_->RecComplete(rec, res), 0);
        EXPECT_GT(hapi_->CoderComplete(coder), 0);
        std::vector<std::string> words;
        for (int i = 1; i <= hapi_->ResWordCount(res); ++i) words.push_back(*hapi_->ResWordName(res, i));
        hapi_->DeleteRecObject(rec);
        return words;
    };
    EXPECT_EQ(listen(), std::vector<std::string>{"YES"});
    // The half second of silence after the word ended it, long before the longest time.
    EXPECT_LT(device->at, size_t(8000 + yes.samples.size() + 16000));
    // Silence that is never long enough: the longest time ends it.
    hapi_->OverrideConf("SILSEQCOUNT", "100000");
    device->script.clear();
    EXPECT_TRUE(listen().empty());
    EXPECT_GE(device->at, size_t(4 * 16000));
    EXPECT_LT(device->at, size_t(5 * 16000));
    float levels[4];
    EXPECT_EQ(hapi_->SourceCalibrateSpeech(src, nullptr), 0);
    device->script.assign(8000, 0);
    device->script.insert(device->script.end(), yes.samples.begin(), yes.samples.end());
    EXPECT_EQ(hapi_->SourceCalibrateSpeech(src, levels), 1);
    EXPECT_GT(levels[0], -60.0f);
    EXPECT_LT(levels[1], -70.0f);
    EXPECT_GT(levels[2], 30.0f);
    EXPECT_GT(levels[3], 1000.0f);
}

}  // namespace
}  // namespace hapi
