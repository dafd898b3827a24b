// WAIT durations, the time limit text and countdown, the weighted score and the summary text.
#include "player/flow/core/LessonTimers.h"
#include "player/flow/core/Scoring.h"

#include <gtest/gtest.h>

namespace {

using namespace player::flow;

TEST(Timers, WaitDurationAndChunks) {
    EXPECT_EQ(WaitDurationMs(0x0132), 1500u);
    EXPECT_EQ(WaitDurationMs(0x00FF), 2550u);
    EXPECT_EQ(WaitDurationMs(0xFF00), 255000u);
    EXPECT_EQ(WaitChunks(255000), (std::vector<uint32_t>{60000, 60000, 60000, 60000, 15000}));
    EXPECT_EQ(WaitChunks(120000), (std::vector<uint32_t>{60000, 60000, 0}));
    EXPECT_EQ(WaitChunks(1500), (std::vector<uint32_t>{1500}));
}

TEST(Timers, TimeLimitSettings) {
    struct Step {
        const char* text;
        TimeLimit::Change change;
        uint32_t seconds;
    };
    const Step kSteps[] = {
        {"00:01:30", TimeLimit::Change::Start, 90},
        {"00:01:00", TimeLimit::Change::Start, 60},
        {"+00:00:30", TimeLimit::Change::Start, 90},   // relative to the last limit
        {"-00:05:00", TimeLimit::Change::Start, 0},    // never below 0
        {"1:00:00", TimeLimit::Change::Start, 3600},   // fields sit at positions 0, 3 and 6
        {"OFF", TimeLimit::Change::Off, 3600},
        {"x1", TimeLimit::Change::None, 3600},
        {"+", TimeLimit::Change::None, 3600},
        {"", TimeLimit::Change::None, 3600},
        {"9999999:00:00", TimeLimit::Change::Start, 4294967},  // capped to what the timer can count
    };
    TimeLimit limit;
    for (const Step& s : kSteps) {
        EXPECT_EQ(limit.Apply(s.text), s.change) << s.text;
        EXPECT_EQ(limit.Seconds(), s.seconds) << s.text;
    }
}

TEST(Timers, CountdownFillsTimeLeft) {
    VariableTable v;
    v.CreateSystem();
    TimeLimit limit;
    ASSERT_EQ(limit.Apply("00:01:30"), TimeLimit::Change::Start);
    limit.SetStartValues(v);
    int32_t n = 0;
    ASSERT_TRUE(v.GetIntByName("time_allowed", &n));
    EXPECT_EQ(n, 90);
    // The text is there before the first second has passed: the first task after the limit shows it.
    EXPECT_EQ(v.Show(u"time_left$").text, u"0:01:30");
    EXPECT_TRUE(CountdownTick(v));
    EXPECT_EQ(v.Show(u"time_left$").text, u"0:01:29");
    EXPECT_EQ(v.Show(u"time_left").number, "89");
    v.SetTimeLeft(1);
    EXPECT_FALSE(CountdownTick(v));
    EXPECT_EQ(v.Show(u"time_left$").text, u"0:00:00");
    EXPECT_EQ(TimeLeftText(3725), "1:02:05");
    EXPECT_EQ(TimeLeftText(-4), "0:00:00");
}

TEST(Scoring, WeightedScoreInSinglePrecision) {
    EXPECT_EQ(WeightedScore(0, 0, 1), 0.33333334f);
    EXPECT_EQ(WeightedScore(2, 1, 3), 2.0f + 0.5f + 3 * 0.33333334f);
    EXPECT_EQ(WeightedScore(1, 1, 1), 1.8333334f);
}

TEST(Scoring, AuthorSummaryFormat) {
    struct Case { const char16_t* text; const char* format; };
    const Case kCases[] = {
        {u"Score\\n%d", "Score\r\n%d"},
        {u"a\\tb", "a\tb"},
        {u"a\\xb\\", "ab"},      // a backslash takes the next character with it
        {u"\u0141x", "Ax"},      // each unit gives its low byte
    };
    for (const Case& c : kCases) EXPECT_EQ(AuthorSummaryFormat(c.text), c.format);
    EXPECT_EQ(AuthorSummaryFormat(std::u16string(400, u'x')).size(), 256u);
}

TEST(Scoring, SummaryFillsOnlyKnownConversions) {
    LessonProgress p;
    p.answered = 3;
    p.attempted = 4;
    p.firstTry = 1;
    p.secondTry = 1;
    p.thirdTry = 1;
    const std::string builtIn =
        "You answered %-d out of %-d\n1st try:\t\t  %-d\n2nd try:\t\t  %-d\n3rd try:\t\t  %-d\nWeighted Score:  %-3.1f";
    EXPECT_EQ(FormatSummary(builtIn, p),
              "You answered 3 out of 4\n1st try:\t\t  1\n2nd try:\t\t  1\n3rd try:\t\t  1\nWeighted Score:  1.8");
    struct Case { const char* format; const char* text; };
    const Case kCases[] = {
        {"%s %n %p %d", "%s %n %p 3"},              // author text is never handed to printf as such
        {"100%% %d", "100% 3"},
        {"%d%d%d%d%d%.2f%d", "34111" "1.83%d"},     // nothing past the sixth value
        {"%999999d", "%999999d"},
        {"%5d|", "    3|"},
        {"%", "%"},
    };
    for (const Case& c : kCases) EXPECT_EQ(FormatSummary(c.format, p), c.text) << c.format;
}

}  // namespace
