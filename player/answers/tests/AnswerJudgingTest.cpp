// The decision for an answer given with Enter: the route that judges it and what happens to the task and the
// lesson (tries, retire, rotate, outcome, score, feedback, moving on), for each kind of list a task has.
#include "player/answers/core/AnswerJudging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovanswers;

namespace {

// Sets the verdict and pattern alone; the other fields keep the defaults TypedAnswer gives them.
TypedAnswer Typed(uint8_t kind, std::u16string pattern) {
    TypedAnswer a;
    a.kind = kind;
    a.pattern = std::move(pattern);
    return a;
}

// The meaning of `value` follows `kind`: for kResponseKey it is the key, such as kKeyEnter or 'B',
// while the conditional entry passes 0. Only that entry passes a dataLength.
ResponseEntry Response(uint16_t kind, uint16_t value, uint8_t verdict, size_t dataLength = 0) {
    ResponseEntry e;
    e.kind = kind;
    e.value = value;
    e.verdict = verdict;
    e.dataLength = dataLength;
    return e;
}

// Both ignore the entry they are given, so a test settles the outcome of a condition without
// building real condition data.
const ResponseCondition kAlways = [](const ResponseEntry&) { return true; };
const ResponseCondition kNever = [](const ResponseEntry&) { return false; };

// Filled by position in the tests below, so a field added or moved here shifts the values in every
// brace list.
struct Expect {
    AnswerRoute route;
    bool countTry, retire;
    uint16_t outcome;
    int scoreAdd;
    bool notifyUsed, showFeedback;
    int feedbackKind;
    bool resetField, caret, advance;
};

// Compares everything Expect holds. The decision's `entry` and `triesUsed` are not part of it, so
// tests that care about them check them separately.
void Check(const AnswerDecision& d, const Expect& e) {
    EXPECT_EQ(d.route, e.route);
    EXPECT_EQ(d.countTry, e.countTry);
    EXPECT_EQ(d.retire, e.retire);
    EXPECT_EQ(d.outcome, e.outcome);
    EXPECT_EQ(d.scoreAdd, e.scoreAdd);
    EXPECT_EQ(d.notifyUsed, e.notifyUsed);
    EXPECT_EQ(d.showFeedback, e.showFeedback);
    // Rows that expect no feedback carry 0 here only as a filler, so the kind is compared only
    // when feedback is expected.
    if (e.showFeedback) EXPECT_EQ(d.feedbackKind, e.feedbackKind);
    EXPECT_EQ(d.resetField, e.resetField);
    EXPECT_EQ(d.caretAfterAnchor, e.caret);
    EXPECT_EQ(d.advance, e.advance);
}

}  // namespace

// The typed list holds a correct answer in every case, yet an empty answer never takes the typed
// route. Without kTaskPassAllowed it is refused even though an Enter response exists, and the
// field is not reset.
TEST(AnswerJudging, EmptyAnswerIsRefusedPassedOrJudgedByTheEnterResponse) {
    std::vector<TypedAnswer> typed = {Typed(kCorrect, u"oui")};
    struct Case {
        const char* name;
        uint32_t flags;
        bool enterResponse;
        Expect expect;
    } cases[] = {
        {"no pass allowed", kTaskScored, true,
         {AnswerRoute::kCannotPass, false, false, 0, 0, false, false, 0, false, false, false}},
        {"pass without Enter response", kTaskScored | kTaskPassAllowed, false,
         {AnswerRoute::kPassed, false, false, 0, 0, false, false, 0, true, true, true}},
        {"Enter response correct", kTaskScored | kTaskPassAllowed, true,
         {AnswerRoute::kResponse, true, true, kOutcomeCorrect, 1, false, true, kCorrect, true, true, true}},
    };
    for (const Case& c : cases) {
        // Failures inside Check are reported at Check's own lines; the trace tells which case was
        // running.
        SCOPED_TRACE(c.name);
        // AnswerLists takes pointers, so the vector has to outlive the DecideAnswer call. The task
        // is also new for each case, so no tries or retirement carry over.
        std::vector<ResponseEntry> responses = {Response(kResponseKey, kKeyEnter, kCorrect)};
        AnswerLists lists{&typed, c.enterResponse ? &responses : nullptr};
        TaskAnswerState task;
        task.flags = c.flags;
        Check(DecideAnswer(u"", lists, task, kAlways, {}), c.expect);
    }
}

// One task goes through all five calls, so their order matters: each expectation depends on the
// tries and the retirement left by the calls before it.
TEST(AnswerJudging, TypedAnswersCountTriesRetireAndMoveOn) {
    std::vector<TypedAnswer> typed = {Typed(kIncorrect, u"non"), Typed(kNeutral, u"peut-être"),
                                      Typed(kCorrect, u"oui")};
    TaskAnswerState task;
    task.flags = kTaskScored;

    // Wrong, then neutral (no try, keeps waiting, the caret stays), then right on the third try.
    AnswerDecision d = DecideAnswer(u"non", {&typed, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kTyped, true, false, 0, 0, false, true, kIncorrect, true, true, true});
    EXPECT_EQ(task.tries, 1);
    d = DecideAnswer(u"nope", {&typed, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kTyped, true, false, 0, 0, false, true, kIncorrect, true, true, true});
    // No pattern matches "nope", hence entry -1, but it is still judged incorrect and uses a try.
    EXPECT_EQ(d.entry, -1);
    d = DecideAnswer(u"peut-être", {&typed, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kTyped, true, false, 0, 0, false, true, kNeutral, true, false, false});
    // countTry is true for the neutral answer as well, but the task's count stays at the 2 left by
    // "non" and "nope".
    EXPECT_EQ(task.tries, 2);
    d = DecideAnswer(u"oui", {&typed, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kTyped, true, true, kOutcomeCorrect, 1, false, true, kCorrect, true, true, true});
    EXPECT_EQ(d.entry, 2);
    // "non", "nope" and "oui" make 3. Retiring sets task.tries back to 0, so the number used has
    // to be read from the decision.
    EXPECT_EQ(d.triesUsed, 3);
    EXPECT_EQ(task.tries, 0);

    // The same correct answer again on a task that is not repeatable: the notice alone.
    d = DecideAnswer(u"oui", {&typed, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kTyped, true, false, 0, 0, true, false, 0, true, false, false});
}

// The task state remembers what has been given across both entry points: "rouge" typed, the 'B'
// action, then "vert". Only the third retires the task, and the single point comes with it.
TEST(AnswerJudging, MultiAnswerTaskCompletesWhenActionsAndTypedAnswersAreAllGiven) {
    std::vector<TypedAnswer> typed = {Typed(kCorrect, u"rouge"), Typed(kCorrect, u"vert")};
    std::vector<ResponseEntry> responses = {Response(kResponseKey, 'B', kCorrect)};
    TaskAnswerState task;
    task.flags = kTaskScored | kTaskMultiAnswer;
    // Left without a function: the only response here is a key, so there is no condition to
    // evaluate.
    const ResponseCondition none;

    AnswerDecision d = DecideAnswer(u"rouge", {&typed, &responses}, task, none, {});
    EXPECT_FALSE(d.retire);
    EXPECT_TRUE(d.advance);
    d = DecideAction(responses, 0, task);
    EXPECT_FALSE(d.retire);
    d = DecideAnswer(u"vert", {&typed, &responses}, task, none, {});
    EXPECT_TRUE(d.retire);
    EXPECT_EQ(d.scoreAdd, 1);
}

// The typed "oui" would be correct by itself, so a neutral result shows that the condition was
// judged first. Each pass needs its own task, since one retired by "oui" would answer a repeat
// with the notice alone.
TEST(AnswerJudging, ConditionalResponseComesBeforeTheTypedAnswers) {
    std::vector<TypedAnswer> typed = {Typed(kCorrect, u"oui")};
    for (bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        std::vector<ResponseEntry> responses = {Response(kResponseCondition, 0, kNeutral, 4)};
        TaskAnswerState task;
        task.flags = kTaskScored;
        const AnswerDecision d = DecideAnswer(u"oui", {&typed, &responses}, task, holds ? kAlways : kNever, {});
        if (holds) {
            // A neutral conditional response: feedback, the answer forgotten, the task keeps waiting.
            Check(d, {AnswerRoute::kResponse, true, false, 0, 0, false, true, kNeutral, true, false, false});
        } else {
            // The condition does not hold, so judging falls through to the typed list, which
            // retires the task with its point.
            Check(d, {AnswerRoute::kTyped, true, true, kOutcomeCorrect, 1, false, true, kCorrect, true, true, true});
        }
    }
}

// Both calls share the task, so "x" and "y" add up to triesUsed 2. The second retires it with
// kOutcomeAnswered and no score, although its feedback is still the incorrect kind.
TEST(AnswerJudging, TaskWithoutTypedAnswersTakesATypedAnswerAsAWrongTry) {
    std::vector<ResponseEntry> responses = {Response(kResponseKey, 'B', kCorrect)};
    TaskAnswerState task;
    task.flags = kTaskScored;
    // With actions to wait for, the task stays; with no list at all it is done, answered.
    AnswerDecision d = DecideAnswer(u"x", {nullptr, &responses}, task, kAlways, {});
    Check(d, {AnswerRoute::kNoAnswerList, true, false, 0, 0, false, true, kIncorrect, true, true, true});
    d = DecideAnswer(u"y", {nullptr, nullptr}, task, kAlways, {});
    Check(d, {AnswerRoute::kNoAnswerList, true, true, kOutcomeAnswered, 0, false, true, kIncorrect, true, true, true});
    EXPECT_EQ(d.triesUsed, 2);
}
