// The script writer's walk over a lesson tree, shared by its three parts: ScriptWriter.cpp writes the
// lesson part, the task part and the answers, ClozeWriter.cpp cloze tasks, MediaWriter.cpp media clips
// and pane items.
#pragma once

#include "authoring/core/ScriptWriter.h"

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

#include <algorithm>

namespace ovauthor::scriptwriter {

namespace ss = ovscript::ss;

constexpr size_t kLineLength = 240;
constexpr size_t kResponseLineLength = 50;
// Blanks are written at most this wide, whatever width a file holds.
constexpr uint16_t kMaxBlankWidth = 999;

// The answer mark of an answer kind: "+" right, "-" wrong, "=" and "$".
char16_t KindMark(uint16_t kind);

std::u16string Dec(uint32_t v);

// The node's text; empty for none.
const std::u16string& TextOf(const LessonNode* node);

// An answer's text as it goes before its ";": a ";" of a typed answer is escaped (an answer that begins with
// a command keeps its commands as they are), and line ends become blanks.
std::u16string AnswerText(std::u16string_view text);

// The number of blank marks of a cloze task's first answer.
size_t CountMarks(const LessonNode& task);

class Writer {
public:
    Writer(LessonNode& root, const ScriptContext& ctx, const ScriptStrings& strings)
        : root_(root), ctx_(ctx), out_(strings), defaults_(NewMarkingOptions()) {}

    ScriptResult Run();

private:
    // ---- helpers
    const LessonNode& LessonOptions() const {
        const LessonNode* o = FirstChildOfType(&root_, kMarkingOptions);
        return o ? *o : *defaults_;
    }
    const LessonNode& Options(const LessonNode& task) const {
        const LessonNode* own = FirstChildOfType(&task, kMarkingOptions);
        return own ? *own : LessonOptions();
    }
    bool OwnOptions(const LessonNode& task) const { return FirstChildOfType(&task, kMarkingOptions) != nullptr; }
    std::u16string Prefix() const { return base::Widen(ctx_.labelPrefix); }
    std::u16string Label(uint32_t number) const { return Prefix() + Dec(number); }
    std::u16string Replacement(int number, uint16_t defaultId) const {
        auto it = ctx_.replacementTexts.find(number);
        if (it != ctx_.replacementTexts.end()) return it->second;
        return out_.KeywordText(defaultId);
    }
    uint32_t TaskNumber(const LessonNode& task) const { return uint32_t(TaskIndexOf(root_, &task).value_or(0) + 1); }
    // The number text of labels of a task's blanks: the task's number for a cloze task, else "1".
    std::u16string TaskNumberText(const LessonNode& task) const {
        return NodeLock(&task, kTaskNode).Word(1) == kTaskCloze ? Dec(TaskNumber(task)) : u"1";
    }
    std::u16string ClozeLabel(const LessonNode& task) const { return Prefix() + TaskNumberText(task); }
    const LessonNode* ResponseItem(const LessonNode& task, size_t k) const {
        const LessonNode* own = FirstChildOfType(&task, kResponseTexts);
        const LessonNode* item = own ? NodeNthChildOfType(own, k, kTextItem) : nullptr;
        if (item && item->HasText()) return item;
        return NodeNthChildOfType(FirstChildOfType(&root_, kResponseTexts), k, kTextItem);
    }
    std::u16string Attr(uint16_t word) const {
        std::u16string s;
        for (int b = 0; b < 12; ++b)
            if (word & (1u << b)) s += out_.KeywordText(uint16_t(ss::Colour0 + b));
        return s;
    }

    // The language the script names for the lesson, if any.
    std::optional<std::string> LessonLanguage() const;
    // "<LANGUAGE name>" for a typed-answer task answered in another script than the lesson's, else empty.
    std::u16string TaskLanguageCommand(const LessonNode& task) const;

    // ---- lesson part
    void NormaliseCloze();
    void LessonHeader();
    void MarkingOptionsLine(const LessonNode& owner, bool task);
    void OptionWords(const LessonNode& options, bool withLength);
    // The option words of word 9 (further options); the answer length only `withLength`.
    void FurtherOptionWords(const LessonNode& options, bool withLength);
    void LessonDirections();
    void TaskFlow();
    void RangeLines(uint32_t first, uint32_t last, bool random);
    void ClozeRangeLine(const LessonNode& task);
    void MarkCountLines();

    // ---- task part
    void AllTasks();
    void PaneBlock(const LessonNode& task, NodeType pane);
    void Pane4Text(const LessonNode& task, const LessonNode* previous);
    void TutorialRefs(const LessonNode& task);
    void TaskMedia(const LessonNode& task, NodeType pane);
    void TaskExtras(const LessonNode& task, const LessonNode* previous);

    // ---- answers
    void FeedbackBlock(const std::u16string& text, uint16_t w3, bool twoChoice);
    void MarkedText(const std::u16string& text, uint16_t w3);
    void AnswerMedia(const LessonNode* feedback);
    void AnswerEntry(const LessonNode& task, const LessonNode& answer, bool withCheck = false);
    // Writes the answers; true when the answer check went into the feedback of the author's own
    // "any other answer".
    bool FreeAnswers(const LessonNode& task);
    void TwoChoiceAnswers(const LessonNode& task, char16_t key1, char16_t key2);
    void ChoiceAnswers(const LessonNode& task);
    void JumbleAnswers(const LessonNode& task);
    void ContinuePrompt();

    // ---- cloze
    void Cloze(LessonNode& task, const LessonNode* previous);
    uint16_t ComputeBlankWidth(LessonNode& mark, const LessonNode& task, uint16_t base);
    uint16_t BlankWidth(const LessonNode& mark, const LessonNode& task) const {
        const LessonNode& o = Options(task);
        return std::min<uint16_t>((o.Word(0) & opt0::kFixedWidth) ? o.Word(6) : mark.Word(4), kMaxBlankWidth);
    }
    std::u16string Name(const LessonNode& mark) const { return base::Widen(mark.Text8At(kMarkNameOffset, kMarkNameCapacity)); }
    void PassageBlock(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks);
    void Passage(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks);
    void WordList(LessonNode& task);
    void Intro();
    void Variables(const LessonNode& task, const std::vector<LessonNode*>& list);
    bool MarkSubtask(LessonNode& task, LessonNode& mark, uint32_t k);
    bool OneMarkAnswer(LessonNode& task, LessonNode& mark, uint32_t k);
    void BlankLine(const LessonNode& task, const LessonNode& mark);
    void MarkAnswers(LessonNode& mark, const LessonNode& task);
    void ClozeResponse(const LessonNode& mark, const LessonNode& task, const std::u16string& lineType);
    void MarkRanges(uint32_t k, const LessonNode& task);
    void MarkFeedback(const LessonNode& node);
    std::u16string Disp(const LessonNode& mark, const LessonNode& task) const;
    uint16_t DispWidth(const LessonNode& mark, const LessonNode& task) const;
    std::u16string Show(const LessonNode& mark, const std::u16string& x, uint16_t attrWord) const;
    std::u16string Store(const std::u16string& r, uint32_t i, const std::u16string& x) const;
    std::u16string ResponseLineType(const LessonNode& task) const {
        return !OwnOptions(task) && (LessonOptions().Word(3) & opt3::kFeedbackMarkers) ? out_.KeywordText(ss::NothingResponseLineType) : std::u16string();
    }
    void FurtherAnswers(const LessonNode& task, const LessonNode& mark, bool show);
    void ExtendedAnswers(const LessonNode& task, const LessonNode& mark, uint32_t k, bool show);
    void ClosingResponses(const LessonNode& task, bool fromTextWindow);
    void AnswerCheck(const LessonNode& task);
    void AnswerLine(uint16_t keyword, const std::u16string& text);
    bool BlankAndRanges(const LessonNode& task, const LessonNode& mark, uint32_t k);
    std::u16string PaddedDisp(const LessonNode& mark, const LessonNode& task) const;
    void BlankAnswers(LessonNode& task, LessonNode& mark, uint32_t k, bool show);

    // ---- media
    void VideoClip(const LessonNode& clip);
    void AudioClip(const LessonNode& clip);
    void PaneItems(const LessonNode& task, NodeType paneType);

    LessonNode& root_;
    const ScriptContext& ctx_;
    ScriptOutput out_;
    NodePtr defaults_;
    size_t n_ = 0;
    // Word-list order of the cloze task being written: indices into its blank marks in passage order.
    std::vector<uint16_t> wordOrder_;
    std::vector<LessonNode*> blankMarks_;
    uint32_t markCounter_ = 1, subCounter_ = 1;
};

}  // namespace ovauthor::scriptwriter
