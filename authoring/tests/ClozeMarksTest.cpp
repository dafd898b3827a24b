// Cloze marks: delimiters, position conversion, and the editor operations that keep the marked passage, the
// clean passage and the marks in step.
#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"

#include <gtest/gtest.h>

namespace ovauthor::test {
namespace {

TEST(ClozeMarksTest, DelimiterCharactersAndStripping) {
    struct Case { std::u16string marked, clean; };
    const Case kCases[] = {
        {u"The <<cat>> sat", u"The cat sat"},
        {u"a [[hint]] b", u"a hint b"},
        {u"<BO>bold<BO>", u"<BO>bold<BO>"},            // single brackets are the author's
        {u"<x", u"<x"},                                // a first '<' with another character after it stays
        {u"\u202A>>\u202B\u05E9\u05DC\u202A<<\u202B!", u"\u05E9\u05DC!"},
        {u"\u202Ax", u"\u202Ax"},
        {u"", u""},
    };
    for (const Case& c : kCases) EXPECT_EQ(StripDelimiters(c.marked), c.clean);
    EXPECT_TRUE(HoldsDelimiters(u"a<<b"));
    EXPECT_FALSE(HoldsDelimiters(u"a<b>"));
}

// Codes pinned here: 0 for empty text, 1 for Hebrew only, 2 for Latin only, 16 for mixed text that
// begins with Hebrew and 32 for mixed text that begins with Latin. The code picks the delimiters,
// so a change to it also changes what the marked passage shows.
TEST(ClozeMarksTest, DirectionsAndTheirDelimiters) {
    EXPECT_EQ(ClassifyTextDirection(u""), 0);
    EXPECT_EQ(ClassifyTextDirection(u"\u05E9\u05DC\u05D5\u05DD"), 1);
    EXPECT_EQ(ClassifyTextDirection(u"cat"), 2);
    EXPECT_EQ(ClassifyTextDirection(u"\u05E9a"), 16);
    EXPECT_EQ(ClassifyTextDirection(u"a\u05E9"), 32);
    EXPECT_EQ(MarkDelimiters(kBlankMark, 1).first, u"\u202A>>\u202B");
    // A right-to-left sub-mark gets mirrored brackets but no direction characters, so its
    // delimiter is two characters long where the blank's is four.
    EXPECT_EQ(MarkDelimiters(kSubMark, 1).first, u"]]");
    // Mixed text has an empty delimiter: such a mark exists in the task but can't be seen in the
    // passage.
    EXPECT_TRUE(MarkDelimiters(kBlankMark, 16).first.empty());
}

// `task` refers to a node owned by `root`, so `root` has to be declared first, and the fixture has
// to outlive an editor built on it.
struct Fixture {
    NodePtr root = NewLesson();
    LessonNode& task = *NthTask(*root, 0);
    explicit Fixture(std::u16string passage) { SetPaneText(task, kMainTextNode, std::move(passage)); }
};

TEST(ClozeMarksTest, MarksKeepThePassagesInStep) {
    Fixture f(u"The cat sat on the mat.\nIt was happy.");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    EXPECT_EQ(f.task.Word(1), kTaskCloze);
    // A selection is start column, start line, end column, end line, with the end column
    // exclusive. Columns 7 to 12 hold " sat ", and trimming leaves 8 to 11, the values expected in
    // words 0 and 2.
    MarkResult sat = ed.AddMark({7, 0, 12, 0}, u"Good.");  // " sat " is trimmed to "sat"
    ASSERT_TRUE(sat.done);
    EXPECT_EQ(ed.MarkedPassage(), u"The cat <<sat>> on the mat.\nIt was happy.");
    EXPECT_EQ(ed.CleanPassage(), u"The cat sat on the mat.\nIt was happy.");
    EXPECT_EQ(sat.mark->Word(0), 8);
    EXPECT_EQ(sat.mark->Word(2), 11);
    EXPECT_EQ(sat.mark->Word(4), 4);
    EXPECT_EQ(*sat.mark->Text(), u"sat");
    // The text copy, the feedback and two more text items.
    ASSERT_EQ(sat.mark->ChildCount(), 4u);
    EXPECT_EQ(sat.mark->Children()[0]->Word(5), kMarkTextCopy);
    EXPECT_EQ(*sat.mark->Children()[1]->Text(), u"Good.");

    // "mat" lies behind the first mark's delimiters in the displayed passage.
    MarkResult mat = ed.AddMark({23, 0, 26, 0});
    // The opening and closing "<<" and ">>" before it add four columns, so "mat", at 19 to 22 in
    // the clean passage, is selected at 23 to 26.
    ASSERT_TRUE(mat.done);
    EXPECT_EQ(*mat.mark->Text(), u"mat");
    EXPECT_EQ(mat.mark->Word(6), 1);
    // A sub-mark shows its delimiters only while its mark is current.
    ASSERT_TRUE(ed.AddSubMark({7, 1, 12, 1}).done);
    // The sub-mark goes to "mat" because adding a mark also makes it the current one.
    EXPECT_EQ(ed.MarkedPassage(), u"The cat <<sat>> on the <<mat>>.\nIt was [[happy]].");
    ed.SelectMark(sat.mark, nullptr);
    EXPECT_EQ(ed.MarkedPassage(), u"The cat <<sat>> on the <<mat>>.\nIt was happy.");
    ed.SelectMark(mat.mark, nullptr);
    EXPECT_EQ(ed.MarkedPassage(), u"The cat <<sat>> on the <<mat>>.\nIt was [[happy]].");
    // The clean passage is the same whichever mark is current; selecting changes only the marked
    // one.
    EXPECT_EQ(ed.CleanPassage(), u"The cat sat on the mat.\nIt was happy.");

    // Removing the current mark takes its sub-marks' delimiters with it.
    ASSERT_TRUE(ed.RemoveCurrentMark());
    EXPECT_EQ(ed.MarkedPassage(), u"The cat <<sat>> on the mat.\nIt was happy.");
    ed.Finish();
    EXPECT_EQ(*FirstChildOfType(&f.task, kMainTextNode)->Text(), u"The cat <<sat>> on the mat.\nIt was happy.");
    EXPECT_EQ(CountTasks(*f.root), 2u);  // the next slot
    // The marks are kept in the task's nodes, not in the editor, so a second editor can remove
    // them even without a call to Begin.
    ClozeEditor again(*f.root, f.task);
    again.RemoveAllMarks();
    EXPECT_EQ(again.MarkedPassage(), u"The cat sat on the mat.\nIt was happy.");
}

// Refusals change nothing and name their message.
TEST(ClozeMarksTest, RefusedSelections) {
    // Columns: "one " fills 0 to 3, the x run 4 to 51, "two" starts at 53, "three" at 57, and the
    // two blanks and the full stop end the passage at 64.
    Fixture f(u"one " + std::u16string(48, u'x') + u" two three  .");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    struct Case { const char* what; DisplaySelection sel; int message; };
    // The longest text a mark takes is 47 characters. A selection that ends on another line gets
    // the same message as one that is too long.
    const Case kCases[] = {
        {"48 letters", {4, 0, 52, 0}, kMsgMarkTooLong},
        {"two lines", {0, 0, 2, 1}, kMsgMarkTooLong},
        {"blanks and punctuation only", {63, 0, 66, 0}, kMsgMarkEmpty},
    };
    const std::u16string before = ed.MarkedPassage();
    for (const Case& c : kCases) {
        MarkResult r = ed.AddMark(c.sel);
        EXPECT_FALSE(r.done) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(ed.MarkedPassage(), before) << c.what;
    }
    EXPECT_TRUE(ed.AddMark({4, 0, 51, 0}).done);  // 47 letters
    // The mark is now "<<" + 47 x + ">>", then the 48th x; "two" stands at display columns 57 to 60.
    MarkResult two = ed.AddMark({57, 0, 60, 0});
    ASSERT_TRUE(two.done);
    struct Touch { const char* what; DisplaySelection sel; };
    const Touch kTouches[] = {
        {"same start", {57, 0, 59, 0}},
        {"same end", {58, 0, 60, 0}},
        {"strictly inside", {58, 0, 59, 0}},
        {"around it", {56, 0, 61, 0}},
    };
    // Marked, "<<two>>" fills display columns 57 to 63, so each range below meets it: 57 to 59
    // covers just the opening delimiter, and 56 to 61 starts on the blank before it.
    const std::u16string marked = ed.MarkedPassage();
    for (const Touch& t : kTouches) {
        MarkResult r = ed.AddMark(t.sel);
        EXPECT_EQ(r.message, kMsgMarkTouched) << t.what;
        EXPECT_EQ(ed.MarkedPassage(), marked) << t.what;
    }
    // A passage that already holds doubled brackets is refused before the task's type changes,
    // since stripping would take the author's own characters along with the editor's.
    Fixture g(u"a <<b>> c");
    ClozeEditor withDelimiters(*g.root, g.task);
    EXPECT_EQ(withDelimiters.Begin().message, kMsgPassageHoldsDelimiters);
    EXPECT_EQ(g.task.Word(1), kTaskUnset);
}

TEST(ClozeMarksTest, RightToLeftAndMixedMarks) {
    Fixture f(u"\u05D0\u05D1 \u05D2\u05D3 x\u05D4 end");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    ASSERT_TRUE(ed.AddMark({0, 0, 2, 0}).done);
    EXPECT_EQ(ed.MarkedPassage(), u"\u202A>>\u202B\u05D0\u05D1\u202A<<\u202B \u05D2\u05D3 x\u05D4 end");
    // Behind the mark, all four characters of each delimiter are skipped.
    MarkResult second = ed.AddMark({11, 0, 13, 0});
    // Two delimiters of four characters stand before it, so display column 11 becomes 11 - 8 = 3
    // in the clean passage.
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.mark->Word(0), 3);
    // Mixed direction: no delimiters, and removing the mark leaves the passage as it was.
    const std::u16string before = ed.MarkedPassage();
    // Two marks with 16 delimiter characters now lie in front, so clean column 6 is shown at 22.
    MarkResult mixed = ed.AddMark({22, 0, 24, 0});
    ASSERT_TRUE(mixed.done);
    EXPECT_EQ(*mixed.mark->Text(), u"x\u05D4");
    EXPECT_EQ(ed.MarkedPassage(), before);
    ASSERT_TRUE(ed.RemoveCurrentMark());
    EXPECT_EQ(ed.MarkedPassage(), before);
    EXPECT_EQ(StripDelimiters(ed.MarkedPassage()), ed.CleanPassage());
}

TEST(ClozeMarksTest, MarksInPassageOrderAndDelimitersPutBack) {
    Fixture f(u"ab cd ef");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    // Marked back to front, so that the order of adding differs from the order in the passage,
    // which is the one CollectMarksInOrder must return.
    MarkResult late = ed.AddMark({6, 0, 8, 0});
    MarkResult early = ed.AddMark({0, 0, 2, 0});
    ed.ReleaseCurrentMark();
    LessonNode& a0 = *MarkedPassageAnswer(f.task);
    std::vector<LessonNode*> order = CollectMarksInOrder(a0, ed.CleanPassage());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], early.mark);
    EXPECT_EQ(order[1], late.mark);
    const std::u16string marked = ed.MarkedPassage();
    // With the delimiters wiped from the text, InsertPassageDelimiters has to rebuild them from
    // the marks alone.
    a0.SetText(ed.CleanPassage());
    InsertPassageDelimiters(f.task);
    EXPECT_EQ(*a0.Text(), marked);
}

// Changing a mark's text: marks behind it on its line move by the difference, others stay.
TEST(ClozeMarksTest, ReplacingTextMovesTheMarksBehindIt) {
    Fixture f(u"ab cd ef gh\nij kl");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    MarkResult first = ed.AddMark({0, 0, 2, 0});    // ab
    MarkResult second = ed.AddMark({7, 0, 9, 0});   // cd
    MarkResult third = ed.AddMark({17, 0, 19, 0});  // gh
    MarkResult other = ed.AddMark({3, 1, 5, 1});    // kl
    ASSERT_TRUE(first.done && second.done && third.done && other.done);
    // Adding "kl" made that mark current, so "cd" must be selected before RemoveCurrentMark can
    // take it away.
    ed.SelectMark(second.mark, nullptr);
    ASSERT_TRUE(ed.RemoveCurrentMark());
    // Unlike AddMark, this call takes clean columns: "cd" is at 3 to 5 there, though it is
    // displayed at 7 to 9. The text grows by two, so "gh" moves from 9 to 11, while "kl" on the
    // next line keeps column 3.
    ASSERT_TRUE(ed.ReplaceMarkText({3, 0, 5, 0}, u"cdcd"));
    EXPECT_EQ(ed.CleanPassage(), u"ab cdcd ef gh\nij kl");
    EXPECT_EQ(ed.MarkedPassage(), u"<<ab>> cdcd ef <<gh>>\nij <<kl>>");
    EXPECT_EQ(first.mark->Word(0), 0);
    EXPECT_EQ(third.mark->Word(0), 11);
    EXPECT_EQ(third.mark->Word(2), 13);
    EXPECT_EQ(other.mark->Word(0), 3);
    // New text that holds a delimiter is refused, as it could not be told from a mark's own.
    EXPECT_FALSE(ed.ReplaceMarkText({3, 0, 5, 0}, u"x<<y"));
}

TEST(ClozeMarksTest, AlternativesWidenTheBlank) {
    Fixture f(u"The cat sat.");
    ClozeEditor ed(*f.root, f.task);
    ASSERT_TRUE(ed.Begin().done);
    MarkResult r = ed.AddMark({8, 0, 11, 0});
    LessonNode& alt = ed.AddAlternative(*r.mark, 1, u"was sitting", u"Too long.");
    // The marked text counts as the first answer, so one added alternative makes two.
    ASSERT_EQ(CountMarkAnswers(*r.mark), 2u);
    EXPECT_EQ(*NodeNthChildOfType(r.mark, 0, kAnswerNode)->Text(), u"sat");
    EXPECT_EQ(alt.Word(0), 1);
    EXPECT_EQ(*FirstChildOfType(&alt, kMarkNode)->Text(), u"was sitting");
    // The width follows the longest answer: eleven characters plus 3 gives 14. A fresh mark on
    // "sat" starts at 4.
    EXPECT_EQ(r.mark->Word(4), 14);
    EXPECT_EQ(r.mark->Word(8), 2);
}

}  // namespace
}  // namespace ovauthor::test
