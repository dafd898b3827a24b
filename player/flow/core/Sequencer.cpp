// Choosing, showing and ending tasks; Give Up, Pass and the end of the lesson.
#include "player/flow/core/Sequencer.h"

namespace player::flow {

namespace {

// A linked task serves as opener or closer only when it is repeatable, not scored, not grouped and has
// no first link of its own.
uint16_t LinkTask(TaskList& tl, uint16_t linked) {
    if (linked == 0) return kNoTask;
    const uint32_t f = tl.GetFlags(linked);
    if (!(f & kTaskRepeatable) || (f & kTaskScored) || (f & kTaskGrouped) || tl.FindFirstLink(linked) != 0)
        return kNoTask;
    return linked;
}

// A section of the body, released again when it goes out of scope.
class SectionLock {
public:
    SectionLock(TaskList& tl, uint16_t task, ByteSpan section) : tl_(tl), task_(task), section_(section) {}
    ~SectionLock() {
        if (!section_.empty()) tl_.ReleaseSection(task_);
    }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;
    ByteSpan Get() const { return section_; }

private:
    TaskList& tl_;
    uint16_t task_;
    ByteSpan section_;
};

}  // namespace

bool Sequencer::Interactive(uint16_t t) {
    SectionLock answers(tasks_, t, tasks_.GetFurtherAnswers(t));
    SectionLock responses(tasks_, t, tasks_.GetCorrectAnswers(t));
    return !answers.Get().empty() || !responses.Get().empty();
}

uint32_t Sequencer::AdvanceTask() {
    bool directionsShown = false, textShown = false, questionShown = false;
    bool openerPlaced = false, closerPlaced = false;
    // Each pass retires a task, places a link (each at most once per task it leaves) or returns; the bound
    // only guards against a list that never empties.
    for (uint32_t pass = 0; pass < 4u * 0x10000u; ++pass) {
        host_.StopMedia();
        host_.BeginTask();
        const uint16_t t = tasks_.NextToPlay();
        if (t == 0) {
            if (p_.pendingCloser != kNoTask && tasks_.MakeCurrent(p_.pendingCloser, 0, false)) {
                p_.pendingCloser = kNoTask;
                closerPlaced = true;
                continue;
            }
            EndOfLesson();
            return 0;
        }
        if (!openerPlaced && !closerPlaced) {
            const uint16_t o = LinkTask(tasks_, tasks_.FindFirstLink(t));
            const uint16_t c = LinkTask(tasks_, tasks_.FindSecondLink(t));
            if (o == kNoTask) p_.currentOpener = kNoTask;
            const bool openerChanged = o != kNoTask && o != p_.currentOpener;
            const bool closerChanged = c != kNoTask && c != p_.pendingCloser;
            if ((openerChanged || closerChanged) && (tasks_.GetFlags(t) & kTaskGrouped))
                tasks_.QueueOthers(tasks_.FindFirstLink(t), tasks_.FindSecondLink(t), t);
            if (p_.pendingCloser == kNoTask) {
                p_.pendingCloser = c;
            } else if (c != p_.pendingCloser) {
                if (tasks_.MakeCurrent(p_.pendingCloser, 0, false)) {
                    p_.pendingCloser = kNoTask;
                    closerPlaced = true;
                    continue;
                }
            }
            if (openerChanged && tasks_.MakeCurrent(o, 0, false)) {
                p_.currentOpener = o;
                openerPlaced = true;
                continue;
            }
        }
        openerPlaced = closerPlaced = false;
        tasks_.SetCurrent(t);
        const uint32_t flags = tasks_.GetFlags(t);
        const bool repeatRun = (flags & kTaskMultiAnswer) && t == p_.lastShown;

        if (p_.lastTried != t) {
            // Another task comes between (a task played next from the feedback of a wrong answer, say): the
            // task left open keeps its tries for when it comes back, and this one takes up its own.
            const uint16_t left = uint16_t(p_.lastTried);
            if (p_.tries != 0 && left != 0 && left != kNoTask && tasks_.GetOutcome(left) == kOutcomeOpen)
                p_.heldTries[left] = p_.tries;
            const auto held = p_.heldTries.find(t);
            p_.tries = held != p_.heldTries.end() ? held->second : 0;
            if (held != p_.heldTries.end()) p_.heldTries.erase(held);
            p_.lastTried = t;
        }
        const int16_t m = tasks_.GetMaxTries(t);
        if ((m >= 1 && p_.tries >= uint32_t(m)) || (m == 0 && p_.tries != 0)) {
            EndByMaxTries(t, m);
            continue;
        }

        if (flags & kTaskClearQuestion) host_.ClearQuestion();
        // Runs one of the task's sections when it has one; false when the run stopped the walk there.
        auto run = [&](SectionKind kind, ByteSpan (TaskList::*get)(uint16_t), bool* shown) {
            SectionLock section(tasks_, t, (tasks_.*get)(t));
            if (section.Get().empty()) return true;
            *shown = true;
            if (host_.RunSection(kind, t, section.Get())) return true;
            p_.lastShown = t;
            return false;
        };
        if (!repeatRun && (!run(SectionKind::Directions, &TaskList::GetDirections, &directionsShown) ||
                           !run(SectionKind::Text, &TaskList::GetText, &textShown)))
            return 0;
        if (!run(SectionKind::Question, &TaskList::GetQuestion, &questionShown)) return 0;
        if (directionsShown || textShown || questionShown) host_.Arrange();

        const bool interactive = Interactive(t);
        host_.ResetAnswer(false);
        host_.CaretPos(&p_.anchorLine, &p_.anchorColumn);
        if (!interactive) {
            tasks_.Retire(t);
            tasks_.SetOutcome(t, kOutcomePresented);
            tasks_.SetTriesUsed(t, uint16_t(p_.tries));
            p_.lastShown = t;
            continue;
        }
        if (t != p_.lastShown) {
            host_.TaskHeader(t, directionsShown, textShown, questionShown);
            p_.lastShown = t;
        }
        host_.RefreshAnswerPosition();
        host_.ShowQuestionCaret((flags & kTaskShowCaret) != 0);
        p_.taskStart = host_.TickCount();
        return 1;
    }
    EndOfLesson();
    return 0;
}

void Sequencer::EndByMaxTries(uint16_t t, int16_t maxTries) {
    host_.StudentLine("Maxtries", p_.tries, 0);
    const uint32_t flags = tasks_.GetFlags(t);
    if (flags & kTaskScored) ++p_.attempted;
    tasks_.Retire(t);
    // The tries are counted before the outcome is set: a task that runs out of tries counts under the try
    // it ended on.
    tasks_.SetTriesUsed(t, uint16_t(p_.tries));
    tasks_.SetOutcome(t, kOutcomeMaxTries);
    if (!p_.scoreMode && maxTries != 0) host_.Notify(kNoticeMaxTries);
    std::optional<Response> giveUp;
    if (flags & kTaskGiveUpAllowed) giveUp = host_.FindResponse(t, kResponseGiveUp);
    if (giveUp) host_.ShowFeedback(t, *giveUp);
    else if (flags & kTaskShowAnswers) host_.ShowCorrectAnswers(t);
    p_.tries = 0;
    host_.ResetAnswer(false);
    p_.lastShown = t;
}

std::string Sequencer::SummaryText(bool timeUp) {
    p_.firstTry = uint16_t(tasks_.tries.first);
    p_.secondTry = uint16_t(tasks_.tries.second);
    p_.thirdTry = uint16_t(tasks_.tries.third);
    const std::u16string author = host_.AuthorText(kSummaryAuthorText);
    const std::string format = author.empty() ? host_.ResourceText(kSummaryResource) : AuthorSummaryFormat(author);
    LessonProgress shown = p_;
    if (timeUp) {
        // The scored tasks the student did not come to count as attempted and not answered: the summary says
        // how much of the lesson was done when the time ran out.
        for (uint16_t t = 1; t <= tasks_.Count(); ++t) {
            if (tasks_.GetOutcome(t) == kOutcomeOpen && (tasks_.GetFlags(t) & kTaskScored) && Interactive(t))
                shown.attempted = uint16_t(shown.attempted + 1);
        }
    }
    return FormatSummary(format, shown);
}

void Sequencer::EndOfLesson() {
    if (p_.attempted == 0) {
        host_.Notify(kNoticeCompleted);
    } else {
        host_.ScoreLine(p_.answered, p_.attempted);
        host_.StopTimeLimit();
        host_.NotifyText(SummaryText());
    }
    host_.EndLesson();
    p_.EndLesson();
}

uint32_t Sequencer::GiveUp() {
    const uint16_t t = tasks_.GetCurrent();
    host_.ResetAnswer(true);
    const uint32_t flags = tasks_.GetFlags(t);
    if (t == 0 || !(flags & kTaskGiveUpAllowed)) {
        host_.Notify(kNoticeNoGiveUp);
        return 0;
    }
    if (p_.tries < tasks_.GetGiveUpTries(t)) {
        host_.Notify(kNoticeFewTries);
        return 0;
    }
    host_.StudentLine("Gave Up", p_.tries, 0);
    if (std::optional<Response> r = host_.FindResponse(t, kResponseGiveUp)) {
        host_.ShowFeedback(t, *r);
        if (r->kind == kCorrect && (flags & kTaskScored)) ++p_.answered;
    } else {
        host_.ShowCorrectAnswers(t);
    }
    if (flags & kTaskScored) ++p_.attempted;
    tasks_.Retire(t);
    tasks_.SetOutcome(t, kOutcomeGaveUp);
    tasks_.SetTriesUsed(t, uint16_t(p_.tries));
    p_.tries = 0;
    host_.ResetAnswer(false);
    host_.PostAdvance();
    return 1;
}

uint32_t Sequencer::Pass(uint16_t command) {
    const uint16_t t = tasks_.GetCurrent();
    host_.ResetAnswer(true);
    if (t == 0 || !(tasks_.GetFlags(t) & kTaskPassAllowed)) {
        host_.Notify(kNoticeNoPass);
        return 0;
    }
    std::optional<Response> r;
    if (command == IDM_PASS_BACK) r = host_.FindResponse(t, kResponsePassBack);
    if (!r) r = host_.FindResponse(t, kResponsePass);
    std::string line;
    if (r) {
        host_.ShowFeedback(t, *r);
        if (r->kind == kCorrect) {
            tasks_.Retire(t);
            tasks_.SetTriesUsed(t, uint16_t(p_.tries));
            tasks_.SetOutcome(t, kOutcomeCorrect);
            p_.tries = 0;
            host_.ResetAnswer(false);
            host_.PostAdvance();
            return 1;
        }
        // A pass response of another kind leaves the task where it is.
        line = "Passed";
    } else if (command == IDM_PASS_FORWARD) {
        line = "Passed Forward";
        tasks_.Rotate();
    } else {
        line = "Passed Backward";
        tasks_.RotateBack();
    }
    host_.StudentLine(line, p_.tries, kCannotDetermine);
    p_.tries = 0;
    host_.ResetAnswer(false);
    host_.PostAdvance();
    return 1;
}

}  // namespace player::flow
