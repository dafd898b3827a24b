// Cloze marks and the passage texts kept in step with them.
#include "authoring/core/ClozeMarks.h"

#include "authoring/core/NodeTypes.h"

#include <algorithm>

namespace ovauthor {
namespace {

// Edits a cloze passage by writing delimiters into the first answer's text and then deriving the
// second answer's text by stripping them. Mark nodes keep their spans in clean columns and lines,
// so showing or hiding delimiters leaves the stored spans alone. An edit runs from a display
// selection through the conversion to a clean span and the overlap test to the node, then to the
// delimiters and last to the derived clean text. Delimiter positions are worked out from the
// current marked text for each mark, since an insertion moves what follows. Begin has to succeed
// before marks are added, as it creates the answers.
const std::u16string kEmpty;

bool IsRightToLeft(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsBracket(char16_t c) { return c == u'[' || c == u']' || c == u'<' || c == u'>'; }

bool IsDirectionMark(char16_t c) { return c >= 0x202A && c <= 0x202E; }

// `i` names the left character of the pair. An offset past the end gives false, which lets callers
// probe beyond the text.
bool IsDoubled(std::u16string_view text, size_t i) {
    return i + 1 < text.size() && IsBracket(text[i]) && text[i + 1] == text[i];
}

// The start offset of line `line` (lines end with line feeds); the text's size when there is no such line.
size_t LineStart(std::u16string_view text, size_t line) {
    size_t at = 0;
    for (size_t n = 0; n < line; ++n) {
        size_t lf = text.find(u'\n', at);
        if (lf == std::u16string_view::npos) return text.size();
        at = lf + 1;
    }
    return at;
}

// The line without its line feed. A line number past the last one gives an empty view, because the
// start is then the text's size.
std::u16string_view LineAt(std::u16string_view text, size_t line) {
    size_t start = LineStart(text, line);
    size_t end = text.find(u'\n', start);
    return text.substr(start, (end == std::u16string_view::npos ? text.size() : end) - start);
}

// A trimmable character at the ends of a selection: a blank, a bracket, or (unless punctuation is kept)
// punctuation.
bool IsPunctuation(char16_t c) {
    if (c < 0x80) return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                         (c >= 0x7B && c <= 0x7E);
    return (c >= 0x2010 && c <= 0x205E) || (c >= 0x3001 && c <= 0x303F) || c == 0x00A1 || c == 0x00BF ||
           c == 0x00AB || c == 0x00BB || c == 0x060C || c == 0x061F || c == 0x05BE;
}

bool IsBlankChar(char16_t c) { return c == u' ' || c == 0x3000 || c == 0x00A0 || c == u'\t'; }

// A mark is listed before the marks inside it. Only mark nodes are entered, so a mark node under a
// child of another type is not found. Text copies are listed too, and callers have to sort them
// out by word 5.
void ForEachMark(const LessonNode& node, std::vector<LessonNode*>& found) {
    for (const NodePtr& child : node.Children()) {
        if (child->Type() != kMarkNode) continue;
        found.push_back(child.get());
        ForEachMark(*child, found);
    }
}

}  // namespace

// Only the first and last characters decide: "cat 12" gives 2, and a right-to-left word with a
// full stop behind it gives 16, for which there are no delimiters.
int ClassifyTextDirection(std::u16string_view text) {
    if (text.empty()) return 0;
    const bool first = IsRightToLeft(text.front()), last = IsRightToLeft(text.back());
    if (first && last) return 1;
    if (!first && !last) return 2;
    return first ? 16 : 32;
}

std::pair<std::u16string, std::u16string> MarkDelimiters(MarkKind kind, int direction) {
    if (kind == kBlankMark && direction == 2) return {u"<<", u">>"};
    // In right-to-left text the brackets are swapped and each pair sits between two direction
    // characters, so this delimiter has four characters and the others two. Code that inserts or
    // erases has to go by the string's size.
    if (kind == kBlankMark && direction == 1) return {u"\u202A>>\u202B", u"\u202A<<\u202B"};
    if (kind == kSubMark && direction == 2) return {u"[[", u"]]"};
    if (kind == kSubMark && direction == 1) return {u"]]", u"[["};
    return {};
}

bool IsDelimiterChar(std::u16string_view text, size_t i) {
    if (i >= text.size()) return false;
    const char16_t c = text[i];
    // A lone bracket stays ordinary text: "a < b" holds no delimiter, while both brackets of "a <<
    // b" belong to one.
    if (IsBracket(c)) return (i > 0 && text[i - 1] == c) || (i + 1 < text.size() && text[i + 1] == c);
    // A direction character counts only directly before or after a doubled bracket. `i - 2` needs
    // its own bounds check, as the unsigned value would wrap; IsDoubled checks the upper end.
    if (IsDirectionMark(c)) return IsDoubled(text, i + 1) || (i >= 2 && IsDoubled(text, i - 2));
    return false;
}

// Neighbours are looked up in the input, not in the output built so far, so dropping the first
// half of a pair does not hide the second.
std::u16string StripDelimiters(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsDelimiterChar(text, i)) out.push_back(text[i]);
    return out;
}

bool HoldsDelimiters(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (IsDelimiterChar(text, i)) return true;
    return false;
}

size_t MarkTextOffset(std::u16string_view text, size_t column, size_t line) {
    return std::min(LineStart(text, line) + column, text.size());
}

std::pair<size_t, size_t> MarkSpanOffsets(std::u16string_view text, const LessonNode& mark) {
    return {MarkTextOffset(text, mark.Word(0), mark.Word(1)), MarkTextOffset(text, mark.Word(2), mark.Word(3))};
}

std::vector<LessonNode*> CollectMarksInOrder(const LessonNode& node, std::u16string_view text) {
    std::vector<LessonNode*> all, list;
    ForEachMark(node, all);
    for (LessonNode* mark : all) {
        if (mark->Word(5) == kMarkTextCopy) continue;
        const size_t start = MarkSpanOffsets(text, *mark).first;
        // Inserting before the first greater start keeps the list sorted: starts 8, 2, 5 become 8,
        // then 2 8, then 2 5 8. `text` has to be the clean passage, in which the spans are
        // measured.
        auto it = std::find_if(list.begin(), list.end(), [&](LessonNode* m) {
            return m->Word(5) != kMarkTextCopy && MarkSpanOffsets(text, *m).first > start;
        });
        list.insert(it, mark);
    }
    return list;
}

LessonNode* MarkedPassageAnswer(const LessonNode& task) { return NodeNthChildOfType(&task, 0, kAnswerNode); }
LessonNode* CleanPassageAnswer(const LessonNode& task) { return NodeNthChildOfType(&task, 1, kAnswerNode); }

void StripPassageDelimiters(LessonNode& task) {
    if (LessonNode* a1 = CleanPassageAnswer(task); a1 && a1->HasText()) a1->SetText(StripDelimiters(*a1->Text()));
}

void InsertPassageDelimiters(LessonNode& task) {
    LessonNode* a0 = MarkedPassageAnswer(task);
    if (!a0 || !a0->HasText()) return;
    // The first answer has to hold the clean text at this point; delimiters already in it would
    // shift the spans applied below.
    const std::u16string clean = *a0->Text();
    std::u16string out;
    size_t at = 0;
    for (LessonNode* mark : CollectMarksInOrder(*a0, clean)) {
        if (mark->Word(5) != kBlankMark) continue;
        auto [start, end] = MarkSpanOffsets(clean, *mark);
        if (start < at || end < start) continue;  // overlapping marks are never made; leave such a span bare
        auto [open, close] = MarkDelimiters(kBlankMark, ClassifyTextDirection(std::u16string_view(clean).substr(start, end - start)));
        // Copies the gap since the last mark, then the framed text. "the cat sat" with a mark over
        // 4 to 7 gives "the ", "<<", "cat" and ">>", and " sat" follows after the loop. The
        // offsets stay valid because `clean` itself is not changed.
        out.append(clean, at, start - at);
        out += open;
        out.append(clean, start, end - start);
        out += close;
        at = end;
    }
    out.append(clean, at, std::u16string::npos);
    a0->SetText(std::move(out));
}

// ---- The editor model.

std::u16string& ClozeEditor::Marked() {
    LessonNode* a0 = MarkedPassageAnswer(task_);
    // The node's own string is handed out for editing in place, so a text has to exist. The first
    // answer is a precondition; only its missing text is made up for here.
    if (!a0->HasText()) a0->SetText(std::u16string());
    return const_cast<std::u16string&>(*a0->Text());
}

const std::u16string& ClozeEditor::MarkedPassage() const {
    LessonNode* a0 = MarkedPassageAnswer(task_);
    return a0 && a0->HasText() ? *a0->Text() : kEmpty;
}

const std::u16string& ClozeEditor::CleanPassage() const {
    LessonNode* a1 = CleanPassageAnswer(task_);
    return a1 && a1->HasText() ? *a1->Text() : kEmpty;
}

// Rebuilds the whole clean text, so it has to run after the marked passage's own characters
// change. Anything written to the second answer alone is lost here.
void ClozeEditor::SyncClean() {
    LessonNode* a1 = CleanPassageAnswer(task_);
    if (a1) a1->SetText(StripDelimiters(MarkedPassage()));
}

MarkResult ClozeEditor::Begin() {
    NodeLock(&task_, kTaskNode);
    const LessonNode* main = FirstChildOfType(&task_, kMainTextNode);
    std::u16string passage = main && main->HasText() ? *main->Text() : std::u16string();
    // Missing answers are filled from the main text, which is tested before anything is created.
    // With both answers present the clean passage is tested instead, because after Finish the main
    // text holds the blank marks' delimiters.
    if (CountTaskAnswers(task_) < 2) {
        if (HoldsDelimiters(passage)) return {false, kMsgPassageHoldsDelimiters};
        while (CountTaskAnswers(task_) < 2) AddTaskAnswer(task_).SetText(passage);
    } else if (HoldsDelimiters(CleanPassage())) {
        return {false, kMsgPassageHoldsDelimiters};
    }
    SetTaskType(task_, kTaskCloze);
    // Without this, a first answer that has no text would make SyncClean empty the clean passage.
    if (!MarkedPassageAnswer(task_)->HasText()) MarkedPassageAnswer(task_)->SetText(passage);
    SyncClean();
    return {true, 0};
}

bool ClozeEditor::SelectionToMarkSpan(DisplaySelection sel, MarkSpan* span) const {
    if (sel.startLine != sel.endLine) return false;
    if (sel.endColumn < sel.startColumn) std::swap(sel.startColumn, sel.endColumn);
    // A length of 47 passes (49 against 50) and 48 is refused. Delimiters inside the selection
    // count towards it, as the columns are those of the displayed text.
    if (size_t(sel.endColumn - sel.startColumn) + 2 >= kMaxMarkLength + 3) return false;
    std::u16string_view line = LineAt(MarkedPassage(), sel.startLine);
    // Delimiters before the selection shift both ends, those inside it only the end. In "a <<cat>>
    // dog" display columns 10 to 13 have four delimiter characters before them and become 6 to 9,
    // the place of "dog" in "a cat dog".
    size_t before = 0, inside = 0;
    for (size_t i = 0; i < line.size() && i < sel.endColumn; ++i)
        if (IsDelimiterChar(line, i)) (i < sel.startColumn ? before : inside)++;
    span->startLine = span->endLine = sel.startLine;
    span->startColumn = uint16_t(sel.startColumn >= before ? sel.startColumn - before : 0);
    span->endColumn = uint16_t(sel.endColumn >= before + inside ? sel.endColumn - before - inside : 0);
    return true;
}

DisplaySelection ClozeEditor::MarkSpanToSelection(const MarkSpan& span) const {
    std::u16string_view line = LineAt(MarkedPassage(), span.startLine);
    // The first loop includes column `s` itself, so the start lands behind an opening delimiter;
    // the second stops at `e`, ahead of the closing one. In "a <<cat>> dog" the clean span 2 to 5
    // is raised by the two '<' to 4 to 7, just "cat". Inserting and removing delimiters both rely
    // on this inner position.
    size_t s = span.startColumn, e = span.endColumn, i = 0;
    for (; i <= s && i < line.size(); ++i)
        if (IsDelimiterChar(line, i)) ++s, ++e;
    for (; i < e && i < line.size(); ++i)
        if (IsDelimiterChar(line, i)) ++e;
    return {uint16_t(s), span.startLine, uint16_t(e), span.endLine};
}

DisplaySelection ClozeEditor::TrimSelectionToWord(DisplaySelection sel) const {
    // The task's own marking options win over those under the root. One of the two nodes has to
    // exist, as the result is dereferenced.
    const LessonNode& options = *[&] {
        const LessonNode* own = FirstChildOfType(&task_, kMarkingOptions);
        return own ? own : FirstChildOfType(&root_, kMarkingOptions);
    }();
    const bool keepPunctuation = (options.Word(1) & opt1::kKeepPunctuation) != 0;
    std::u16string_view line = LineAt(MarkedPassage(), sel.startLine);
    // Brackets go even when punctuation is kept, so half a delimiter caught by the selection falls
    // away. The selection only shrinks: "(cat), " becomes "cat" when punctuation is not kept, and
    // one of blanks alone ends with equal columns, which the callers refuse as empty.
    auto trimmable = [&](size_t i) {
        char16_t c = line[i];
        return IsBlankChar(c) || IsBracket(c) || (!keepPunctuation && IsPunctuation(c));
    };
    size_t s = std::min<size_t>(sel.startColumn, line.size()), e = std::min<size_t>(sel.endColumn, line.size());
    while (s < e && trimmable(s)) ++s;
    while (e > s && trimmable(e - 1)) --e;
    sel.startColumn = uint16_t(s);
    sel.endColumn = uint16_t(e);
    return sel;
}

std::pair<LessonNode*, LessonNode*> ClozeEditor::FindMarkAtSelection(const MarkSpan& span) const {
    const std::u16string& clean = CleanPassage();
    const size_t a = MarkTextOffset(clean, span.startColumn, span.startLine);
    const size_t b = MarkTextOffset(clean, span.endColumn, span.endLine);
    auto touches = [&](const LessonNode& m) {
        auto [s, e] = MarkSpanOffsets(clean, m);
        // Spans are half-open, so neighbours may meet: against a mark over 2 to 5, a selection 5
        // to 8 is free and 4 to 6 touches. The tests for equal ends also catch an empty selection
        // at either edge of the mark.
        return (a < e && s < b) || a == s || b == e || (a == b && s <= a && a < e);
    };
    const LessonNode* a0 = MarkedPassageAnswer(task_);
    if (!a0) return {nullptr, nullptr};
    for (const NodePtr& m : a0->Children()) {
        if (m->Type() != kMarkNode || m->Word(5) != kBlankMark) continue;
        // A blank mark whose own span is touched is reported without a sub-mark, even if the
        // selection reaches one of its sub-marks too.
        if (touches(*m)) return {m.get(), nullptr};
        for (const NodePtr& sub : m->Children())
            if (sub->Type() == kMarkNode && sub->Word(5) == kSubMark && touches(*sub)) return {m.get(), sub.get()};
    }
    // Sub-marks of every blank mark are checked too, so that no two spans ever overlap.
    return {nullptr, nullptr};
}

// Works on the marked text as it stands: with the delimiters absent the offsets tell where to
// insert them, with them present the same offsets lie just inside them.
ClozeEditor::DelimiterPlace ClozeEditor::PlaceDelimiters(const LessonNode& mark) {
    const MarkSpan span{mark.Word(0), mark.Word(1), mark.Word(2), mark.Word(3)};
    DisplaySelection d = MarkSpanToSelection(span);
    const std::u16string& text = Marked();
    const size_t start = MarkTextOffset(text, d.startColumn, d.startLine);
    const size_t end = MarkTextOffset(text, d.endColumn, d.endLine);
    auto [open, close] = MarkDelimiters(MarkKind(mark.Word(5)), ClassifyTextDirection(text.substr(start, end - start)));
    return {start, end, std::move(open), std::move(close)};
}

void ClozeEditor::InsertMarkDelimiters(const LessonNode& mark) {
    const DelimiterPlace p = PlaceDelimiters(mark);
    if (p.open.empty()) return;
    std::u16string& text = Marked();
    // The closing delimiter goes in first, since an insertion at the start would move `p.end`. The
    // mark must not be framed yet, or it gets a second pair.
    text.insert(p.end, p.close);
    text.insert(p.start, p.open);
}

void ClozeEditor::RemoveMarkDelimiters(const LessonNode& mark) {
    const DelimiterPlace p = PlaceDelimiters(mark);
    if (p.open.empty()) return;
    // Only delimiters that are really there are removed, never the author's characters.
    std::u16string& text = Marked();
    // Erasing from the back keeps `p.start` valid. In "a <<cat>> dog" with 4 to 7, columns 7 and 8
    // go first, then 2 and 3.
    if (text.compare(p.end, p.close.size(), p.close) == 0) text.erase(p.end, p.close.size());
    if (p.start >= p.open.size() && text.compare(p.start - p.open.size(), p.open.size(), p.open) == 0)
        text.erase(p.start - p.open.size(), p.open.size());
}

void ClozeEditor::ShowSubMarkDelimiters(const LessonNode& mark) {
    // Each place is computed after the previous insertion, so the children may stand in whatever
    // order.
    for (const NodePtr& sub : mark.Children())
        if (sub->Type() == kMarkNode && sub->Word(5) == kSubMark) InsertMarkDelimiters(*sub);
}

void ClozeEditor::HideSubMarkDelimiters(const LessonNode& mark) {
    for (const NodePtr& sub : mark.Children())
        if (sub->Type() == kMarkNode && sub->Word(5) == kSubMark) RemoveMarkDelimiters(*sub);
}

void ClozeEditor::SelectMark(LessonNode* mark, LessonNode* subMark) {
    // Delimiters are switched only when the blank mark changes; for another sub-mark of the same
    // one they are already shown and would be doubled. The clean passage needs no update, as only
    // delimiters come and go.
    if (mark != currentMark_) {
        if (currentMark_) HideSubMarkDelimiters(*currentMark_);
        if (mark) ShowSubMarkDelimiters(*mark);
        currentMark_ = mark;
    }
    currentSubMark_ = subMark;
}

MarkResult ClozeEditor::AddMark(DisplaySelection selection, std::u16string feedback, bool fourItems) {
    LessonNode* a0 = MarkedPassageAnswer(task_);
    if (!a0) return {false, 0};
    MarkSpan raw;
    if (!SelectionToMarkSpan(selection, &raw)) return {false, kMsgMarkTooLong};
    // The selection is tested before trimming, so one that reaches into a mark is refused even
    // where trimming would pull it clear. Nothing is changed until the last of these checks has
    // passed.
    if (FindMarkAtSelection(raw).first) return {false, kMsgMarkTouched};
    MarkSpan span;
    if (!SelectionToMarkSpan(TrimSelectionToWord(selection), &span)) return {false, kMsgMarkTooLong};
    if (span.startColumn >= span.endColumn) return {false, kMsgMarkEmpty};
    if (FindMarkAtSelection(span).first) return {false, kMsgMarkTouched};

    const std::u16string text(LineAt(CleanPassage(), span.startLine).substr(span.startColumn, span.endColumn - span.startColumn));
    NodePtr mark = NodeCreate(kMarkNode);
    mark->SetWord(0, span.startColumn);
    mark->SetWord(1, span.startLine);
    mark->SetWord(2, span.endColumn);
    mark->SetWord(3, span.endLine);
    // The blank width starts at the text's length plus one, 4 for "cat"; longer alternatives raise
    // it later.
    mark->SetWord(4, uint16_t(text.size() + 1));
    mark->SetWord(5, kBlankMark);
    // Counted before the new mark is attached, so a mark added to two others gets 2.
    size_t blanks = 0;
    for (const NodePtr& m : a0->Children())
        if (m->Type() == kMarkNode && m->Word(5) == kBlankMark) ++blanks;
    mark->SetWord(6, uint16_t(blanks));
    mark->SetText(text);
    // This child carries only the text; its kind keeps it out of the ordering and the span tests,
    // as it is given no span.
    NodePtr copy = NodeCreate(kMarkNode);
    copy->SetWord(5, kMarkTextCopy);
    copy->SetText(text);
    NodeAppendChild(*mark, std::move(copy));
    NodeAppendChild(*mark, NodeCreate(kTextItem))->SetText(std::move(feedback));
    NodeAppendChild(*mark, NodeCreate(kTextItem));
    if (fourItems) NodeAppendChild(*mark, NodeCreate(kTextItem));

    LessonNode& options = FindChildOrLessonDefault(root_, task_, kMarkingOptions);
    // The shared width only grows: 6 becomes 9 for a text of nine characters and stays 6 for one
    // of four.
    if ((options.Word(0) & opt0::kFixedWidth) && options.Word(6) < text.size()) options.SetWord(6, uint16_t(text.size()));

    // The first answer takes ownership and `added` is a borrowed pointer. Selecting it next clears
    // the sub-mark delimiters of the mark left behind.
    LessonNode* added = NodeAppendChild(*a0, std::move(mark));
    SelectMark(added, nullptr);
    InsertMarkDelimiters(*added);
    SyncClean();
    return {true, 0, added};
}

MarkResult ClozeEditor::AddSubMark(DisplaySelection selection) {
    MarkSpan raw;
    if (!SelectionToMarkSpan(selection, &raw)) return {false, kMsgMarkTooLong};
    // The current blank mark is tested like the others, so a sub-mark has to lie outside the span
    // of its own blank mark.
    if (FindMarkAtSelection(raw).first) return {false, kMsgMarkTouched};
    if (!currentMark_) return {false, 0};
    MarkSpan span;
    if (!SelectionToMarkSpan(TrimSelectionToWord(selection), &span)) return {false, kMsgMarkTooLong};
    if (span.startColumn >= span.endColumn) return {false, kMsgMarkEmpty};
    if (FindMarkAtSelection(span).first) return {false, kMsgMarkTouched};
    NodePtr sub = NodeCreate(kMarkNode);
    sub->SetWord(0, span.startColumn);
    sub->SetWord(1, span.startLine);
    sub->SetWord(2, span.endColumn);
    sub->SetWord(3, span.endLine);
    sub->SetWord(5, kSubMark);
    sub->SetText(std::u16string(LineAt(CleanPassage(), span.startLine).substr(span.startColumn, span.endColumn - span.startColumn)));
    LessonNode* added = NodeAppendChild(*currentMark_, std::move(sub));
    // The blank mark stays the same, so SelectMark inserts nothing and the new sub-mark is framed
    // once, by the call after it.
    SelectMark(currentMark_, added);
    InsertMarkDelimiters(*added);
    SyncClean();
    return {true, 0, added};
}

bool ClozeEditor::RemoveCurrentMark() {
    if (currentSubMark_ && currentMark_) {
        // `sub` keeps the detached node alive, because its span is still needed to find the
        // delimiters.
        NodePtr sub = NodeRemoveChild(*currentMark_, currentSubMark_);
        currentSubMark_ = nullptr;
        if (sub) RemoveMarkDelimiters(*sub);
        SyncClean();
        return true;
    }
    LessonNode* a0 = MarkedPassageAnswer(task_);
    if (!currentMark_ || !a0) return false;
    // The sub-marks leave with their blank mark, so their delimiters go first; afterwards no mark
    // in the tree would lead to them.
    HideSubMarkDelimiters(*currentMark_);
    NodePtr mark = NodeRemoveChild(*a0, currentMark_);
    currentMark_ = currentSubMark_ = nullptr;
    if (mark) RemoveMarkDelimiters(*mark);
    SyncClean();
    return true;
}

void ClozeEditor::RemoveAllMarks() {
    // Hides the sub-mark delimiters, which the loop does not handle: it takes out only those of
    // the marks directly under the first answer.
    ReleaseCurrentMark();
    LessonNode* a0 = MarkedPassageAnswer(task_);
    while (a0) {
        // The search starts over after each removal, because the child list has changed.
        LessonNode* first = nullptr;
        for (const NodePtr& m : a0->Children())
            if (m->Type() == kMarkNode) { first = m.get(); break; }
        if (!first) break;
        NodePtr mark = NodeRemoveChild(*a0, first);
        RemoveMarkDelimiters(*mark);
    }
    SyncClean();
}

void ClozeEditor::ReleaseCurrentMark() { SelectMark(nullptr, nullptr); }

void ClozeEditor::Finish() {
    ReleaseCurrentMark();
    SetPaneText(task_, kMainTextNode, MarkedPassage());
    CompleteTask(root_, task_);
}

bool ClozeEditor::ReplaceMarkText(const MarkSpan& span, std::u16string_view newText) {
    if (span.startLine != span.endLine || span.endColumn < span.startColumn || HoldsDelimiters(newText) ||
        newText.find(u'\n') != std::u16string_view::npos)
        return false;
    const DisplaySelection d = MarkSpanToSelection(span);
    std::u16string& text = Marked();
    const size_t start = MarkTextOffset(text, d.startColumn, d.startLine);
    const size_t end = MarkTextOffset(text, d.endColumn, d.endLine);
    // Delimiters in the range mean that another mark lies in it. A mark exactly on the span is not
    // noticed, as the range starts behind its opening delimiter.
    if (HoldsDelimiters(std::u16string_view(text).substr(start, end - start))) return false;
    // Signed, as the new text may be shorter. Changing "cat" to "tiger" gives 2, so in "cat and
    // dog" the mark over "dog" goes from columns 8 and 11 to 10 and 13.
    const int delta = int(newText.size()) - int(span.endColumn - span.startColumn);
    const LessonNode* a0 = MarkedPassageAnswer(task_);
    std::vector<LessonNode*> marks;
    ForEachMark(*a0, marks);
    for (LessonNode* m : marks) {
        if (m->Word(5) == kMarkTextCopy || m->Word(1) != span.startLine || m->Word(0) <= span.startColumn) continue;
        m->SetWord(0, uint16_t(int(m->Word(0)) + delta));
        m->SetWord(2, uint16_t(int(m->Word(2)) + delta));
    }
    text.replace(start, end - start, newText);
    SyncClean();
    return true;
}

LessonNode& ClozeEditor::AddAlternative(LessonNode& mark, uint16_t kind, std::u16string text, std::u16string feedback) {
    NodeLock(&mark, kMarkNode);
    auto add = [&](uint16_t k, std::u16string t, std::u16string f) -> LessonNode& {
        LessonNode& alt = AddMarkAnswer(mark);
        alt.SetWord(0, k);
        // The feedback item comes first, then the text copy, which is filled before `t` is moved
        // into the alternative itself.
        NodeAppendChild(alt, NodeCreate(kTextItem))->SetText(std::move(f));
        NodePtr copy = NodeCreate(kMarkNode);
        copy->SetText(t);
        NodeAppendChild(alt, std::move(copy));
        alt.SetText(std::move(t));
        return alt;
    };
    if (CountMarkAnswers(mark) == 0) add(0, mark.Text().value_or(u""), {});
    // Taken before `text` is moved from; the width below needs it. "tiger" raises a width of 4 to
    // 5 + 3 = 8, and a later "ox" leaves it at 8.
    const size_t length = text.size();
    LessonNode& alt = add(kind, std::move(text), std::move(feedback));
    if (mark.Word(4) < length + 3) mark.SetWord(4, uint16_t(length + 3));
    return alt;
}

}  // namespace ovauthor
