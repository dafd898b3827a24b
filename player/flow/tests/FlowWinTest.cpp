// Lesson flow under Wine: compiled tasks played through the sequencer into real lesson windows, driven by
// the posted next-task command; variables, IF and WHILE, task order, tries and the summary; WAIT, the time
// limit ending during a WAIT and a run request arriving during a wait, which must wait for the walk.
#include "player/flow/win/LessonFlow.h"
#include "lessonfile/core/LessonReader.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "lessonfile/core/LessonWriter.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lessonfile::AppendCommand;
using lessonfile::Bytes;
using lessonfile::CommandSection;
using lessonfile::Task;
using ovtest::Cmd;
using ovtest::Dump;
using ovtest::Group;

constexpr UINT kFakeRunRequest = WM_APP + 7;

Bytes Utf16(std::u16string_view s) {
    Bytes b;
    for (char16_t c : s) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    b.insert(b.end(), {0, 0});
    return b;
}

Cmd Text(std::u16string_view s) { return Cmd(0x616, Utf16(s)); }
Cmd Let(std::u16string_view s) { return Cmd(0x61D, Utf16(s)); }
Cmd If(std::u16string_view s) { return Cmd(0x61C, Utf16(s)); }
Cmd While(std::u16string_view s) { return Cmd(0x620, Utf16(s)); }
Cmd Show(std::u16string_view s) { return Cmd(0x61B, Utf16(s)); }

struct TaskPlan {
    std::string label;
    std::vector<Bytes> question;
    uint32_t flags = 0;
    int16_t maxTries = -1;
    bool answers = false;
};

struct Events {
    std::vector<std::string> notices;
    int lessonEnds = 0;
    bool busyAtEnd = false;
    int runRequests = 0;
    bool busyAtRunRequest = false;
    player::TaskList* tasks = nullptr;
};
Events* g_events = nullptr;

// The player's main window as far as the flow sees it: the lesson end command frees the lesson at once,
// as the program's own does.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_events && msg == WM_COMMAND && LOWORD(wp) == IDM_QUIT_LESSON) {
        if (Lsn_DeferIfBusy(hwnd, msg, wp, lp)) return 0;
        ++g_events->lessonEnds;
        g_events->busyAtEnd = Lsn_WalkBusy();
        Flow_EndLesson();
        g_events->tasks->FreeBodies();
        g_events->tasks->Free();
        return 0;
    }
    if (g_events && msg == kFakeRunRequest) {
        if (Lsn_DeferIfBusy(hwnd, msg, wp, lp)) return 0;
        ++g_events->runRequests;
        g_events->busyAtRunRequest = Lsn_WalkBusy();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class FlowWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events_;
        events_.tasks = &session_.tasks;
        main_ = ovtest::CreateLessonMain(L"FlowTestMain", MainProc);
        ASSERT_TRUE(main_);
        FlowHooks hooks;
        hooks.notice = [](const std::string& text) { g_events->notices.push_back(text); };
        Flow_Install(std::move(hooks));
        question_ = Wnd_Create(kQuestionWindow, -1, main_);
        ASSERT_TRUE(question_);
        Lsn_SetCurrentWindow(question_);
    }
    void TearDown() override {
        Flow_EndLesson();
        ovtest::DestroyLessonMain(main_, session_);
        g_events = nullptr;
    }

    void Load(const std::vector<TaskPlan>& plans, std::vector<lessonfile::Variable> vars = {}) {
        lessonfile::Lesson lesson;
        for (const TaskPlan& s : plans) {
            Task t;
            t.label = s.label;
            t.body.fields.flags = s.flags;
            t.body.fields.maxTries = s.maxTries;
            if (!s.question.empty()) t.body.question = CommandSection{s.question};
            if (s.answers) t.body.typedAnswers = Bytes{0, 0};  // an empty list: the task waits for an answer
            lesson.tasks.push_back(t);
        }
        std::string error;
        auto file = lessonfile::WriteLesson(lesson, &error);
        ASSERT_TRUE(file) << error;
        ASSERT_TRUE(ovtest::LoadTaskTable(*file, session_, &error)) << error;
        session_.loaded.variables = vars;
        Flow_StartLesson(session_);
    }

    // Posts the next-task command as the program does and pumps until the sequencer has run.
    void Advance() {
        Lsn_PostNextTask();
        ovtest::PumpPending();
    }

    Events events_;
    HWND main_ = nullptr;
    HWND question_ = nullptr;
    player::LessonSession session_{std::filesystem::path()};
};

TEST_F(FlowWinTest, VariablesBranchingAndTaskOrderPlay) {
    lessonfile::Variable n{lessonfile::kIntegerVariable, "n", 2, 0, {}};
    Load({{"a", {Group({Let(u"n = n + 2")}), Group({If(u"n EQ 2"), Text(u"two ")}),
                 Group({If(u"n GT 2"), Text(u"never ")}), Group({Text(u"W"), While(u"n LT 5"), Let(u"n = n + 1")}),
                 Group({Text(u"S"), Show(u"n"), Let(u"n = 3 - 5"), Text(u" "), Show(u"n")}), Group({Text(u"\n")}),
                 Group({Cmd(0x608, Bytes{'c', 0, 0, 0, 0, 0})})}},
          {"b", {Group({Text(u"[b]")})}},
          {"c", {Group({Text(u"[c]"), Cmd(0x621, Utf16(u"a")), Show(u"result")})}}},
         {n});
    Advance();
    // a runs (n: 2, then 5 by WHILE, then -2), puts c first; c sees a finished; b; then the lesson ends.
    // (Each task starts at column 1 of the caret's line, so every task's text ends its own line here.)
    const std::wstring text = Dump(question_);
    const size_t two = text.find(L"}two \n"), shown = text.find(L"}S5 -2\n"), c = text.find(L"}[c]1\n"),
                 b = text.find(L"}[b]");
    ASSERT_NE(two, std::wstring::npos) << text;
    ASSERT_NE(shown, std::wstring::npos) << text;
    ASSERT_NE(c, std::wstring::npos) << text;
    ASSERT_NE(b, std::wstring::npos) << text;
    EXPECT_TRUE(two < shown && shown < c && c < b) << text;
    EXPECT_EQ(text.find(L"never"), std::wstring::npos);
    EXPECT_EQ(events_.notices, (std::vector<std::string>{"Lesson Completed"}));
    EXPECT_EQ(events_.lessonEnds, 1);
    EXPECT_FALSE(events_.busyAtEnd);
}

TEST_F(FlowWinTest, TriesAndWeightedSummary) {
    // Two scored tasks of at most two tries: one ends by maximum tries after two, one is right at once.
    Load({{"q1", {Group({Text(u"Q1 ")})}, 0x1, 2, true}, {"q2", {Group({Text(u"Q2 ")})}, 0x1, 2, true}});
    Advance();
    EXPECT_EQ(session_.tasks.GetCurrent(), 1);
    for (int i = 0; i < 2; ++i) {
        ++session_.progress.tries;  // a wrong answer as the answer evaluation counts it
        Advance();
    }
    EXPECT_EQ(session_.tasks.GetOutcome(1), 3);
    EXPECT_EQ(session_.tasks.GetCurrent(), 2);
    // q2 answered right at its first try, as the answer evaluation ends it.
    ++session_.progress.tries;
    ++session_.progress.answered;
    ++session_.progress.attempted;
    session_.tasks.Retire(2);
    session_.tasks.SetTriesUsed(2, 1);
    session_.tasks.SetOutcome(2, 1);
    session_.progress.tries = 0;
    Advance();
    ASSERT_EQ(events_.notices.size(), 2u);
    EXPECT_EQ(events_.notices[0], "Maximum number of tries reached");
    EXPECT_EQ(events_.notices[1],
              "You answered 1 out of 2\n1st try:\t\t  1\n2nd try:\t\t  1\n3rd try:\t\t  0\n\nWeighted Score:  1.5");
    EXPECT_EQ(events_.lessonEnds, 1);
}

TEST_F(FlowWinTest, GiveUpAndPassPlay) {
    Load({{"g", {Group({Text(u"G ")})}, 0x1 | 0x400, -1, true}, {"p", {Group({Text(u"P ")})}, 0x8, -1, true},
          {"r", {Group({Text(u"R ")})}, 0, -1, true}});
    Advance();
    EXPECT_EQ(Lsn_Pass(304), 0u);
    EXPECT_EQ(Lsn_GiveUp(), 1u);
    ovtest::PumpPending();
    EXPECT_EQ(session_.tasks.GetCurrent(), 2);
    EXPECT_EQ(Lsn_GiveUp(), 0u);
    EXPECT_EQ(Lsn_Pass(304), 1u);  // p goes behind r
    ovtest::PumpPending();
    EXPECT_EQ(session_.tasks.GetCurrent(), 3);
    EXPECT_EQ(events_.notices, (std::vector<std::string>{"You cannot pass on this task",
                                                         "Giving up is currently not an option"}));
    EXPECT_EQ(session_.progress.attempted, 1);
    EXPECT_EQ(session_.progress.answered, 0);
}

TEST_F(FlowWinTest, TimeLimitEndDuringWaitStopsTheWalk) {
    // The limit of 0 seconds expires inside the WAIT of the first task: the wait and the walk stop at once,
    // nothing after the WAIT is written, and the lesson end comes after the walk has returned. The WAIT lasts
    // 2 seconds times the run's scale, so that the bound on the walk stays short of it on a busy machine.
    const int waitWord = int(2 * ovtest::TimeScale()) << 8;   // whole seconds in the high byte
    Load({{"w", {Group({Text(u"before "), Cmd(0x505, waitWord), Text(u"after")})}, 0, -1, true}});
    TimeLimit_Set("00:00:00");
    const DWORD start = GetTickCount();
    Advance();
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_LT(elapsed, ovtest::Bound(1500));
    EXPECT_EQ(Dump(question_).find(L"after"), std::wstring::npos);
    ASSERT_TRUE(ovtest::PumpUntil([&] { return events_.lessonEnds == 1; }));
    EXPECT_FALSE(events_.busyAtEnd);
    ASSERT_EQ(events_.notices.size(), 2u);
    EXPECT_EQ(events_.notices[0], "Time has expired.");
    EXPECT_EQ(events_.notices[1].rfind("You answered 0 out of 0", 0), 0u) << events_.notices[1];
    EXPECT_FALSE(session_.tasks.Exists());
}

TEST_F(FlowWinTest, TimeLimitBeforeAnyAnswerCountsTheScoredTasks) {
    // Two scored tasks and one that is not: the time runs out while the first waits for its answer.
    Load({{"a", {Group({Text(u"A ")})}, 0x1, -1, true}, {"b", {Group({Text(u"B ")})}, 0x1, -1, true},
          {"c", {Group({Text(u"C ")})}, 0, -1, true}});
    Advance();
    TimeLimit_Set("00:00:00");
    ASSERT_TRUE(ovtest::PumpUntil([&] { return events_.lessonEnds == 1; }));
    ASSERT_EQ(events_.notices.size(), 2u);
    EXPECT_EQ(events_.notices[1].rfind("You answered 0 out of 2\n", 0), 0u) << events_.notices[1];
}

TEST_F(FlowWinTest, RunRequestDuringWaitStopsTheWalk) {
    // Another lesson asked for while a WAIT runs: the wait and the walk stop, and the request is served after.
    Load({{"w", {Group({Cmd(0x505, 0x0200), Text(u"done")})}, 0, -1, true}});
    SetTimer(main_, 77, 20, [](HWND hwnd, UINT, UINT_PTR id, DWORD) CALLBACK {
        KillTimer(hwnd, id);
        PostMessageW(hwnd, kFakeRunRequest, 0, 0);
    });
    Advance();
    ASSERT_TRUE(ovtest::PumpUntil([&] { return events_.runRequests == 1; }, 1500));
    EXPECT_FALSE(events_.busyAtRunRequest);
    EXPECT_EQ(Dump(question_).find(L"done"), std::wstring::npos);
}

TEST_F(FlowWinTest, CountdownAndWaitZero) {
    Load({{"t", {Group({Text(u"x")})}, 0, -1, true}});
    Advance();
    TimeLimit_Set("00:01:30");
    ASSERT_TRUE(ovtest::PumpUntil([] {
        int32_t left = 0;
        return Flow_Variables().GetIntByName("time_left", &left) && left <= 89;
    }, 3000));
    EXPECT_EQ(Flow_Variables().Show(u"time_left$").text, u"0:01:29");
    TimeLimit_Set("OFF");
    Flow_EndLesson();  // the countdown dies with the lesson
    ovtest::PumpFor(1200);
    EXPECT_TRUE(events_.notices.empty());
}

TEST_F(FlowWinTest, LessonCompletedMessageBox) {
    FlowHooks hooks;  // no notice hook: a real message box
    Flow_Install(std::move(hooks));
    Load({{"t", {Group({Text(u"x")})}}});
    ovtest::DialogWatcher watcher;
    Advance();
    ASSERT_TRUE(watcher.WaitHandled());
    EXPECT_EQ(watcher.Text(), L"Lesson Completed");
}

}  // namespace
