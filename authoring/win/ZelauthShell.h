// The authoring program on the editor shell: its build record and the lesson it edits.
#pragma once

#include "authoring/core/LessonDocument.h"
#include "editor/shell/win/ShellBuild.h"

#include <string>

const ShellBuild& ZelauthBuild();
ovauthor::LessonDocument& ZelauthLesson();
// The task label prefix of the script options: a setting of the program run, empty at every start.
std::string& TaskLabelPrefix();
