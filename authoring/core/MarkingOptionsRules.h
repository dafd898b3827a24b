// The rules of the options dialogs that do not depend on the dialogs: the lengths a cloze blank must hold,
// and the task label prefix of the script options.
#pragma once

#include "authoring/core/LessonNode.h"

#include <cstddef>
#include <string>

namespace ovauthor {

// Over the blank marks of the task's first answer, the largest text length + 1; 0 without answer or marks.
size_t GetLongestMarkLength(const LessonNode& task);
// Over all marks of the task's first answer, the largest of (text length + 1) and, for blank marks, of the
// lengths of their alternatives (the mark's answers from the second on); 0 when there is none.
size_t GetLongestAnswerLength(const LessonNode& task);
// The largest of both over every cloze task of the lesson.
size_t LongestClozeBlank(const LessonNode& root);

// Why a task label prefix is refused. The script carries the prefix in every task label, where only
// letters, digits and "_" are safe.
enum class LabelPrefixCheck { kOk, kTooLong, kHasSpace, kReserved, kBadCharacter };
constexpr size_t kMaxLabelPrefixLength = 10;
LabelPrefixCheck CheckLabelPrefix(const std::string& prefix);

}  // namespace ovauthor
