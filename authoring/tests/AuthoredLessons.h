// Lessons of every task type built through the model's own operations, as an author would build them.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/ScriptWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace ovauthor::test {

struct FixtureLesson {
    std::string name;                       // golden file base name
    std::function<NodePtr()> build;
    std::string labelPrefix;
    std::vector<std::string> labels;        // labels of the compiled lesson, in directory order
    // (task label, typed answer) pairs that the compiled lesson must take as correct: the first of the task's
    // typed answers that the text matches (exactly, or the catch-all "&") is a correct one.
    std::vector<std::pair<std::string, std::u16string>> correct;
};

// Every fixture lesson.
const std::vector<FixtureLesson>& FixtureLessons();

// The script context the fixtures are written with: label prefix and random source as given, and language 2
// named "Western European".
ScriptContext FixtureContext(const std::string& labelPrefix, LessonRandom* random);

}  // namespace ovauthor::test
