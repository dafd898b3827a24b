// Marking a wrong answer against the correct ones: which characters were right, wrong, missing, superfluous
// or swapped, as one operation per alignment step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

// Operation characters: '.' match, 'S' substituted, 'I' expected character missing, 'D' superfluous response
// character, 'T' adjacent swap, 'B' a blank between words (word alignment), a separator character = that
// separator missing (at the end; inside the text too in the word alignment).
constexpr uint16_t kNoDistance = 999;
constexpr size_t kMaxOperations = 118;   // longer alignments are not shown
constexpr size_t kMaxExpansion = 127;    // longer expansions of a pattern are not aligned

bool IsSeparator(char16_t ch);
// U+0020, U+2002 to U+200B and U+3000: what separates words.
bool IsMarkBlank(char16_t ch);

struct Alignment {
    std::u16string ops;
    uint16_t distance = kNoDistance;
    std::u16string expected;   // the expected text (the pattern's expansion) that was aligned
};

// The weighted alignment of `response` to `expected` (costs . 0, S 3, T 1, I 2, D 2; of equal costs the
// earlier of . S T I D is kept). Empty when the distance exceeds the expected length + 3 or the operations
// would exceed kMaxOperations.
std::optional<Alignment> AlignChars(std::u16string_view expected, std::u16string_view response);

// The word alignment: the response's words paired with the expected words in order, each pair aligned as
// characters (a missing separator inside a word shows as itself), words passed over written as missing or
// superfluous, blanks as 'B'. Of the two pairings (response words seeking expected ones, and the other way
// round) the cheaper is kept, the first on a tie. Empty when either text has no word, when the total exceeds
// the pairing's length + 5, or the operations would exceed kMaxOperations.
std::optional<Alignment> AlignWords(std::u16string_view expected, std::u16string_view response);

// The marker state of one answer display: the best alignment so far and the hint text.
class ErrorMarker {
public:
    // Work is counted in units of about a nanosecond of optimised code: one alignment cell computed or
    // compared is one unit, a step over a pattern position kStepCost, a look-up of a word in the marker's
    // tables kWordCost, the setting up of one word pair's alignment kPairCost.
    static constexpr size_t kCellCost = 1;
    static constexpr size_t kStepCost = 5;
    static constexpr size_t kWordCost = 40;
    static constexpr size_t kPairCost = 150;
    // Work budget for one MarkAnswer by characters. Expansions share the rows of their common prefix, and
    // prefixes that cannot beat the best alignment are not followed, so ordinary patterns never come near it;
    // a pattern built from many optional groups stops there with the best alignment found so far.
    static constexpr size_t kWorkBudget = 150000;
    // The word alignment's budget: each distinct expansion is paired word by word, and each expected word is
    // aligned with the response's words once for all expansions, so a pattern of many groups stops here with
    // the best found so far.
    static constexpr size_t kWordWorkBudget = 100000;

    void Reset() { best_[0] = best_[1] = Alignment{}; hint_.clear(); keepHint_ = true; }
    // Aligns `response` with every expansion of `pattern` (each combination of group choices, in order) and
    // keeps the strictly best of the mode: 0 characters, 1 words. Both texts are taken in their judged form
    // (JudgedText.h): the operations refer to the response's, which MarkTyped maps back to the text as typed.
    // Returns false, changing nothing, for patterns with < & * [ ^ \, patterns beyond the compiler's limits
    // and an unknown mode. The first expansion becomes the hint.
    bool MarkAnswer(std::u16string_view pattern, std::u16string_view response, uint32_t mode);

    const Alignment& Best(uint32_t mode = 0) const { return best_[mode ? 1 : 0]; }
    const std::u16string& Hint() const { return hint_; }
    bool BudgetExhausted() const { return exhausted_; }

private:
    bool MarkWords(std::u16string_view pattern, std::u16string_view response);

    Alignment best_[2];
    std::u16string hint_;
    bool keepHint_ = true;
    bool exhausted_ = false;
};

// How a marked answer is shown: each part of the answer as typed in the style of what the alignment found
// there, and the marks of what is missing between them.
enum class MarkStyle : uint8_t { Plain, Missing, Substituted, Superfluous, Swapped };
struct MarkedPiece {
    std::u16string text;
    MarkStyle style = MarkStyle::Plain;
};

// Walks the operations of `a`, an alignment of the judged form of `typed`, over `typed` itself: a letter typed
// with its marks (or as one presentation form) is written as typed, plain when every character the judging saw
// in it matched, else in the one style they share or as substituted; direction controls are written plain
// where they stand; a missing character shows as "*" or, in the character alignment (`characterMode`), as the
// missing separator itself; a matched final separator beyond the answer shows as ".". Neighbouring pieces of
// one style are joined.
std::vector<MarkedPiece> MarkTyped(std::u16string_view typed, const Alignment& a, bool characterMode);

}  // namespace ovanswers
