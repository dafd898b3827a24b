// Typed-answer lists: reading them from task bodies and judging answers: tries, used answers, multi-answer
// completion and score.
#include "player/answers/core/TypedAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovanswers;

namespace {

// One typed answer before it is written to bytes. An empty condition or feedback becomes a section
// of length 0.
struct EntrySpec {
    uint8_t kind;
    std::u16string pattern;
    std::vector<uint8_t> condition;
    std::vector<uint8_t> feedback;
};

// Low byte first, whatever the machine's own byte order: 0x0102 is stored as 02 01.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Writes a word with the number of entries, then for each entry its kind and three parts headed by
// a length word: pattern, condition and feedback. A zero word closes each entry, so a cut in the
// very last byte still leaves an entry incomplete.
std::vector<uint8_t> Build(const std::vector<EntrySpec>& entries) {
    std::vector<uint8_t> b;
    Put16(b, uint16_t(entries.size()));
    for (const EntrySpec& e : entries) {
        b.push_back(e.kind);
        b.push_back(0);
        Put16(b, 0);
        // The length counts bytes and includes the terminating zero unit: u"red" gives 2 * (3 + 1)
        // = 8.
        Put16(b, uint16_t(2 * (e.pattern.size() + 1)));
        for (char16_t ch : e.pattern) Put16(b, ch);
        Put16(b, 0);
        Put16(b, uint16_t(e.condition.size()));
        b.insert(b.end(), e.condition.begin(), e.condition.end());
        Put16(b, uint16_t(e.feedback.size()));
        b.insert(b.end(), e.feedback.begin(), e.feedback.end());
        Put16(b, 0);
    }
    return b;
}

// The byte buffer ends with this call, so the offsets in the returned entries no longer lead to
// any data. Use the patterns, kinds and lengths; a test that follows an offset must keep the bytes
// itself, as the reading test does.
std::vector<TypedAnswer> Read(const std::vector<EntrySpec>& entries) {
    std::vector<uint8_t> bytes = Build(entries);
    std::vector<TypedAnswer> list;
    EXPECT_TRUE(ReadTypedAnswers(bytes.data(), bytes.size(), list));
    return list;
}

}  // namespace

TEST(TypedAnswers, ReadsEntriesAndRefusesTruncatedLists) {
    std::vector<uint8_t> bytes = Build({{kCorrect, u"colo{u|}r", {}, {1, 2, 3}}, {kIncorrect, u"red", {9, 9}, {}}});
    std::vector<TypedAnswer> list;
    ASSERT_TRUE(ReadTypedAnswers(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pattern, u"colo{u|}r");
    EXPECT_EQ(list[0].feedbackLength, 3u);
    // The offset leads to the first feedback byte, past the length word; at the length word this
    // would read 3.
    EXPECT_EQ(bytes[list[0].feedbackOffset], 1);
    EXPECT_EQ(list[1].conditionLength, 2u);
    EXPECT_EQ(bytes[list[1].usedOffset], 0);
    // Every cut short of the whole list is refused and leaves nothing behind.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The list starts with one entry, so finding it empty shows that a refused read clears
        // what the caller passed in.
        std::vector<TypedAnswer> partial{TypedAnswer{}};
        EXPECT_FALSE(ReadTypedAnswers(bytes.data(), cut, partial)) << "cut at " << cut;
        EXPECT_TRUE(partial.empty());
    }
    // A count larger than the entries present.
    bytes[0] = 3;
    EXPECT_FALSE(ReadTypedAnswers(bytes.data(), bytes.size(), list));
}

TEST(TypedAnswers, AuthorOrderDecidesAndConditionsGuard) {
    auto list = Read({{kIncorrect, u"the cats", {}, {}}, {kCorrect, u"{the |}cat{s|}", {}, {}},
                      {kCorrect, u"dog", {7}, {}}});
    auto never = [](size_t, size_t) { return false; };
    // The second pattern also takes "the cats", so the order of the list is what makes entry 0 the
    // result. Entries without a condition match although the callback refuses everything.
    EXPECT_EQ(FindTypedMatch(list, u"the cats", 0, never), 0);  // the specific wrong answer comes first
    EXPECT_EQ(FindTypedMatch(list, u"cat", 0, never), 1);
    EXPECT_EQ(FindTypedMatch(list, u"dog", 0, never), -1);      // its condition does not hold
    // The condition of "dog" is the single byte 7, so the callback gets length 1 and lets entry 2
    // through.
    EXPECT_EQ(FindTypedMatch(list, u"dog", 0, [](size_t, size_t len) { return len == 1; }), 2);
}

TEST(TypedAnswers, JudgingSequences) {
    // Each step: the answer typed, then the verdict and the task's tries after it.
    struct Step {
        const char16_t* answer;
        // -1 when no pattern takes the answer, which still costs a try, as "pink" shows.
        int entry;
        bool complete, alreadyUsed, keepWaiting;
        int scoreAdd, triesAfter;
        int triesUsed = 0;      // of a completed task
    };
    struct Scenario {
        const char* name;
        uint32_t flags;
        int answersAsked;
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        {"single answer: two wrong tries, then right", kTaskScored, 0,
         {{u"blue", 2, false, false, false, 0, 1}, {u"pink", -1, false, false, false, 0, 2},
          {u"red", 0, true, false, false, 1, 0, 3}}},
        {"neutral keeps waiting and the count", kTaskScored, 0,
         {{u"grey", -1, false, false, false, 0, 1}, {u"hmm", 3, false, false, true, 0, 1},
          {u"rouge", 1, true, false, false, 1, 0, 2}}},
        // A task that wants several answers is one task: its right answers cost no try, a repeated or wrong
        // one does and stays counted, and it counts once, at the try it ends on.
        {"multi-answer: all of them; a repeat counts a try", kTaskScored | kTaskMultiAnswer, 0,
         {{u"red", 0, false, false, true, 0, 0}, {u"red", 0, false, true, true, 0, 1},
          {u"rouge", 1, true, false, false, 1, 0, 2}}},
        {"multi-answer: two asked, all right at once", kTaskScored | kTaskMultiAnswer, 2,
         {{u"rouge", 1, false, false, true, 0, 0}, {u"red", 0, true, false, false, 1, 0, 1}}},
        {"multi-answer: two asked, a wrong answer between", kTaskScored | kTaskMultiAnswer, 2,
         {{u"rouge", 1, false, false, true, 0, 0}, {u"blue", 2, false, false, false, 0, 1},
          {u"pink", -1, false, false, false, 0, 2}, {u"red", 0, true, false, false, 1, 0, 3}}},
        // A repeatable task takes the same answer again without a message, but it is still one answer.
        {"repeatable tasks take the same answer again", kTaskScored | kTaskMultiAnswer | kTaskRepeatable, 2,
         {{u"red", 0, false, false, true, 0, 0}, {u"red", 0, false, false, true, 0, 0},
          {u"rouge", 1, true, false, false, 1, 0, 1}}},
        {"unscored tasks add nothing", 0, 0, {{u"red", 0, true, false, false, 0, 0, 1}}},
    };
    for (const Scenario& sc : scenarios) {
        // Used marks stay with the list and tries with the task, so each scenario begins with new
        // ones and its steps share them.
        auto list = Read({{kCorrect, u"red", {}, {}}, {kCorrect, u"rouge", {}, {}}, {kIncorrect, u"blue", {}, {}},
                          {kNeutral, u"hmm", {}, {}}});
        TaskAnswerState task;
        task.flags = sc.flags;
        task.answersAsked = sc.answersAsked;
        for (size_t i = 0; i < sc.steps.size(); ++i) {
            const Step& s = sc.steps[i];
            TypedVerdict v = JudgeTyped(list, s.answer, task, nullptr);
            EXPECT_EQ(v.entry, s.entry) << sc.name << ", step " << i;
            EXPECT_EQ(v.complete, s.complete) << sc.name << ", step " << i;
            EXPECT_EQ(v.alreadyUsed, s.alreadyUsed) << sc.name << ", step " << i;
            EXPECT_EQ(v.keepWaiting, s.keepWaiting) << sc.name << ", step " << i;
            EXPECT_EQ(v.scoreAdd, s.scoreAdd) << sc.name << ", step " << i;
            // Completion sets the task's tries back to 0, so the count it ended on is read from
            // the verdict: two wrong answers and a right one leave tries at 0 and triesUsed at 3.
            EXPECT_EQ(task.tries, s.triesAfter) << sc.name << ", step " << i;
            if (v.complete) EXPECT_EQ(v.triesUsed, s.triesUsed) << sc.name << ", step " << i;
        }
    }
}

TEST(TypedAnswers, TriesStartAgainOnAnotherTask) {
    TaskAnswerState task;
    task.tries = 4;
    // With lastTried false the 4 old tries are dropped and the count begins again at 1. CountTry
    // must also set the flag, or the correct answer below would give 1 instead of 2.
    task.lastTried = false;
    CountTry(task, kIncorrect);
    EXPECT_EQ(task.tries, 1);
    CountTry(task, kNeutralReexecute);
    EXPECT_EQ(task.tries, 1);
    CountTry(task, kCorrect);
    EXPECT_EQ(task.tries, 2);
}
