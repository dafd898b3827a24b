// Wave files, their rate conversion and the pitch tracker.
#include "compat/hapi/core/Wave.h"

#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace hapi {
namespace {

using namespace std::string_literals;
constexpr double kPi = 3.14159265358979323846;

std::string Header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string s = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0"s;
    auto put16 = [&](uint16_t v) { s += char(v & 255), s += char(v >> 8); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)), put16(uint16_t(v >> 16)); };
    put16(format), put16(channels), put32(rate), put32(rate * channels * bits / 8), put16(uint16_t(channels * bits / 8)),
        put16(bits);
    return s;
}

TEST(WaveFile, ReadsPcmMixingChannelsAndRefusesTheRest) {
    Wave w;
    std::string error;
    std::string stereo = Header(1, 2, 16000, 16) + "data\x08\0\0\0"s + "\x10\0\x30\0\xF0\xFF\x10\0"s;
    ASSERT_TRUE(ParseWave(stereo, w, error)) << error;
    EXPECT_EQ(w.rate, 16000);
    EXPECT_EQ(w.samples, (std::vector<int16_t>{0x20, 0}));
    struct Bad {
        std::string bytes;
        const char* why;
    } bad[] = {
        {"RIFX", "not a RIFF file"},
        {Header(3, 1, 16000, 32) + "data\0\0\0\0"s, "not PCM"},
        {Header(1, 1, 16000, 8) + "data\0\0\0\0"s, "not 16-bit samples"},
        {Header(1, 1, 16000, 16), "no data chunk"},
        {Header(1, 0, 16000, 16) + "data\0\0\0\0"s, "bad channels or rate"},
    };
    for (auto& b : bad) {
        EXPECT_FALSE(ParseWave(b.bytes, w, error)) << b.why;
        EXPECT_EQ(error, b.why);
    }
}

// A recording cut short is read as far as its whole frames go; a file cut before its first whole frame, or
// cut in a chunk that is not its sound, is still refused.
TEST(WaveFile, ReadsTheWholeFramesOfACutDataChunk) {
    const std::string mono = Header(1, 1, 8000, 16), stereo = Header(1, 2, 8000, 16);
    const std::string four = "\x01\0\x02\0\x03\0\x04\0"s;   // samples 1 2 3 4
    const std::string list = "LIST\x20\0\0\0INFO"s;               // a chunk claiming 32 bytes, 4 there
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int16_t> samples;   // empty: refused
    } cases[] = {
        {"cut in the data", mono + "data\x10\0\0\0"s + four, {1, 2, 3, 4}},
        {"cut in a mono frame", mono + "data\x10\0\0\0"s + four + "\x05"s, {1, 2, 3, 4}},
        {"cut in a stereo frame", stereo + "data\x10\0\0\0"s + four + "\x05\0"s, {1, 3}},
        {"length past 4 GiB's edge", mono + "data\xFF\xFF\xFF\xFF"s + four, {1, 2, 3, 4}},
        {"cut in a later chunk", mono + "data\x08\0\0\0"s + four + list, {1, 2, 3, 4}},
        {"odd data, its pad byte missing", mono + "data\x09\0\0\0"s + four + "\x05"s, {1, 2, 3, 4}},
        {"cut after the data header", mono + "data\x10\0\0\0"s, {}},
        {"cut inside the data header", mono + "data\x10\0"s, {}},
        {"less than a frame", stereo + "data\x10\0\0\0"s + "\x01\0\x02"s, {}},
        {"cut in a chunk before the data", mono + list, {}},
        {"cut in the format chunk", "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"s, {}},
    };
    for (const Case& c : cases) {
        Wave w;
        std::string error;
        const bool read = ParseWave(c.bytes, w, error);
        EXPECT_EQ(read, !c.samples.empty()) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(w.samples, c.samples) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(WaveFile, WritesWhatItReads) {
    Wave w;
    w.rate = 16000;
    for (int i = 0; i < 1000; ++i) w.samples.push_back(int16_t(i * 37 - 20000));
    std::string file = (std::filesystem::temp_directory_path() / "hapi-wave-test.wav").string();
    ASSERT_TRUE(WriteWaveFile(file, w));
    Wave back;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(file, back, error)) << error;
    EXPECT_EQ(back.rate, w.rate);
    EXPECT_EQ(back.samples, w.samples);
    std::filesystem::remove(file);
}

// A file's length is known from its header and size, also past a long chunk before the samples and in a file
// cut short; a file longer than is ever heard, or larger than is ever read, is refused before it is read.
TEST(WaveFile, KnowsItsLengthFromItsHeader) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / u8"hapi wave shape é";
    std::filesystem::create_directories(dir);
    auto sized = [](uint32_t n) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += char((n >> (8 * i)) & 255);
        return s;
    };
    const std::string mono = Header(1, 1, 1000, 16), stereo = Header(1, 2, 8000, 16);
    const uint32_t hour = 1000u * kLongestWaveSeconds;   // frames of an hour at 1 kHz
    struct Case {
        const char* what;
        std::string head;     // the file's first bytes
        uintmax_t size;       // the file's size (zeros after the head)
        int64_t frames;       // -1: refused by ReadWaveShape, -2: only by ReadWaveFile
    } cases[] = {
        {"plain", stereo + "data" + sized(40), 44 + 40, 10},
        {"past a long chunk",
         stereo + "LIST" + sized(100000) + std::string(100000, 'x') + "data" + sized(8) + std::string(8, 1), 0, 2},
        {"cut short", stereo + "data" + sized(4000), 44 + 10, 2},
        {"cut before a frame", stereo + "data" + sized(4000), 44 + 3, -1},
        {"an hour", mono + "data" + sized(2 * hour), 44 + 2 * hour, hour},
        {"longer than an hour", mono + "data" + sized(2 * hour + 2), 44 + 2 * hour + 2, -2},
        {"larger than is read", mono + "data" + sized(0xFFFFFFFF), (256u << 20) + 2, -1},
        {"not a wave file", "RIFF" + sized(4) + "AVI ", 12, -1},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "answer.wav";
        {
            std::ofstream o(file, std::ios::binary | std::ios::trunc);
            o << c.head;
        }
        if (c.size) std::filesystem::resize_file(file, c.size);   // sparse: nothing is written
        WaveShape shape;
        Wave wave;
        std::string error;
        const bool known = ReadWaveShape(base::PathString(file), shape, error);
        EXPECT_EQ(known, c.frames != -1) << c.what << ": " << error;
        if (c.frames >= 0) {
            EXPECT_EQ(int64_t(shape.frames), c.frames) << c.what;
        }
        const bool read = ReadWaveFile(base::PathString(file), wave, error);
        EXPECT_EQ(read, c.frames >= 0) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(int64_t(wave.samples.size()), c.frames) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
    std::filesystem::remove_all(dir);
}

// Half a second of silence, then a tone of `hz` for the second half.
std::vector<int16_t> LateTone(int rate, double hz, size_t count) {
    std::vector<int16_t> s(count, 0);
    for (size_t i = count / 2; i < count; ++i) s[i] = int16_t(10000 * std::sin(2 * kPi * hz * double(i) / rate));
    return s;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(Resampler, KeepsLengthTimingAndFrequency) {
    // Every rate a wave file comes in to the model's and back; odd lengths round to the nearest sample.
    struct Case {
        int from, to;
        size_t count;
    } cases[] = {{8000, 16000, 8000}, {11025, 16000, 11025}, {22050, 16000, 22051}, {44100, 16000, 44100},
                 {48000, 16000, 48003}, {16000, 44100, 16000}, {16000, 16000, 16000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const std::vector<int16_t> in = LateTone(c.from, 1000, c.count);
        const std::vector<int16_t> out = Resample(in, c.from, c.to);
        const size_t want = size_t(std::llround(double(c.count) * c.to / c.from));
        ASSERT_EQ(out.size(), want);
        // The tone starts when it started (its first loud sample, within a quarter of a millisecond), after
        // silence, and keeps its level.
        auto loud = [](const std::vector<int16_t>& s) {
            return size_t(std::find_if(s.begin(), s.end(), [](int16_t v) { return std::abs(v) > 5000; }) - s.begin());
        };
        EXPECT_NEAR(double(loud(out)) / c.to, double(loud(in)) / c.from, 0.00025);
        const size_t onset = want / 2, ms = size_t(c.to / 1000);
        EXPECT_LT(Rms(out, ms, onset - 5 * ms), 10.0);
        EXPECT_NEAR(Rms(out, onset + 5 * ms, want - 5 * ms), 10000 / std::sqrt(2.0), 200);
        // Its pitch: zero crossings over the tone's steady part.
        size_t crossings = 0;
        const size_t from = onset + 10 * ms, to = want - 10 * ms;
        for (size_t i = from + 1; i < to; ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
        const double hz = crossings / 2.0 / (double(to - from) / c.to);
        EXPECT_NEAR(hz, 1000.0, 10.0);
    }
    EXPECT_TRUE(Resample(std::vector<int16_t>(100, 1), 500, 16000).empty());
    EXPECT_TRUE(Resample({}, 44100, 16000).empty());
}

TEST(Resampler, RemovesWhatTheNewRateCannotHold) {
    // 10 kHz at 44.1 kHz has no place below 8 kHz: dropping samples would fold it to 6 kHz at full level.
    std::vector<int16_t> in(44100);
    for (size_t i = 0; i < in.size(); ++i) in[i] = int16_t(10000 * std::sin(2 * kPi * 10000 * double(i) / 44100));
    const std::vector<int16_t> out = Resample(in, 44100, 16000);
    ASSERT_EQ(out.size(), 16000u);
    EXPECT_LT(Rms(out, 160, 16000 - 160), 100.0);
}

TEST(PitchTracker, FindsAToneAndLeavesSilenceUnvoiced) {
    const int rate = 16000;
    std::vector<int16_t> s(rate, 0);
    for (int i = rate / 2; i < rate; ++i)
        s[i] = int16_t(8000 * std::sin(2 * kPi * 180.0 * i / rate) + 3000 * std::sin(2 * kPi * 360.0 * i / rate));
    auto f0 = TrackPitch(s, rate, 160);
    ASSERT_EQ(f0.size(), 100u);
    for (int f = 0; f < 45; ++f) EXPECT_EQ(f0[f], 0.0f) << f;
    for (int f = 55; f < 90; ++f) EXPECT_NEAR(f0[f], 180.0f, 4.0f) << f;
}

}  // namespace
}  // namespace hapi
