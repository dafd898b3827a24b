// The pure rules of language settings; see LanguageSettings.h.
#include "langinfo/core/LanguageSettings.h"

#include <algorithm>
#include <cstring>

namespace ovkey {

// Turns raw settings text and values into usable ones, with no state kept between calls. Unusable
// input is not reported as an error: an integer falls back to the caller's default, a missing font
// size to another class's size, and an unsuitable key name is skipped. The three functions are
// independent of one another.
long ParseIniInt(std::string_view text, long def, long lo, long hi) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return def;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return def;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next multiplication by ten starts from at most 2^40 and
        // cannot overflow 64 bits.
        if (value > (1LL << 40)) return def;  // far beyond any range asked for
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return def;
    return long(value);
}

FontSizes ResolveFontSizes(const FontSizes& read) {
    FontSizes out{};
    uint16_t previous = 0;
    for (int i = 0; i < kSizeClasses - 1; ++i) {
        // Defaults chain through the resolved values: 0, 12, 0, 0 becomes 0, 12, 12, 12.
        out[size_t(i)] = read[size_t(i)] ? read[size_t(i)] : previous;
        previous = out[size_t(i)];
    }
    // Uses the resolved second class, which may itself have come from the first.
    out[kSizeClasses - 1] = read[kSizeClasses - 1] ? read[kSizeClasses - 1] : out[1];
    return out;
}

std::vector<int> MarkedLanguageNumbers(const char* keys, size_t size) {
    static constexpr char kPrefix[] = "Language";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    std::vector<bool> marked(size_t(kMaxLanguageNumber) + 1, false);
    size_t at = 0;
    while (keys && at < size && keys[at] != '\0') {
        size_t end = at;
        while (end < size && keys[end] != '\0') ++end;
        const std::string_view key(keys + at, end - at);
        if (key.size() >= kPrefixLength && key.compare(0, kPrefixLength, kPrefix) == 0) {
            long long n = 0;
            bool tooLarge = false;
            for (size_t i = kPrefixLength; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
                n = n * 10 + (key[i] - '0');
                // Stops at the first digit that passes the limit, so a long run of digits cannot
                // overflow.
                if (n > kMaxLanguageNumber) {
                    tooLarge = true;
                    break;
                }
            }
            // One flag per number merges spellings such as Language7 and Language07, and reading
            // the flags in order sorts the result.
            if (!tooLarge) marked[size_t(n)] = true;
        }
        at = end + 1;
    }
    std::vector<int> numbers;
    for (int n = 0; n <= kMaxLanguageNumber; ++n) {
        if (marked[size_t(n)]) numbers.push_back(n);
    }
    return numbers;
}

}  // namespace ovkey
