/*
 * Keeps one run request's ranges until a different lesson starts or Clear is called.
 */
#include "player/app/core/RunRange.h"

namespace player {

void RunRange::Request(std::string_view lesson, std::string_view ranges) {
    tasks_ = ranges;
    lesson_ = lesson;
    pending_ = !ranges.empty();
}

bool RunRange::KeptFor(std::string_view lesson, const SameLesson& same) {
    if (pending_ && !same(lesson_, lesson)) Clear();
    return pending_;
}

void RunRange::TakeWaiting(std::string_view requested, std::string_view ranges, std::string_view lesson,
                           const SameLesson& same) {
    // Empty waiting ranges leave an earlier request untouched.
    if (!ranges.empty() && same(requested, lesson)) Request(requested, ranges);
}

// lesson_ may stay: it is compared only while pending_ is set.
void RunRange::Clear() {
    tasks_.clear();
    pending_ = false;
}

}  // namespace player
