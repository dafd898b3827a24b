// A lesson's first sound heard whole, run inside testing/pulsemic: the first task of a fresh lesson plays a
// tone at its start (a named stretch of a longer tone, or a whole file), the student waits until it has
// sounded and answers, and the speaker's recording holds the tone for as long as the clip lasts.
#include "player/app/tests/PlayerFixture.h"
#include "testing/paths/TestPaths.h"
#include "testing/pulse/Microphone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kToneRate = 22050;    // the lessons' files
constexpr int kSpeakerRate = 16000; // the recording of the speaker
constexpr int kWindow = 80;         // 5 ms of the recording

// A sine of 1000 Hz at half the full scale, `seconds` long, as a 16-bit mono wave file.
void WriteTone(const std::wstring& path, double seconds) {
    const uint32_t samples = uint32_t(seconds * kToneRate), bytes = samples * 2;
    std::string f = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { f.push_back(char(v)); f.push_back(char(v >> 8)); };
    u32(36 + bytes);
    f += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(kToneRate), u32(kToneRate * 2), u16(2), u16(16);
    f += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(16384 * std::sin(2 * std::numbers::pi * 1000.0 * i / kToneRate))));
    std::ofstream(path.c_str(), std::ios::binary).write(f.data(), long(f.size()));
}

// What the speaker has played since the run began (16-bit mono samples at 16 kHz).
std::vector<int16_t> SpeakerSound() {
    std::ifstream in(ovtest::WinePath(ovtest::EnvPath("OV_SPEAKER_RAW")), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The tone in the recording from sample `from` on: the 5 ms windows loud enough to be it (a quarter of its
// level), in seconds; the first and the last of them, and how long after the last the recording goes on.
struct Heard {
    double loud = 0, first = -1, last = -1, after = 0;
};
Heard HeardTone(const std::vector<int16_t>& s, size_t from) {
    Heard h;
    const double threshold = 16384 / std::sqrt(2.0) / 4;
    for (size_t at = from; at + kWindow <= s.size(); at += kWindow) {
        double sum = 0;
        for (size_t i = at; i < at + kWindow; ++i) sum += double(s[i]) * s[i];
        const double t = double(at - from) / kSpeakerRate;
        if (std::sqrt(sum / kWindow) < threshold) continue;
        h.loud += double(kWindow) / kSpeakerRate;
        if (h.first < 0) h.first = t;
        h.last = t + double(kWindow) / kSpeakerRate;
    }
    if (h.last >= 0) h.after = double(s.size() - from) / kSpeakerRate - h.last;
    return h;
}

std::string Describe(const Heard& h) {
    std::ostringstream out;
    out << "heard " << h.loud << " s of tone, from " << h.first << " s to " << h.last << " s";
    return out.str();
}

class SoundStartTest : public PlayerAppTest {};

// Each lesson's first task plays its tone as the task starts; the device is opened for it there.
TEST_F(SoundStartTest, ALessonsFirstSoundIsHeardWhole) {
    struct Case {
        const char16_t* play;   // the task's sound command
        double seconds;         // what it should sound
    };
    const Case cases[] = {
        {u"<SOUND tone>", 1.0},              // the middle second of a two-second tone
        {u"<SOUND FILE whole.wav>", 1.5},    // a whole file
    };
    WriteTone(folder_.File(L"lessons\\tone.wav"), 2.0);
    WriteTone(folder_.File(L"lessons\\whole.wav"), 1.5);
    std::ofstream(folder_.File(L"lessons\\first.mmd").c_str(), std::ios::binary) << "[tone.wav]\r\ntone=500, 1500\r\n";
    ASSERT_TRUE(Start(""));
    for (const Case& c : cases) {
        const std::string label = base::NarrowAnsi(std::u16string(c.play));
        SCOPED_TRACE(label);
        CompileScript(folder_.File(L"lessons\\first.zel"),
                      u"OVCFirst sound\r\n#1\r\n?" + std::u16string(c.play) +
                          u"Listen to the tone, then type ok.\r\n+ok;Heard.\r\n-&;Type ok.\r\n");
        const size_t before = SpeakerSound().size();
        // The student answers once the tone has sounded and the speaker has been quiet for a while after it
        // (an answer stops the sound), or after a long while when less of it comes.
        auto listen = [&] {
            ovtest::PumpUntil([&] {
                const Heard h = HeardTone(SpeakerSound(), before);
                return h.loud >= 0.95 * c.seconds && h.after > 0.3;
            }, 10000);
        };
        const PlayResult r = PlayLessonActing("lessons\\first.ovl", {StudentAction{{}, {}, {}, {}, listen},
                                                                     StudentAction{u"ok"}});
        EXPECT_TRUE(r.ended) << r.shown;
        ovtest::PumpUntil([&] { return HeardTone(SpeakerSound(), before).after > 0.3; }, 5000);
        const Heard h = HeardTone(SpeakerSound(), before);
        // How much of the tone came out: a lost beginning is missing from it, and a segment played past its
        // end adds to it. (A loaded machine may leave a gap in the middle, which loses nothing.)
        EXPECT_NEAR(h.loud, c.seconds, 0.05 * c.seconds) << Describe(h);
    }
}

}  // namespace
