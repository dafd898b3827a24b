// The task sequencer: which task of the running lesson comes next, running its sections, ending a task by
// maximum tries, Give Up and Pass, and the end of the lesson with its score. The windows, waits, message
// boxes and answer feedback are reached through SequencerHost, so the decisions run without a screen.
#pragma once

#include "resources/ovres/OvresIds.h"
#include "player/flow/core/Scoring.h"
#include "player/session/core/TaskList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace player::flow {

// Messages, by the author's text number and the resource string used when the author gave none.
struct Notice {
    int authorText;
    int resourceId;
};
inline constexpr Notice kNoticeMaxTries{9, IDS_MAX_TRIES};
inline constexpr Notice kNoticeCompleted{8, IDS_LESSON_COMPLETED};
inline constexpr Notice kNoticeNoGiveUp{10, IDS_NO_GIVE_UP};
inline constexpr Notice kNoticeFewTries{5, IDS_TOO_FEW_TRIES};
inline constexpr Notice kNoticeNoPass{6, IDS_NO_PASS};
inline constexpr int kSummaryAuthorText = 4;
inline constexpr int kSummaryResource = IDS_SCORE_SUMMARY;

enum class SectionKind { Directions, Text, Question };

// A response of the task's response list: where its feedback section lies in the body and its kind.
struct Response {
    uint16_t feedbackOffset = 0;
    uint16_t kind = 0;
};

class SequencerHost {
public:
    virtual ~SequencerHost() = default;
    // Stops a playing clip or sound and the media timer.
    virtual void StopMedia() = 0;
    // The Question window becomes current, its caret at column 1 of its line.
    virtual void BeginTask() = 0;
    virtual void ClearQuestion() = 0;
    // Runs a section in its window (made on first use). For the Directions section the host then shows
    // the window and waits for the student when it has text. False when the walk or that wait ended because
    // the student quits the lesson or the application: the sequencer then stops where it is.
    virtual bool RunSection(SectionKind kind, uint16_t task, ByteSpan section) = 0;
    virtual void Arrange() = 0;
    // Resets the answer field; `erase` also erases its typed text.
    virtual void ResetAnswer(bool erase) = 0;
    // The Question window's caret position (where the answer begins) and line count.
    virtual void CaretPos(uint32_t* line, uint32_t* column) = 0;
    virtual void RefreshAnswerPosition() = 0;
    virtual void ShowQuestionCaret(bool shown) = 0;
    // A message box: the author's text `n` when there is one, else the resource string.
    virtual void Notify(Notice notice) = 0;
    // A message box with a text of the sequencer's own (the summary).
    virtual void NotifyText(const std::string& text) = 0;
    // The author's text n (empty when the lesson has none).
    virtual std::u16string AuthorText(int n) = 0;
    virtual std::string ResourceText(int id) = 0;
    // The response of a type in the task's response list.
    virtual std::optional<Response> FindResponse(uint16_t task, uint16_t type) = 0;
    virtual void ShowFeedback(uint16_t task, const Response& response) = 0;
    virtual void ShowCorrectAnswers(uint16_t task) = 0;
    // Transcript and record lines.
    virtual void TaskHeader(uint16_t task, bool directions, bool text, bool question) = 0;
    virtual void StudentLine(const std::string& text, uint32_t tries, uint16_t recordKind) = 0;
    virtual void ScoreLine(uint16_t answered, uint16_t attempted) = 0;
    // Kills the lesson time limit.
    virtual void StopTimeLimit() = 0;
    // Ends the lesson and goes back to the selection (posted, so it runs after the walk that asked).
    virtual void EndLesson() = 0;
    // Posts the next-task command to the current lesson window.
    virtual void PostAdvance() = 0;
    virtual uint32_t TickCount() = 0;
};

class Sequencer {
public:
    Sequencer(TaskList& tasks, LessonProgress& progress, SequencerHost& host)
        : tasks_(tasks), p_(progress), host_(host) {}

    // 1 when a task now waits for the student; 0 when the lesson ended or a section stopped because the
    // student quits.
    uint32_t AdvanceTask();
    // 1 when the task was given up, 0 when refused.
    uint32_t GiveUp();
    // IDM_PASS_FORWARD passes forward, IDM_PASS_BACK back; 1 when done, 0 when refused.
    uint32_t Pass(uint16_t command);

    // The summary text at the end of a scored lesson (also used by the time limit).
    // The score summary; when the time limit ran out (`timeUp`), the scored tasks not finished count as attempted.
    std::string SummaryText(bool timeUp = false);

private:
    void EndByMaxTries(uint16_t t, int16_t maxTries);
    void EndOfLesson();
    bool Interactive(uint16_t t);

    TaskList& tasks_;
    LessonProgress& p_;
    SequencerHost& host_;
};

}  // namespace player::flow
