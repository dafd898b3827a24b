// A teacher's lesson, in a folder named with a blank, a dot and an accented letter, keeps what the student
// read and answered: SAVE APPEND adds each window's text to one file, in the suite's text format, each on
// lines of its own.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST_F(PlayerAppTest, SavedWindowsFollowEachOtherOnLinesOfTheirOwn) {
    ASSERT_TRUE(Start(""));
    const std::wstring sub = L"Le\u00E7ons d.o 1";
    ASSERT_TRUE(CreateDirectoryW(folder_.File(sub).c_str(), nullptr));
    CompileScript(folder_.File(sub + L"\\chat.zel"),
                  u"OVCLe chat\r\n"
                  u"@<LANGUAGE Western European>\r\n"
                  u"#1\r\n/Le chat dort sur le lit.\r\n?O\u00F9 dort le chat ?\r\n"
                  u"+{sur le lit|le lit};Oui.<SAVE APPEND notes.txt, TEXT><SAVE APPEND notes.txt, QUESTION>\r\n");
    const PlayResult r = PlayLesson(base::NarrowAnsi(sub + L"\\chat.ovl"), {u"sur le lit"});
    EXPECT_TRUE(r.ended) << r.shown;
    if (Player_LessonRunning()) Lsn_End();

    std::ifstream in(std::filesystem::path(folder_.File(sub + L"\\notes.txt")), std::ios::binary);
    ASSERT_TRUE(in) << "no notes.txt";
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFEO\0V\0", 6));   // the suite's text format
    std::u16string text;
    for (size_t i = 6; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    EXPECT_EQ(text.rfind(u"Le chat dort sur le lit.\r\nO\u00F9 dort le chat ?", 0), 0u) << Hex(text);
}

}  // namespace
