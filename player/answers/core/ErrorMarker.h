// Marking a wrong answer against the correct ones: which characters were right, wrong, missing, superfluous
// or swapped, as one operation per alignment step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovanswers {

// Operation characters: '.' match, 'S' substituted, 'I' expected character missing, 'D' superfluous response
// character, 'T' adjacent swap, a separator character = that separator missing at the end.
constexpr uint16_t kNoDistance = 999;
constexpr size_t kMaxOperations = 118;   // longer alignments are not shown
constexpr size_t kMaxExpansion = 127;    // longer expansions of a pattern are not aligned

bool IsSeparator(char16_t ch);

struct Alignment {
    std::u16string ops;
    uint16_t distance = kNoDistance;
};

// The weighted alignment of `response` to `expected` (costs . 0, S 3, T 1, I 2, D 2; of equal costs the
// earlier of . S T I D is kept). Empty when the distance exceeds the expected length + 3 or the operations
// would exceed kMaxOperations.
std::optional<Alignment> AlignChars(std::u16string_view expected, std::u16string_view response);

// The marker state of one answer display: the best alignment so far and the hint text.
class ErrorMarker {
public:
    // Work budget for one MarkAnswer, in alignment cells computed or compared (about a quarter of a millisecond).
    // Expansions share the rows of their common prefix, and prefixes that cannot beat the best alignment are
    // not followed, so ordinary patterns never come near it; a pattern built from many optional groups stops
    // there with the best alignment found so far.
    static constexpr size_t kWorkBudget = 250000;

    void Reset() { best_ = Alignment{}; hint_.clear(); keepHint_ = true; }
    // Aligns `response` with every expansion of `pattern` (each combination of group choices, in order) and
    // keeps the strictly best. Returns false, changing nothing, for patterns with < & * [ ^ \ and for mode 1
    // (word alignment), which this marker does not do.
    bool MarkAnswer(std::u16string_view pattern, std::u16string_view response, uint32_t mode);

    const Alignment& Best() const { return best_; }
    const std::u16string& Hint() const { return hint_; }
    bool HintKept() const { return !keepHint_; }
    bool BudgetExhausted() const { return exhausted_; }

private:
    Alignment best_;
    std::u16string hint_;
    bool keepHint_ = true;
    bool exhausted_ = false;
};

}  // namespace ovanswers
