// Lessons that reach beyond their own task order, played by a student to their end: a lesson that glues
// another and plays its tasks by each road a lesson has into them.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

}  // namespace
