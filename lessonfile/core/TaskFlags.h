// The bits and kinds that a compiled task carries: the task flags of its body's header, the kinds of its
// answer and response list entries, and the outcome the player records for it. The compiler writes them and
// the player reads them, both from here; stored lessons fix every value.
#pragma once

#include <cstdint>

namespace lessonfile::flags {

// Task flags (the u32 of a task body's header).
inline constexpr uint32_t kTaskScored = 0x1;              // counts in the score summary
inline constexpr uint32_t kTaskRepeatable = 0x2;          // stays in the play list when done; answers may repeat
inline constexpr uint32_t kTaskShowAnswers = 0x4;         // the correct answers are shown after the last try
inline constexpr uint32_t kTaskPassAllowed = 0x8;         // the student may pass
inline constexpr uint32_t kTaskFeedbackDiagnostic = 0x10; // feedback goes to the Diagnostic window
inline constexpr uint32_t kTaskCaseCounts = 0x20;         // answers are matched with their case
inline constexpr uint32_t kTaskClearQuestion = 0x40;      // the Question window is cleared before the task
inline constexpr uint32_t kTaskAccentsCount = 0x80;       // answers are matched with their accents
inline constexpr uint32_t kTaskPunctuationCounts = 0x100; // answers are matched with their punctuation
inline constexpr uint32_t kTaskDefaultVerdict = 0x200;    // an answer without feedback gets "Correct" / "Incorrect"
inline constexpr uint32_t kTaskGiveUpAllowed = 0x400;     // the student may give up
inline constexpr uint32_t kTaskMultiAnswer = 0x800;       // several different correct answers are collected
inline constexpr uint32_t kTaskNoHover = 0x1000;          // no hand cursor over the task's targets
inline constexpr uint32_t kTaskShowCaret = 0x8000;        // the Question window shows its caret while waiting
inline constexpr uint32_t kTaskGrouped = 0x40000;         // runs with the other grouped tasks of its links

// Kind of a typed-answer or response list entry.
enum AnswerKind : uint8_t { kIncorrect = 0, kCorrect = 1, kNeutralReexecute = 2, kNeutral = 3, kCannotDetermine = 4 };

// Type of a response list entry.
enum ResponseKind : uint16_t {
    kResponseKey = 1,
    kResponseSpan = 2,
    kResponseObject = 4,
    kResponsePassBack = 8,
    kResponsePass = 16,
    kResponseGiveUp = 32,
    kResponseLink = 512,
    kResponseCondition = 2048,
    kResponseHotspot = 4096,
};

// How a task ended, as the task list keeps it.
enum TaskOutcome : uint16_t {
    kOutcomeOpen = 0, kOutcomeCorrect = 1, kOutcomeGaveUp = 2, kOutcomeMaxTries = 3, kOutcomePresented = 4,
    kOutcomeAnswered = 5,
};

}  // namespace lessonfile::flags
