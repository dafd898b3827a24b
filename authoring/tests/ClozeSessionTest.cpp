// The cloze editor's session (opening on the slot or on an earlier task, OK and Cancel) and the browsing of a
// blank mark's alternatives.
#include "authoring/core/ClozeSession.h"
#include "authoring/core/NodeTypes.h"

#include <gtest/gtest.h>

namespace ovauthor::test {
namespace {

// A lesson whose first task holds the passage and is followed by the slot, or is the slot itself.
struct Lesson {
    NodePtr root = NewLesson();
    LessonNode& task = *NthTask(*root, 0);
    Lesson(std::u16string passage, bool slot) {
        SetPaneText(task, kMainTextNode, std::move(passage));
        if (!slot) CompleteTask(*root, task);
    }
    const std::u16string& Main() { return *FirstChildOfType(&task, kMainTextNode)->Text(); }
};

TEST(ClozeSessionTest, TheSlotBecomesAClozeTaskAndACancelGivesItBack) {
    Lesson l(u"The cat sat on the mat.", true);
    {
        ClozeSession s(*l.root, l.task);
        ASSERT_TRUE(s.OnSlot());
        ASSERT_TRUE(s.Open().done);
        EXPECT_EQ(l.task.Word(1), kTaskCloze);
        ASSERT_EQ(CountTaskAnswers(l.task), 2u);
        EXPECT_EQ(*CleanPassageAnswer(l.task)->Text(), l.Main());
        s.Cancel();
        EXPECT_EQ(CountTaskAnswers(l.task), 0u);
        EXPECT_EQ(l.task.Word(1), kTaskUnset);  // not left a cloze task without answers
    }
    ClozeSession s(*l.root, l.task);
    ASSERT_TRUE(s.Open().done);
    ASSERT_TRUE(s.Editor().AddMark({8, 0, 11, 0}).done);
    ASSERT_TRUE(s.Editor().AddMark({23, 0, 26, 0}).done);  // behind the first blank's delimiters
    EXPECT_TRUE(s.CancelDropsMarks());
    EXPECT_TRUE(s.Accept());  // the slot: the caller appends the next one
    EXPECT_EQ(l.Main(), u"The cat <<sat>> on the <<mat>>.");
    EXPECT_EQ(CountBlankMarks(l.task), 2u);
}

TEST(ClozeSessionTest, CancelTakesAwayOnlyTheMarksAddedSinceTheOpening) {
    Lesson l(u"aa bb cc dd ee ff", false);
    ClozeSession first(*l.root, l.task);
    ASSERT_FALSE(first.OnSlot());
    ASSERT_TRUE(first.Open().done);
    for (DisplaySelection sel : {DisplaySelection{0, 0, 2, 0}, {7, 0, 9, 0}, {14, 0, 16, 0}})
        ASSERT_TRUE(first.Editor().AddMark(sel).done);
    EXPECT_FALSE(first.Accept());
    const std::u16string three = l.Main();
    ASSERT_EQ(three, u"<<aa>> <<bb>> <<cc>> dd ee ff");

    ClozeSession again(*l.root, l.task);
    ASSERT_TRUE(again.Open().done);
    EXPECT_EQ(again.MarksAtOpening(), 3u);
    EXPECT_FALSE(again.CancelDropsMarks());
    ASSERT_TRUE(again.Editor().AddMark({21, 0, 23, 0}).done);  // dd
    ASSERT_TRUE(again.Editor().AddMark({30, 0, 32, 0}).done);  // ff
    EXPECT_TRUE(again.CancelDropsMarks());
    again.Cancel();
    EXPECT_EQ(CountBlankMarks(l.task), 3u);
    EXPECT_EQ(*MarkedPassageAnswer(l.task)->Text(), three);
    EXPECT_EQ(l.task.Word(1), kTaskCloze);
}

TEST(ClozeSessionTest, AnEarlierTaskLeftWithoutMarksLosesItsAnswers) {
    Lesson l(u"one two", false);
    ClozeSession s(*l.root, l.task);
    ASSERT_TRUE(s.Open().done);
    ASSERT_TRUE(s.Editor().AddMark({0, 0, 3, 0}).done);
    s.Editor().RemoveAllMarks();
    EXPECT_FALSE(s.Accept());
    EXPECT_EQ(CountTaskAnswers(l.task), 0u);
    EXPECT_EQ(l.Main(), u"one two");
}

TEST(ClozeSessionTest, ATaskWithAnswersOfAnotherKindIsRefused) {
    Lesson l(u"Say hello.", false);
    SetTaskType(l.task, kTaskFree);
    AddAnswer(l.task, 0, u"hello", u"Right.");
    ClozeSession s(*l.root, l.task);
    MarkResult r = s.Open();
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, kMsgTaskHasOtherAnswers);
    EXPECT_EQ(l.task.Word(1), kTaskFree);
    ASSERT_EQ(CountTaskAnswers(l.task), 1u);
    EXPECT_EQ(*NodeNthChildOfType(&l.task, 0, kAnswerNode)->Text(), u"hello");
}

// The slot opened in the editor with one blank on columns 8 to 11 of its passage.
struct OneBlank {
    Lesson l;
    ClozeSession s{*l.root, l.task};
    LessonNode* mark = nullptr;
    explicit OneBlank(std::u16string passage) : l(std::move(passage), true) {
        if (s.Open().done) mark = s.Editor().AddMark({8, 0, 11, 0}).mark;
    }
};

TEST(ClozeSessionTest, AcceptWidensTheBlanksToTheLongestAlternative) {
    OneBlank b(u"The cat sat.");
    ASSERT_TRUE(b.mark);
    Lesson& l = b.l;
    ClozeSession& s = b.s;
    MarkAlternatives alts(*b.mark);
    alts.Open(false);
    alts.Next(1);
    alts.Current().SetText(u"was sitting");
    alts.Accept();
    s.Accept();
    const LessonNode& options = *FirstChildOfType(l.root.get(), kMarkingOptions);
    EXPECT_TRUE(options.Word(0) & opt0::kFixedWidth);
    EXPECT_EQ(options.Word(6), 11);
}

TEST(ClozeSessionTest, BrowsingTheAlternativesOfAMark) {
    OneBlank b(u"The dog ran home.");
    ASSERT_TRUE(b.mark);
    LessonNode& mark = *b.mark;
    mark.SetWord(4, 6);

    MarkAlternatives alts(mark);
    alts.Open(true);
    ASSERT_EQ(alts.Count(), 1u);
    EXPECT_EQ(alts.Index(), 0u);
    EXPECT_EQ(*alts.Current().Text(), u"ran");
    EXPECT_FALSE(alts.CanDelete());  // the marked text itself
    EXPECT_FALSE(alts.Delete(0));
    // Next at the end appends an empty one of the checked kind; left empty, Previous takes it away again.
    alts.Next(2);
    EXPECT_EQ(alts.Count(), 2u);
    EXPECT_EQ(alts.Index(), 1u);
    EXPECT_EQ(alts.Current().Word(0), 2);
    alts.Previous();
    EXPECT_EQ(alts.Count(), 1u);
    EXPECT_EQ(alts.Index(), 0u);

    alts.Next(1);
    alts.Current().SetText(u"was runnin");  // ten characters
    alts.CurrentFeedback().SetText(u"Too long.");
    alts.Next(1);
    alts.Current().SetText(u"went");
    alts.Previous();
    alts.Next(1);  // back to "went"
    ASSERT_EQ(alts.Count(), 3u);
    // Deleting the middle one: the one after it becomes current and the numbers close up.
    alts.Previous();
    ASSERT_TRUE(alts.Delete(0));
    EXPECT_EQ(alts.Count(), 2u);
    EXPECT_EQ(*alts.Current().Text(), u"went");
    EXPECT_EQ(alts.Current().Word(1), 1);
    alts.Previous();
    alts.Next(0);
    alts.Current().SetText(u"was runnin");
    alts.Accept();
    EXPECT_EQ(mark.Word(4), 13);

    // Opened again: the counts stand and every alternative keeps exactly one text copy.
    MarkAlternatives again(mark);
    again.Open(false);
    EXPECT_EQ(again.Count(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        const LessonNode* alt = NodeNthChildOfType(&mark, n, kAnswerNode);
        EXPECT_EQ(CountChildrenOfType(alt, kMarkNode), 1u);
        EXPECT_EQ(*FirstChildOfType(alt, kMarkNode)->Text(), *alt->Text());
    }
}

}  // namespace
}  // namespace ovauthor::test
