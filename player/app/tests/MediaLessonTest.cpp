// The listening sample played as a student plays it: the spoken prompt sounds, a wrong answer is told to
// listen again, the student's voice is recorded into a wave file beside the lesson and played back, and the
// lesson ends with its score and its media closed.
#include "player/media/win/Media.h"
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST_F(PlayerAppTest, ListeningSamplePlaysItsClipAndRecordsTheStudent) {
    ASSERT_TRUE(Start(""));
    HWND bar = Player().mediaBar;
    ASSERT_TRUE(bar);
    const PlayResult r = PlayLesson("lessons\\listen.ovl", {u"goodbye", u"hello", u"ok"}, 30000, L"player_listening");
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(r.typed, 3u);
    ASSERT_GE(r.boxes.size(), 2u);
    EXPECT_NE(r.boxes[r.boxes.size() - 2].find(L"record"), std::wstring::npos) << r.boxes[r.boxes.size() - 2];
    EXPECT_EQ(r.LastBox().substr(0, 22), L"You answered 2 out of ");
    // The recording lies beside the lesson as a wave file of the settings' format.
    std::ifstream in(folder_.File(L"lessons\\answer.wav").c_str(), std::ios::binary);
    const std::vector<uint8_t> wav{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // The lesson's end closed the devices.
    EXPECT_FALSE(Media_AudioReady());
    EXPECT_FALSE(IsWindowVisible(bar));
}

}  // namespace
