// What the authoring program hands the player when the author tries a lesson: the task ranges to leave out
// (the skip list) made from the tasks the author asked for.
#pragma once

#include "authoring/core/LessonNode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovauthor {

// The skip list fits the player's 100-byte request block with its terminator.
constexpr size_t kMaxSkipListLength = 99;
// The typed task list is taken up to this many characters.
constexpr size_t kMaxTypedTasksLength = 99;

// Appends the range of the tasks strictly between task numbers `before` and `after` (1-based) to `out`, with
// "," before it unless `first`: "n", "a--b", and for cloze tasks their sub-tasks ("a.1--b.m", m the marks of
// the last cloze task's first answer). False (nothing written) when the range is empty or `after` lies beyond
// the lesson's tasks.
bool FormatSkipRange(const LessonNode& root, size_t before, size_t after, std::string& out, bool first);

struct SkipList {
    std::string ranges;         // empty: nothing is left out
    bool strayCharacters = false;  // the typed list held characters other than digits, blanks, "-" and ","
    bool tooLong = false;       // the ranges would not fit the request block
    bool nothingToRun = false;  // the list names no task of the lesson
};

// The ranges of the lesson's tasks (1 .. count - 1: the last task is the empty slot) that the typed list does
// not name. The list holds task numbers and ranges "a-b" separated by commas; blanks are ignored, a reversed
// range counts as the same range in order, and numbers beyond the lesson's tasks name nothing.
SkipList BuildSkipList(const LessonNode& root, std::string_view typed);

}  // namespace ovauthor
