// The cloze editor's session on a task and the alternatives of a blank mark.
#include "authoring/core/ClozeSession.h"

#include "authoring/core/MarkingOptionsRules.h"
#include "authoring/core/NodeTypes.h"

#include <algorithm>

namespace ovauthor {
namespace {

// Wraps the cloze editor in a session that can take back added marks, and steps through the
// alternative answers of one mark. Opening the session records the task's type, index and number
// of blank marks, and cancelling goes by that record. The alternatives are answer nodes under the
// mark, whose words 7 and 8 hold the current index and the count. Opening them brings both into
// range and makes sure that one alternative exists, on which the later steps rely.
bool IsBlankMark(const NodePtr& n) { return n->Type() == kMarkNode && n->Word(5) == kBlankMark; }

size_t TextLength(const LessonNode* n) { return n && n->HasText() ? n->Text()->size() : 0; }

}  // namespace

size_t CountBlankMarks(const LessonNode& task) {
    const LessonNode* a0 = MarkedPassageAnswer(task);
    return a0 ? size_t(std::count_if(a0->Children().begin(), a0->Children().end(), IsBlankMark)) : 0;
}

LessonNode* NthBlankMark(const LessonNode& task, size_t n) {
    const LessonNode* a0 = MarkedPassageAnswer(task);
    if (!a0) return nullptr;
    // `n` counts down on blank marks alone, because the kind is tested first; other children do
    // not use up a number.
    for (const NodePtr& m : a0->Children())
        if (IsBlankMark(m) && n-- == 0) return m.get();
    return nullptr;
}

// ---- The session.

ClozeSession::ClozeSession(LessonNode& root, LessonNode& task)
    : root_(root), task_(NodeLock(&task, kTaskNode)), editor_(root, task) {
    // Settled once, at construction: true when the task is the last one. A task not found under
    // the root has no index and counts as not the last.
    const std::optional<size_t> index = TaskIndexOf(root, &task);
    onSlot_ = index && *index + 1 == CountTasks(root);
}

MarkResult ClozeSession::Open() {
    // Saved before Begin changes the type, so that a refusal or Cancel can put it back.
    typeAtOpening_ = task_.Word(1);
    indexAtOpening_ = task_.Word(0);
    if (CountTaskAnswers(task_) > 0 && typeAtOpening_ != kTaskCloze && typeAtOpening_ != kTaskUnset)
        return {false, kMsgTaskHasOtherAnswers};
    const LessonNode* main = FirstChildOfType(&task_, kMainTextNode);
    const std::u16string passage = main && main->HasText() ? *main->Text() : std::u16string();
    // A passage without marks follows the main text, where the author may have changed it.
    LessonNode* a0 = MarkedPassageAnswer(task_);
    if (a0 && CountChildrenOfType(a0, kMarkNode) == 0) {
        if (HoldsDelimiters(passage)) return {false, kMsgPassageHoldsDelimiters};
        a0->SetText(passage);
    }
    MarkResult r = editor_.Begin();
    if (!r.done) {
        task_.SetWord(1, typeAtOpening_);
        return r;
    }
    if (onSlot_) {
        task_.SetWord(0, uint16_t(*TaskIndexOf(root_, &task_)));
        task_.SetWord(2, 0);
    }
    // The baseline for Cancel. AddMark appends, so blank marks from this number on are the new
    // ones.
    marksAtOpening_ = CountBlankMarks(task_);
    opened_ = true;
    return r;
}

bool ClozeSession::CancelDropsMarks() const { return opened_ && CountBlankMarks(task_) > marksAtOpening_; }

void ClozeSession::DropAnswers() {
    // Takes out number 0 each time, as the next answer moves up, until none is left.
    while (NodeDetachNthOfType(task_, 0, kAnswerNode)) {
    }
    task_.SetWord(2, 0);
    task_.SetWord(3, 0);
}

bool ClozeSession::Accept() {
    editor_.ReleaseCurrentMark();
    if (const LessonNode* a0 = MarkedPassageAnswer(task_); a0 && a0->HasText())
        SetPaneText(task_, kMainTextNode, *a0->Text());
    const size_t marks = CountBlankMarks(task_);
    // A task before the last one loses its answers when no blank mark is left; the last task keeps
    // them.
    if (!onSlot_ && marks == 0) DropAnswers();
    if (marks > 0) {
        const size_t longest = GetLongestAnswerLength(task_);
        // An answer longer than the longest mark switches fixed widths on, with that length as the
        // width. The other option bits are kept.
        if (longest > GetLongestMarkLength(task_)) {
            LessonNode& options = FindChildOrLessonDefault(root_, task_, kMarkingOptions);
            options.SetWord(0, options.Word(0) | opt0::kFixedWidth);
            options.SetWord(6, uint16_t(std::min<size_t>(longest, 0xFFFF)));
        }
    }
    opened_ = false;
    return onSlot_;
}

void ClozeSession::Cancel() {
    editor_.ReleaseCurrentMark();
    if (opened_) {
        // The marks added since the opening are the last ones in child order.
        for (size_t n = CountBlankMarks(task_); n > marksAtOpening_; --n) {
            // With 2 marks at the opening and 4 now, numbers 3 and 2 go, in that order. The null
            // sub-mark matters: with one current, RemoveCurrentMark would take only that.
            editor_.SelectMark(NthBlankMark(task_, n - 1), nullptr);
            editor_.RemoveCurrentMark();
        }
    }
    // Type and index return only when no blank mark is left; otherwise the task stays a cloze
    // task.
    if (CountBlankMarks(task_) == 0) {
        DropAnswers();
        task_.SetWord(1, typeAtOpening_);
        task_.SetWord(0, indexAtOpening_);
    }
    opened_ = false;
}

// ---- The alternatives of a mark.

void MarkAlternatives::RefreshTextCopy(LessonNode& alternative) {
    if (!alternative.HasText()) return;
    LessonNode* copy = FirstChildOfType(&alternative, kMarkNode);
    if (!copy) copy = NodeAppendChild(alternative, NodeCreate(kMarkNode));
    copy->SetText(*alternative.Text());
}

LessonNode& MarkAlternatives::Append(uint16_t kind) {
    LessonNode& alternative = AddMarkAnswer(mark_);
    alternative.SetWord(0, kind);
    alternative.SetText(std::u16string());
    NodeAppendChild(alternative, NodeCreate(kTextItem))->SetText(std::u16string());
    return alternative;
}

void MarkAlternatives::Renumber() {
    for (size_t n = 0; LessonNode* a = Alternative(n); ++n) a->SetWord(1, uint16_t(n));
    mark_.SetWord(8, uint16_t(CountMarkAnswers(mark_)));
}

LessonNode& MarkAlternatives::Current() { return NodeLock(Alternative(Index()), kAnswerNode); }

LessonNode& MarkAlternatives::CurrentFeedback() {
    LessonNode& feedback = FindOrCreateChild(Current(), kTextItem);
    if (!feedback.HasText()) feedback.SetText(std::u16string());
    return feedback;
}

void MarkAlternatives::Open(bool onSlot) {
    // The counts come from the tree; a record that says otherwise is put right.
    mark_.SetWord(8, uint16_t(CountMarkAnswers(mark_)));
    if (Count() == 0) {
        mark_.SetWord(7, 0);
        Append(0);
    }
    // An index past the end falls back to the last alternative, since Current() needs one that
    // exists.
    if (Index() >= Count()) mark_.SetWord(7, uint16_t(Count() - 1));
    // A single alternative stands for the marked text itself, so it follows the mark's text.
    if (Count() == 1) NodeLock(Alternative(0), kAnswerNode).SetText(mark_.Text().value_or(u""));
    RefreshTextCopy(Current());
    if (onSlot) SetKind(0);
}

void MarkAlternatives::SetKind(uint16_t kind) { Current().SetWord(0, std::min<uint16_t>(kind, 3)); }

void MarkAlternatives::Next(uint16_t kind) {
    RefreshTextCopy(Current());
    if (Index() + 1 < Count())
        mark_.SetWord(7, uint16_t(Index() + 1));
    else
        Append(std::min<uint16_t>(kind, 3));
}

void MarkAlternatives::Previous() {
    RefreshTextCopy(Current());
    const size_t left = Index();
    if (left == 0) return;
    mark_.SetWord(7, uint16_t(left - 1));
    // An empty alternative is dropped when it is left from the end of the list; an empty one
    // further forward stays.
    if (left + 1 == Count() && NodeTextEmpty(Alternative(left))) {
        NodeRemoveChild(mark_, Alternative(left));
        Renumber();
    }
}

bool MarkAlternatives::Delete(uint16_t kind) {
    if (!CanDelete()) return false;
    const size_t removed = Index();
    // Going on first guarantees a successor, appended if need be, so the list does not run empty.
    // Deleting number 1 of three moves to number 2, which becomes number 1 once the old one is
    // gone.
    Next(kind);
    NodeRemoveChild(mark_, Alternative(removed));
    mark_.SetWord(7, uint16_t(removed));
    Renumber();
    return true;
}

void MarkAlternatives::Accept() {
    for (size_t n = 0; LessonNode* a = Alternative(n); ++n) {
        RefreshTextCopy(*a);
        const size_t length = TextLength(FirstChildOfType(a, kMarkNode));
        // Only alternatives after the first widen the blank: five characters raise a width of 4 to
        // 8. The length is read from the copy refreshed just above.
        if (n > 0 && length > 0 && mark_.Word(4) < length + 3) mark_.SetWord(4, uint16_t(std::min<size_t>(length + 3, 0xFFFF)));
    }
}

}  // namespace ovauthor
