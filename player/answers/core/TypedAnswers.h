// A task's typed-answer list as compiled into its body, and the judging of one typed answer against it:
// which entry matches, how the tries are counted and when the task is complete.
#pragma once

#include "player/answers/core/CharClasses.h"
#include "lessonfile/core/TaskFlags.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

// The task flags, answer and response kinds and outcomes of the compiled lesson.
using namespace lessonfile::flags;

// One entry: kind, used byte (its offset in the list, so the loaded body can be marked), the expected
// pattern, and the condition and feedback blocks as offsets and lengths into the list's bytes.
struct TypedAnswer {
    uint8_t kind = 0;
    bool used = false;
    size_t usedOffset = 0;
    std::u16string pattern;
    size_t conditionOffset = 0, conditionLength = 0;
    size_t feedbackOffset = 0, feedbackLength = 0;
};

// Reads a list: u16 count, then per entry u8 kind, u8 used, u16 reserved, u16 + pattern bytes (UTF-16, up to
// its terminator), u16 + condition bytes, u16 + feedback bytes, u16 trailing. False, with `out` empty, when
// any entry runs past `size` or a kind is unknown.
bool ReadTypedAnswers(const uint8_t* data, size_t size, std::vector<TypedAnswer>& out);

// The task's side of judging: what the lesson progress and task list know.
struct TaskAnswerState {
    uint32_t flags = 0;
    bool lastTried = false;          // the task is the last one tried
    int tries = 0;
    int answersAsked = 0;            // a multi-answer task's required number; <= 0 = all of them
    int otherCorrect = 0;            // Correct entries of the task's response list
    int otherCorrectUsed = 0;        // ... and how many of them are used
};

struct TypedVerdict {
    int entry = -1;                  // the matching entry, -1 = none
    uint8_t kind = kIncorrect;       // its kind (Incorrect without a match)
    bool alreadyUsed = false;        // a correct answer given again: the task keeps waiting, the try counts
    bool complete = false;           // the task is done: retire with outcome 1
    int scoreAdd = 0;                // answered and attempted grow by this
    bool keepWaiting = false;        // neutral answer or repeated correct answer
    int triesUsed = 0;               // the tries of a completed task (the count goes back to 0)
};

using ConditionCheck = std::function<bool(size_t offset, size_t length)>;

// The first entry, in author order and of any kind, whose pattern matches `response` and whose condition
// (when it has one) holds.
// `classes` are the lesson language's character classes (case, accents, punctuation and spaces).
int FindTypedMatch(const std::vector<TypedAnswer>& list, std::u16string_view response, uint32_t flags,
                   const ConditionCheck& condition, const CharClasses& classes = BasicCharClasses::Instance());

// Counts a try for a judged kind: Correct, Incorrect and no match count (+1 on the same task, else 1);
// neutral kinds leave the count. The task becomes the last tried.
void CountTry(TaskAnswerState& task, int kind);

// The completion of a task by a correct answer just marked used, with `correct` Correct entries of which
// `used` are used (typed and action answers together): sets complete, scoreAdd (1 for a scored task) and
// keepWaiting. A complete task's tries go back to 0; an incomplete one's right answer gives its try back.
void CompleteCorrect(TypedVerdict& v, TaskAnswerState& task, int correct, int used);

// Judges a non-empty typed answer: match, try count, used mark, completion and score. Changes `list` (used
// marks) and `task` (tries).
TypedVerdict JudgeTyped(std::vector<TypedAnswer>& list, std::u16string_view response, TaskAnswerState& task,
                        const ConditionCheck& condition,
                        const CharClasses& classes = BasicCharClasses::Instance());

}  // namespace ovanswers
