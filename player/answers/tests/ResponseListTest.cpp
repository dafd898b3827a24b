// Response lists: reading them, finding the entry for an action with its guards, the feedback and used
// marks of linked groups, the texts of actions, and judging actions like answers.
#include "player/answers/core/ResponseList.h"
#include "base/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovanswers;

namespace {

struct Spec {
    uint16_t kind;
    uint16_t value;
    uint8_t verdict = kCorrect;
    std::vector<uint8_t> data = {};
    std::vector<uint8_t> feedback = {};
    uint16_t secondary = 0;
};

void Put16(std::vector<uint8_t>& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }

std::vector<uint8_t> Build(const std::vector<Spec>& specs) {
    std::vector<uint8_t> b;
    Put16(b, uint16_t(specs.size()));
    for (const Spec& s : specs) {
        Put16(b, s.kind);
        Put16(b, s.value);
        b.push_back(s.verdict);
        b.push_back(0);
        Put16(b, s.secondary);
        Put16(b, 0);
        Put16(b, uint16_t(s.data.size()));
        b.insert(b.end(), s.data.begin(), s.data.end());
        Put16(b, uint16_t(s.feedback.size()));
        Put16(b, 1);
        b.insert(b.end(), s.feedback.begin(), s.feedback.end());
    }
    return b;
}

std::vector<uint8_t> Names(std::initializer_list<const char*> names) {
    std::vector<uint8_t> d;
    for (const char* n : names) {
        d.insert(d.end(), n, n + std::char_traits<char>::length(n));
        d.push_back(0);
    }
    return d;
}

std::vector<uint8_t> Cond(std::u16string_view text) {
    std::vector<uint8_t> d;
    for (char16_t c : text) Put16(d, c);
    Put16(d, 0);
    return d;
}

using base::Narrow;

}  // namespace

TEST(ResponseList, ReadsEntriesAndRefusesBrokenLists) {
    std::vector<uint8_t> bytes = Build({{kResponseObject, kObjectDrag, kCorrect, Names({"cat", "box"}), {7, 7}},
                                        {kResponseKey, 13, kIncorrect}});
    std::vector<ResponseEntry> list;
    ASSERT_TRUE(ReadResponses(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(ResponseNames(bytes.data(), list[0], 2), (std::vector<std::string>{"cat", "box"}));
    EXPECT_EQ(list[0].feedbackLength, 2u);
    EXPECT_EQ(bytes[list[0].feedbackOffset], 2u);  // the section starts at its length word
    EXPECT_EQ(list[1].value, 13u);

    // Every cut of the list is refused, and so is an unknown verdict; nothing is handed out then.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(ReadResponses(bytes.data(), n, list)) << n;
        EXPECT_TRUE(list.empty());
    }
    std::vector<uint8_t> bad = Build({{kResponseKey, 13, 7}});
    EXPECT_FALSE(ReadResponses(bad.data(), bad.size(), list));
    // A name without terminator ends at the data's end and never reads past it.
    std::vector<uint8_t> open = Build({{kResponseObject, 0, kCorrect, {'a', 'b'}}});
    ASSERT_TRUE(ReadResponses(open.data(), open.size(), list));
    EXPECT_EQ(ResponseNames(open.data(), list[0], 2), (std::vector<std::string>{"ab"}));
}

TEST(ResponseList, FindsEntriesByKindValueAndGuard) {
    const std::vector<uint8_t> bytes = Build({
        {kResponseKey, 13},                                          // 0: Enter
        {kResponseKey, 'A' | kKeyCtrl},                              // 1: Ctrl+A, guarded by "ok" below
        {kResponseCondition, 1, kCorrect, Cond(u"ok")},              // 2
        {kResponseKey, 'B'},                                         // 3: guarded by a value-0 entry
        {kResponseCondition, 0, kCorrect, {}},                       // 4
        {kResponseKey, 'C'},                                         // 5: guard without condition: never
        {kResponseCondition, 1, kCorrect, {}},                       // 6
        {kResponseCondition, 0, kNeutral, Cond(u"late")},            // 7: a conditional response
        {kResponseKey, kAnyKey, kIncorrect},                         // 8: any key
        {kResponsePass, 0},                                          // 9
    });
    std::vector<ResponseEntry> list;
    ASSERT_TRUE(ReadResponses(bytes.data(), bytes.size(), list));
    std::u16string holding;
    const ResponseCondition holds = [&](const ResponseEntry& e) {
        return ResponseConditionText(bytes.data(), e) == holding;
    };
    struct Case {
        uint16_t kind, value;
        std::u16string holding;
        int entry;
    };
    const Case cases[] = {
        {kResponseKey, 13, u"", 0},
        {kResponseKey, 13 | kKeyShift, u"", 8},        // Shift+Enter is another key: only "any key" takes it
        {kResponseKey, 'A' | kKeyCtrl, u"", 8},        // its guard does not hold
        {kResponseKey, 'A' | kKeyCtrl, u"ok", 1},
        {kResponseKey, 'B', u"", 3},
        {kResponseKey, 'C', u"", 8},
        {kResponseCondition, 0, u"", -1},
        {kResponseCondition, 0, u"late", 7},
        {kResponsePass, 0, u"", 9},
        {kResponseGiveUp, 0, u"", -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        holding = cases[i].holding;
        EXPECT_EQ(FindResponse(list, cases[i].kind, cases[i].value, holds), cases[i].entry) << "row " << i;
    }
}

TEST(ResponseList, LinkedGroupsShareFeedbackAndUsedMarks) {
    const std::vector<uint8_t> bytes = Build({
        {kResponseKey, 'X', kCorrect},
        {kResponseKey, 'A', kCorrect},                   // 1: group of three; the section is the third's
        {kResponseLink, 0},
        {kResponseKey, 'B', kCorrect},
        {kResponseLink, 0},
        {kResponseKey, 'C', kCorrect, {}, {1, 2}},
        {kResponseKey, 'D', kCorrect},                   // 6: its guard's section
        {kResponseCondition, 0, kCorrect, {}, {3, 4}},
        {kResponseKey, 'E', kCorrect, {}, {}, 1},        // secondary: not a correct answer to count
        {kResponseKey, 'F', kIncorrect},
        {kResponseCondition, 1, kCorrect, Cond(u"x")},  // a guard: no answer of its own
    });
    std::vector<ResponseEntry> list;
    ASSERT_TRUE(ReadResponses(bytes.data(), bytes.size(), list));
    EXPECT_EQ(ResponseFeedbackEntry(list, 1), 5);
    EXPECT_EQ(ResponseFeedbackEntry(list, 3), 5);
    EXPECT_EQ(ResponseFeedbackEntry(list, 6), 7);
    EXPECT_EQ(ResponseFeedbackEntry(list, 0), -1);

    MarkResponseGroupUsed(list, 3);  // from the middle of the group
    for (size_t i = 1; i <= 5; ++i) EXPECT_TRUE(list[i].used) << i;
    EXPECT_FALSE(list[0].used);
    EXPECT_FALSE(list[6].used);
    const CorrectCount c = CountCorrectResponses(list);
    EXPECT_EQ(c.correct, 6);  // X A B C D and the conditional response; links and secondary entries are not
    EXPECT_EQ(c.used, 3);
}

TEST(ResponseList, DescriptionsOfActions) {
    const ActionTexts t;
    struct Case {
        uint16_t value;
        bool given;
        const char* text;
    };
    const Case keys[] = {
        {kAnyKey, false, "Press a key"},
        {kAnyKey, true, "Pressed a key"},
        {13, false, "Press Enter key"},
        {13, true, "Pressed Enter key"},
        {107, false, "Press Pass key"},
        {109, true, "Pressed Pass Back key"},
        {'Q', false, "Press 'q' Key"},
        {'7' | kKeyShift | kKeyCtrl, true, "Pressed SHIFT CONTROL '7' Key"},
        {0x70, false, "Press 'f1' Key"},              // a function key by its name, not as a letter
        {0x20 | kKeyCtrl, false, "Press CONTROL 'space' Key"},
    };
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(Narrow(DescribeKey(keys[i].value, keys[i].given, t)), keys[i].text) << "row " << i;
    EXPECT_EQ(Narrow(DescribeSpan(u"the cat", true, t)), "Clicked on \"the cat\"");
    EXPECT_EQ(Narrow(DescribeHotspot(false, t)), "Click on the hotspot");
    EXPECT_EQ(Narrow(DescribeObject(u"OK", false, t)), "Click on \"OK\" Button");
    EXPECT_EQ(Narrow(DescribeDrag(u"cat", u"box", true, t)), "Dragged  \"cat\" Button onto  \"box\" Button");
    // Captions are cut to 59 units and the whole text to 255.
    const std::u16string longCaption(300, u'x');
    EXPECT_EQ(DescribeObject(longCaption, false, t).size(), t.clickOn.size() + 1 + 61 + t.button.size());
    EXPECT_LE(DescribeSpan(longCaption, false, t).size(), kMaxActionText);
}

TEST(ResponseList, JudgingActionsCountsTriesUsedAnswersAndCompletion) {
    const std::vector<uint8_t> bytes = Build({{kResponseKey, 'A'}, {kResponseKey, 'B'}, {kResponseKey, 'C'},
                                              {kResponseKey, 'X', kIncorrect}, {kResponseKey, 'N', kNeutral}});
    auto fresh = [&] {
        std::vector<ResponseEntry> list;
        EXPECT_TRUE(ReadResponses(bytes.data(), bytes.size(), list));
        return list;
    };

    // All answers asked for: complete on the third different correct action; the score grows by 1 then, at
    // the try it is on: a right action costs no try, the wrong and the repeated one stay counted.
    std::vector<ResponseEntry> list = fresh();
    TaskAnswerState task;
    task.flags = kTaskScored | kTaskMultiAnswer;
    TypedVerdict v = JudgeAction(list, 3, task);  // wrong: a try
    EXPECT_EQ(task.tries, 1);
    EXPECT_FALSE(v.complete);
    v = JudgeAction(list, 4, task);               // neutral: no try, keeps waiting
    EXPECT_EQ(task.tries, 1);
    EXPECT_TRUE(v.keepWaiting);
    v = JudgeAction(list, 0, task);
    EXPECT_FALSE(v.complete);
    EXPECT_EQ(task.tries, 1);
    v = JudgeAction(list, 0, task);               // the same again: refused, the try stays counted
    EXPECT_TRUE(v.alreadyUsed);
    EXPECT_EQ(task.tries, 2);
    v = JudgeAction(list, 1, task);
    EXPECT_FALSE(v.complete);
    EXPECT_EQ(task.tries, 2);
    v = JudgeAction(list, 2, task);
    EXPECT_TRUE(v.complete);
    EXPECT_EQ(v.scoreAdd, 1);
    EXPECT_EQ(v.triesUsed, 3);
    EXPECT_EQ(task.tries, 0);

    // Two asked for: complete on the second, and the task counts once.
    list = fresh();
    task = {};
    task.flags = kTaskScored | kTaskMultiAnswer;
    task.answersAsked = 2;
    EXPECT_FALSE(JudgeAction(list, 2, task).complete);
    v = JudgeAction(list, 0, task);
    EXPECT_TRUE(v.complete);
    EXPECT_EQ(v.scoreAdd, 1);
    EXPECT_EQ(v.triesUsed, 1);

    // A repeatable single-answer task takes the same action again; typed answers' counts join in.
    list = fresh();
    task = {};
    task.flags = kTaskRepeatable | kTaskMultiAnswer;
    task.otherCorrect = 1;
    EXPECT_FALSE(JudgeAction(list, 0, task).alreadyUsed);
    EXPECT_FALSE(JudgeAction(list, 0, task).alreadyUsed);
    EXPECT_FALSE(JudgeAction(list, 1, task).complete);
    EXPECT_FALSE(JudgeAction(list, 2, task).complete);  // the typed answer is still missing
    task.otherCorrectUsed = 1;
    v = JudgeAction(list, 2, task);
    EXPECT_TRUE(v.complete);
    EXPECT_EQ(v.scoreAdd, 0);  // not scored
}
