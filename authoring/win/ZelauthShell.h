// The authoring program on the editor shell: its build record and the lesson it edits.
#pragma once

#include "LessonDocument.h"
#include "ShellBuild.h"

const ShellBuild& ZelauthBuild();
ovauthor::LessonDocument& ZelauthLesson();
