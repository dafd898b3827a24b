// Class files, login and class look-up, the date fractions and the two logs, byte for byte.
#include "player/records/core/StudentRecords.h"

#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

namespace {

using namespace records;

// A failed read is reported under the file's name but does not stop the test; the comparison that
// uses the bytes then runs on whatever was read. OV_SOURCE_DIR has to name the source tree.
base::Bytes Fixture(const char* name) {
    base::Bytes b;
    const std::string folder = ovtest::EnvPath("OV_SOURCE_DIR") + "/player/records/tests/fixtures/";
    EXPECT_TRUE(base::ReadFileBytes(folder + name, 1 << 20, &b)) << name;
    return b;
}

TEST(ClassFiles, FieldsAreCountedAcrossLinesAndSeparatorRuns) {
    // The second line has only four fields: the third student takes its login from the line after it.
    const std::u16string text = u"ann,pw1,A,3,x\r\nbob\tpw2\tB\t1\r\n\r\ncid,,pw3,C,2,y\n\vdan";
    // The text holds fifteen fields, so three students: ann to x, bob to cid, pw3 to dan. The
    // double comma after cid and the line feed with vertical tab before dan each separate once.
    const std::vector<Student> s = ParseStudents(text);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].number, u"1");
    EXPECT_EQ(s[0].login, u"ann");
    EXPECT_EQ(s[0].mode, u"3");
    EXPECT_EQ(s[1].number, u"2");
    EXPECT_EQ(s[1].login, u"bob");
    EXPECT_EQ(s[1].unused, u"cid");    // the short line shifts everything after it
    EXPECT_EQ(s[2].login, u"pw3");
    EXPECT_EQ(s[2].unused, u"dan");
    // A text of separators alone has no field, not one empty field.
    EXPECT_EQ(SplitFields(u",,\t\r\n").size(), 0u);

    // Seven fields make one class; B, x and y lack a fourth and are dropped. The note has 25
    // characters and is cut to 20.
    const std::vector<ClassRecord> c = ParseClasses(u"A,C:\\les,C:\\rec,0123456789012345678901234\nB,x,y");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].recordsFolder, u"C:\\rec");
    EXPECT_EQ(c[0].note.size(), kMaxClassNote);
}

// Both limits are passed on purpose: 600 students for 500 places, with logins of 301 characters
// for 255, and 150 classes for 100 places. The classes are all alike, so the count also shows that
// duplicates are kept as separate records.
TEST(ClassFiles, LimitsOnCountsAndFieldLengths) {
    std::u16string text;
    for (int i = 0; i < 600; ++i) text += u"s" + std::u16string(300, u'x') + u",p,c,1,u\n";
    const std::vector<Student> s = ParseStudents(text);
    ASSERT_EQ(s.size(), kMaxStudents);
    EXPECT_EQ(s.back().number, u"500");
    EXPECT_EQ(s[0].login.size(), kMaxField);
    std::u16string classes;
    for (int i = 0; i < 150; ++i) classes += u"c,l,r,n\n";
    EXPECT_EQ(ParseClasses(classes).size(), kMaxClasses);
}

TEST(Login, StudentsAndClassesMatchExactly) {
    // Bob's empty password closes up, so his five fields are bob, A, 0, - and x. The final x is
    // needed: without it his group would be incomplete and he would not be in the list.
    const std::vector<Student> s = ParseStudents(u"ann,Secret,BA,3,-,ann,other,A,1,-,bob,,A,0,-,x");
    struct Case { const char16_t* login; const char16_t* password; const char16_t* found; };
    for (const Case& c : {Case{u"ann", u"Secret", u"1"}, Case{u"ann", u"secret", nullptr},
                          Case{u"Ann", u"Secret", nullptr}, Case{u"ann", u"other", u"2"},
                          Case{u"bob", u"", nullptr},       // an empty field does not exist: bob's password is "A"
                          Case{u"bob", u"A", u"3"}, Case{u"an", u"Secret", nullptr}}) {
        const Student* st = FindStudent(s, c.login, c.password);
        // No student is compared as an empty text, which cannot be mistaken for a find because
        // numbers start at "1".
        EXPECT_EQ(st ? st->number : u"", c.found ? c.found : u"");
    }
    // Class "A" is not a part of class "BA": each student's records go to their own class's folder.
    const std::vector<ClassRecord> c = ParseClasses(u"BA,l1,r1,n,A,l2,r2,n");
    // An ASSERT, since the next line reads through the pointer and must not run on null.
    ASSERT_NE(FindClass(c, u"A"), nullptr);
    // Class BA stands first in the list, so a look-up by part of the name would return l1 here.
    EXPECT_EQ(FindClass(c, u"A")->lessonFolder, u"l2");
    EXPECT_EQ(FindClass(c, u"B"), nullptr);
    EXPECT_EQ(FindClass(c, u"ba"), nullptr);
}

TEST(Login, ModeSaysWhichLogsAreKept) {
    struct Case { const char16_t* field; bool lesson, capture; };
    // The whole field decides: "13" begins with a valid mode and still keeps no log.
    for (const Case& c : {Case{u"0", false, false}, Case{u"1", true, false}, Case{u"2", false, true},
                          Case{u"3", true, true}, Case{u"4", false, false}, Case{u"13", false, false},
                          Case{u"x", false, false}}) {
        EXPECT_EQ(KeepsLessonLog(ModeOf(c.field)), c.lesson);
        EXPECT_EQ(KeepsCaptureLog(ModeOf(c.field)), c.capture);
    }
}

TEST(LogTimes, DateAndTimeOnTaskEqualAnIndependentComputation) {
    // Expected values from python's datetime and fractions.Fraction.
    struct Case { int y, mo, d; uint32_t ms; const char16_t* text; };
    // The digits are cut, not rounded: 11647500 ms of a day is 0.13480902777... and the text ends
    // in 7, not 8. Half an hour is 1/48 of a day, hence .0208333. Day 61 for 1 March 1900 holds
    // only if that February has 28 days, while the 2000 case needs a 29th.
    for (const Case& c : {Case{2026, 12, 16, 1800000, u"46372.02083333333333333333"},
                          Case{1899, 12, 30, 0, u"0.00000000000000000000"},
                          Case{2000, 2, 29, 86399999, u"36585.99999998842592592592"},
                          Case{2024, 3, 1, 43200000, u"45352.50000000000000000000"},
                          Case{1900, 3, 1, 21600001, u"61.25000001157407407407"},
                          Case{2038, 1, 19, 11647500, u"50424.13480902777777777777"}})
        EXPECT_EQ(DateTimeText(c.y, c.mo, c.d, c.ms), c.text) << c.y << "-" << c.mo << "-" << c.d;
    struct Span { uint64_t ms; const char16_t* text; };
    // One millisecond is 1/86400000 of a day, so its first nonzero digit is the eighth after the
    // point. The last case is two days and half an hour, with the whole days in front of the
    // point.
    for (const Span& c : {Span{0, u"0.000000000000000000000000000000"},
                          Span{1, u"0.000000011574074074074074074074"},
                          Span{1800000, u"0.020833333333333333333333333333"},
                          Span{86399999, u"0.999999988425925925925925925925"},
                          Span{123456, u"0.001428888888888888888888888888"},
                          Span{86400000ull * 2 + 1800000, u"2.020833333333333333333333333333"}})
        EXPECT_EQ(TimeOnTaskText(c.ms), c.text) << c.ms;
}

TEST(LessonLog, AttemptsCountTheLoginsOwnLines) {
    // "an" is a part of "ann" and of the header's texts; only lines whose first field is the login count.
    std::u16string log = LessonLogHeader();
    EXPECT_EQ(NextLessonAttempt(log, u"ann"), 1u);
    // The attempt is counted before the line is added, so ann's lines get 1 and then 2, and the
    // line of "an" between them gets 1.
    log += LessonLogLine(u"ann", NextLessonAttempt(log, u"ann"), u"46372.02083333333333333333", 3, 4);
    log += LessonLogLine(u"an", NextLessonAttempt(log, u"an"), u"46372.50000000000000000000", 0, 4);
    log += LessonLogLine(u"ann", NextLessonAttempt(log, u"ann"), u"46373.00000000000000000000", 4, 4);
    EXPECT_EQ(EncodeUtf16(log, true), Fixture("lesson_rec.csv"));
    EXPECT_EQ(NextLessonAttempt(DecodeLog(Fixture("lesson_rec.csv")), u"ann"), 3u);
    // "1" stands in the file as an attempt number, but never as a first field, so it counts no
    // line.
    EXPECT_EQ(NextLessonAttempt(DecodeLog(Fixture("lesson_rec.csv")), u"1"), 1u);
    EXPECT_EQ(NextLessonAttempt(DecodeLog(Fixture("lesson_rec.csv")), u"USERID"), 2u);  // its own header line
}

TEST(CaptureLog, LinesAndCounters) {
    CaptureState st;
    std::u16string log = CaptureLogHeader();
    const std::u16string when = u"46372.02083333333333333333";
    // One state serves all three lines: q1 gets task attempt 1, then 2, and q2 starts again at 1.
    // The run counter is only read here and stays 1.
    log += CaptureLogLine(u"ann", when, st.runCounter, u"q1", st.NextTaskAttempt(u"q1"), u"Incorrect", u"Maxtries",
                          TimeOnTaskText(1800000));
    log += CaptureLogLine(u"ann", when, st.runCounter, u"q1", st.NextTaskAttempt(u"q1"), u"Correct", u"быть",
                          TimeOnTaskText(1));
    log += CaptureLogLine(u"ann", when, st.runCounter, u"q2", st.NextTaskAttempt(u"q2"), u"Cannot determine", u"",
                          TimeOnTaskText(0));
    EXPECT_EQ(EncodeUtf16(log, true), Fixture("lesson_cap.csv"));

    // A new run starts its task attempts afresh, also on the task the last run ended with.
    st.Reset();
    // Without the reset this would be 2, because q2 was the last label seen.
    EXPECT_EQ(st.NextTaskAttempt(u"q2"), 1u);
    // An empty label is a task like another: new after q2, then repeated.
    EXPECT_EQ(st.NextTaskAttempt(u""), 1u);
    EXPECT_EQ(st.NextTaskAttempt(u""), 2u);

    // The run counter goes past every run of the login's own lines; other students' runs do not count.
    std::u16string runs = CaptureLogHeader();
    // From 1, run 1 moves the counter to 2 and run 9 to 10; run 3 is below 10 and changes nothing,
    // so the highest run counts and not the last.
    for (uint32_t r : {1u, 9u, 3u})
        runs += CaptureLogLine(u"ann", when, r, u"q", 1, u"Correct", u"", TimeOnTaskText(0));
    // Bob's line carries "ann" as its action; matching any field but the first would take ann's
    // counter to 41.
    runs += CaptureLogLine(u"bob", when, 40, u"q", 1, u"Correct", u"ann", TimeOnTaskText(0));
    // Neither attempt may move the counter: one is no number, the other does not fit in 32 bits.
    runs += u"ann\t" + when + u"\tjunk\t\n" + u"ann\t" + when + u"\t99999999999\t\n";
    EXPECT_EQ(RunCounterAfter(runs, u"ann", 1), 10u);
    EXPECT_EQ(RunCounterAfter(runs, u"bob", 1), 41u);
    EXPECT_EQ(RunCounterAfter(runs, u"an", 1), 1u);
    // The counter is never lowered: all of ann's runs are below 12.
    EXPECT_EQ(RunCounterAfter(runs, u"ann", 12), 12u);
}

TEST(CaptureLog, DecodingDropsTheMarkAndAnOddByte) {
    // FF FE is the little-endian mark, two whole units follow, and the last byte is half a unit.
    const base::Bytes b = {0xFF, 0xFE, 'a', 0, 'b', 0, 'c'};
    EXPECT_EQ(DecodeLog(b), u"ab");
    EXPECT_EQ(DecodeLog({}), u"");
}

}  // namespace
