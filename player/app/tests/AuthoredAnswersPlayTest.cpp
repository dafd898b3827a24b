// The lesson a teacher wrote with the authoring program's answer dialog and task generators (left in the build
// by its test, OV_AUTHORED_ANSWERS) compiled and played: a Russian and a Hebrew question answered by typing, the
// words of the jumble dragged onto their places and the Hebrew items of the matching task onto their partners.
#include "player/app/tests/PlayerFixture.h"

#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

StudentAction Drag(const char* name, const char* onto) { return StudentAction{{}, {}, name, onto}; }

TEST_F(PlayerAppTest, ALessonMadeWithTheAnswerDialogAndTheGeneratorsPlays) {
    const fs::path authored = fs::path(ovtest::EnvPath(L"OV_AUTHORED_ANSWERS")) / L"answers.zel";
    ASSERT_TRUE(fs::exists(authored)) << authored.string();
    const std::wstring script = folder_.File(L"answers.zel");
    fs::copy_file(authored, script, fs::copy_options::overwrite_existing);
    const std::string narrow = ovtest::AnsiPath(script);
    ASSERT_TRUE(lzelCompileLesson(narrow.c_str())) << narrow;
    ASSERT_TRUE(Start(""));

    auto look = [](const wchar_t* name) {
        return StudentAction{{}, {}, {}, {}, [name] { ovtest::CaptureWindow(Player().main, name); }};
    };
    const PlayResult r = PlayLessonActing(
        "answers.ovl",
        {StudentAction{u"Москва"}, StudentAction{u"שלום לך"}, look(L"player_authored_jumble"), Drag("1a", "1b"),
         Drag("2a", "2b"), Drag("3a", "3b"), Drag("4a", "4b"), StudentAction{u"c"}, look(L"player_authored_matching"),
         Drag("1a", "1b"), Drag("2a", "2b"), StudentAction{u"c"}},
        30000);
    EXPECT_TRUE(r.ended) << "acted " << r.typed << "\n" << r.shown;
    // The texts come back in 8 bits: the teacher's own feedback of the first question ("Верно!"), then the
    // player's word for every right answer and every right drop; the word buttons of the jumble ("." the last
    // word) and the matching task's distractor 3b on its place.
    const std::string feedback = Joined(Feedback(r.diagnostics));
    EXPECT_EQ(feedback.find("[?????" "!]"), 0u) << feedback;
    size_t right = 0;
    for (size_t at = feedback.find("[Correct]"); at != std::string::npos; at = feedback.find("[Correct]", at + 1)) ++right;
    EXPECT_EQ(right, 7u) << feedback;
    EXPECT_NE(r.shown.find("[field 4a a=0 state=0 '.']"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("[field 3b a=0 state=0 '"), std::string::npos) << r.shown;
    EXPECT_EQ(r.LastBox(), Summary(4, 4, 4, 0, 0, L"4.0")) << r.shown << "\n" << Joined(r.diagnostics);
}

}  // namespace
