// The speech library with live audio, run inside testing/pulsemic: what the test writes into a pipe source is
// the microphone, and what the library plays goes to a null sink that is recorded. A spoken answer is played while the library listens, recognised, saved,
// played back and heard again; a wrong answer is heard as no sentence; the microphone is calibrated; a prompt
// recorded at another rate plays at its own.
#include "compat/hapi/core/Wave.h"
#include "testing/paths/TestPaths.h"
#include "testing/pulse/Microphone.h"
#include "testing/time/TimeBounds.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using ovtest::Microphone;
using ovtest::WinePath;

template <class F>
F Bind(HMODULE lib, const char* name) {
    auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// What the speaker has played since the run began.
std::vector<int16_t> SpeakerSound() {
    std::ifstream in(WinePath(ovtest::EnvPath("OV_SPEAKER_RAW")), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The best normalised correlation of `part` against `whole` at any shift (in steps of 4 samples).
double BestCorrelation(const std::vector<int16_t>& whole, const std::vector<int16_t>& part) {
    if (part.empty() || whole.size() < part.size()) return 0;
    double pp = 0;
    for (int16_t v : part) pp += double(v) * v;
    double best = 0;
    for (size_t shift = 0; shift + part.size() <= whole.size(); shift += 4) {
        double wp = 0, ww = 0;
        for (size_t i = 0; i < part.size(); i += 2) {
            wp += double(whole[shift + i]) * part[i];
            ww += double(whole[shift + i]) * whole[shift + i];
        }
        if (ww > 0 && pp > 0) best = std::max(best, wp / std::sqrt(ww * pp / 2));
    }
    return best;
}

// The speaker's sound after `before` samples, once it holds at least `count` more (the recorder writes
// silence too, so it grows by real time), waiting up to ten seconds (times the run's scale).
std::vector<int16_t> SpeakerSoundAfter(size_t before, size_t count) {
    std::vector<int16_t> sound = SpeakerSound();
    const DWORD start = GetTickCount(), bound = ovtest::Bound(10000);
    while (sound.size() < before + count && GetTickCount() - start < bound) {
        Sleep(50);
        sound = SpeakerSound();
    }
    sound.erase(sound.begin(), sound.begin() + long(std::min(before, sound.size())));
    return sound;
}

// The speaker's sound after `before` samples, once the recorder has caught up with a call that played from
// `from` (GetTickCount) until it returned now: it holds all of it once it has grown by that time and half a
// second more, 16 samples a millisecond.
std::vector<int16_t> SpeakerSoundOfCall(size_t before, DWORD from) {
    return SpeakerSoundAfter(before, size_t(GetTickCount() - from) * 16 + 8000);
}

// A tone of `hz` for `seconds` at `rate` in a stereo wave file, the right channel at half the left's level.
void WriteStereoTone(const std::string& file, int rate, double hz, double seconds) {
    const uint32_t frames = uint32_t(rate * seconds), data = frames * 4;
    std::string bytes = "RIFF";
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += char((v >> (8 * i)) & 255);
    };
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4), put(1, 2), put(2, 2), put(uint32_t(rate), 4), put(uint32_t(rate) * 4, 4), put(4, 2), put(16, 2);
    bytes += "data";
    put(data, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        double v = 16000 * std::sin(2 * 3.14159265358979 * hz * i / rate);
        put(uint16_t(int16_t(v)), 2), put(uint16_t(int16_t(v / 2)), 2);
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(VxApiLive, SpokenAnswerIsHeardSavedAndPlayedBack) {
    HMODULE lib = LoadLibraryW(L"VXAPI1_1.dll");
    ASSERT_NE(lib, nullptr);
    auto sysInit = Bind<int(WINAPI*)(const char*)>(lib, "vxSysInit");
    auto syntaxCreate = Bind<void*(WINAPI*)(const char*, const char*)>(lib, "vxSyntaxCreate");
    auto addOption = Bind<int(WINAPI*)(void*, const char*)>(lib, "vxSyntaxAddOption");
    auto recCreate = Bind<void*(WINAPI*)()>(lib, "vxRecCreate");
    auto prepare = Bind<int(WINAPI*)(void*, void*, const char*, const char*)>(lib, "vxRecPrepare");
    auto wholeSent = Bind<int(WINAPI*)(void*)>(lib, "vxRecDoWholeSent");
    auto partSent = Bind<int(WINAPI*)(void*, int)>(lib, "vxRecDoPartSent");
    auto getWords = Bind<int(WINAPI*)(void*, char*)>(lib, "vxRecGetWords");
    auto wordConf = Bind<float(WINAPI*)(void*, int, int)>(lib, "vxRecGetWordConf");
    auto finalise = Bind<int(WINAPI*)(void*)>(lib, "vxRecFinalise");
    auto saveSpeech = Bind<int(WINAPI*)(void*, const char*)>(lib, "vxRecSaveSpeech");
    auto getSpeech = Bind<int(WINAPI*)(void*, const char*, short*)>(lib, "vxSysGetSpeech");
    auto playUtterance = Bind<int(WINAPI*)(void*, double, double)>(lib, "vxRecPlayUtterance");
    auto playPrompt = Bind<int(WINAPI*)(const char*)>(lib, "vxSysPlayPrompt");
    auto calibrate = Bind<int(WINAPI*)(float*)>(lib, "vxSysCalibrateSpeech");

    auto dir = std::filesystem::temp_directory_path() / ("vxapi-live-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    const std::string data = ovtest::EnvPath("OV_SPEECH_DATA"), utterances = ovtest::EnvPath("OV_UTTERANCES");
    std::filesystem::copy_file(data + "/english.dic", dir / "ex.dic");
    std::ofstream(dir / "speech.cfg") << "DEBUG = ERROR\nMODEL1 = M\nMMMF = " << data << "/en-us/mdef\nMHMMLIST = " << data
                                      << "/en-us.phones\nVOCAB1 = EX\nEXMODEL = M\nEXDICT = " << (dir / "ex.dic").string()
                                      << "\nERRORLOG = " << (dir / "vxapi.log").string()
                                      << "\nSILSEQCOUNT = 60\nLIVEMAXSECONDS = " << 8 * ovtest::TimeScale() << "\n";
    ASSERT_EQ(sysInit((dir / "speech.cfg").string().c_str()), 1);
    void* syntax = syntaxCreate("greeting", nullptr);
    ASSERT_EQ(addOption(syntax, "GOOD (MORNING | AFTERNOON | EVENING) | YES | NO"), 1);
    void* rec = recCreate();
    ASSERT_NE(rec, nullptr);
    std::string error;
    hapi::Wave original, wrong;
    ASSERT_TRUE(hapi::ReadWaveFile(utterances + "\\sentence.wav", original, error)) << error;
    ASSERT_TRUE(hapi::ReadWaveFile(utterances + "\\outside.wav", wrong, error)) << error;
    // The middle half of the sentence: what a device's start and end cannot cut.
    const size_t quarter = original.samples.size() / 4;
    const std::vector<int16_t> middle(original.samples.begin() + long(quarter), original.samples.end() - long(quarter));
    Microphone mic;
    ASSERT_TRUE(mic.ok());
    char words[256];

    // The answer is spoken while the recogniser listens: the whole sentence, then its end after the silence.
    ASSERT_EQ(prepare(rec, syntax, nullptr, nullptr), 1);
    DWORD started = GetTickCount();
    mic.Say(original.samples);
    ASSERT_EQ(wholeSent(rec), 1);
    // Ended by the silence, not by the longest time (LIVEMAXSECONDS above, scaled as this bound is).
    EXPECT_LT(GetTickCount() - started, ovtest::Bound(7000));
    EXPECT_EQ(getWords(rec, words), 2);
    EXPECT_STREQ(words, "GOOD MORNING");
    EXPECT_GT(wordConf(rec, 1, 2), 0.3f);

    // Saved: the file holds the utterance's samples as the library gives them, and they are the sentence.
    std::string saved = (dir / "answer.wav").string();
    ASSERT_EQ(saveSpeech(rec, saved.c_str()), 1);
    int n = getSpeech(rec, nullptr, nullptr);
    ASSERT_GT(n, int(original.samples.size()));
    std::vector<int16_t> heard(static_cast<size_t>(n));
    ASSERT_EQ(getSpeech(rec, nullptr, heard.data()), n);
    hapi::Wave file;
    ASSERT_TRUE(hapi::ReadWaveFile(saved, file, error)) << error;
    EXPECT_EQ(file.rate, 16000);
    EXPECT_EQ(file.samples, heard);
    EXPECT_GT(BestCorrelation(heard, original.samples), 0.9);

    // Played back: the speaker gives out the saved samples; the call gives the count it played.
    size_t before = SpeakerSound().size();
    DWORD from = GetTickCount();
    EXPECT_EQ(playUtterance(rec, 0.0, -1.0), n);
    std::vector<int16_t> played = SpeakerSoundOfCall(before, from);
    ASSERT_FALSE(played.empty());
    EXPECT_GT(BestCorrelation(played, middle), 0.5);   // a loaded machine's playback may stutter
    EXPECT_EQ(finalise(rec), 1);

    // A wrong answer, heard in steps: no sentence of the syntax.
    ASSERT_EQ(prepare(rec, syntax, nullptr, nullptr), 1);
    mic.Say(wrong.samples);
    int r, steps = 0;
    while ((r = partSent(rec, 20)) == 1 && ++steps < 2000) {}
    EXPECT_EQ(r, 0);
    EXPECT_EQ(getWords(rec, words), 0);
    EXPECT_STREQ(words, "");
    EXPECT_EQ(finalise(rec), 1);

    // Calibrated while the sentence is spoken: speech well above the quiet; a prompt reaches the speaker.
    float levels[4] = {};
    EXPECT_EQ(calibrate(nullptr), 0);
    mic.Say(original.samples);
    EXPECT_EQ(calibrate(levels), 1);
    EXPECT_GT(levels[0], -50.0f);
    EXPECT_GT(levels[2], 20.0f);
    EXPECT_GT(levels[3], 10000.0f);
    before = SpeakerSound().size();
    from = GetTickCount();
    EXPECT_EQ(playPrompt((utterances + "\\sentence.wav").c_str()), 1);
    played = SpeakerSoundOfCall(before, from);
    ASSERT_FALSE(played.empty());
    EXPECT_GT(BestCorrelation(played, middle), 0.5);

    // A prompt recorded at 44.1 kHz in stereo: the speaker (recorded at 16 kHz) gives out a second and a half
    // of the tone at its pitch. Played at the model's rate it would last 4.1 seconds at 363 Hz.
    const std::string tone = (dir / "tone44k.wav").string();
    WriteStereoTone(tone, 44100, 1000, 1.5);
    before = SpeakerSound().size();
    EXPECT_EQ(playPrompt(tone.c_str()), 1);
    played = SpeakerSoundAfter(before, 16000 * 2);
    // Its length in loud 10 ms blocks, and its pitch from their zero crossings, wherever a loaded machine's
    // playback paused.
    size_t loud = 0, crossings = 0;
    for (size_t block = 0; (block + 1) * 160 <= played.size(); ++block) {
        double sum = 0;
        size_t crossed = 0;
        for (size_t i = block * 160; i < (block + 1) * 160; ++i) {
            sum += double(played[i]) * played[i];
            if (i > 0) crossed += (played[i - 1] < 0) != (played[i] < 0);
        }
        if (std::sqrt(sum / 160) < 2000) continue;
        ++loud;
        crossings += crossed;
    }
    EXPECT_NEAR(double(loud), 150, 15);
    EXPECT_NEAR(crossings / 2.0 / (0.01 * double(std::max<size_t>(loud, 1))), 1000, 40);
    FreeLibrary(lib);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
