// Wave files and the pitch tracker.
#include "Wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
        {Header(1, 1, 16000, 16) + "data\x10\0\0\0\0\0"s, "chunk past the end of the file"},
        {Header(1, 1, 16000, 16), "no data chunk"},
        {Header(1, 0, 16000, 16) + "data\0\0\0\0"s, "bad channels or rate"},
    };
    for (auto& b : bad) {
        EXPECT_FALSE(ParseWave(b.bytes, w, error)) << b.why;
        EXPECT_EQ(error, b.why);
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
