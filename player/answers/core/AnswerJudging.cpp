/*
 * Turns an Enter answer or a matched action into one decision record, changing the task's tries
 * and the lists' used marks on the way. An empty answer is settled first, then a conditional
 * response, and the typed list is consulted last. Both judging paths pass their verdict through
 * TakeVerdict, after which the caller sets the field, caret and advance flags.
 */
#include "player/answers/core/AnswerJudging.h"

namespace ovanswers {

namespace {

// Carries a verdict into the decision: the try, the completion (retire with a correct outcome) and the
// repeated answer's notice.
void TakeVerdict(AnswerDecision& d, const TypedVerdict& v) {
    d.verdict = v;
    d.entry = v.entry;
    d.countTry = true;
    d.feedbackKind = v.kind;
    if (v.complete) {
        d.retire = true;
        d.outcome = kOutcomeCorrect;
        d.triesUsed = v.triesUsed;
        d.scoreAdd = v.scoreAdd;
    }
    // A repeated answer shows its notice in place of feedback, so exactly one of the two flags is
    // set.
    d.notifyUsed = v.alreadyUsed;
    d.showFeedback = !v.alreadyUsed;
}

}  // namespace

AnswerDecision DecideAction(std::vector<ResponseEntry>& list, size_t i, TaskAnswerState& task) {
    AnswerDecision d;
    d.route = AnswerRoute::kResponse;
    TakeVerdict(d, JudgeAction(list, i, task));
    d.advance = !d.notifyUsed && d.verdict.kind != kNeutral;
    return d;
}

AnswerDecision DecideAnswer(std::u16string_view answer, const AnswerLists& lists, TaskAnswerState& task,
                            const ResponseCondition& holds, const ConditionCheck& typedCondition,
                            const CharClasses& classes) {
    AnswerDecision d;
    if (answer.empty()) {
        if (!(task.flags & kTaskPassAllowed)) {
            d.route = AnswerRoute::kCannotPass;
            return d;
        }
        // Without a response list the index is -1, so the empty answer passes.
        const int i = lists.responses ? FindResponse(*lists.responses, kResponseKey, kKeyEnter, holds) : -1;
        if (i < 0) {
            d.route = AnswerRoute::kPassed;
            d.caretAfterAnchor = d.resetField = d.advance = true;
            return d;
        }
        d = DecideAction(*lists.responses, size_t(i), task);
        if (d.notifyUsed) return d;
        // Overrides DecideAction: here even a neutral verdict advances.
        d.caretAfterAnchor = d.resetField = d.advance = true;
        return d;
    }

    if (lists.responses) {
        const int i = FindResponse(*lists.responses, kResponseCondition, 0, holds);
        if (i >= 0) {
            d = DecideAction(*lists.responses, size_t(i), task);
            // The advance flag stays as DecideAction left it, so a neutral response clears the
            // field but keeps the task.
            d.resetField = !d.notifyUsed;
            return d;
        }
    }

    if (!lists.typed) {
        // Nothing to judge a typed answer by: a wrong try; a task without any list is done with it.
        d.route = AnswerRoute::kNoAnswerList;
        CountTry(task, kIncorrect);
        d.countTry = true;
        if (!lists.responses) {
            d.retire = true;
            d.outcome = kOutcomeAnswered;
            // Read after CountTry, so that this try is included.
            d.triesUsed = task.tries;
        }
        d.showFeedback = true;
        d.feedbackKind = kIncorrect;
        d.caretAfterAnchor = d.resetField = d.advance = true;
        return d;
    }

    d.route = AnswerRoute::kTyped;
    if (lists.responses) {
        const CorrectCount actions = CountCorrectResponses(*lists.responses);
        // Set before JudgeTyped, which receives these counts through the task.
        task.otherCorrect = actions.correct;
        task.otherCorrectUsed = actions.used;
    }
    TakeVerdict(d, JudgeTyped(*lists.typed, answer, task, typedCondition, classes));
    d.resetField = true;
    if (d.notifyUsed) return d;
    // Only a neutral verdict from a matched entry stays on the task; with entry -1 it advances.
    if (d.entry >= 0 && d.verdict.kind == kNeutral) return d;
    d.caretAfterAnchor = d.advance = true;
    return d;
}

}  // namespace ovanswers
