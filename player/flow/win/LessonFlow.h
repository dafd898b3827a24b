// The player's lesson flow on Windows: the handlers of the variable, condition, task-order, WAIT and
// next-task commands, the sequencer's windows and message boxes, Give Up and Pass, and the lesson time
// limit's timers. The player program installs it once and calls the lesson start and end.
//
// Everything runs on the user-interface thread. Nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include "lessonfile/core/Lesson.h"
#include "player/flow/core/Scoring.h"
#include "player/flow/core/Sequencer.h"
#include "player/flow/core/Variables.h"
#include "player/session/core/LessonSession.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the flow needs of the parts of the player built elsewhere. Every member may stay empty: the
// flow then does without (no prompt wait, no feedback, the resource texts only).
struct FlowHooks {
    // Shows the continue prompt in `window` and waits for the space bar or a click: 0 when the wait
    // ended because the application quits.
    std::function<int(bool* waitSwitch, HWND window)> waitPrompt;
    // The author's text n, none when the lesson's feedback file has none.
    std::function<std::optional<std::u16string>(int n)> authorText;
    // The typed-answer and response parts.
    std::function<std::optional<player::flow::Response>(uint16_t task, uint16_t type)> findResponse;
    std::function<void(uint16_t task, const player::flow::Response& response)> showFeedback;
    std::function<void(uint16_t task)> showAnswers;
    // The task's Question section has run (again): what it shows of answers already given is marked.
    std::function<void(uint16_t task)> questionShown;
    std::function<void(bool erase)> resetAnswer;
    std::function<void()> stopMedia;
    // Brings the video window of a clip over the lesson windows that were just placed.
    std::function<void()> raiseVideo;
    // A task is about to be chosen and asked, or asked again after an answer.
    std::function<void()> taskAsked;
    // Shows a message box text (default: a box with the program's title and an OK button).
    std::function<void(const std::string& text)> notice;
    // The task text of the run request that started the lesson, empty for none.
    std::function<std::string()> runRequestTasks;
    // The score transcript and the student's capture log: a task's header with the windows that showed
    // text, a student-response line with its number, a capture line of a verdict (0 Incorrect, 1 Correct,
    // 2 Neutral Re-execute, 3 Neutral, other Cannot determine) with its action text, the score line.
    std::function<void(uint16_t task, bool directions, bool text, bool question)> taskHeader;
    std::function<void(const std::u16string& text, uint32_t number)> studentResponse;
    std::function<void(uint16_t task, uint16_t verdict, const std::u16string& action)> captureLine;
    std::function<void(uint16_t answered, uint16_t attempted)> scoreLine;
};

// Registers the command handlers and the lesson windows' hooks for variables and the time limit.
void Flow_Install(FlowHooks hooks);
// Lesson start: the flow is handed the lesson's session, whose tasks and progress it runs until the lesson
// ends; the variables of the lesson's block and the system variables; the progress's counters to 0.
void Flow_StartLesson(player::LessonSession& session);
// Lesson end: the time limit's timers die with the lesson, a running WAIT ends, the variables go, the
// progress's markers go back to none and the session is no longer the flow's.
void Flow_EndLesson();
// The lesson's time limit ran out: it is ending, and the sequencer starts no further task.
bool Flow_TimeUp();
// A WAIT command runs: input is locked until it ends. Flow_EndWait ends it.
bool Flow_Waiting();
void Flow_EndWait();

// The transcript's student-response line and the capture log's line of an answer or action (the hooks above).
void Flow_StudentResponse(const std::u16string& text, uint32_t number);
void Flow_CaptureLine(uint16_t task, uint16_t verdict, const std::u16string& action);

player::flow::VariableTable& Flow_Variables();

// The sequencer's entries (0x429, the Give Up key and menu command, the Pass commands 303 and 304).
uint32_t Lsn_AdvanceTask();
uint32_t Lsn_GiveUp();
uint32_t Lsn_Pass(uint16_t command);

// The time limit text of the window-format command ("OFF" or [+|-]hh:mm:ss).
void TimeLimit_Set(const char* text);
VOID CALLBACK TimeLimit_Tick(HWND window, UINT msg, UINT_PTR id, DWORD time);
VOID CALLBACK TimeLimit_Expired(HWND window, UINT msg, UINT_PTR id, DWORD time);


inline constexpr UINT kTimerWait = 1, kTimerLimit = 3, kTimerCountdown = 4;
