// Where a lesson has got to: the sequencer's markers, the tries of the task being asked and the counters that
// answers, give-ups and the time limit feed into the score.
#pragma once

#include <cstdint>
#include <map>

namespace player {

inline constexpr uint16_t kNoTask = 0xFFFF;

struct LessonProgress {
    uint16_t lastShown = kNoTask;
    uint16_t currentOpener = kNoTask;
    uint16_t pendingCloser = kNoTask;
    uint32_t tries = 0;
    uint32_t lastTried = 0;
    // Tries of tasks left open while another task ran in between, by task; each comes back with its task.
    std::map<uint16_t, uint32_t> heldTries;
    uint16_t answered = 0;
    uint16_t attempted = 0;
    uint16_t firstTry = 0, secondTry = 0, thirdTry = 0;
    uint32_t taskStart = 0;
    uint32_t anchorLine = 1, anchorColumn = 1;
    bool scoreMode = false;

    // A new lesson: every counter back to 0; the markers stay as the last lesson end left them.
    void StartLesson(bool scoreModeOn);
    // The lesson end: the three markers back to "none".
    void EndLesson() { lastShown = currentOpener = pendingCloser = kNoTask; }
};

}  // namespace player
