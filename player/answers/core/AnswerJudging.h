// The decision for an answer given with Enter: which list judges it (the Enter-key response of an empty
// answer, a conditional response, the typed answers), what happens to the task (tries, retire, rotate,
// outcome, score) and what the window side does next (feedback, notice, caret, advance). Platform-neutral:
// the window side only carries the decision out.
#pragma once

#include "player/answers/core/ResponseList.h"
#include "player/answers/core/TypedAnswers.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ovanswers {

enum class AnswerRoute : uint8_t {
    kCannotPass,     // an empty answer on a task that does not allow passing: a notice, nothing changes
    kPassed,         // an empty answer and no Enter-key response: the task goes to the end of the queue
    kResponse,       // an Enter-key response (empty answer) or a conditional response, judged like an action
    kNoAnswerList,   // the task has no typed answers: the answer counts as a wrong try
    kTyped,          // judged against the typed answers
};

struct AnswerDecision {
    AnswerRoute route = AnswerRoute::kCannotPass;
    int entry = -1;              // the response entry (kResponse) or typed entry (kTyped) judged; -1 none
    TypedVerdict verdict;
    bool countTry = false;       // the task's try count and last-tried task are updated
    bool retire = false;         // the task leaves the queue with `outcome` and `triesUsed`
    uint16_t outcome = 0;
    int triesUsed = 0;
    int scoreAdd = 0;            // answered and attempted grow by this
    bool notifyUsed = false;     // "already used": the only thing shown
    bool showFeedback = false;   // the entry's feedback (or none) with `feedbackKind`
    int feedbackKind = kIncorrect;
    bool resetField = false;     // the typed answer is forgotten
    bool caretAfterAnchor = false;
    bool advance = false;        // the sequencer moves on
};

// The lists of the current task as read from its body; a list the task does not have is null.
struct AnswerLists {
    std::vector<TypedAnswer>* typed = nullptr;
    std::vector<ResponseEntry>* responses = nullptr;
};

// Decides for `answer` on a task; `task` carries its flags, tries and last-tried state and receives the new
// tries. The lists' used marks change as the judging marks entries used.
AnswerDecision DecideAnswer(std::u16string_view answer, const AnswerLists& lists, TaskAnswerState& task,
                            const ResponseCondition& holds, const ConditionCheck& typedCondition,
                            const CharClasses& classes = BasicCharClasses::Instance());

// Decides for a matched action (key, click, drag, marked entry `i` of the response list): the try, the used
// marks of its group, completion and score; the task moves on unless the verdict is neutral.
AnswerDecision DecideAction(std::vector<ResponseEntry>& list, size_t i, TaskAnswerState& task);

}  // namespace ovanswers
