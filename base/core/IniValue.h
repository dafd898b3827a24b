// Parsing the values of settings files: values are read into bounded buffers, so every parse here accepts
// any bytes, keeps within the text it is given and falls back to a default instead of failing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The fields of a value separated by blanks and tabs; runs of them separate once, and none is empty.
std::vector<std::string_view> SplitFields(std::string_view value);

// The fields joined by single blanks.
std::string JoinFields(const std::vector<std::string_view>& fields);

// A whole decimal integer, blanks around it allowed; false for an empty value, other characters, more than
// 30 characters or a value outside `long`.
bool ParseInt(std::string_view text, long* out);
// The same number when it lies in [min, max]; `fallback` for anything else.
long ParseIntOr(std::string_view text, long min, long max, long fallback);

// A value of the shape "head word1 ... wordN" whose last N fields are single words and whose head, everything
// before them, may hold blanks of its own ("Times New Roman SMALL 0 BLACK WHITE").
struct HeadAndWords {
    std::string_view head;  // as written: the blanks inside it are kept
    std::vector<std::string_view> words;
};
// With more than N fields, the last N are the words and the rest is the head. With fewer, the fields given
// are taken in order (head first) and `defaults`, a value of the same shape, gives the ones missing (empty
// where it has none). The views point into `value` or `defaults`.
HeadAndWords SplitHeadAndWords(std::string_view value, size_t words, std::string_view defaults);

// Text up to the terminator of a fixed character field, or all of it when it has none.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string_view(field, n);
}

// Copies text into a fixed character field, cutting it to fit and filling the rest with zeros.
template <size_t N>
void SetField(char (&field)[N], std::string_view text) {
    static_assert(N > 0);
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (size_t i = 0; i < n; ++i) field[i] = text[i];
    for (size_t i = n; i < N; ++i) field[i] = '\0';
}

}  // namespace base
