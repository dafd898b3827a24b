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

// A clip file that a teacher saved in UTF-8 names its sound in Greek: the player reads clip files' names in the
// 8-bit code page, so it cannot reach the file, though it lies beside the lesson. The student is told which
// file and why, not that some file was not found, and the lesson goes on.
TEST_F(PlayerAppTest, ClipOfAFileNamedBeyondTheCodePageIsRefusedByName) {
    ASSERT_TRUE(Start(""));
    const std::wstring sound = L"\u03c6\u03c9\u03bd\u03ae.wav";
    ASSERT_TRUE(CopyFileW(folder_.File(L"lessons\\listen.wav").c_str(), folder_.File(L"lessons\\" + sound).c_str(), FALSE));
    ASSERT_TRUE(folder_.Write(L"lessons\\greek.mmd", "[" + ovtest::Utf8(sound) + "]\r\nhello=0, 1000\r\n"));
    CompileScript(folder_.File(L"lessons\\greek.zel"),
                  u"OVCGreek sound\r\n#1\r\n?<SOUND hello>Listen, then type ok: \r\n+ok;Right.\r\n-&;No.\r\n");
    const PlayResult r = PlayLesson("lessons\\greek.ovl", {u"ok"});
    EXPECT_TRUE(r.ended) << r.shown;
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_NE(r.boxes.front().find(L"\"" + sound + L"\""), std::wstring::npos) << ovtest::Utf8(r.boxes.front());
    EXPECT_NE(r.boxes.front().find(L"does not support"), std::wstring::npos) << ovtest::Utf8(r.boxes.front());
    EXPECT_EQ(r.typed, 1u);
}

// A lesson in a folder whose name the 8-bit code page cannot spell ("Mathima" in Greek) plays as any other: its
// clip list and the sound it names, and a whole sound file, are found beside it, and the title names the folder
// as it is written. Every file lies only there.
TEST_F(PlayerAppTest, LessonPlaysItsClipAndSoundFromAFolderNamedInGreek) {
    ASSERT_TRUE(Start(""));
    // Compiled where the compiler, which takes 8-bit paths, can name it and its files; then all are moved.
    ASSERT_TRUE(folder_.Write(L"lessons\\greekfolder.mmd", "[phone.wav]\r\nhello=0, 1000\r\n"));
    const std::wstring sound = folder_.File(L"lessons\\listen.wav");
    for (const wchar_t* file : {L"phone.wav", L"voice.wav"})
        ASSERT_TRUE(CopyFileW(sound.c_str(), folder_.File(L"lessons\\" + std::wstring(file)).c_str(), FALSE));
    CompileScript(folder_.File(L"lessons\\greekfolder.zel"),
                  u"OVCGreek folder\r\n#1\r\n?<SOUND hello>Listen, then type ok: \r\n+ok;Right.\r\n-&;No.\r\n"
                  u"#2\r\n?<SOUND FILE voice.wav>Listen, then type ok again: \r\n+ok;Right.\r\n-&;No.\r\n");
    const std::wstring greek = L"lessons\\\u039c\u03ac\u03b8\u03b7\u03bc\u03b1\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.File(greek).c_str(), nullptr));
    for (const wchar_t* file : {L"greekfolder.ovl", L"greekfolder.ovm", L"phone.wav", L"voice.wav"}) {
        const std::wstring from = folder_.File(L"lessons\\" + std::wstring(file));
        ASSERT_TRUE(MoveFileW(from.c_str(), folder_.File(greek + file).c_str())) << ovtest::Utf8(file);
    }
    std::wstring title;
    LookAtFeedbackInNextPlay([&title] {
        wchar_t text[MAX_PATH * 2] = {};
        GetWindowTextW(Player().main, text, int(std::size(text)));
        title = text;
    });
    const PlayResult r = PlayLesson(folder_.File(greek + L"greekfolder.ovl"), {u"ok", u"ok"}, 30000,
                                    L"player_greek_folder");
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(r.typed, 2u) << r.shown;
    // A sound not found would have said so in a box; the lesson's end says only the score.
    for (const std::wstring& box : r.boxes) EXPECT_EQ(box.rfind(L"You answered", 0), 0u) << ovtest::Utf8(box);
    EXPECT_NE(title.find(L"\u0398\u0397\u039c\u0391\\GREEKFOLDER"), std::wstring::npos) << ovtest::Utf8(title);
}

}  // namespace
