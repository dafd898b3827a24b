// The lesson's progress and score: the sequencer's markers, the counters that answers, give-ups and the
// time limit feed, the weighted score and the summary text shown at the end.
#pragma once

#include "player/session/core/LessonProgress.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace player::flow {

using player::kNoTask;
using player::LessonProgress;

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
