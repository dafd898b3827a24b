// The lesson a teacher made in the authoring program with its media dialogs (the authoring program's test of
// them leaves it in OV_AUTHORED_MEDIA): compiled with its clip file, then played as a student plays it. The
// clip sounds, the picture shows, and a click on the picture's hot area is the right answer.
#include "player/media/win/Media.h"
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/core/AnsiText.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"

namespace {

namespace fs = std::filesystem;

TEST_F(PlayerAppTest, TheTeachersLessonSoundsShowsItsPictureAndAnswersAClickOnItsArea) {
    const fs::path authored = ovtest::EnvPath(L"OV_AUTHORED_MEDIA");
    const fs::path lessons = folder_.File(L"lessons");
    for (const wchar_t* file : {L"unit1.ZEL", L"unit1.mmd", L"listen.wav", L"green.png"}) {
        std::error_code e;
        fs::copy_file(authored / file, lessons / file, fs::copy_options::overwrite_existing, e);
        ASSERT_FALSE(e) << base::NarrowAnsi(file) << ": " << e.message();
    }
    ASSERT_TRUE(lzelCompileLesson(ovtest::AnsiPath((lessons / L"unit1.ZEL").wstring()).c_str()));
    ASSERT_TRUE(Start(""));

    bool sounded = false;
    ovtest::WindowPixels shown;
    auto look = [&] {
        sounded = Media_AudioReady();
        shown = ovtest::WindowContents(Player().main);
        ovtest::SaveCapture(shown, L"authored_media_lesson");
    };
    const PlayResult r = PlayLessonActing("lessons\\unit1.ovl", {StudentAction{{}, {}, {}, {}, look}, StudentAction{{}, "green"}});
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(sounded) << "the clip did not play";
    size_t green = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) green += shown.At(x, y) == 0x00C000;
    EXPECT_GE(green, 32u * 24u) << "the picture is not shown";
    EXPECT_NE(Joined(r.diagnostics).find("Right: the field is green."), std::string::npos) << Joined(r.diagnostics);
    // The speech commands of the directions ran without a complaint: the only box is the closing summary.
    ASSERT_EQ(r.boxes.size(), 1u) << base::NarrowAnsi(r.boxes.front());
    EXPECT_EQ(r.LastBox().substr(0, 22), L"You answered 1 out of ") << base::NarrowAnsi(r.LastBox());
}

}  // namespace
