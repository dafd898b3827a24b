// The lengths a cloze blank must hold, and the task label prefix rules.
#include <gtest/gtest.h>

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/MarkingOptionsRules.h"
#include "authoring/core/NodeTypes.h"

namespace ovauthor {
namespace {

LessonNode& AddMark(LessonNode& passage, std::u16string text, uint16_t kind) {
    LessonNode& mark = *NodeAppendChild(passage, NodeCreate(kMarkNode));
    mark.SetText(std::move(text));
    mark.SetWord(5, kind);
    return mark;
}

TEST(BlankLengths, CountMarksAlternativesAndEveryClozeTask) {
    NodePtr root = NewLesson();
    AppendTask(*root);
    AppendTask(*root);
    EXPECT_EQ(LongestClozeBlank(*root), 0u);
    LessonNode& task = *NthTask(*root, 1);
    SetTaskType(task, kTaskCloze);
    EXPECT_EQ(GetLongestMarkLength(task), 0u);   // no answer yet
    LessonNode& passage = AddTaskAnswer(task);
    LessonNode& blank = AddMark(passage, u"rouge", kBlankMark);
    AddMark(passage, u"a longer text copy", kMarkTextCopy);
    EXPECT_EQ(GetLongestMarkLength(task), 6u);    // blank marks only, + 1
    EXPECT_EQ(GetLongestAnswerLength(task), 19u); // every mark
    // Alternatives from the second answer on, without the + 1; the first is the mark's own text.
    for (const char16_t* text : {u"a first answer that is never counted", u"vermillon", u"rouge vif et clair ok!"}) {
        LessonNode& alt = AddMarkAnswer(blank);
        alt.SetText(std::u16string(text));
    }
    EXPECT_EQ(GetLongestAnswerLength(task), 22u);
    // A task that is no cloze task does not count.
    EXPECT_EQ(LongestClozeBlank(*root), 22u);
    SetTaskType(task, kTaskFree);
    EXPECT_EQ(LongestClozeBlank(*root), 0u);
}

TEST(LabelPrefix, TakesShortWordsThatTheScriptCanCarry) {
    const struct {
        const char* prefix;
        LabelPrefixCheck check;
    } cases[] = {
        {"", LabelPrefixCheck::kOk},          {"grp", LabelPrefixCheck::kOk},
        {"abcdefghij", LabelPrefixCheck::kOk}, {"abcdefghijk", LabelPrefixCheck::kTooLong},
        {"a b", LabelPrefixCheck::kHasSpace}, {"Group", LabelPrefixCheck::kReserved},
        {"GROUP", LabelPrefixCheck::kReserved}, {"groups", LabelPrefixCheck::kOk},
        {"t<1>", LabelPrefixCheck::kBadCharacter}, {"t,x", LabelPrefixCheck::kBadCharacter},
        {"caf\xE9", LabelPrefixCheck::kBadCharacter},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckLabelPrefix(c.prefix), c.check) << c.prefix;
}

}  // namespace
}  // namespace ovauthor
