// Reading a typed-answer list and judging a typed answer against it.
#include "player/answers/core/TypedAnswers.h"

#include "player/answers/core/AnswerMatcher.h"
#include "base/core/ByteCursor.h"

namespace ovanswers {

using Cursor = base::LeCursor;

bool ReadTypedAnswers(const uint8_t* data, size_t size, std::vector<TypedAnswer>& out) {
    out.clear();
    if (!data) return false;
    Cursor c(base::ByteSpan(data, size));
    uint16_t count = c.U16();
    std::vector<TypedAnswer> list;
    for (uint16_t k = 0; k < count && c.Ok(); ++k) {
        TypedAnswer e;
        e.kind = c.U8();
        e.usedOffset = c.Pos();
        e.used = c.U8() != 0;
        c.U16();
        uint16_t textLen = c.U16();
        size_t text = c.Skip(textLen);
        if (!c.Ok()) break;
        e.pattern = Cursor(base::ByteSpan(data + text, textLen)).Text16();
        e.conditionLength = c.U16();
        e.conditionOffset = c.Skip(e.conditionLength);
        e.feedbackLength = c.U16();
        e.feedbackOffset = c.Skip(e.feedbackLength);
        c.U16();
        if (e.kind > kNeutral) return false;
        list.push_back(std::move(e));
    }
    if (!c.Ok()) return false;
    out = std::move(list);
    return true;
}

int FindTypedMatch(const std::vector<TypedAnswer>& list, std::u16string_view response, uint32_t flags,
                   const ConditionCheck& condition, const CharClasses& classes) {
    for (size_t i = 0; i < list.size(); ++i) {
        const TypedAnswer& e = list[i];
        if (!AnsMatch(e.pattern, response, flags, classes)) continue;
        if (e.conditionLength != 0 && condition && !condition(e.conditionOffset, e.conditionLength)) continue;
        return int(i);
    }
    return -1;
}

void CountTry(TaskAnswerState& task, int kind) {
    if (kind == kCorrect || kind == kIncorrect) task.tries = task.lastTried ? task.tries + 1 : 1;
    task.lastTried = true;
}

TypedVerdict JudgeTyped(std::vector<TypedAnswer>& list, std::u16string_view response, TaskAnswerState& task,
                        const ConditionCheck& condition, const CharClasses& classes) {
    TypedVerdict v;
    v.entry = FindTypedMatch(list, response, task.flags, condition, classes);
    v.kind = v.entry >= 0 ? list[size_t(v.entry)].kind : uint8_t(kIncorrect);
    CountTry(task, v.kind);
    if (v.kind == kNeutral) {
        v.keepWaiting = true;
        return v;
    }
    if (v.kind != kCorrect) return v;

    TypedAnswer& e = list[size_t(v.entry)];
    if (e.used && !(task.flags & kTaskRepeatable)) {
        // The repeated answer keeps its try (it was an attempt) and changes nothing else.
        v.alreadyUsed = true;
        v.keepWaiting = true;
        return v;
    }
    e.used = true;
    int correct = task.otherCorrect, used = task.otherCorrectUsed;
    for (const TypedAnswer& a : list) {
        if (a.kind == kCorrect) ++correct, used += a.used;
    }
    CompleteCorrect(v, task, correct, used);
    return v;
}

// A task that wants several answers is one task in the score, as the score report lists it: it counts once
// when its last answer comes, at the try it is on. Its right answers cost no try, its wrong ones do and stay
// counted: all right at once is the first try, one wrong answer on the way the second, and its tries run out
// as a single answer's do.
void CompleteCorrect(TypedVerdict& v, TaskAnswerState& task, int correct, int used) {
    if (task.flags & kTaskMultiAnswer)
        v.complete = used >= (task.answersAsked > 0 ? task.answersAsked : correct);
    else
        v.complete = true;
    v.scoreAdd = v.complete && (task.flags & kTaskScored) ? 1 : 0;
    v.keepWaiting = !v.complete;
    if (!v.complete) {
        task.tries = task.tries > 0 ? task.tries - 1 : 0;   // this answer's try given back
        return;
    }
    v.triesUsed = task.tries;
    task.tries = 0;
}

}  // namespace ovanswers
