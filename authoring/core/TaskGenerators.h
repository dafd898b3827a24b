// The jumble and matching generators without their dialogs: a sentence cut into words, the rows of a matching
// task sorted into pairs and distractors, the button commands typed into the task's main text, and the task's
// type, options and drag-and-drop answers. Platform-neutral.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/NodeTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovauthor {

// A value 0 .. 99 999 as decimal digits without leading zeros ("0" for 0).
std::string FormatDecimal(uint32_t value);

// The kind operands of the generated buttons, by entry of the kind box, with their trailing blank.
inline constexpr std::string_view kGeneratorButtonKinds[3] = {"OWNERDRAW ", "STATIC ", "NORMAL "};

// What every generated button shares: its kind operand, its width and height operands as typed, and the names
// of its text and background colours.
struct GeneratorButtons {
    std::string kind = "OWNERDRAW ";
    std::string width = "105";
    std::string height = "25";
    std::string textColour = "BLACK";
    std::string backColour = "GRAY";
};

// A jumble sentence's words at most, and a word's length in UTF-16 units at most.
constexpr size_t kJumbleMaxWords = 48;
constexpr size_t kJumbleMaxWordUnits = 39;
// Rows of the matching generator.
constexpr size_t kMatchingRows = 8;

// The words of a jumble sentence, left to right. Blanks end a word; a punctuation character ends one too and is a
// word of its own when `punctuationWords`, else it belongs to the word. No word is empty.
std::vector<std::u16string> SplitJumbleWords(std::u16string_view sentence, bool punctuationWords);

// Why a generator refuses its input.
enum class GeneratorProblem {
    kNone,
    kNoWords,          // an empty or blank-only jumble sentence
    kNoPair,           // no matching row with both items
    kTooManyWords,     // more than kJumbleMaxWords
    kWordTooLong,      // a word longer than kJumbleMaxWordUnits
};

GeneratorProblem CheckJumbleWords(const std::vector<std::u16string>& words);

// The lines typed into the main text for the jumble, each to be followed by Enter (a quotation mark or backslash
// of a word written with a backslash before it, as the button's quoted text needs): for position i (1-based) the
// word button of word order[i - 1] and the slot button i. `caretFormat` holds two "%s": the line, then the
// column. rowA and rowB are the lines of the first rows of word and slot buttons; every sixth word starts a new
// row three lines further down.
std::vector<std::u16string> JumbleButtonLines(const std::vector<std::u16string>& words,
                                              const std::vector<uint16_t>& order, const std::string& rowA,
                                              const std::string& rowB, const GeneratorButtons& buttons,
                                              std::u16string_view caretFormat);

// The rows of a matching task: the pairs in row order (both items filled), then the distractors (a right item
// alone). A row with only a left item is left out.
struct MatchingRows {
    std::vector<std::u16string> left;   // one per pair
    std::vector<std::u16string> right;  // the pairs' right items, then the distractors
};
MatchingRows CollectMatchingRows(const std::vector<std::u16string>& left, const std::vector<std::u16string>& right);
GeneratorProblem CheckMatchingRows(const MatchingRows& rows);

// The lines typed into the main text for the matching task: right-hand position i shows right item order[i];
// pair i's left button stands on the same line. `spacing` is the number of lines between rows (its first digit
// counts); the first row is on line 5.
std::vector<std::u16string> MatchingButtonLines(const MatchingRows& rows, const std::vector<uint16_t>& order,
                                                const std::string& leftColumn, const std::string& rightColumn,
                                                const std::string& spacing, const GeneratorButtons& buttons,
                                                std::u16string_view caretFormat);

// Makes `task` (at `taskIndex`) a generated task of `type` (kTaskJumble or kTaskMatching): options of its own
// when it has none (every correct answer asked for, case counts, the Question written with its window line),
// and one answer per pair of `sources` draggable buttons "a" and `targets` target buttons "b", right where the
// numbers agree, each with an empty feedback node.
void SetUpGeneratedTask(LessonNode& task, TaskType type, size_t taskIndex, size_t sources, size_t targets,
                        const LessonStrings& strings = {});

}  // namespace ovauthor
