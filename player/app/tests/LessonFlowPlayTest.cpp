// Lessons that reach beyond their own task order, played by a student to their end: a lesson that glues
// another and plays its tasks by each road a lesson has into them, and a lesson whose time runs out, while
// the student reads feedback or while the student is asked for an answer.
#include "player/app/tests/PlayerFixture.h"
#include "player/flow/win/LessonFlow.h"
#include "testing/time/TimeBounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Shows(const PlayResult& r, const std::string& text) { return r.shown.find(text) != std::string::npos; }

// The glued lesson is only a script beside the lesson (the player compiles it when the GLUE runs); the lesson
// names its tasks in a QUEUE of its lesson part after the GLUE line, in a PLAY NEXT of a feedback and in a
// RANDOM choice: each of them plays, in the order those commands give.
TEST_F(PlayerAppTest, AGluedLessonsTasksPlayByEveryRoad) {
    ASSERT_TRUE(Start(""));
    WriteUtf16File(folder_.File(L"extra.zel"),
                   u"\uFEFFOVCMore questions\r\n"
                   u"#g1\r\n?Glued one: type g1.\r\n+g1;Right, glued one.\r\n"
                   u"#g2\r\n?Glued two: type g2.\r\n+g2;Right, glued two.\r\n"
                   u"#g3\r\n?Glued three: type g3.\r\n+g3;Right, glued three.\r\n");
    CompileScript(folder_.File(L"glued.zel"),
                  u"OVCA lesson with glued questions\r\n"
                  u"?<GLUE extra>\r\n"
                  u"@<QUEUE one, g1, two>\r\n"
                  u"#one\r\n?First: type yes.\r\n+yes;Good.\r\n&<PLAY NEXT g2>\r\n"
                  u"#two\r\n?Last of mine: type ok.\r\n+ok;Done.\r\n&<RANDOM 1, g3 TO g3, FIRST>\r\n");
    ASSERT_NE(GetFileAttributesW(folder_.File(L"glued.ovl").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the lesson names tasks of the lesson it glues";
    const PlayResult r = PlayLesson("glued.ovl", {u"yes", u"g2", u"g1", u"ok", u"g3"});
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(r.LastBox(), Summary(5, 5, 5, 0, 0, L"5.0")) << r.shown;
    EXPECT_EQ(Joined(Feedback(r.diagnostics)),
              Joined({"Good.", "Right, glued two.", "Right, glued one.", "Done.", "Right, glued three."}))
        << r.shown;
}

// When the time is up the player says so, shows the score and ends the lesson, wherever the student is: the
// selection window comes back, and no task is asked again or after it.
TEST_F(PlayerAppTest, ALessonWhoseTimeRunsOutEnds) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"timeup.zel"),
                  u"OVCTwo capitals against the clock\r\n"
                  u"?<TIME LIMIT 00:00:03>\r\n"
                  u"#fr\r\n?Left: <SHOW time_left> s. The capital of France?\r\n+Paris;Right.\r\n-&;No.\r\n"
                  u"#es\r\n?Left: <SHOW time_left> s. The capital of Spain?\r\n+Madrid;Right.\r\n-&;No.\r\n");
    auto timeUp = [] { return ovtest::PumpUntil([] { return Flow_TimeUp() || !Player_LessonRunning(); }, ovtest::Bound(10000)); };
    const struct {
        const char* when;
        std::vector<StudentAction> actions;
        bool whileReading;  // the time runs out while the student reads the feedback of a wrong answer
    } cases[] = {
        {"reading feedback", {{u"Lyon"}}, true},
        {"asked for an answer", {{u"Lyon"}, {u"", "", "", "", timeUp}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.whileReading) LookAtFeedbackInNextPlay([&] { EXPECT_TRUE(timeUp()); });
        const PlayResult r = PlayLessonActing("timeup.ovl", c.actions);
        EXPECT_TRUE(r.ended) << r.shown;
        EXPECT_EQ(r.boxes, (std::vector<std::wstring>{L"Time has expired.", Summary(0, 2, 0, 0, 0, L"0.0")}))
            << r.shown;
        EXPECT_FALSE(Shows(r, "Spain")) << r.shown;
        EXPECT_FALSE(Shows(r, "Left: 0 s")) << r.shown;
        EXPECT_TRUE(Player().selection && IsWindowVisible(Player().selection));
    }
}

}  // namespace
