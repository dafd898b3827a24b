// The cloze lesson a teacher made in the authoring program's cloze editor (left in the build by its test,
// OV_AUTHORED_CLOZE) compiled and played: a student fills the blanks right and wrong.
#include "player/app/tests/PlayerFixture.h"

#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ClozePlay : public PlayerAppTest {};

TEST_F(ClozePlay, TheStudentFillsTheBlanksRightAndWrong) {
    const fs::path authored = fs::path(ovtest::EnvPath(L"OV_AUTHORED_CLOZE")) / L"clozebook.zel";
    ASSERT_TRUE(fs::exists(authored)) << authored.string();
    const std::wstring script = folder_.File(L"clozebook.zel");
    fs::copy_file(authored, script, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(lzelCompileLesson(ovtest::AnsiPath(script).c_str()));
    ASSERT_TRUE(Start(""));
    struct Case {
        std::vector<std::u16string> answers;
        std::wstring summary;
    };
    const Case kCases[] = {
        {{u"\u03B2\u03B9\u03B2\u03BB\u03AF\u03BF", u"volume", u"sat", u"c"}, Summary(3, 3, 3, 0, 0, L"3.0")},
        // a wrong answer the teacher foresaw, then the right one; a blank right at the third try
        {{u"\u03B2\u03B9\u03B2\u03BB\u03AF\u03BF", u"books", u"book", u"sit", u"dog", u"sat", u"c"},
         Summary(3, 3, 1, 1, 1, L"1.8")},
    };
    bool first = true;
    for (const Case& c : kCases) {
        // The passage as the student first sees it, with its three blanks, is captured once.
        std::vector<StudentAction> actions;
        if (first) actions.push_back({.look = [] { ovtest::CaptureWindow(Player().main, L"cloze-play"); }});
        first = false;
        for (const std::u16string& a : c.answers) actions.push_back({.typed = a});
        const PlayResult r = PlayLessonActing("clozebook.ovl", actions);
        EXPECT_TRUE(r.ended) << r.shown;
        if (Player_LessonRunning()) Lsn_End();
        EXPECT_EQ(r.LastBox(), c.summary) << r.shown << "\n" << Joined(r.diagnostics);
    }
}

}  // namespace
