/*
 * Measures how much text the blanks of cloze tasks must hold and checks a task label prefix. The
 * lengths are gathered from the lesson root through its cloze tasks down to the marks of their
 * passages; one shared walk over the marks feeds both measures, and the largest value wins. The
 * prefix check stands apart from this. Nothing here changes the lesson or keeps state between
 * calls.
 */
#include "authoring/core/MarkingOptionsRules.h"

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ScriptWriter.h"

#include <algorithm>

namespace ovauthor {

namespace {

size_t TextLength(const LessonNode& node) { return node.Text() ? node.Text()->size() : 0; }

template <class Visit>
void ForEachMark(const LessonNode& task, Visit visit) {
    const LessonNode* passage = MarkedPassageAnswer(task);
    if (!passage) return;
    for (const auto& child : passage->Children())
        if (child->Type() == kMarkNode) visit(*child);
}

}  // namespace

size_t GetLongestMarkLength(const LessonNode& task) {
    size_t longest = 0;
    ForEachMark(task, [&](const LessonNode& mark) {
        if (mark.Word(5) == kBlankMark) longest = std::max(longest, TextLength(mark) + 1);
    });
    return longest;
}

size_t GetLongestAnswerLength(const LessonNode& task) {
    size_t longest = 0;
    ForEachMark(task, [&](const LessonNode& mark) {
        longest = std::max(longest, TextLength(mark) + 1);
        if (mark.Word(5) != kBlankMark) return;
        size_t index = 0;
        // The first answer is counted but not measured, and the alternatives get no extra 1: a
        // blank mark "cat" with the answers "cat" and "kitten" gives the larger of 4 and 6.
        for (const auto& alt : mark.Children())
            if (alt->Type() == kAnswerNode && index++ > 0) longest = std::max(longest, TextLength(*alt));
    });
    return longest;
}

size_t LongestClozeBlank(const LessonNode& root) {
    size_t longest = 0;
    for (size_t i = 0, n = CountTasks(root); i < n; ++i) {
        const LessonNode* task = NthTask(root, i);
        if (task && task->Word(1) == kTaskCloze)
            longest = std::max({longest, GetLongestMarkLength(*task), GetLongestAnswerLength(*task)});
    }
    return longest;
}

LabelPrefixCheck CheckLabelPrefix(const std::string& prefix) {
    if (prefix.size() > kMaxLabelPrefixLength) return LabelPrefixCheck::kTooLong;
    if (prefix.find(' ') != std::string::npos) return LabelPrefixCheck::kHasSpace;
    std::string folded = prefix;
    for (char& c : folded) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The comparison uses the folded copy, so "Group" is reserved too.
    if (folded == "group") return LabelPrefixCheck::kReserved;
    return IsValidLabelPrefix(prefix) ? LabelPrefixCheck::kOk : LabelPrefixCheck::kBadCharacter;
}

}  // namespace ovauthor
