// The lesson's progress and score: the sequencer's markers, the counters that answers, give-ups and the
// time limit feed, the weighted score and the summary text shown at the end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace player::flow {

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

// first + second x 0.5 + third x 0.33333334, in single precision.
float WeightedScore(uint32_t first, uint32_t second, uint32_t third);

// The author's summary text as a format: the low byte of each unit; backslash-n gives CR LF, backslash-t
// a TAB, a backslash and any other character are dropped. Stops past 255 bytes.
std::string AuthorSummaryFormat(std::u16string_view text);

// Fills a summary format with answered, attempted, the three try counters and the weighted score. The
// format is the author's text: only the conversions d, i, u, f, e, g and %% (with flags, width and
// precision of at most two digits) are filled, in order, from those six values; any other conversion or
// one past the sixth value is shown as written. At most 1023 characters.
std::string FormatSummary(std::string_view format, const LessonProgress& p);

}  // namespace player::flow
