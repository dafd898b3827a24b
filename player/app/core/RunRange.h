// The task ranges a run request of the authoring program hands over with its lesson: they are for the lesson
// the request named only, so that they never leave tasks out of a lesson the student chose.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace player {

class RunRange {
public:
    // Whether two paths name the same lesson (the same file, whatever its extension).
    using SameLesson = std::function<bool(std::string_view, std::string_view)>;

    // A run request for `lesson` with its ranges (empty: the whole lesson).
    void Request(std::string_view lesson, std::string_view ranges);
    // `lesson` starts: ranges kept for another lesson are dropped. True when ranges for this one are kept.
    bool KeptFor(std::string_view lesson, const SameLesson& same);
    // A request still waiting when `lesson` starts (the player was started for it): its ranges are taken when
    // it names that lesson.
    void TakeWaiting(std::string_view requested, std::string_view ranges, std::string_view lesson,
                     const SameLesson& same);
    // The ranges for the lesson that runs; empty: every task.
    std::string Tasks() const { return pending_ ? tasks_ : std::string(); }
    void Clear();

private:
    std::string tasks_;
    std::string lesson_;
    bool pending_ = false;
};

}  // namespace player
