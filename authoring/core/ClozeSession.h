// The cloze editor's work on one task from its opening to OK or Cancel, and the browsing of a blank mark's
// alternatives. The dialogs show and bind what these decide; nothing here needs a window.
#pragma once

#include "authoring/core/ClozeMarks.h"
#include "suite/ovarc/OvarcIds.h"

#include <cstddef>
#include <cstdint>

namespace ovauthor {

// The editor opened on a task of another kind that has answers of its own (they would be overwritten).
constexpr int kMsgTaskHasOtherAnswers = IDS_CLOZE_OTHER_ANSWERS;

// The blank marks of a cloze task (the first answer's kind-0 mark children), in child order.
size_t CountBlankMarks(const LessonNode& task);
LessonNode* NthBlankMark(const LessonNode& task, size_t n);

class ClozeSession {
public:
    // `task` must be a task of `root`; the last task is the empty slot new tasks are built in.
    ClozeSession(LessonNode& root, LessonNode& task);

    // Makes the task a cloze task: on the slot its two answers are copies of the passage in its main text; on
    // an earlier task they are made when missing, and a passage without marks is taken again from the main
    // text. Refused (nothing changed) when the passage holds mark delimiters of its own, or when the task is of
    // another type and has answers.
    MarkResult Open();

    ClozeEditor& Editor() { return editor_; }
    LessonNode& Task() { return task_; }
    bool OnSlot() const { return onSlot_; }
    size_t MarksAtOpening() const { return marksAtOpening_; }
    // True when a Cancel would take away blank marks added since the opening (the author is asked first).
    bool CancelDropsMarks() const;

    // OK: no mark current, the main text a copy of the marked passage; an earlier task left without marks loses
    // its answers; the blank width of the options grows to the longest alternative. True when the task was the
    // slot (the caller appends the next one).
    bool Accept();
    // Cancel: no mark current; the blank marks added since the opening go with their delimiters; a task left
    // without marks loses its answers and gets back the type it had before.
    void Cancel();

private:
    void DropAnswers();

    LessonNode& root_;
    LessonNode& task_;
    ClozeEditor editor_;
    bool onSlot_ = false;
    size_t marksAtOpening_ = 0;
    uint16_t typeAtOpening_ = 0;
    uint16_t indexAtOpening_ = 0;
    bool opened_ = false;
};

// The alternatives of a blank mark as the alternatives dialog browses them: the mark's word 7 is the current
// one, word 8 their number. The first alternative is the marked text itself.
class MarkAlternatives {
public:
    explicit MarkAlternatives(LessonNode& mark) : mark_(NodeLock(&mark, kMarkNode)) {}

    // The opening: the first alternative is made when the mark has none; a single alternative follows the
    // mark's text; on the slot the current alternative's kind becomes 0.
    void Open(bool onSlot);

    LessonNode& Mark() { return mark_; }
    LessonNode& Current();
    // The feedback text item of the current alternative (made when missing).
    LessonNode& CurrentFeedback();
    size_t Index() const { return mark_.Word(7); }
    size_t Count() const { return mark_.Word(8); }
    bool CanGoBack() const { return Index() > 0; }
    // The first alternative is the marked text, which the script takes from the mark: it is never deleted.
    bool CanDelete() const { return Index() > 0; }

    void SetKind(uint16_t kind);
    // Next: the following alternative, or a new empty one of `kind` behind the last.
    void Next(uint16_t kind);
    // Previous: the alternative before; an empty last one that is left is taken away.
    void Previous();
    // Deletes the current alternative (never the first); the one after it, or a new empty one, becomes current.
    bool Delete(uint16_t kind);
    // OK: every alternative's text copy refreshed, and the mark's blank width at least the longest further
    // alternative + 3.
    void Accept();

    // Copies the alternative's text into its text copy (made when missing), which the script reads.
    static void RefreshTextCopy(LessonNode& alternative);

private:
    LessonNode* Alternative(size_t n) { return NodeNthChildOfType(&mark_, n, kAnswerNode); }
    LessonNode& Append(uint16_t kind);
    void Renumber();

    LessonNode& mark_;
};

}  // namespace ovauthor
