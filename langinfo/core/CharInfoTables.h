// The suite-wide character information (winorvan.ogi) read into memory: non-spacing marks, punctuation, case
// pairs and accented/base pairs, and the class tests and mappings over them.
#pragma once

#include "langinfo/core/CompiledTables.h"

#include <cstddef>
#include <cstdint>

namespace ovkey {

// U+00FC is a base vowel of its own (pinyin's ü): it is never taken back to u.
constexpr char16_t kOwnBaseVowel = 0x00FC;

class CharInfoTables {
public:
    // Reads a whole character-information file (compiled-file header, table header, code area). Every table
    // must lie inside the file. On Ok the tables are replaced; otherwise they stay as they were.
    LoadResult Read(const uint8_t* file, size_t size);

    bool IsNonSpacingMark(char16_t ch) const;
    bool IsPunc(char16_t ch) const;
    bool IsUpper(char16_t ch) const;   // the upper member of a case pair
    bool IsLower(char16_t ch) const;   // the lower member of a case pair
    bool IsAccent(char16_t ch) const;  // the accented member of an accent pair
    // The other member of the first pair that has `ch` as its lower (ToUpper) or upper (ToLower) member; `ch`
    // when there is none.
    char16_t ToUpper(char16_t ch) const;
    char16_t ToLower(char16_t ch) const;
    // The base of the first accent pair whose accented member is `ch`; `ch` when there is none, and always for
    // U+00FC.
    char16_t UnAccent(char16_t ch) const;

private:
    CodeArea code_;
    TableSpan marks_, punctuation_, upperLower_, accentNoAccent_;
};

}  // namespace ovkey
