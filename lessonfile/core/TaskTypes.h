// The type of an authored task (word 1 of a task node in the lesson tree): the authoring program sets it
// from the dialog that made the task, its script writer writes the task's answers in that type's form, and
// the editors' Task menu enables the item of the current task's type. Stored lesson trees fix every value.
#pragma once

#include <cstdint>

namespace lessonfile {

enum TaskType : uint16_t {
    kTaskUnset = 0,          // not chosen yet: the empty slot at the end of the lesson
    kTaskFree = 1,           // free answer
    kTaskChoice = 2,         // multiple choice
    kTaskTwoChoice = 3,      // two choices
    kTaskTrueFalse = 4,      // true or false
    kTaskJumble = 7,
    kTaskTrueFalseAlt = 8,   // false or true
    kTaskMatching = 9,
    kTaskAnswers = 16,       // the answer dialog's list of answers
    kTaskCloze = 32,
    kTaskNoMenuItem = 64,    // a type that no Task menu item stands for
};

// Every type, for tables that must name each one.
inline constexpr TaskType kTaskTypes[] = {
    kTaskUnset,        kTaskFree,     kTaskChoice,   kTaskTwoChoice, kTaskTrueFalse,  kTaskJumble,
    kTaskTrueFalseAlt, kTaskMatching, kTaskAnswers, kTaskCloze,     kTaskNoMenuItem,
};

}  // namespace lessonfile
