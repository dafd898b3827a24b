// Judging a typed response against one expected answer pattern, with the task's folding switches.
#pragma once

#include "player/answers/core/CharClasses.h"
#include "lessonfile/core/TaskFlags.h"

#include <cstdint>
#include <string_view>

namespace ovanswers {

// Task flag bits that make a difference count (clear = forgiven).
constexpr uint32_t kMatchCase = lessonfile::flags::kTaskCaseCounts;
constexpr uint32_t kMatchAccents = lessonfile::flags::kTaskAccentsCount;
constexpr uint32_t kMatchPunctuation = lessonfile::flags::kTaskPunctuationCounts;

// True when `response` matches `pattern`. Pattern notation: "|" and "{a|b|}" alternatives and optional parts,
// "&" any text, "*x" any part of a word, "*" the rest of a word, "^" one character, "[a-c\-]" a class, "\"
// escapes. Spaces are always folded; case, accents and punctuation unless `flags` says otherwise. Both texts
// are compared in their judged form (JudgedText.h): canonically equivalent texts match alike, and direction
// controls anywhere in them count for nothing. Where accents do not count, combining marks count for nothing
// either.
//
// Every (pattern position, response position) state is reached at most once, however many choices lead to it,
// so the work is bounded by pattern length x response length: no answer can stall the player. The character
// classes are asked once per character of either text. Malformed patterns simply match or not. A pattern
// beyond the limits that the compiler keeps (lessonfile/AnswerLimits.h) never matches, nor do texts whose
// product of lengths exceeds kMaxMatchCells.
bool AnsMatch(std::u16string_view pattern, std::u16string_view response, uint32_t flags,
              const CharClasses& classes = BasicCharClasses::Instance());

constexpr size_t kMaxMatchCells = size_t(1) << 24;

}  // namespace ovanswers
