// The sequencer over small task tables with a recording host: which sections run in what order, openers
// and closers, maximum tries, Give Up, Pass and the end of the lesson with its summary.
#include "player/flow/tests/FlowFixtures.h"
#include "player/flow/core/Sequencer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace player;
using namespace player::flow;
using flowtest::TaskPlan;

class RecordingHost : public SequencerHost {
public:
    explicit RecordingHost(TaskList& tl) : tl_(tl) {}
    std::vector<std::string> log;             // "D:t1", "Q:t2", "notice 10006", "summary ...", "end"
    std::map<std::pair<uint16_t, uint16_t>, Response> responses;
    std::map<int, std::u16string> authorTexts;
    std::optional<SectionKind> quitIn;   // the student quits while this section runs
    int advancesPosted = 0;

    void StopMedia() override {}
    void BeginTask() override {}
    void ClearQuestion() override { log.push_back("clear"); }
    bool RunSection(SectionKind kind, uint16_t task, ByteSpan) override {
        const char* k = kind == SectionKind::Directions ? "D:" : kind == SectionKind::Text ? "T:" : "Q:";
        log.push_back(k + tl_.GetLabel(task));
        return kind != quitIn;
    }
    void Arrange() override {}
    void ResetAnswer(bool) override {}
    void CaretPos(uint32_t* l, uint32_t* c) override { *l = 2; *c = 1; }
    void RefreshAnswerPosition() override {}
    void ShowQuestionCaret(bool) override {}
    void Notify(Notice n) override { log.push_back("notice " + std::to_string(n.resourceId)); }
    void NotifyText(const std::string& text) override { log.push_back("summary " + text); }
    std::u16string AuthorText(int n) override { return authorTexts.count(n) ? authorTexts[n] : u""; }
    std::string ResourceText(int) override { return "%d/%d %d %d %d %.8f"; }
    std::optional<Response> FindResponse(uint16_t task, uint16_t type) override {
        auto it = responses.find({task, type});
        if (it == responses.end()) return std::nullopt;
        return it->second;
    }
    void ShowFeedback(uint16_t task, const Response&) override { log.push_back("feedback " + tl_.GetLabel(task)); }
    void ShowCorrectAnswers(uint16_t task) override { log.push_back("answers " + tl_.GetLabel(task)); }
    void TaskHeader(uint16_t, bool, bool, bool) override {}
    void StudentLine(const std::string& text, uint32_t tries, uint16_t) override {
        log.push_back(text + " " + std::to_string(tries));
    }
    void ScoreLine(uint16_t, uint16_t) override {}
    void StopTimeLimit() override { log.push_back("stop limit"); }
    void EndLesson() override { log.push_back("end"); }
    void PostAdvance() override { ++advancesPosted; }
    uint32_t TickCount() override { return 777; }

private:
    TaskList& tl_;
};

using Log = std::vector<std::string>;

struct Play {
    TaskList tl;
    LessonProgress p;
    RecordingHost host{tl};
    Sequencer seq{tl, p, host};
    explicit Play(const std::vector<TaskPlan>& plans) {
        flowtest::Build(tl, plans);
        p.StartLesson(false);
    }
    // A wrong answer as the answer evaluation counts it.
    void Wrong() { ++p.tries; }
};

TEST(Sequencer, PresentedTasksRunToTheEndInOneCall) {
    Play play({{"t1", 0, -1, 0, true, true, true}, {"t2"}});
    EXPECT_EQ(play.seq.AdvanceTask(), 0u);
    EXPECT_EQ(play.host.log, (Log{"D:t1", "T:t1", "Q:t1", "Q:t2", "notice 10006", "end"}));
    EXPECT_EQ(play.tl.GetOutcome(1), kOutcomePresented);
    EXPECT_EQ(play.p.lastShown, kNoTask);
}

TEST(Sequencer, AQuitDuringASectionStopsAtOnce) {
    // Whichever section the student quits in, nothing after it runs: no further section or task, no lesson end.
    const struct {
        SectionKind kind;
        Log log;
    } cases[] = {
        {SectionKind::Directions, {"D:t1"}},
        {SectionKind::Text, {"D:t1", "T:t1"}},
        {SectionKind::Question, {"D:t1", "T:t1", "Q:t1"}},
    };
    for (const auto& c : cases) {
        Play play({{"t1", 0, -1, 0, true, true, true}, {"t2"}});
        play.host.quitIn = c.kind;
        EXPECT_EQ(play.seq.AdvanceTask(), 0u);
        EXPECT_EQ(play.host.log, c.log);
        EXPECT_EQ(play.p.lastShown, 1);
    }
}

TEST(Sequencer, MaximumTriesAndWeightedSummary) {
    TaskPlan a{"a", kTaskScored, 3, 0, false, false, true, true};
    TaskPlan b{"b", kTaskScored | kTaskShowAnswers, 0, 0, false, false, true, true};
    Play play({a, b});
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.p.taskStart, 777u);
    for (int i = 0; i < 3; ++i) {
        play.Wrong();
        ASSERT_EQ(play.seq.AdvanceTask(), i < 2 ? 1u : 1u);
    }
    // Three wrong answers: the message, then task b waits.
    EXPECT_EQ(play.tl.GetOutcome(1), kOutcomeMaxTries);
    EXPECT_EQ(play.tl.GetCurrent(), 2);
    // Maximum 0: the first wrong answer ends the task without a message, showing the answers.
    play.Wrong();
    EXPECT_EQ(play.seq.AdvanceTask(), 0u);
    // A task that runs out of tries counts under the try it ended on: a at the third, b at the first.
    EXPECT_EQ(play.host.log,
              (Log{"Q:a", "Q:a", "Q:a", "Maxtries 3", "notice 10008", "Q:b", "Maxtries 1", "answers b",
                   "stop limit", "summary 0/2 1 0 1 1.33333337", "end"}));
}

TEST(Sequencer, TriesCarryAcrossATaskPlayedInBetween) {
    // A wrong answer's feedback puts task r at the head of the play list; the task comes back after r with
    // the tries it had, whether r only shows something, waits for its own answer, or the task's last try is
    // the one that was used.
    const struct {
        const char* name;
        int16_t maxTries;
        bool rAsks;
        Log log;
        uint32_t triesBack;
    } cases[] = {
        {"presented r", 3, false, {"Q:a", "Q:r", "Q:a"}, 1},
        {"r answered", 3, true, {"Q:a", "Q:r", "Q:a"}, 1},
        {"last try used", 1, false, {"Q:a", "Q:r", "Maxtries 1", "notice 10008", "stop limit", "summary 0/1 1 0 0 1.00000000", "end"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play play({{"a", kTaskScored, c.maxTries, 0, false, false, true, true},
                   {"r", 0, -1, 0, false, false, true, c.rAsks}});
        play.tl.SetAside("r");
        ASSERT_EQ(play.seq.AdvanceTask(), 1u);
        play.Wrong();
        play.p.lastTried = 1;
        ASSERT_TRUE(play.tl.PlayNext("r"));
        if (c.rAsks) {
            ASSERT_EQ(play.seq.AdvanceTask(), 1u);
            // r answered right at once: its tries are counted and reset, as the answer evaluation does.
            play.p.tries = 1;
            play.p.lastTried = 2;
            play.tl.Retire(2);
            play.tl.SetTriesUsed(2, 1);
            play.tl.SetOutcome(2, kOutcomeCorrect);
            play.p.tries = 0;
        }
        play.seq.AdvanceTask();
        EXPECT_EQ(play.host.log, c.log);
        EXPECT_EQ(play.p.tries, c.triesBack);
        if (c.triesBack != 0) {
            EXPECT_EQ(play.tl.GetCurrent(), 1);
            EXPECT_EQ(play.p.lastTried, 1u);
        }
    }
}

TEST(Sequencer, ScoreModeSuppressesTheMaxTriesMessage) {
    Play play({{"a", 0, 1, 0, false, false, true, true}});
    play.p.scoreMode = true;
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    play.Wrong();
    EXPECT_EQ(play.seq.AdvanceTask(), 0u);
    EXPECT_EQ(play.host.log, (Log{"Q:a", "Maxtries 1", "notice 10006", "end"}));
}

TEST(Sequencer, GiveUp) {
    const uint32_t f = kTaskScored | kTaskGiveUpAllowed;
    Play play({{"a", kTaskScored, -1, 0, false, false, true, true},
               {"b", f, -1, 2, false, false, true, true},
               {"c", f, -1, 0, false, false, true, true}});
    play.host.responses[{3, kResponseGiveUp}] = Response{10, kCorrect};
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.GiveUp(), 0u);               // not allowed on a
    play.tl.Retire(1);
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    play.Wrong();
    EXPECT_EQ(play.seq.GiveUp(), 0u);               // one try of two
    play.Wrong();
    EXPECT_EQ(play.seq.GiveUp(), 1u);               // no give-up response: the answers are shown
    EXPECT_EQ(play.tl.GetOutcome(2), kOutcomeGaveUp);
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.GiveUp(), 1u);               // accepted at once; its response is Correct
    EXPECT_EQ(play.p.answered, 1);
    EXPECT_EQ(play.p.attempted, 2);
    EXPECT_EQ(play.tl.tries.first + play.tl.tries.second + play.tl.tries.third, 0u);
    EXPECT_EQ(play.host.advancesPosted, 2);
    EXPECT_EQ(play.host.log, (Log{"Q:a", "notice 10009", "Q:b", "notice 10010", "Gave Up 2", "answers b",
                                  "Q:c", "Gave Up 0", "feedback c"}));
}

TEST(Sequencer, PassForwardBackAndByResponse) {
    const uint32_t f = kTaskPassAllowed;
    Play play({{"a", f, -1, 0, false, false, true, true}, {"b", 0, -1, 0, false, false, true, true},
               {"c", f, -1, 0, false, false, true, true}});
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.Pass(304), 1u);
    EXPECT_EQ(play.tl.Members(kPlayList), (std::vector<uint16_t>{2, 3, 1}));
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.Pass(304), 0u);              // b does not allow passing
    EXPECT_EQ(play.seq.Pass(303), 0u);
    play.tl.Retire(2);
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.Pass(303), 1u);              // back: a comes to the head again
    EXPECT_EQ(play.tl.Members(kPlayList), (std::vector<uint16_t>{1, 3}));
    play.host.responses[{1, kResponsePass}] = Response{10, kCorrect};
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.seq.Pass(303), 1u);              // no Pass Back response: the Pass response serves
    EXPECT_EQ(play.tl.GetOutcome(1), kOutcomeCorrect);
    EXPECT_EQ(play.host.log, (Log{"Q:a", "Passed Forward 0", "Q:b", "notice 10011", "notice 10011", "Q:c",
                                  "Passed Backward 0", "Q:a", "feedback a"}));
}

TEST(Sequencer, OpenerAndCloserFrameTheirTasks) {
    const uint32_t link = kTaskRepeatable;
    Play play({{"open", link}, {"close", link}, {"x1", 0, -1, 0, false, false, true, false, "open", "close"},
               {"x2", 0, -1, 0, false, false, true, false, "open", "close"}, {"y"}});
    // Only x1, x2 and y are played; the links live in the reserve.
    play.tl.SetAside("open");
    play.tl.SetAside("close");
    EXPECT_EQ(play.seq.AdvanceTask(), 0u);
    EXPECT_EQ(play.host.log, (Log{"Q:open", "Q:x1", "Q:x2", "Q:close", "Q:y", "notice 10006", "end"}));
}

TEST(Sequencer, MultiAnswerRepeatShowsOnlyTheQuestion) {
    Play play({{"m", kTaskMultiAnswer, -1, 0, true, true, true, true}});
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    play.Wrong();
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    EXPECT_EQ(play.host.log, (Log{"D:m", "T:m", "Q:m", "Q:m"}));
}

TEST(Sequencer, AuthorSummaryFormat) {
    Play play({{"a", kTaskScored, 1, 0, false, false, true, true}});
    play.host.authorTexts[4] = u"Got %d of %d\\n%s%n\\q";
    ASSERT_EQ(play.seq.AdvanceTask(), 1u);
    play.Wrong();
    EXPECT_EQ(play.seq.AdvanceTask(), 0u);
    EXPECT_EQ(play.host.log[play.host.log.size() - 2], "summary Got 0 of 1\r\n%s%n");
}

}  // namespace
