// The skip list of a run request.
#include "authoring/core/RunRequest.h"

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"

#include <algorithm>
#include <vector>

namespace ovauthor {

namespace {

// Turns the task numbers an author typed into the opposite list, the ranges of tasks to leave out.
// BuildSkipList parses the text into one flag per task, then walks the flags and hands each
// unflagged stretch to FormatSkipRange as its two exclusive neighbours. FormatSkipRange turns
// these into 1-based text and looks at the tasks at both ends, since a cloze task there is written
// with sub-task numbers.
bool IsClozeTask(const LessonNode* task) { return task && task->Word(1) == kTaskCloze; }

// The sub-tasks of a cloze task: one per mark of its first answer.
size_t SubTaskCount(const LessonNode& task) {
    return CountChildrenOfType(MarkedPassageAnswer(task), kMarkNode);
}

}  // namespace

bool FormatSkipRange(const LessonNode& root, size_t before, size_t after, std::string& out, bool first) {
    const size_t count = CountTasks(root);
    // With before 2 and after 6 the range is 3--5. `after` may equal the task count, so the last
    // slot can serve as a bound without being written itself.
    if (after > count || after <= before + 1) return false;
    const size_t from = before + 1, to = after - 1;
    const LessonNode* firstTask = NthTask(root, from - 1);
    const LessonNode* lastTask = NthTask(root, to - 1);
    const bool clozeFirst = IsClozeTask(firstTask), clozeLast = IsClozeTask(lastTask);
    std::string range = std::to_string(from);
    if (clozeFirst) range += ".1";
    // A single cloze task still needs both ends: task 4 with three marks becomes 4.1--4.3, a plain
    // task 4 just 4.
    if (from != to || clozeFirst) {
        range += "--" + std::to_string(to);
        if (clozeLast) range += "." + std::to_string(SubTaskCount(*lastTask));
    }
    if (!first) out += ",";
    out += range;
    return true;
}

SkipList BuildSkipList(const LessonNode& root, std::string_view typed) {
    SkipList result;
    typed = typed.substr(0, kMaxTypedTasksLength);
    const size_t count = CountTasks(root);
    const size_t last = count ? count - 1 : 0;   // the empty slot is never run
    // Slot 0 stays unused so that task numbers index directly; mark clamps to 1 .. last, so a
    // typed 0-3 sets 1 to 3.
    std::vector<bool> run(last + 1, false);
    auto mark = [&](size_t a, size_t b) {
        if (a > b) std::swap(a, b);
        for (size_t t = std::max<size_t>(a, 1); t <= std::min(b, last); ++t) run[t] = true;
    };
    constexpr size_t kNumberCap = 100000;   // far beyond any lesson; keeps the number from overflowing
    size_t n = 0, rangeStart = 0;
    bool digits = false, inRange = false, leading = true;
    auto closeEntry = [&] {
        if (digits) mark(inRange ? rangeStart : n, n);
        else if (inRange) mark(rangeStart, rangeStart);
        n = 0;
        digits = inRange = false;
    };
    for (const char c : typed) {
        if (c >= '0' && c <= '9') {
            leading = false;
            n = std::min(n * 10 + size_t(c - '0'), kNumberCap);
            digits = true;
        } else if (leading) {
            result.strayCharacters = true;
        } else if (c == ' ') {
        } else if (c == '-') {
            if (digits && !inRange) {
                rangeStart = n;
                inRange = true;
                n = 0;
                digits = false;
            } else {
                result.strayCharacters = true;
            }
        } else if (c == ',') {
            closeEntry();
        } else {
            result.strayCharacters = true;
        }
    }
    closeEntry();

    result.nothingToRun = std::find(run.begin(), run.end(), true) == run.end();
    // The complement: each run of tasks not asked for, as one range between its neighbours.
    bool first = true;
    for (size_t t = 1; t <= last;) {
        if (run[t]) {
            ++t;
            continue;
        }
        // With tasks 1 to 5 and only 2 asked for, the calls are (0, 2) and (2, 6).
        size_t end = t;
        while (end + 1 <= last && !run[end + 1]) ++end;
        if (FormatSkipRange(root, t - 1, end + 1, result.ranges, first)) first = false;
        t = end + 1;
    }
    if (result.ranges.size() > kMaxSkipListLength) result.tooLong = true;
    return result;
}

}  // namespace ovauthor
