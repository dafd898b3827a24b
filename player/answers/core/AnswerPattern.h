// An expected answer taken apart once: where its alternatives start and end and where each group goes on after
// its closing brace. The matcher and the error marker walk this structure instead of cutting copies of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

// Pattern notation: "|" separates whole-answer alternatives; "{a|b|}" is a group (an empty alternative makes
// it optional); a "}" that closes no group ends the outer alternatives and the text after it follows each of
// them; "\" takes the next character literally and is never structural.
class AnswerPattern {
public:
    enum class Kind : uint8_t {
        Char,      // an ordinary character (or one of & * ^ [ \ with its pattern meaning)
        Escaped,   // the character after a backslash: always literal
        GroupOpen, // "{": its alternatives start at Alternatives()
        AltEnd,    // a "|" or "}" that ends an alternative: the pattern goes on at Continuation()
    };

    explicit AnswerPattern(std::u16string_view text);

    size_t Size() const { return text_.size(); }
    char16_t At(size_t i) const { return text_[i]; }
    Kind KindAt(size_t i) const { return kind_[i]; }
    // Follows alternative ends to where the pattern goes on; Size() is the end of the pattern. Constant time:
    // taking a pattern apart is one pass over it, however deeply its groups nest.
    size_t Resolve(size_t i) const { return i < resolved_.size() ? resolved_[i] : i; }
    // The starts of the outer alternatives, or of the group opened at `i`.
    const std::vector<uint32_t>& OuterAlternatives() const { return outer_; }
    const std::vector<uint32_t>& Alternatives(size_t groupOpen) const;

private:
    std::u16string text_;
    std::vector<Kind> kind_;
    std::vector<uint32_t> cont_;
    std::vector<uint32_t> outer_;
    std::vector<std::vector<uint32_t>> groups_;  // indexed through groupIndex_
    std::vector<uint32_t> groupIndex_;
    std::vector<uint32_t> resolved_;  // Resolve() of every position, computed once
};

}  // namespace ovanswers
