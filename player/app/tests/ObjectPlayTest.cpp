// Lessons answered with the mouse: the sample lessons whose answers are buttons (dragged onto one another,
// clicked, checked) played by a student who drags and clicks, right and wrong, to their score; pictures,
// fields, objects and include files in a lesson's text.
#include "PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MouseSample {
    const char* lesson;
    std::vector<StudentAction> actions;
    std::wstring summary;
    std::vector<std::string> feedback;
    const wchar_t* capture;
};

StudentAction Click(const char* name) { return StudentAction{{}, name, {}, {}}; }
StudentAction Drag(const char* name, const char* onto) { return StudentAction{{}, {}, name, onto}; }

TEST_F(PlayerAppTest, ButtonLessonsPlayedWithTheMouseReachTheirScore) {
    const std::vector<MouseSample> kSamples = {
        // Right at once; then a wrong drop and the right one.
        {"lessons\\dragmatch.ovl",
         {Drag("perro", "dog"), Drag("gato", "dog"), Drag("gato", "cat")},
         Summary(2, 2, 1, 1, 0, L"1.5"),
         {"Yes: el perro, the dog.", "No: the dog is el perro.", "Yes: el gato, the cat."},
         L"player_buttons_drag"},
        // One try each: right, then the other button, wrong, which ends the task.
        {"lessons\\buttonchoice.ovl",
         {Click("soy"), Click("soy")},
         Summary(1, 2, 1, 0, 0, L"1.0"),
         {"Right: a profession takes ser.", "No: a passing state takes estar, yo estoy.",
          "Correct answer:  |   Click on \"estoy\" Button"},
         L"player_buttons_click"},
        // A wrong radio button, then the right one; right at once.
        {"lessons\\radiochoice.ovl",
         {Click("quito"), Click("lima"), Click("bogota")},
         Summary(2, 2, 1, 1, 0, L"1.5"),
         {"No: Quito is the capital of Ecuador.", "Yes: Lima.", "Yes: Bogot?."},
         L"player_buttons_radio"},
    };
    ASSERT_TRUE(Start(""));
    for (const MouseSample& s : kSamples) {
        const PlayResult r = PlayLessonActing(s.lesson, s.actions, 30000, s.capture);
        EXPECT_TRUE(r.ended) << s.lesson << " acted " << r.typed << "\n" << r.shown;
        EXPECT_EQ(r.typed, s.actions.size()) << s.lesson;
        EXPECT_EQ(r.LastBox(), s.summary) << s.lesson << "\nshown: " << r.shown << "\nfeedback: " << Joined(r.diagnostics);
        EXPECT_EQ(Joined(Feedback(r.diagnostics)), Joined(s.feedback)) << s.lesson;
    }
}

}  // namespace
