/*
 * Clears tries and score counts for a lesson; lastTried, taskStart and the anchor remain.
 */
#include "player/session/core/LessonProgress.h"

namespace player {

void LessonProgress::StartLesson(bool scoreModeOn) {
    answered = attempted = firstTry = secondTry = thirdTry = 0;
    tries = 0;
    heldTries.clear();
    scoreMode = scoreModeOn;
}

}  // namespace player
