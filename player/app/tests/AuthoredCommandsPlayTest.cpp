// The lesson a teacher made with the authoring program's command dialogs (left in the build by its test,
// OV_AUTHORED_COMMANDS) compiled and played: the button made through the button dialog is clicked by the
// student, and the next task shows the text link and the drawing.
#include "player/app/tests/PlayerFixture.h"

#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST_F(PlayerAppTest, ALessonMadeWithTheCommandDialogsPlays) {
    const fs::path authored = fs::path(ovtest::EnvPath(L"OV_AUTHORED_COMMANDS")) / L"commands.zel";
    ASSERT_TRUE(fs::exists(authored)) << authored.string();
    const std::wstring script = folder_.File(L"commands.zel");
    fs::copy_file(authored, script, fs::copy_options::overwrite_existing);
    const std::string narrow = ovtest::AnsiPath(script);
    ASSERT_TRUE(lzelCompileLesson(narrow.c_str())) << narrow;
    ASSERT_TRUE(Start(""));

    POINT button{-1, -1}, box{-1, -1};
    auto lookAtButton = [&] {
        button = ItemCentre(Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow)), "Q1");
        ovtest::CaptureWindow(Player().main, L"player_authored_button");
    };
    auto lookAtLink = [&] {
        box = ItemCentre(Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow)), "box1");
        ovtest::CaptureWindow(Player().main, L"player_authored_link");
    };
    const PlayResult r = PlayLessonActing(
        "commands.ovl",
        {StudentAction{{}, {}, {}, {}, lookAtButton}, StudentAction{{}, "Q1", {}, {}}, StudentAction{{}, {}, {}, {}, lookAtLink},
         StudentAction{u"here", {}, {}, {}}},
        8000);  // the link task waits for a click on its link: the play is not taken to the lesson's end
    EXPECT_GE(button.x, 0) << r.shown;
    EXPECT_GE(box.x, 0) << r.shown;
    EXPECT_NE(Joined(Feedback(r.diagnostics)).find("Well done!"), std::string::npos)
        << r.shown << "\n" << Joined(r.diagnostics);
    // The link in the colour chosen (GRAY) and the drawing as an object of the text.
    EXPECT_NE(r.shown.find("c=C0C0C0 z=2 f=English g=0}here"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("[object box1"), std::string::npos) << r.shown;
}

}  // namespace
