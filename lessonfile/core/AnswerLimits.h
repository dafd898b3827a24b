// How large an expected-answer pattern may be. The compiler writes no pattern beyond these, and the player
// judges and marks none: with the student's answer of at most 99 characters, judging and marking one answer
// then stays well under a millisecond, whatever the pattern.
#pragma once

#include <cstddef>
#include <string_view>

namespace lessonfile {

inline constexpr size_t kMaxAnswerPattern = 1000;  // UTF-16 units
inline constexpr size_t kMaxAnswerChoices = 100;   // see AnswerChoices

// The places where matching may go more than one way: every "|" and "{" (an alternative) and every "&"
// and "*" (a wildcard), unless a backslash makes it literal.
inline size_t AnswerChoices(std::u16string_view pattern) {
    size_t n = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\\') ++i;
        else if (c == u'|' || c == u'{' || c == u'&' || c == u'*') ++n;
    }
    return n;
}

inline bool WithinAnswerLimits(std::u16string_view pattern) {
    return pattern.size() <= kMaxAnswerPattern && AnswerChoices(pattern) <= kMaxAnswerChoices;
}

}  // namespace lessonfile
