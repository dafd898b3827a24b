// Cloze marks: the spans of a cloze passage the student fills in. The task's first answer holds the marked
// passage (the clean passage with the delimiters of every blank mark, and of the current mark's sub-marks);
// its second answer holds the clean passage; marks record their spans in clean (column, line) positions.
// The editor operations keep the three texts in step; the script writer uses the ordering and conversions.
#pragma once

#include "authoring/core/LessonNode.h"
#include "suite/ovarc/OvarcIds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovauthor {

enum MarkKind : uint16_t { kBlankMark = 0, kSubMark = 1, kMarkTextCopy = 2 };

// Messages of refused mark operations (resource strings of the authoring program).
constexpr int kMsgMarkTouched = IDS_MARK_TOUCHED;
constexpr int kMsgMarkEmpty = IDS_MARK_EMPTY;
constexpr int kMsgMarkTooLong = IDS_MARK_TOO_LONG;
constexpr int kMsgPassageHoldsDelimiters = IDS_PASSAGE_HOLDS_DELIMITERS;

constexpr size_t kMaxMarkLength = 47;

// Direction of a text by its two ends: 0 empty, 1 both right-to-left, 2 both left-to-right, 16 starts
// right-to-left and ends left-to-right, 32 the other way round.
int ClassifyTextDirection(std::u16string_view text);

// The delimiters that frame a mark of a kind around a text of a direction; both empty for mixed directions
// and for text copies.
std::pair<std::u16string, std::u16string> MarkDelimiters(MarkKind kind, int direction);

// True when the character at `i` belongs to a delimiter: '[', ']', '<' or '>' next to the same character,
// or U+202A..U+202E next to two of them.
bool IsDelimiterChar(std::u16string_view text, size_t i);
// The text without its delimiter characters.
std::u16string StripDelimiters(std::u16string_view text);
// True when the text holds a delimiter sequence at all.
bool HoldsDelimiters(std::u16string_view text);

// Offset of a (column, line) position: the column plus the lengths (and line feeds) of the lines before.
size_t MarkTextOffset(std::u16string_view text, size_t column, size_t line);
std::pair<size_t, size_t> MarkSpanOffsets(std::u16string_view text, const LessonNode& mark);

// The marks under `node` (depth first, text copies left out but searched) in the order of their starts in
// the text; equal starts keep the order in which they were found. The list borrows the marks.
std::vector<LessonNode*> CollectMarksInOrder(const LessonNode& node, std::u16string_view text);

// The task's first and second answers (the marked and the clean passage); null when missing.
LessonNode* MarkedPassageAnswer(const LessonNode& task);
LessonNode* CleanPassageAnswer(const LessonNode& task);

// The second answer's text without delimiters; the first answer's clean text with the blank marks'
// delimiters put back.
void StripPassageDelimiters(LessonNode& task);
void InsertPassageDelimiters(LessonNode& task);

// A selection in the displayed (marked) passage.
struct DisplaySelection {
    uint16_t startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
};
struct MarkSpan {
    uint16_t startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
};

// Result of an editor operation: done, or refused with the message to show (nothing changed).
struct MarkResult {
    bool done = false;
    int message = 0;
    LessonNode* mark = nullptr;
};

// The cloze editor's model: one cloze task, its current blank mark and sub-mark.
class ClozeEditor {
public:
    ClozeEditor(LessonNode& root, LessonNode& task) : root_(root), task_(task) {}

    // Makes the task a cloze task over the passage in its main text: the first answer (marked passage) and
    // the second (clean passage) are created when missing. Refused (message 112) when the passage itself
    // holds "<<", ">>", "[[" or "]]", which would be taken for delimiters.
    MarkResult Begin();

    // Marks the selection as a blank, with the feedback text given; `fourItems` keeps the fourth text item
    // of a new mark (the editor's check box 103 clear).
    MarkResult AddMark(DisplaySelection selection, std::u16string feedback = {}, bool fourItems = true);
    // Marks the selection as a sub-mark of the current blank mark.
    MarkResult AddSubMark(DisplaySelection selection);
    // Makes a mark (and sub-mark) current, showing the mark's sub-mark delimiters.
    void SelectMark(LessonNode* mark, LessonNode* subMark);
    // Removes the current sub-mark, else the current blank mark with its sub-marks; false when none.
    bool RemoveCurrentMark();
    void RemoveAllMarks();
    // Leaves no mark current (the sub-mark delimiters disappear from the marked passage).
    void ReleaseCurrentMark();
    // The editor's OK: releases the current mark, copies the marked passage into the main text, and appends
    // the next empty task when this task was the last.
    void Finish();

    // Changes the text of a span (the change-mark command, after the span's mark was removed): the passage
    // gets the new text in place of the span, and every mark and sub-mark that starts behind the span on its
    // line moves by the difference in length. Refused (false) for a span over two lines, one that holds
    // delimiters, or a new text that would bring its own.
    bool ReplaceMarkText(const MarkSpan& span, std::u16string_view newText);

    // Appends an alternative answer to a blank mark (its first alternative, the marked text itself, is
    // created first when the mark has none) and raises the blank width to the alternative's length + 3.
    LessonNode& AddAlternative(LessonNode& mark, uint16_t kind, std::u16string text, std::u16string feedback = {});

    // The mark or sub-mark that a selection touches (overlap of any kind), or none.
    std::pair<LessonNode*, LessonNode*> FindMarkAtSelection(const MarkSpan& span) const;
    // The clean span of a display selection; false for one over two lines or longer than 47 characters.
    bool SelectionToMarkSpan(DisplaySelection selection, MarkSpan* span) const;
    // The display selection of a clean span.
    DisplaySelection MarkSpanToSelection(const MarkSpan& span) const;

    LessonNode* CurrentMark() const { return currentMark_; }
    LessonNode* CurrentSubMark() const { return currentSubMark_; }
    const std::u16string& MarkedPassage() const;
    const std::u16string& CleanPassage() const;

private:
    DisplaySelection TrimSelectionToWord(DisplaySelection selection) const;
    // Where a mark's delimiters go in the marked passage, and what they are (none for a kind without them).
    struct DelimiterPlace {
        size_t start, end;
        std::u16string open, close;
    };
    DelimiterPlace PlaceDelimiters(const LessonNode& mark);
    void InsertMarkDelimiters(const LessonNode& mark);
    void RemoveMarkDelimiters(const LessonNode& mark);
    void ShowSubMarkDelimiters(const LessonNode& mark);
    void HideSubMarkDelimiters(const LessonNode& mark);
    void SyncClean();
    std::u16string& Marked();

    LessonNode& root_;
    LessonNode& task_;
    LessonNode* currentMark_ = nullptr;
    LessonNode* currentSubMark_ = nullptr;
};

}  // namespace ovauthor
