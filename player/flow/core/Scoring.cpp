// Score counters, the weighted score and the summary text.
#include "player/flow/core/Scoring.h"

#include <cstdio>
#include <string>

namespace player::flow {

// Four, two and one give 4 + 1 + 0.33333334, about 5.33.
float WeightedScore(uint32_t first, uint32_t second, uint32_t third) {
    const float half = 0.5f, third_ = 0.33333334f;
    return float(first) + float(second) * half + float(third) * third_;
}

// A zero unit ends the text, also right after a backslash. Two backslashes in a row give nothing,
// since the second is taken as the character to drop.
std::string AuthorSummaryFormat(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != 0 && out.size() <= 255; ++i) {
        const char c = char(uint8_t(text[i]));
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= text.size() || text[i] == 0) break;
        const char next = char(uint8_t(text[i]));
        if (next == 'n') out += "\r\n";
        else if (next == 't') out.push_back('\t');
    }
    // A line break added at 255 bytes makes 257, so the cut to 256 keeps its CR and loses its LF.
    if (out.size() > 256) out.resize(256);
    return out;
}

// The author's text is never passed to snprintf as it stands. Each conversion is rebuilt in `conv`
// from checked characters and given one argument of the matching type; everything else is copied.
std::string FormatSummary(std::string_view format, const LessonProgress& p) {
    const uint32_t ints[5] = {p.answered, p.attempted, p.firstTry, p.secondTry, p.thirdTry};
    const double score = WeightedScore(p.firstTry, p.secondTry, p.thirdTry);
    constexpr size_t kMax = 1023;
    std::string out;
    size_t arg = 0;
    for (size_t i = 0; i < format.size() && out.size() < kMax;) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        // Parse one conversion: flags, width, precision, type.
        size_t j = i + 1;
        std::string conv = "%";
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            conv.push_back(format[j++]);
        size_t digits = 0;
        // Up to three digits are read so that a third can be noticed and the conversion refused.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 3) { conv.push_back(format[j++]); ++digits; }
        bool ok = digits <= 2;
        if (j < format.size() && format[j] == '.') {
            conv.push_back(format[j++]);
            digits = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 3) { conv.push_back(format[j++]); ++digits; }
            ok = ok && digits <= 2;
        }
        const char type = j < format.size() ? format[j] : 0;
        if (type == '%' && conv == "%") {
            out.push_back('%');
            i = j + 1;
            continue;
        }
        const bool isInt = type == 'd' || type == 'i' || type == 'u';
        const bool isReal = type == 'f' || type == 'e' || type == 'g';
        if (!ok || (!isInt && !isReal) || arg >= 6) {
            // Only the percent sign is copied here; the characters after it follow as ordinary
            // text in later passes, and no value is used up.
            out.push_back(format[i++]);  // shown as written
            continue;
        }
        if (isInt) std::erase(conv, '#');  // no alternate form for decimal integers
        // Two-digit widths and precisions bound the result: a sign, ten digits, the point and 99
        // decimals make 111 characters.
        char buf[128];
        if (arg < 5) {
            // The counters are unsigned, so d and i are printed as u too.
            if (isInt) std::snprintf(buf, sizeof buf, (conv + 'u').c_str(), unsigned(ints[arg]));
            else std::snprintf(buf, sizeof buf, (conv + type).c_str(), double(ints[arg]));
        } else {
            // An integer conversion cuts off the fraction: a score of 5.5 shows as 5.
            if (isReal) std::snprintf(buf, sizeof buf, (conv + type).c_str(), score);
            else std::snprintf(buf, sizeof buf, (conv + 'd').c_str(), int(score));
        }
        ++arg;
        out += buf;
        i = j + 1;
    }
    // The loop checks the length only before each step, so the last number filled in can run past
    // the limit.
    if (out.size() > kMax) out.resize(kMax);
    return out;
}

}  // namespace player::flow
