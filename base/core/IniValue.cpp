/*
 * Splits settings values into views and reads numbers from them, without copying the text of a
 * field until it is joined or parsed. SplitHeadAndWords builds on SplitFields for both the value
 * and its defaults, so its results live only as long as those two texts. ParseIntOr turns each
 * failure of ParseInt into the fallback.
 */
#include "base/core/IniValue.h"

#include "base/core/TextHelpers.h"

#include <cerrno>
#include <cstdlib>

namespace base {

std::vector<std::string_view> SplitFields(std::string_view value) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && kBlanks.find(value[i]) != kBlanks.npos) ++i;
        const size_t start = i;
        while (i < value.size() && kBlanks.find(value[i]) == kBlanks.npos) ++i;
        if (i > start) out.push_back(value.substr(start, i - start));
    }
    return out;
}

std::string JoinFields(const std::vector<std::string_view>& fields) {
    std::string out;
    for (std::string_view f : fields) {
        if (!out.empty()) out += ' ';
        out.append(f);
    }
    return out;
}

bool ParseInt(std::string_view text, long* out) {
    text = Trim(text);
    if (text.empty() || text.size() > 30) return false;
    const std::string s(text);
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so an older ERANGE would reject a
    // good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
    *out = v;
    return true;
}

long ParseIntOr(std::string_view text, long min, long max, long fallback) {
    long v = 0;
    return ParseInt(text, &v) && v >= min && v <= max ? v : fallback;
}

HeadAndWords SplitHeadAndWords(std::string_view value, size_t words, std::string_view defaults) {
    const std::vector<std::string_view> f = SplitFields(value);
    HeadAndWords out;
    if (f.size() > words) {
        // With words = 4, "Times New Roman SMALL 0 BLACK WHITE" has 7 fields, so n = 3 and the
        // head runs from "Times" to the end of "Roman".
        const size_t n = f.size() - words;
        const char* begin = f[0].data();
        const char* end = f[n - 1].data() + f[n - 1].size();
        out.head = std::string_view(begin, size_t(end - begin));
        out.words.assign(f.begin() + std::ptrdiff_t(n), f.end());
        return out;
    }
    const std::vector<std::string_view> d = SplitFields(defaults);
    // Defaults fill by position: "Arial BIG" with defaults "Courier SMALL 0" and words = 2 gives
    // Arial, BIG, 0.
    auto pick = [&](size_t i) { return i < f.size() ? f[i] : i < d.size() ? d[i] : std::string_view(); };
    out.head = pick(0);
    for (size_t i = 1; i <= words; ++i) out.words.push_back(pick(i));
    return out;
}

}  // namespace base
