// Writing a lesson as OrvanScript: the lesson part, the task part, the answers by task type, cloze tasks,
// media clips and pane items.
#include "ScriptWriter.h"

#include "ClozeMarks.h"
#include "NodeTypes.h"
#include "ObjectFile.h"
#include "ScriptColours.h"
#include "OrvanKeywords.h"

#include <algorithm>

namespace ovauthor {
namespace {

constexpr size_t kLineLength = 240;
constexpr size_t kResponseLineLength = 50;
// Blanks are written at most this wide, whatever width a file holds.
constexpr uint16_t kMaxBlankWidth = 999;

char16_t KindMark(uint16_t kind) {
    switch (kind) {
    case 1: return u'-';
    case 2: return u'=';
    case 3: return u'$';
    default: return u'+';
    }
}

char16_t ToLowerChar(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 0x20);
    return c;
}

std::u16string Dec(uint32_t v) { return Widen8(std::to_string(v)); }

const std::u16string& TextOf(const LessonNode* node) {
    static const std::u16string empty;
    return node && node->HasText() ? *node->Text() : empty;
}

// An answer's text as it goes before its ";": a ";" of a typed answer is escaped (an answer that begins with
// a command keeps its commands as they are), and line ends become blanks.
std::u16string AnswerText(std::u16string_view text) {
    std::u16string out;
    const bool action = !text.empty() && text[0] == u'<' && !(text.size() > 1 && text[1] == u'<');
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\n' || c == u'\r') c = u' ';
        if (c == u'\\' && i + 1 < text.size()) {
            out.push_back(c);
            out.push_back(text[++i]);
            continue;
        }
        if (c == u';' && !action) out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

// The number of blank marks of a cloze task's first answer.
size_t CountMarks(const LessonNode& task) {
    const LessonNode* a0 = MarkedPassageAnswer(task);
    size_t m = 0;
    if (a0)
        for (const NodePtr& c : a0->Children())
            if (c->Type() == kMarkNode) ++m;
    return m;
}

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
    std::u16string Prefix() const { return Widen8(ctx_.labelPrefix); }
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
            if (word & (1u << b)) s += out_.KeywordText(uint16_t(222 + b));
        return s;
    }

    // ---- lesson part
    void NormaliseCloze();
    void LessonHeader();
    void MarkingOptionsLine(const LessonNode& owner, bool task);
    void OptionWords(const LessonNode& options, bool withLength);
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
        return std::min<uint16_t>((o.Word(0) & 0x1000) ? o.Word(6) : mark.Word(4), kMaxBlankWidth);
    }
    std::u16string Name(const LessonNode& mark) const { return Widen8(mark.Text8At(kMarkNameOffset, kMarkNameCapacity)); }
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
        return !OwnOptions(task) && (LessonOptions().Word(3) & 0x0800) ? out_.KeywordText(220) : std::u16string();
    }
    void FurtherAnswers(const LessonNode& task, const LessonNode& mark, bool show);
    void ExtendedAnswers(const LessonNode& task, const LessonNode& mark, uint32_t k, bool show);
    void ClosingResponses(const LessonNode& task, bool fromTextWindow);
    void AnswerCheck(const LessonNode& task);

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

ScriptResult Writer::Run() {
    n_ = CountTasks(root_);
    NormaliseCloze();
    LessonHeader();
    const LessonNode* lessonText = FirstChildOfType(&root_, kLessonTextNode);
    if (const LessonNode* a = FirstChildOfType(lessonText, kAudioClip)) {
        out_.Keyword(489);
        AudioClip(*a);
    }
    if (const LessonNode* v = FirstChildOfType(lessonText, kVideoClip)) {
        out_.Keyword(448);
        out_.Keyword(492);
        VideoClip(*v);
        out_.Keyword(495);
        out_.Keyword(496);
    }
    const uint16_t language = root_.Word(0);
    if (language != 0 && (root_.Word(1) & 0x08) && ctx_.languageName) {
        if (std::optional<std::string> name = ctx_.languageName(language))
            out_.Line(459, {FreeCommandText(Widen8(*name))});
    }
    out_.Keyword(430);
    MarkingOptionsLine(root_, false);
    OptionWords(LessonOptions(), true);
    out_.Keyword(431);
    LessonDirections();
    if (const LessonNode* g = FirstChildOfType(&root_, kTaskGroup)) {
        if (const LessonNode* a = FirstChildOfType(g, kAudioClip)) {
            out_.Keyword(487);
            AudioClip(*a);
        }
        if (const LessonNode* v = FirstChildOfType(g, kVideoClip)) {
            out_.Keyword(448);
            out_.Keyword(482);
            VideoClip(*v);
        }
    }
    TaskFlow();
    out_.Keyword(432);
    MarkCountLines();
    AllTasks();
    ScriptResult r;
    r.text = out_.Text();
    r.missingIds.assign(out_.MissingIds().begin(), out_.MissingIds().end());
    return r;
}

// Every cloze task with marks is written from its clean passage (the tree is a copy; the lesson keeps its
// marked passage).
void Writer::NormaliseCloze() {
    for (const NodePtr& t : root_.Children()) {
        if (t->Type() != kTaskNode || t->Word(1) != kTaskCloze || CountMarks(*t) == 0) continue;
        LessonNode* a0 = MarkedPassageAnswer(*t);
        LessonNode* a1 = CleanPassageAnswer(*t);
        if (!a1) continue;
        a1->SetText(TextOf(a0));
        StripPassageDelimiters(*t);
        a0->SetText(a1->Text());
    }
}

void Writer::LessonHeader() {
    const LessonNode* node = FirstChildOfType(&root_, kLessonTextNode);
    if (!node) return;
    const bool centred = root_.Word(1) & 0x02;
    const std::u16string header = out_.Format(centred ? 531 : 532);
    const std::u16string next = centred ? out_.KeywordText(533) : u"C";
    if (!NodeTextEmpty(node)) out_.TextLines(TextOf(node), header, next, u"", kLineLength);
    if (const LessonNode* picture = FirstChildOfType(node, kPictureNode)) {
        const std::string p = picture->Text8At(kPictureOffset, kPictureCapacity);
        if (!p.empty()) out_.Line(462, {QuoteOperand(Widen8(p))});
    }
    out_.Keyword(448);
    PaneItems(*node, kLessonTextNode);
    out_.Keyword(448);
}

void Writer::MarkingOptionsLine(const LessonNode& owner, bool task) {
    const LessonNode* o = FirstChildOfType(&owner, kMarkingOptions);
    if (!o) return;
    const uint16_t w3 = o->Word(3);
    const std::pair<uint16_t, uint16_t> cleared[] = {{0x01, 213}, {0x02, 214}, {0x04, 215}, {0x10, 216},
                                                     {0x40, 217}, {0x80, 218}, {0x100, 221}};
    for (auto [bit, id] : cleared)
        if (!(w3 & bit)) out_.Keyword(id);
    if (w3 & 0x20) out_.Keyword(219);
    if (!(task && o->Word(4) == 99)) out_.Line(480, {uint32_t(o->Word(4)), uint32_t(o->Word(5))});
}

void Writer::OptionWords(const LessonNode& o, bool withLength) {
    const uint16_t w3 = o.Word(3), w9 = o.Word(9);
    if (w3 & 0x4000) out_.Keyword(536);
    if (w9 & 0x0001) out_.Keyword(536);
    if (w9 & 0x0020) out_.Keyword(626);
    if (w9 & 0x0040) out_.Keyword(627);
    if (!(w9 & 0x0010)) out_.Keyword(624);
    if (w9 & 0x0008) {
        out_.Keyword(628);
        out_.Number(o.Word(10));
        out_.Keyword(513);
    }
    if (withLength && (w9 & 0x0080)) {
        out_.Keyword(629);
        out_.Number(o.Word(11));
        out_.Keyword(513);
    }
    if (w9 & 0x0800) out_.Keyword(625);
}

void Writer::LessonDirections() {
    const LessonNode* g = FirstChildOfType(&root_, kTaskGroup);
    if (!g || !g->HasText()) return;
    const LessonNode& o = LessonOptions();
    const bool a = o.Word(3) & 0x1000, b = o.Word(9) & 0x0400;
    const uint16_t header = a ? (b ? 518 : 522) : (b ? 478 : 523);
    const std::u16string next = a ? out_.KeywordText(519) : u"!";
    if (!NodeTextEmpty(g)) out_.TextLines(TextOf(g), out_.Format(header, {1u}), next, u"", kLineLength);
    if (!b) {
        out_.Keyword(448);
        out_.Keyword(482);
    }
}

void Writer::ClozeRangeLine(const LessonNode& task) {
    out_.Keyword(448);
    out_.Keyword(491);
    out_.Keyword(620);
    out_.Wide(ClozeLabel(task));
    out_.Keyword(591);
    out_.Wide(ClozeLabel(task));
    out_.Keyword(592);
    out_.Wide(Dec(uint32_t(CountMarks(task))));
    out_.Keyword(513);
}

// A range of task numbers. A cloze task of two or more blanks has no task of its own number (its blanks are
// tasks "c.1" .. "c.m"), so the range is written in runs of other tasks, and each such cloze task by its
// blank range, in task order.
void Writer::RangeLines(uint32_t first, uint32_t last, bool random) {
    uint32_t runStart = first;
    auto flush = [&](uint32_t end) {
        if (runStart == 0 || end < runStart) return;
        if (random) out_.Line(534, {end - runStart + 1, ctx_.labelPrefix, runStart, ctx_.labelPrefix, end});
        else out_.Line(510, {ctx_.labelPrefix, runStart, ctx_.labelPrefix, end});
    };
    for (uint32_t c = first; c <= last; ++c) {
        const LessonNode* t = NthTask(root_, c - 1);
        if (t && t->Word(1) == kTaskCloze && CountMarks(*t) >= 2) {
            flush(c - 1);
            ClozeRangeLine(*t);
            runStart = c + 1;
        }
    }
    flush(last);
}

void Writer::TaskFlow() {
    const uint16_t flags = root_.Word(1);
    const uint32_t written = n_ > 0 ? uint32_t(n_ - 1) : 0;
    if (flags & 0x04) {
        out_.Keyword(448);
        out_.Keyword(491);
        out_.Keyword(477);
        const std::u16string all = Replacement(30, 141);
        for (uint16_t k = 0; k < 2; ++k) {
            out_.Keyword(uint16_t(545 + k));
            out_.Wide(all);
            out_.Keyword(uint16_t(923 + k));
            out_.Keyword(448);
            out_.Keyword(491);
        }
        out_.Keyword(547);
        out_.Wide(all);
        out_.Keyword(925);
        out_.Keyword(491);
        // The choices run from the first task to the last, each named by its label; a cloze task of several
        // blanks has no task of its own label, so it is named by its first or last blank.
        auto endLabel = [&](uint32_t c, bool first) {
            const LessonNode* t = c ? NthTask(root_, c - 1) : nullptr;
            if (t && t->Word(1) == kTaskCloze && CountMarks(*t) >= 2)
                return ClozeLabel(*t) + out_.KeywordText(617) + Dec(first ? 1u : uint32_t(CountMarks(*t)));
            return Label(c);
        };
        const std::u16string first = endLabel(1, true), last = endLabel(written, false);
        for (uint16_t id : {548, 549, 550}) {
            out_.Keyword(416);
            out_.Line(id, {first});
            out_.Wide(last);
            out_.Keyword(513);
        }
        return;
    }
    if (written == 0) return;
    const bool random = flags & 0x01;
    // Ranges follow the groups as the tree holds them: the tasks before the first group, then each group
    // from its first task to the task before the next group (or the last written task).
    std::vector<uint32_t> starts;
    for (uint32_t c = 1; c <= written; ++c)
        if (FirstChildOfType(NthTask(root_, c - 1), kTaskGroup)) starts.push_back(c);
    if (starts.empty()) {
        RangeLines(1, written, random);
        return;
    }
    if (starts.front() > 1) RangeLines(1, starts.front() - 1, random);
    for (size_t i = 0; i < starts.size(); ++i)
        RangeLines(starts[i], i + 1 < starts.size() ? starts[i + 1] - 1 : written, random);
}

void Writer::MarkCountLines() {
    out_.Keyword(448);
    for (uint32_t c = 1; c < n_; ++c) {
        const LessonNode* t = NthTask(root_, c - 1);
        const size_t m = CountMarks(*t);
        if (t->Word(1) == kTaskCloze && m >= 2)
            for (uint32_t j = 1; j <= m; ++j) out_.Line(507, {c, j});
    }
}

// ---- task part

void Writer::PaneBlock(const LessonNode& task, NodeType pane) {
    const LessonNode& o = Options(task);
    const uint16_t w3 = o.Word(3), w9 = o.Word(9), N = o.Word(13);
    struct Scheme {
        uint16_t aBit, bBit, window, k, numbered, bothN0, aOnlyN0, aOnlyN, noneN, bOnlyN0, noneN0, plainNext;
        char16_t marker;
        bool numberedHeaders;  // the unnumbered headers take 1 (pane 0: word 12)
    };
    static const Scheme kDirections{0x1000, 0x0400, 482, 634, 633, 518, 522, 630, 630, 478, 523, 519, u'!', true};
    static const Scheme kPane1{0x2000, 0x0200, 493, 631, 632, 526, 528, 632, 632, 529, 530, 527, u'/', false};
    static const Scheme kPane0{0x0400, 0x0100, 491, 622, 630, 516, 521, 630, 630, 423, 520, 517, u'?', true};
    const Scheme& s = pane == kDirectionsNode ? kDirections : pane == kPane1TextNode ? kPane1 : kPane0;
    const bool a = w3 & s.aBit, b = w9 & s.bBit;
    std::u16string header, next;
    const std::u16string marker(1, s.marker);
    const uint32_t one = pane == kMainTextNode ? o.Word(12) : 1u;
    auto head = [&](uint16_t id, uint32_t value) {
        return s.numberedHeaders || id == s.numbered || id == s.aOnlyN ? out_.Format(id, {value}) : out_.Format(id);
    };
    if ((a || N) && b && N) {
        header = out_.Format(s.numbered, {uint32_t(N)});
        next = out_.KeywordText(s.k) + Dec(N) + out_.KeywordText(513);
    } else if ((a || N) && b) {
        header = head(s.bothN0, one);
        next = out_.KeywordText(s.plainNext);
    } else if (a && !b && !N) {
        header = head(s.aOnlyN0, 1);
        next = out_.KeywordText(s.plainNext);
    } else if (N && !b) {
        header = out_.Format(s.aOnlyN, {uint32_t(N)});
        next = marker;
    } else if (b) {
        header = head(s.bOnlyN0, 1);
        next = marker;
    } else {
        header = head(s.noneN0, 1);
        next = marker;
    }
    const LessonNode* node = FirstChildOfType(&task, pane);
    if (!NodeTextEmpty(node)) out_.TextLines(TextOf(node), header, next, u"", kLineLength);
    if (!b) {
        out_.Keyword(448);
        out_.Keyword(s.window);
    }
}

// The pane-4 text is written for the first task and whenever it differs from the previous task's in tree
// order.
void Writer::Pane4Text(const LessonNode& task, const LessonNode* previous) {
    const LessonNode* node = FirstChildOfType(&task, kPane4TextNode);
    if (!node) return;
    if (previous) {
        const LessonNode* before = FirstChildOfType(previous, kPane4TextNode);
        if (!before || TextOf(before) == TextOf(node)) return;
    }
    out_.Keyword(448);
    if (!NodeTextEmpty(node)) out_.TextLines(TextOf(node), out_.Format(509, {0u}), u" ", u"", kLineLength);
}

void Writer::TutorialRefs(const LessonNode& task) {
    const LessonNode* refs = FirstChildOfType(&task, kTutorialRefs);
    if (!refs) return;
    for (uint32_t i = 1; i <= kTutorialRefCount; ++i) {
        const std::string name = refs->Text8At((i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity);
        const std::string second = refs->Text8At(500 + (i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity);
        if (name.empty()) continue;
        const std::u16string file = QuoteOperand(Widen8(name));
        if (!second.empty()) out_.Line(483, {i, i, EscapeInQuotes(Widen8(second)), i, file});
        else out_.Line(621, {i, i, file});
    }
}

// Media of a pane: Directions audio 487 and video 448 482; pane 1 audio 488 and video 448 493 … 497; pane 0
// audio without keyword and video 448 491.
void Writer::TaskMedia(const LessonNode& task, NodeType pane) {
    const LessonNode* node = FirstChildOfType(&task, pane);
    if (!node) return;
    if (const LessonNode* a = FirstChildOfType(node, kAudioClip)) {
        if (pane == kDirectionsNode) out_.Keyword(487);
        if (pane == kPane1TextNode) out_.Keyword(488);
        AudioClip(*a);
    }
    if (const LessonNode* v = FirstChildOfType(node, kVideoClip)) {
        out_.Keyword(448);
        out_.Keyword(pane == kDirectionsNode ? 482 : pane == kPane1TextNode ? 493 : 491);
        VideoClip(*v);
        if (pane == kPane1TextNode) out_.Keyword(497);
    }
}

void Writer::TaskExtras(const LessonNode& task, const LessonNode* previous) {
    TutorialRefs(task);
    Pane4Text(task, previous);
    const bool cloze = task.Word(1) == kTaskCloze;
    if (!cloze) PaneBlock(task, kPane1TextNode);
    TaskMedia(task, kPane1TextNode);
    if (!cloze) PaneBlock(task, kMainTextNode);
    TaskMedia(task, kMainTextNode);
}

void Writer::AllTasks() {
    size_t groups = 0;
    for (size_t i = 0; i < n_; ++i)
        if (FirstChildOfType(NthTask(root_, i), kTaskGroup)) ++groups;
    const LessonNode* lastGroup = nullptr;
    for (uint32_t c = 1; c < n_; ++c) {
        LessonNode& task = *NthTask(root_, c - 1);
        const LessonNode* previous = c > 1 ? NthTask(root_, c - 2) : nullptr;
        const uint16_t type = task.Word(1);
        const LessonNode& o = Options(task);
        const uint16_t w3 = o.Word(3);
        if (type == kTaskCloze && CountMarks(task) >= 2) {
            Cloze(task, previous);
            continue;
        }
        const LessonNode* group = FirstChildOfType(&task, kTaskGroup);
        if (group) {
            lastGroup = group;
            out_.Keyword(448);
            out_.Keyword(600);
            out_.Keyword(596);
            out_.Line(921, {ctx_.labelPrefix, uint32_t(group->Word(2))});
            out_.Keyword(597);
        }
        // The Directions of a task that opens a group belong to the group's opener, written just above; any
        // other task's Directions follow its label line, since lines before a label belong to the task before.
        if (group) {
            PaneBlock(task, kDirectionsNode);
            TaskMedia(task, kDirectionsNode);
        }
        out_.Line(910, {ctx_.labelPrefix});
        out_.Line(419, {c});
        // A task without a group of its own belongs to the last group begun before it, while that group
        // lasts (a last task of 0 leaves it open).
        const LessonNode* member = group;
        if (!member && groups && lastGroup && (lastGroup->Word(3) == 0 || c <= lastGroup->Word(3))) member = lastGroup;
        if (member) {
            if (type == kTaskCloze) {
                const LessonNode* first = FirstChildOfType(MarkedPassageAnswer(task), kMarkNode);
                out_.Line(636, {uint32_t((o.Word(0) & 0x1000) ? o.Word(6) : first ? first->Word(4) : 0)});
            }
            out_.Keyword(598);
            out_.Keyword(596);
            out_.Line(921, {ctx_.labelPrefix, uint32_t(member->Word(2))});
            if (group && (type == kTaskJumble || type == kTaskMatching)) {
                out_.Keyword(618);
                out_.Keyword(619);
                out_.Line(921, {ctx_.labelPrefix, uint32_t(group->Word(2))});
            }
            out_.Keyword(513);
            if (!(o.Word(9) & 0x0004)) out_.Keyword(599);
            if (w3 & 0x4000) out_.Keyword(536);
            if (OwnOptions(task)) OptionWords(o, true);
        }
        if (OwnOptions(task)) MarkingOptionsLine(task, true);
        if (!group) {
            PaneBlock(task, kDirectionsNode);
            TaskMedia(task, kDirectionsNode);
        }
        TaskExtras(task, previous);
        switch (type) {
        case kTaskTrueFalse:
        case kTaskTrueFalseAlt:
        case kTaskTwoChoice:
            if (type == kTaskTwoChoice) TwoChoiceAnswers(task, u'a', u'b');
            else TwoChoiceAnswers(task, u't', u'f');
            if (w3 & 0x4000) out_.Line(428, {ctx_.labelPrefix, c});
            out_.Keyword(448);
            break;
        case kTaskFree:
            if (w3 & 0x0200) out_.Keyword(685);
            out_.Keyword(448);
            if (!FreeAnswers(task) && (w3 & 0x0008)) {
                out_.Keyword(485);
                out_.Keyword(481);
                out_.Keyword(486);
            }
            out_.Keyword(448);
            if (w3 & 0x4000) out_.Line(428, {ctx_.labelPrefix, c});
            out_.Keyword(448);
            break;
        case kTaskChoice:
            out_.Keyword(448);
            ChoiceAnswers(task);
            if (w3 & 0x4000) out_.Line(428, {ctx_.labelPrefix, c});
            out_.Keyword(448);
            break;
        case kTaskJumble:
        case kTaskMatching:
            JumbleAnswers(task);
            break;
        case kTaskCloze:
            Cloze(task, previous);
            break;
        default:
            break;
        }
    }
}

// ---- answers

void Writer::FeedbackBlock(const std::u16string& text, uint16_t w3, bool twoChoice) {
    if (w3 & 0x0800) {
        out_.Keyword(525);
        out_.TextLines(text, u"", out_.Format(686, {0u}), u"", kLineLength);
    } else {
        out_.TextLines(text, u"", twoChoice ? u"&" : out_.KeywordText(494), u"", kLineLength);
    }
}

// A default response, raw; its own line feeds continue the feedback.
void Writer::MarkedText(const std::u16string& text, uint16_t w3) {
    if (text.empty()) return;
    if (w3 & 0x0800) out_.Keyword(525);
    const std::u16string next = (w3 & 0x0800) ? out_.Format(686, {0u}) : out_.KeywordText(494);
    for (char16_t c : text) {
        if (c == u'\r') continue;
        out_.Char(c);
        if (c == u'\n') out_.Wide(next);
    }
}

void Writer::AnswerMedia(const LessonNode* feedback) {
    if (!feedback) return;
    if (const LessonNode* a = FirstChildOfType(feedback, kAudioClip)) AudioClip(*a);
    if (const LessonNode* v = FirstChildOfType(feedback, kVideoClip)) {
        out_.Keyword(448);
        out_.Keyword(494);
        VideoClip(*v);
    }
}

// An answer whose text is "&" alone takes any text the answers before it did not.
static bool IsCatchAll(const LessonNode& answer) {
    if (answer.Word(0) > 3 || !answer.HasText()) return false;
    const std::u16string& t = TextOf(&answer);
    const size_t first = t.find_first_not_of(u" \t"), last = t.find_last_not_of(u" \t");
    return first != std::u16string::npos && first == last && t[first] == u'&';
}

void Writer::AnswerEntry(const LessonNode& task, const LessonNode& x, bool withCheck) {
    const LessonNode* fx = FirstChildOfType(&x, kTextItem);
    if (!fx) return;
    const uint16_t kind = x.Word(0), w3 = Options(task).Word(3);
    if (!NodeTextEmpty(&x)) {
        if (kind <= 3) {
            out_.Char(KindMark(kind));
            out_.Wide(AnswerText(TextOf(&x)));
        }
        out_.Keyword(481);
    }
    switch (kind) {
    case 0:
    case 1:
        if (NodeTextEmpty(fx)) MarkedText(TextOf(ResponseItem(task, kind == 0 ? 1 : 2)), w3);
        else FeedbackBlock(TextOf(fx), w3, false);
        break;
    case 2:
    case 3:
        if (!NodeTextEmpty(fx)) FeedbackBlock(TextOf(fx), w3, false);
        break;
    default:
        out_.Keyword(448);
        return;
    }
    AnswerMedia(fx);
    if (withCheck) {
        out_.Keyword(448);
        out_.Keyword(494);
        out_.Keyword(486);
    }
    out_.Keyword(448);
}

bool Writer::FreeAnswers(const LessonNode& task) {
    // The answer check belongs to the first "any other answer" of the author's when there is one: a
    // separate check line after it could never be reached.
    bool checked = !(Options(task).Word(3) & 0x0008);
    bool inFeedback = false;
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode || !a->HasText()) continue;
        const bool here = !checked && IsCatchAll(*a) && FirstChildOfType(a.get(), kTextItem);
        if (here) checked = inFeedback = true;
        AnswerEntry(task, *a, here);
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    out_.Keyword(448);
    return inFeedback;
}

void Writer::TwoChoiceAnswers(const LessonNode& task, char16_t key1, char16_t key2) {
    const LessonNode* a0 = NodeNthChildOfType(&task, 0, kAnswerNode);
    const LessonNode* a1 = NodeNthChildOfType(&task, 1, kAnswerNode);
    if (!a0 || !a1) return;
    const uint16_t w3 = LessonOptions().Word(3);
    const std::u16string& t0 = TextOf(a0);
    const std::u16string& t1 = TextOf(a1);
    // An empty choice has no first character: its key is the fallback key.
    // The first character stands between brackets of its own: a "<" there is written as a literal "<".
    auto first = [](const std::u16string& t) {
        return t.empty() ? std::u16string() : t[0] == u'<' ? std::u16string(u"<<") : t.substr(0, 1);
    };
    auto rest = [](const std::u16string& t) { return t.size() > 1 ? t.substr(1) : std::u16string(); };
    auto key = [](const std::u16string& t, char16_t fallback) {
        if (t.empty() || t[0] > 0xFF) return fallback;
        return ToLowerChar(t[0]);
    };
    out_.Keyword(473);
    out_.Wide(first(t0));
    out_.Keyword(474);
    out_.Wide(rest(t0));
    out_.Keyword(475);
    out_.Wide(first(t1));
    out_.Keyword(474);
    out_.Wide(rest(t1));
    out_.Keyword(476);
    const char16_t mark0 = KindMark(a0->Word(0));
    const char16_t mark1 = a1->Word(0) <= 3 ? KindMark(a1->Word(0)) : mark0;
    const char16_t keys[2] = {key(t0, key1), key(t1, key2)};
    const LessonNode* answers[2] = {a0, a1};
    for (int i = 0; i < 2; ++i) {
        out_.Line(i == 0 ? 440 : 441, {i == 0 ? mark0 : mark1, keys[i]});
        const LessonNode* fx = FirstChildOfType(answers[i], kTextItem);
        if (!NodeTextEmpty(fx)) {
            FeedbackBlock(TextOf(fx), w3, true);
            AnswerMedia(fx);
        } else {
            MarkedText(TextOf(ResponseItem(task, size_t(i + 1))), w3);
            AnswerMedia(fx);
        }
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    out_.Keyword(448);
    size_t index = 0;
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode) continue;
        if (index++ >= 2 && !NodeTextEmpty(a.get())) AnswerEntry(task, *a);
    }
    out_.Keyword(502);
    out_.Wide(Replacement(25, 130));
}

void Writer::ChoiceAnswers(const LessonNode& task) {
    std::vector<const LessonNode*> listed;
    for (const NodePtr& a : task.Children())
        if (a->Type() == kAnswerNode && !NodeTextEmpty(a.get())) listed.push_back(a.get());
    std::vector<uint16_t> order(listed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
    const LessonNode& o = Options(task);
    if ((o.Word(3) & 0x8000) && ctx_.random) order = ctx_.random->ShuffleIndexes(listed.size());
    uint32_t number = 1;
    std::vector<const LessonNode*> commands;
    for (uint16_t pos : order) {
        const LessonNode& x = *listed[pos];
        if (TextOf(&x)[0] == u'<') {
            commands.push_back(&x);
            continue;
        }
        if (number > 26) break;  // letters run out at "z"
        const char16_t letter = char16_t(96 + number++);
        const uint16_t kind = x.Word(0);
        if (kind <= 3) {
            out_.Line(435, {uint32_t(o.Word(8)), letter, letter});
            out_.Wide(TextOf(&x));
            out_.Line(437, {letter});
        }
        const LessonNode* fx = FirstChildOfType(&x, kTextItem);
        if (!NodeTextEmpty(fx)) {
            out_.Line(436, {KindMark(kind), letter, letter, letter});
            FeedbackBlock(TextOf(fx), o.Word(3), false);
        } else {
            out_.Line(436, {KindMark(kind), letter, letter, letter});
            if (kind <= 1) MarkedText(TextOf(ResponseItem(task, kind == 0 ? 1 : 2)), o.Word(3));
        }
        if (fx) {
            if (const LessonNode* a = FirstChildOfType(fx, kAudioClip)) AudioClip(*a);
            if (const LessonNode* v = FirstChildOfType(fx, kVideoClip)) {
                out_.Keyword(448);
                out_.Keyword(494);
                VideoClip(*v);
            }
        }
        out_.Keyword(448);
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    for (const LessonNode* x : commands) AnswerEntry(task, *x);
    out_.Keyword(502);
    out_.Wide(Replacement(25, 130));
}

void Writer::ContinuePrompt() {
    const auto given = ctx_.replacementTexts.find(24);
    const std::u16string text = given != ctx_.replacementTexts.end() ? given->second : out_.KeywordText(127);
    out_.Wide(text);
    out_.Keyword(445);
    // The key is the character after the first ">" that no "<" follows; else the keyword's default key.
    char16_t key = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'>' && text[i + 1] != u'<') {
            key = text[i + 1];
            break;
        }
    if (key != 0 && key < 0x100) out_.Char(key);
    else out_.Keyword(144);
    out_.Keyword(446);
}

void Writer::JumbleAnswers(const LessonNode& task) {
    out_.Keyword(448);
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode) continue;
        out_.Char(KindMark(a->Word(0)));
        out_.Wide(AnswerText(TextOf(a.get())));
        const LessonNode* fx = FirstChildOfType(a.get(), kTextItem);
        if (fx && fx->HasText()) {
            out_.Keyword(481);
            out_.Wide(u"<" + Widen8(ovscript::Text(ovscript::Kw::Centre)) + u">");
            out_.Wide(TextOf(fx));
        }
        out_.Keyword(448);
    }
    // The closer task ends the group: only a task that begins a group has one.
    const LessonNode* group = FirstChildOfType(&task, kTaskGroup);
    if (!group) return;
    out_.Keyword(448);
    out_.Keyword(600);
    out_.Keyword(619);
    out_.Line(921, {ctx_.labelPrefix, uint32_t(group->Word(2))});
    out_.Keyword(454);
    ContinuePrompt();
}

// ---- cloze tasks

uint16_t Writer::ComputeBlankWidth(LessonNode& mark, const LessonNode& task, uint16_t base) {
    const LessonNode& o = Options(task);
    uint32_t width = base;
    size_t answers = 0;
    for (const NodePtr& a : mark.Children()) {
        if (a->Type() != kAnswerNode) continue;
        ++answers;
        if ((a->Word(0) != 0 || (o.Word(2) & 0x01)) && !(o.Word(0) & 0x1000))
            width = std::max<uint32_t>(width, uint32_t(TextOf(a.get()).size() + 1));
    }
    if (o.Word(2) & 0x02) {
        if (width % 2) ++width;
        if (answers % 2 == 0) ++width;
    }
    width = std::min<uint32_t>(width, kMaxBlankWidth);
    mark.SetWord(4, uint16_t(width));
    return uint16_t(width);
}

void Writer::Passage(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks) {
    const LessonNode& o = Options(task);
    std::u16string text = TextOf(MarkedPassageAnswer(task));
    std::u16string lineStart = out_.KeywordText(447);
    if ((o.Word(3) & 0x0400) && marks <= 1) lineStart += out_.KeywordText(525);
    // Mark spans as offsets into the passage.
    struct Span { LessonNode* mark; size_t start, end; };
    std::vector<Span> spans;
    for (LessonNode* m : list) {
        auto [s, e] = MarkSpanOffsets(text, *m);
        spans.push_back({m, s, std::max(s, e)});
    }
    std::u16string line = lineStart;
    size_t n = 0, next = 0;
    // A line break never moves back into a blank: these are where the line's plain text last began.
    size_t floorLine = lineStart.size(), floorText = 0;
    markCounter_ = subCounter_ = 1;
    // A line cut at the length limit (or before a blank that no longer fits) goes on in the next script
    // line, marked so that the compiler joins the two; a line feed of the passage starts a new line.
    auto endLine = [&](bool lineEnd, size_t textAt, bool cut) {
        if (lineEnd && !cut) line += out_.KeywordText(448);  // after a cut, the next line's start ends this one
        out_.Wide(line);
        line = lineStart;
        if (cut) line += JoinMark();
        n = 0;
        floorLine = line.size();
        floorText = textAt;
    };
    for (size_t i = 0; i < text.size();) {
        while (next < spans.size() && spans[next].start < i) ++next;  // overlapping spans are not written twice
        const char16_t c = text[i];
        if ((c == 0x202A && i + 1 < text.size() && text[i + 1] == 0x202B) ||
            (c == 0x202B && i + 1 < text.size() && text[i + 1] == 0x202A)) {
            for (size_t k = next; k < spans.size() && spans[k].start == i; ++k) ++spans[k].start, ++spans[k].end;
            ++i;
            continue;
        }
        if (next < spans.size() && spans[next].start == i) {
            LessonNode& m = *spans[next].mark;
            const bool sub = m.Word(5) == kSubMark;
            const uint16_t width = (o.Word(0) & 0x1000) ? std::min(o.Word(6), kMaxBlankWidth) : ComputeBlankWidth(m, task, uint16_t(std::min<size_t>(TextOf(&m).size() + 1, 999)));
            if (n + width < kLineLength) {
                n += width;
            } else {
                endLine(false, i, true);
                n = width;
            }
            // The blank's name (at most 9 characters) is kept in the mark while the task is written.
            std::string name;
            for (char16_t ch : out_.Format(sub ? 407 : 404, {sub ? subCounter_++ : markCounter_++})) name.push_back(char(ch));
            m.SetText8At(kMarkNameOffset, kMarkNameCapacity, name);
            line += out_.Format(405, {name});
            line += sub ? TextOf(&m) : std::u16string(width, u'_');
            if (!sub) line += out_.Format(406, {name});
            i = spans[next].end;
            ++next;
            floorLine = line.size();
            floorText = i;
            continue;
        }
        if (c == u'\n') {
            endLine(false, i + 1, false);
            ++i;
            continue;
        }
        if (n == kLineLength) {
            const size_t back = std::min({LineBreakBackoff(text, i), line.size() - floorLine, i - floorText});
            i -= back;
            line.resize(line.size() - back);
            endLine(true, i, true);
            continue;
        }
        line.push_back(c);
        ++n;
        ++i;
    }
    if (line.size() > lineStart.size() && line != lineStart + JoinMark()) endLine(true, text.size(), false);
}

void Writer::WordList(LessonNode& task) {
    const LessonNode& o = Options(task);
    const bool extended = o.Word(0) & 0x4000;
    std::vector<uint16_t> order(blankMarks_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
    if ((o.Word(0) & 0x8000) && ctx_.random) order = ctx_.random->ShuffleIndexes(blankMarks_.size());
    wordOrder_ = order;
    const size_t perLine = std::max<uint16_t>(o.Word(7), 1);
    size_t item = 0;
    auto write = [&](const std::u16string& text) {
        if (item % perLine == 0) {
            out_.Keyword(448);
            out_.TextLines(text, u"/", u"/", u"", kLineLength);
        } else {
            out_.TextLines(text, out_.Format(509, {0u}), out_.Format(509, {0u}), u"", kLineLength);
        }
        ++item;
    };
    for (uint16_t pos : order) {
        LessonNode& m = *blankMarks_[pos];
        const std::u16string letter(1, char16_t(u'a' + pos));
        uint32_t j = 0;
        size_t index = 0;
        for (const NodePtr& x : m.Children()) {
            if (x->Type() != kAnswerNode || index++ == 0 || x->Word(0) > 3) continue;
            LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
            if (!copy || copy->Word(5) != 0 || !copy->HasText()) continue;
            ++j;
            copy->SetWord(4, uint16_t(std::min<size_t>(TextOf(x.get()).size() + 1, 0xFFFF)));
            std::u16string it = out_.KeywordText(414) + letter + Dec(j) + out_.KeywordText(513) + TextOf(x.get());
            if (extended) it += out_.KeywordText(414) + letter + Dec(j) + out_.KeywordText(514) + out_.KeywordText(513);
            copy->SetText(it);
            write(it);
        }
        const uint32_t number = uint32_t(pos + 1);
        std::u16string own = out_.KeywordText(414) + out_.KeywordText(544) + Dec(number) + out_.KeywordText(513) + TextOf(&m);
        if (extended) own += out_.KeywordText(414) + out_.KeywordText(544) + Dec(number) + out_.KeywordText(514) + out_.KeywordText(513);
        m.SetWord(4, uint16_t(std::min<size_t>(TextOf(&m).size() + 1, 0xFFFF)));
        write(own);
    }
}

void Writer::PassageBlock(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks) {
    PaneBlock(task, kPane1TextNode);
    if (Options(task).Word(0) & 0x2000) {
        out_.Keyword(479);
        WordList(task);
    } else {
        for (size_t i = 0; i < n_; ++i)
            if (Options(*NthTask(root_, i)).Word(0) & 0x2000) {
                out_.Keyword(479);
                break;
            }
    }
    out_.Keyword(448);
    Passage(task, list, marks);
}

void Writer::Intro() {
    const std::u16string caption = Replacement(31, 143);
    out_.Keyword(447);
    out_.Keyword(448);
    out_.Keyword(683);
    out_.Wide(EscapeInQuotes(caption));
    out_.Char(u'"');
    out_.Keyword(540);
    out_.Keyword(815);
    out_.Wide(u", ");
    uint32_t width = uint32_t(9 * caption.size() + 10);
    if (width == 10) width = 85;
    width = std::min<uint32_t>(width, 999);
    std::u16string digits = Dec(width);
    while (digits.size() < 3) digits.insert(digits.begin(), u'0');
    out_.Wide(digits);
    out_.Wide(u", 25");
    out_.Keyword(513);
    out_.Keyword(448);
    out_.Keyword(447);
    out_.Keyword(422);
}

void Writer::Variables(const LessonNode& task, const std::vector<LessonNode*>& list) {
    const LessonNode& o = Options(task);
    const uint32_t c = TaskNumber(task);
    out_.Keyword(448);
    uint32_t p = 1;
    for (const LessonNode* m : list) {
        const std::u16string spaces(BlankWidth(*m, task), u' ');
        for (uint32_t pass = 1; pass <= 2; ++pass) {
            const std::u16string attr = Attr(o.Word(pass == 1 ? 0 : 1));
            out_.Line(926, {c, p, pass, p});
            out_.Wide(spaces);
            out_.Line(927, {p, p});
            out_.Wide(attr + TextOf(m) + attr);
            out_.Line(928, {p});
        }
        ++p;
    }
}

uint16_t Writer::DispWidth(const LessonNode& mark, const LessonNode& task) const {
    const LessonNode& o = Options(task);
    const std::u16string& t = TextOf(&mark);
    size_t i = 0;
    while (i < t.size() && t[i] == u'<') {
        size_t close = t.find(u'>', i);
        if (close == std::u16string::npos) break;
        i = close + 1;
    }
    size_t end = t.find(u'<', i);
    const size_t p = (end == std::u16string::npos ? t.size() : end) - i;
    return std::min<uint16_t>((o.Word(0) & 0x1000) && o.Word(6) > p ? o.Word(6) : mark.Word(4), kMaxBlankWidth);
}

std::u16string Writer::Disp(const LessonNode& mark, const LessonNode& task) const {
    const std::u16string name = Name(mark);
    return out_.KeywordText(413) + name + out_.KeywordText(513) + std::u16string(DispWidth(mark, task), u' ') +
           out_.KeywordText(505) + name + out_.KeywordText(513);
}

std::u16string Writer::Show(const LessonNode& mark, const std::u16string& x, uint16_t attrWord) const {
    const std::u16string name = Name(mark), attr = Attr(attrWord);
    return out_.KeywordText(414) + name + out_.KeywordText(514) + out_.KeywordText(513) + attr + x + attr +
           out_.KeywordText(414) + name + out_.KeywordText(513);
}

std::u16string Writer::Store(const std::u16string& r, uint32_t i, const std::u16string& x) const {
    return out_.KeywordText(537) + r + out_.Format(541, {i}) + out_.KeywordText(538) + out_.Format(541, {uint32_t(x.size())}) +
           out_.KeywordText(539) + out_.KeywordText(505) + r + out_.Format(541, {i}) + out_.KeywordText(513) +
           out_.KeywordText(414) + r + out_.Format(541, {i}) + out_.KeywordText(514) + out_.KeywordText(513);
}

void Writer::MarkFeedback(const LessonNode& node) {
    const LessonNode* f = FirstChildOfType(&node, kTextItem);
    if (!f || !f->HasText()) return;
    out_.Keyword(588);
    if (!f->Text()->empty()) out_.TextLines(*f->Text(), u"", u"&", u"", kLineLength);
}

void Writer::BlankLine(const LessonNode& task, const LessonNode& mark) {
    const std::u16string name = Name(mark);
    const std::string name8(name.begin(), name.end());
    out_.Line(409, {name8});
    out_.Wide(std::u16string(BlankWidth(mark, task), u'_'));
    const bool feedback = !NodeTextEmpty(FirstChildOfType(&mark, kTextItem));
    bool first = false;
    for (const NodePtr& s : mark.Children())
        if (s->Type() == kMarkNode && ((s->Word(5) != kSubMark && feedback) || (s->Word(5) == kSubMark && !feedback))) first = true;
    out_.Keyword(first ? 687 : 688);
    out_.Line(409, {name8});
}

void Writer::ClozeResponse(const LessonNode& mark, const LessonNode& task, const std::u16string& lineType) {
    const std::u16string d = TextOf(ResponseItem(task, 0));
    const std::u16string f = TextOf(FirstChildOfType(&mark, kTextItem));
    const std::u16string attr2 = Attr(Options(task).Word(1));
    bool written = false;
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode) continue;
        if (s->Word(5) != kSubMark && f.empty()) continue;
        if (f.empty()) {
            out_.TextLines(d, out_.KeywordText(503), u"&", lineType, kResponseLineLength);
        } else {
            out_.Keyword(501);
            out_.Keyword(525);
            out_.TextLines(f, out_.KeywordText(503), u"&", attr2 + lineType, kResponseLineLength);
            out_.Keyword(415);
            out_.Keyword(525);
            out_.Wide(d);
        }
        written = true;
    }
    if (!written) out_.TextLines(Replacement(27, 133), out_.KeywordText(503), u"&", lineType, kResponseLineLength);
}

void Writer::MarkAnswers(LessonNode& mark, const LessonNode& task) {
    const std::u16string attr2 = Attr(Options(task).Word(1));
    // Any other answer to the blank: the sub-marks' hints shown at their places, the responses, then the
    // sub-marks' own texts, all as feedback lines of that one answer.
    out_.Keyword(425);
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode || s->Word(5) != kSubMark) continue;
        out_.Keyword(515);
        out_.Wide(Name(*s));
        out_.Keyword(513);
        out_.Wide(attr2 + TextOf(s.get()) + attr2);
    }
    ClozeResponse(mark, task, ResponseLineType(task));
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode || s->Word(5) != kSubMark) continue;
        out_.Keyword(508);
        out_.Keyword(512);
        out_.Wide(Name(*s));
        out_.Keyword(513);
        out_.Wide(TextOf(s.get()));
        s->SetText8At(kMarkNameOffset, kMarkNameCapacity, "0");
    }
}

// The answer check: the student's answer with its mistakes marked, as the last feedback line of the blank's
// "any other answer", which takes every other text: a separate "any other answer" after it could never be
// reached.
void Writer::AnswerCheck(const LessonNode& task) {
    if (!(Options(task).Word(3) & 0x0008)) return;
    out_.Keyword(501);
    out_.Keyword(525);
    out_.Keyword(506);
}

void Writer::MarkRanges(uint32_t k, const LessonNode& task) {
    for (uint32_t i = 1; i < markCounter_; ++i) {
        if (i == k) continue;
        out_.Line(410, {i, i});
        out_.Wide(ClozeLabel(task));
        out_.Keyword(617);
        out_.Wide(Dec(i));
        out_.Keyword(513);
    }
}

void Writer::FurtherAnswers(const LessonNode& task, const LessonNode& mark, bool show) {
    const LessonNode& o = Options(task);
    size_t position = 0;
    for (const NodePtr& x : mark.Children()) {
        if (x->Type() != kAnswerNode) continue;
        const uint32_t i = uint32_t(position++);
        if (i == 0 || x->Word(0) > 3 || NodeTextEmpty(x.get())) continue;
        const LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
        if (!copy || NodeTextEmpty(copy)) continue;
        const std::u16string r = TextOf(copy).size() > 3 ? TextOf(copy).substr(3, 1) : u"";
        const std::u16string& xt = TextOf(x.get());
        out_.Keyword(448);
        if (x->Word(0) == 0) {
            out_.Keyword(416);
            out_.Wide(AnswerText(xt));
            out_.Keyword(481);
            std::u16string disp = Disp(mark, task);
            const size_t w6 = std::min(o.Word(6), kMaxBlankWidth);
            if ((o.Word(0) & 0x1000) && w6 > xt.size()) disp += std::u16string((w6 - xt.size()) / 2, u' ');
            out_.Wide(disp);
            if (show) out_.Wide(Show(mark, xt, o.Word(0)));
            if (o.Word(0) & 0x2000) out_.Wide(Store(r, i, xt));
        } else {
            out_.Keyword(x->Word(0) == 1 ? 427 : x->Word(0) == 2 ? 589 : 590);
            out_.Wide(AnswerText(xt));
            out_.Keyword(481);
        }
        MarkFeedback(*x);
    }
}

void Writer::ExtendedAnswers(const LessonNode& task, const LessonNode& mark, uint32_t k, bool show) {
    const LessonNode& o = Options(task);
    if ((o.Word(0) & 0x6000) != 0x6000) return;
    const std::u16string& t = TextOf(&mark);
    const std::u16string ref544 = out_.KeywordText(544) + Dec(k);
    auto reference = [&](const std::u16string& ref) {
        out_.Keyword(542);
        out_.Wide(ref);
        out_.Keyword(540);
        out_.Wide(ref);
        out_.Keyword(514);
        out_.Keyword(513);
        out_.Keyword(481);
    };
    out_.Keyword(416);
    reference(ref544);
    out_.Wide(Disp(mark, task));
    if (show) out_.Wide(Show(mark, t, o.Word(0)));
    out_.Wide(Store(out_.KeywordText(544), k, t));
    MarkFeedback(mark);
    size_t position = 0;
    for (const NodePtr& x : mark.Children()) {
        if (x->Type() != kAnswerNode) continue;
        const uint32_t i = uint32_t(position++);
        if (i == 0 || x->Word(0) > 3 || NodeTextEmpty(x.get())) continue;
        const LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
        if (!copy || NodeTextEmpty(copy)) continue;
        const std::u16string r = TextOf(copy).size() > 3 ? TextOf(copy).substr(3, 1) : u"";
        out_.Keyword(448);
        out_.Keyword(448);
        out_.Keyword(x->Word(0) == 0 ? 416 : x->Word(0) == 1 ? 427 : x->Word(0) == 2 ? 589 : 590);
        reference(r + Dec(i));
        if (x->Word(0) == 0) {
            out_.Wide(Disp(mark, task));
            if (show) out_.Wide(Show(mark, TextOf(x.get()), o.Word(0)));
            out_.Wide(Store(r, i, TextOf(x.get())));
        }
        MarkFeedback(*x);
    }
    for (uint16_t pos : wordOrder_) {
        const LessonNode& m = *blankMarks_[pos];
        if (&m == &mark) continue;
        const std::u16string letter(1, char16_t(u'a' + pos));
        uint32_t j = 0;
        size_t index = 0;
        for (const NodePtr& x : m.Children()) {
            if (x->Type() != kAnswerNode || index++ == 0 || x->Word(0) > 3) continue;
            const LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
            if (!copy || copy->Word(5) != 0 || NodeTextEmpty(copy)) continue;
            ++j;
            out_.Keyword(427);
            reference(letter + Dec(j));
        }
        out_.Keyword(427);
        reference(out_.KeywordText(544) + Dec(uint32_t(pos + 1)));
    }
}

// The second default response after the blank was shown: when the display left the Text window current,
// the response starts a feedback line of its own, so that it is not written into the passage.
void Writer::ClosingResponses(const LessonNode& task, bool fromTextWindow) {
    const std::u16string second = TextOf(ResponseItem(task, 2));
    if (!second.empty()) {
        out_.Keyword(525);
        out_.TextLines(second, fromTextWindow ? out_.KeywordText(588) : u"", u"&", u"", kLineLength);
    }
}

// The first 400-byte response block of the task's (else the lesson's) response texts.
static std::u16string ResponseBlock(const LessonNode* responses) {
    std::u16string s;
    if (!responses) return s;
    for (size_t i = 0; i + 1 < kResponseBlockBytes; i += 2) {
        char16_t c = char16_t(responses->ByteAt(i) | responses->ByteAt(i + 1) << 8);
        if (!c) break;
        s.push_back(c);
    }
    return s;
}

bool Writer::MarkSubtask(LessonNode& task, LessonNode& mark, uint32_t k) {
    const LessonNode& o = Options(task);
    const std::u16string L = ClozeLabel(task);
    const std::u16string& t = TextOf(&mark);
    out_.Keyword(593);
    out_.Wide(L);
    out_.Line(412, {k, uint32_t(BlankWidth(mark, task))});
    out_.Keyword(598);
    out_.Keyword(596);
    out_.Wide(L);
    out_.Keyword(618);
    out_.Keyword(619);
    out_.Wide(L);
    out_.Keyword(513);
    if (o.Word(3) & 0x4000) out_.Keyword(536);
    if (!(o.Word(0) & 0x1000) || OwnOptions(task)) {
        const uint16_t w9 = o.Word(9);
        if (w9 & 0x01) out_.Keyword(536);
        if (w9 & 0x20) out_.Keyword(626);
        if (w9 & 0x40) out_.Keyword(627);
        if (!(w9 & 0x10)) out_.Keyword(624);
        if (w9 & 0x08) {
            out_.Keyword(628);
            out_.Number(o.Word(10));
            out_.Keyword(513);
        }
        if (w9 & 0x800) out_.Keyword(625);
    }
    MarkingOptionsLine(task, true);
    out_.Keyword(448);
    out_.Keyword(491);
    BlankLine(task, mark);
    for (const NodePtr& s : mark.Children())
        if (s->Type() == kMarkNode && s->Word(5) == kSubMark && !s->HasText()) return false;
    MarkRanges(k, task);
    const uint16_t w = DispWidth(mark, task);
    const std::u16string dispT = Disp(mark, task) + std::u16string(w > t.size() ? (w - t.size()) / 2 : 0, u' ');
    const std::u16string digit = TaskNumberText(task).substr(0, 1);
    out_.Keyword(416);
    out_.Wide(AnswerText(t));
    out_.Keyword(481);
    out_.Line(452, {digit, k, 1u});
    out_.Wide(dispT + Show(mark, t, o.Word(0)));
    if (o.Word(0) & 0x2000) out_.Wide(Store(out_.KeywordText(544), k, t));
    MarkFeedback(mark);
    FurtherAnswers(task, mark, true);
    ExtendedAnswers(task, mark, k, true);
    // Answers are tried in their order: the responses to any other answer come after the blank's own answers.
    MarkAnswers(mark, task);
    const LessonNode* responses = FirstChildOfType(&task, kResponseTexts);
    std::u16string block = ResponseBlock(responses);
    if (block.empty()) block = ResponseBlock(FirstChildOfType(&root_, kResponseTexts));
    if (!block.empty()) out_.TextLines(block, out_.KeywordText(501), u"&", ResponseLineType(task), kResponseLineLength);
    AnswerCheck(task);
    out_.Keyword(417);
    out_.Line(452, {digit, k, 2u});
    out_.Wide(dispT + Show(mark, t, o.Word(1)));
    ClosingResponses(task, true);
    mark.SetText8At(kMarkNameOffset, kMarkNameCapacity, "");
    return true;
}

bool Writer::OneMarkAnswer(LessonNode& task, LessonNode& mark, uint32_t k) {
    const LessonNode& o = Options(task);
    const std::u16string& t = TextOf(&mark);
    Intro();
    out_.Keyword(448);
    out_.Keyword(448);
    out_.Keyword(491);
    BlankLine(task, mark);
    for (const NodePtr& s : mark.Children())
        if (s->Type() == kMarkNode && s->Word(5) == kSubMark && !s->HasText()) return false;
    MarkRanges(k, task);
    const uint16_t w = DispWidth(mark, task);
    const std::u16string dispT = Disp(mark, task) + std::u16string(w > t.size() ? (w - t.size()) / 2 : 0, u' ');
    const std::u16string attr1 = Attr(o.Word(0)), attr2 = Attr(o.Word(1));
    out_.Keyword(416);
    out_.Wide(AnswerText(t));
    out_.Keyword(481);
    out_.Wide(dispT + attr1 + t + attr1);
    if (o.Word(0) & 0x2000) out_.Wide(Store(out_.KeywordText(544), k, t));
    MarkFeedback(mark);
    FurtherAnswers(task, mark, false);
    ExtendedAnswers(task, mark, k, false);
    MarkAnswers(mark, task);
    std::u16string block = ResponseBlock(FirstChildOfType(&task, kResponseTexts));
    if (block.empty()) block = ResponseBlock(FirstChildOfType(&root_, kResponseTexts));
    if (!block.empty()) out_.TextLines(block, out_.KeywordText(501), u"&", ResponseLineType(task), kResponseLineLength);
    AnswerCheck(task);
    out_.Keyword(417);
    out_.Wide(dispT + attr2 + t + attr2);
    out_.Keyword(588);
    out_.Keyword(525);
    out_.Wide(Replacement(15, 150));
    out_.Keyword(415);
    out_.Keyword(525);
    out_.Wide(t);
    ClosingResponses(task, false);
    mark.SetText8At(kMarkNameOffset, kMarkNameCapacity, "");
    out_.Keyword(448);
    out_.Keyword(448);
    out_.Keyword(448);
    return true;
}

void Writer::Cloze(LessonNode& task, const LessonNode* previous) {
    LessonNode* a0 = MarkedPassageAnswer(task);
    if (!a0) return;
    const size_t m = CountMarks(task);
    const std::vector<LessonNode*> list = CollectMarksInOrder(*a0, TextOf(a0));
    blankMarks_.clear();
    for (LessonNode* mk : list)
        if (mk->Word(5) == kBlankMark) blankMarks_.push_back(mk);
    wordOrder_.clear();
    for (size_t i = 0; i < blankMarks_.size(); ++i) wordOrder_.push_back(uint16_t(i));
    StripPassageDelimiters(task);
    if (m >= 2) {
        const uint32_t c = TaskNumber(task);
        if (root_.Word(1) & 0x01) out_.Line(420, {c, ctx_.labelPrefix, ctx_.labelPrefix, c});
        out_.Keyword(448);
        out_.Keyword(600);
        out_.Keyword(596);
        out_.Line(921, {ctx_.labelPrefix, c});
        out_.Keyword(597);
        PaneBlock(task, kDirectionsNode);
        TaskMedia(task, kDirectionsNode);
        // The cloze task's own tutorial references, pane-4 text and pane media belong to its opener.
        TaskExtras(task, previous);
        out_.Keyword(424);
        PassageBlock(task, list, m);
        Intro();
        Variables(task, list);
        uint32_t k = 0;
        for (LessonNode* mk : list) {
            if (mk->Word(5) != kBlankMark) continue;
            if (!MarkSubtask(task, *mk, ++k)) break;
        }
        out_.Keyword(433);
        out_.Keyword(619);
        out_.Wide(ClozeLabel(task));
        out_.Keyword(595);
        out_.Line(439, {454u});
        ContinuePrompt();
    } else if (!list.empty()) {
        // One blank: the passage block once (its lines start with their own window marker, so nothing
        // separates it from what came before; the lesson picture's string is no separator), then the blank's
        // answers.
        PassageBlock(task, list, m);
        uint32_t k = 0;
        for (LessonNode* mk : list)
            if (mk->Word(5) == kBlankMark && !OneMarkAnswer(task, *mk, ++k)) break;
    }
}

// ---- media

void Writer::VideoClip(const LessonNode& v) {
    auto numbers = [&](size_t at, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (i) out_.Keyword(618);
            out_.Number(v.U16At(at + 2 * i));
        }
        out_.Keyword(513);
    };
    auto isFull = [&](size_t at) {
        return v.U16At(at) == 0 && v.U16At(at + 2) == 0 && v.U16At(at + 4) == 100 && v.U16At(at + 6) == 100;
    };
    auto lowest = [](uint16_t bits, int count) {
        for (int b = 0; b < count; ++b)
            if (bits & (1u << b)) return b;
        return -1;
    };
    const bool rect = !isFull(video::kRect);
    if (rect) {
        out_.Keyword(664);
        numbers(video::kRect, 4);
    } else if (int b = lowest(v.U16At(video::kDisplay), 4); b >= 0) {
        out_.Keyword(uint16_t(640 + b));
    }
    const uint16_t playback = v.U16At(video::kPlayback);
    if (rect && (v.U16At(video::kPosition) || v.U16At(video::kPosition + 2))) {
        out_.Keyword(666);
        numbers(video::kPosition, 2);
    } else if (int b = lowest(playback, 3); b >= 0) {
        out_.Keyword(uint16_t(644 + b));
    } else if ((playback & 0x08) && !(v.U16At(video::kDisplay) & 0x01)) {
        out_.Keyword(647);
    } else if (playback & 0x10) {
        out_.Keyword(648);
    } else if (playback & 0x20) {
        out_.Keyword(649);
    } else if (playback & 0x40) {
        out_.Keyword(650);
    }
    const std::string name = v.Text8At(video::kName, kClipNameCapacity);
    if (int b = lowest(v.U16At(video::kSource), 3); b >= 0 && !name.empty()) {
        out_.Keyword(uint16_t(651 + b));
        out_.Wide(QuoteOperand(Widen8(name)));
        out_.Keyword(513);
    }
    if (int b = lowest(v.U16At(video::kSound), 4); b >= 0) out_.Keyword(uint16_t(654 + b));
    const uint16_t controls = v.U16At(video::kControls);
    if (controls & 0x01) out_.Keyword(658);
    else if (controls & 0x02) out_.Keyword(659);
    if (!isFull(video::kCrop)) {
        out_.Keyword(665);
        numbers(video::kCrop, 4);
    }
}

void Writer::AudioClip(const LessonNode& a) {
    const uint16_t mode = a.U16At(audio::kMode);
    if (mode & 0x08) {
        out_.Keyword(673);
        out_.Line(680, {QuoteOperand(Widen8(a.Text8At(audio::kRecordFile, kClipNameCapacity)))});
        out_.Keyword(540);
        out_.Line(679, {uint32_t(a.ByteAt(audio::kSeconds)) * 1000u});
        out_.Keyword(513);
    } else if (a.U16At(audio::kPlayFile) & 0x01) {
        out_.Keyword(676);
        out_.Line(680, {QuoteOperand(Widen8(a.Text8At(audio::kPlayFileName, kClipNameCapacity)))});
        out_.Keyword(513);
    } else if (const std::string name = a.Text8At(audio::kName, kClipNameCapacity); !name.empty()) {
        for (int b = 0; b < 3; ++b)
            if (mode & (1u << b)) out_.Keyword(uint16_t(670 + b));
        out_.Keyword(675);
        out_.Line(680, {QuoteOperand(Widen8(name))});
        out_.Keyword(513);
    }
}

void Writer::PaneItems(const LessonNode& owner, NodeType paneType) {
    // Pane items hang under the task's pane node of the type, else under the lesson's.
    const LessonNode* pane = owner.Type() == paneType ? &owner : FirstChildOfType(&owner, paneType);
    if (!pane || CountChildrenOfType(pane, kPaneItem) == 0) pane = FirstChildOfType(&root_, paneType);
    if (!pane) return;
    std::vector<const LessonNode*> items;
    for (const NodePtr& c : pane->Children())
        if (c->Type() == kPaneItem) items.push_back(c.get());
    const uint16_t window = paneType == kMainTextNode ? 491 : paneType == kPane1TextNode ? 493
                          : paneType == kDirectionsNode ? 482 : 492;
    for (size_t p = 0; p < items.size(); ++p) {
        const LessonNode& item = *items[p];
        const LessonNode* answer = FirstChildOfType(&item, kAnswerNode);
        if (!answer) continue;  // an item without its answer has nothing to show
        const std::u16string name = QuoteOperand(TextOf(NodeNthChildOfType(answer, 1, kTextItem)));
        const uint16_t f8000 = item.U16At(kPaneItemFlags), f4000 = item.U16At(kPaneItemFlags + 2),
                       f2000 = item.U16At(kPaneItemFlags + 4);
        const bool flag8000 = f8000 & 0x8000, flag4000 = f4000 & 0x4000, flag2000 = f2000 & 0x2000;
        out_.Keyword(window);
        if (flag4000 || (!flag8000 && !flag2000)) {
            out_.Keyword(512);
            out_.Number(item.Word(6));
            out_.Keyword(513);
        } else {
            for (size_t q = p; q-- > 0;) {
                if (items[q]->Word(6) != item.Word(6)) continue;
                out_.Keyword(512);
                out_.Keyword(848);
                out_.Wide(Dec(uint32_t(items[q]->Word(0)) + 1));
                out_.Keyword(513);
                break;
            }
        }
        if (item.Word(8)) {
            out_.Keyword(813);
            out_.Keyword(823);
            out_.Keyword(824);
            out_.Number(item.Word(8));
            out_.Keyword(513);
        }
        for (uint16_t r = 0; r < std::min<uint16_t>(item.Word(7), 240); ++r) out_.Keyword(540);
        auto head = [&] {
            out_.Keyword(813);
            out_.Keyword(825);
            out_.Keyword(824);
            out_.Keyword(540);
            out_.Wide(name);
        };
        auto sep = [&] {
            out_.Keyword(618);
            out_.Keyword(540);
        };
        head();
        sep();
        out_.Keyword(814);
        sep();
        out_.Keyword(826);
        out_.Wide(EscapeInQuotes(TextOf(answer)));
        out_.Keyword(826);
        sep();
        const uint16_t kind = item.Word(3);
        if (kind == 1) out_.Keyword(827);
        if (kind == 2) out_.Keyword(815);
        if (kind == 4) out_.Keyword(828);
        sep();
        out_.Number(item.Word(9));
        sep();
        out_.Number(item.Word(10));
        out_.Keyword(513);
        for (auto [verb, offset] : {std::pair<uint16_t, size_t>{816, kPaneItemColour1}, {817, kPaneItemColour2}}) {
            const std::string_view colour = ColourNameByValue(item.U32At(offset));
            if (colour.empty()) continue;  // a value outside the table has no name to write
            head();
            sep();
            out_.Keyword(verb);
            sep();
            out_.Wide(Widen8(colour));
            out_.Keyword(513);
        }
        if (flag8000 || flag4000) {
            out_.Keyword(847);
            out_.Wide(Dec(uint32_t(item.Word(0)) + 1));
            out_.Keyword(513);
        }
        out_.Keyword(512);
        out_.Number(item.Word(11));
        out_.Keyword(513);
        if (p + 1 == items.size()) out_.Keyword(540);
        out_.Keyword(525);
        out_.Keyword(448);
        if (paneType == kDirectionsNode || paneType == kLessonTextNode) continue;
        const LessonNode* feedback = NodeNthChildOfType(answer, 0, kTextItem);
        if (answer->Word(0) <= 3 && !NodeTextEmpty(feedback)) {
            out_.Char(KindMark(answer->Word(0)));
            head();
            out_.Keyword(513);
            out_.Keyword(481);
            head();
            sep();
            out_.Keyword(818);
            out_.Keyword(540);
            out_.Number(item.Word(12));
            out_.Keyword(513);
            out_.TextLines(TextOf(feedback), u"", u"&", u"", kLineLength);
        }
        out_.Keyword(448);
    }
}

}  // namespace

bool IsValidLabelPrefix(const std::string& prefix) {
    if (prefix.size() > 10) return false;
    for (char c : prefix)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::optional<ScriptResult> BuildScript(const LessonNode& root, const ScriptContext& context, std::string* error) {
    if (!IsValidLabelPrefix(context.labelPrefix)) {
        if (error) *error = "the task label prefix may hold only letters, digits and _ (at most 10)";
        return std::nullopt;
    }
    NodeLock(&root, kLessonRoot);
    NodePtr copy = NodeCopyTree(root);
    KeywordTableStrings table;
    Writer w(*copy, context, context.strings ? *context.strings : table);
    return w.Run();
}

std::vector<uint8_t> ScriptFileBytes(std::u16string_view text) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE, 'O', 0x00, 'V', 0x00};
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

bool WriteScriptFile(const LessonNode& root, const std::filesystem::path& path, const ScriptContext& context,
                     std::string* error) {
    std::optional<ScriptResult> r = BuildScript(root, context, error);
    if (!r) return false;
    return WriteFileReplacing(WithLessonExtension(path, ".ZEL"), ScriptFileBytes(r->text), error);
}

}  // namespace ovauthor
