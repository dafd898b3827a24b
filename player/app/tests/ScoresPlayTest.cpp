// Lessons a teacher writes, kept in a folder named with a blank, a dot and an accented letter, played by a
// student who types: a task that wants several answers counts as one task, at the try its wrong answers put
// it on, in the closing score box and in the lesson's own score report alike.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char16_t kFlagLesson[] =
    u"OVCColours of the flag\r\n"
    u"@<LANGUAGE Western European><TRIES 3,1>\r\n"
    u"#1 <ANSWERS 3>\r\n"
    u"?Name the three colours of the French flag, one at a time.\r\n"
    u"+bleu;Oui.\r\n+blanc;Oui.\r\n+rouge;Oui.\r\n-&;Non.\r\n"
    u"#2\r\n?What is the capital of France?\r\n+Paris;Right!\r\n"
    u"#3 <NOSC>\r\n?<SCORE REPORT>\r\n?Type ok to finish.\r\n+ok\r\n";

TEST_F(PlayerAppTest, ATaskOfSeveralAnswersCountsOnceAtTheTryItEndsOn) {
    ASSERT_TRUE(Start(""));
    const std::wstring sub = L"Le\u00E7ons d.o 1";
    ASSERT_TRUE(CreateDirectoryW(folder_.File(sub).c_str(), nullptr));
    CompileScript(folder_.File(sub + L"\\flag.zel"), kFlagLesson);
    const std::string lesson = base::NarrowAnsi(sub + L"\\flag.ovl");

    struct Road {
        const char* what;
        std::vector<std::u16string> answers;
        std::wstring summary;
        const char* reportLine;      // the task of several answers in the report: number, tries, result
        const char* totals;
    };
    const Road kRoads[] = {
        // A wrong answer between the right ones is a try, and the task ends at the second.
        {"one wrong answer on the way", {u"bleu", u"vert", u"blanc", u"rouge", u"Paris", u"ok"},
         Summary(2, 2, 1, 1, 0, L"1.5"), "1 2 Correct 0.50", "Total attempted: 2 Total points: 1.50"},
        // Wrong answers stay counted across the right ones: the third runs out of tries.
        {"tries run out across right answers", {u"vert", u"bleu", u"noir", u"blanc", u"jaune", u"Paris", u"ok"},
         Summary(1, 2, 1, 0, 1, L"1.3"), "1 3 Max.tries 0.00", "Total attempted: 2 Total points: 1.00"},
    };
    bool pictured = false;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.what);
        // Typed one by one; the first road's report is pictured while it waits for "ok", then its score box.
        std::vector<StudentAction> actions;
        for (const std::u16string& a : road.answers) {
            if (a == u"ok" && !pictured)
                actions.push_back({{}, {}, {}, {}, [] { ovtest::CaptureWindow(Player().main, L"scores_report"); }});
            actions.push_back({a});
        }
        if (!pictured) CaptureBoxInNextPlay(L"You answered", L"scores_box");
        pictured = true;
        const PlayResult r = PlayLessonActing(lesson, actions);
        EXPECT_TRUE(r.ended) << "typed " << r.typed << "\n" << r.shown;
        if (Player_LessonRunning()) Lsn_End();
        EXPECT_EQ(r.typed, actions.size()) << r.shown;
        EXPECT_EQ(r.LastBox(), road.summary) << base::NarrowAnsi(r.LastBox());
        // The report's columns are tab steps: read them as single blanks.
        std::string shown;
        for (char c : r.shown) {
            const bool blank = c == '\t' || c == ' ';
            if (!blank || (!shown.empty() && shown.back() != ' ')) shown += blank ? ' ' : c;
        }
        EXPECT_NE(shown.find(road.reportLine), std::string::npos) << shown;
        EXPECT_NE(shown.find(road.totals), std::string::npos) << shown;
    }
}

}  // namespace
