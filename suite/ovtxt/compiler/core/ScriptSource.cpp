// Decoding and line splitting of script texts.
#include "suite/ovtxt/compiler/core/ScriptSource.h"

#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

#include <algorithm>
#include <iterator>

namespace ovscript {

std::optional<ScriptText> LessonScriptText(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < sizeof kScriptSignature ||
        !std::equal(std::begin(kScriptSignature), std::end(kScriptSignature), bytes.begin())) {
        if (error) *error = "not an OrvanScript file: it does not begin with the UTF-16 signature FF FE 'O' 'V'";
        return std::nullopt;
    }
    bytes = bytes.subspan(sizeof kScriptSignature);
    if (bytes.size() % 2 != 0) {
        if (error) *error = "the text ends in half a UTF-16 character";
        return std::nullopt;
    }
    size_t units = 0;
    while (units < bytes.size() / 2 && (bytes[2 * units] | bytes[2 * units + 1]) != 0) ++units;
    return ScriptText(bytes.data(), units);
}

namespace {

// Decodes UTF-8 into UTF-16; false when the bytes are not well-formed UTF-8.
bool DecodeUtf8(std::span<const uint8_t> in, std::u16string* out) {
    for (size_t i = 0; i < in.size();) {
        uint32_t c = in[i];
        size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (n == 4 || in.size() - i <= n) return false;
        if (n > 0) {
            c &= 0x3Fu >> n;
            for (size_t k = 1; k <= n; ++k) {
                if ((in[i + k] & 0xC0) != 0x80) return false;
                c = c << 6 | (in[i + k] & 0x3F);
            }
            if ((n == 1 && c < 0x80) || (n == 2 && c < 0x800) || (n == 3 && c < 0x10000) || c > 0x10FFFF ||
                (c >= 0xD800 && c < 0xE000))
                return false;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out->push_back(char16_t(0xD800 + (c >> 10)));
            out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out->push_back(char16_t(c));
        }
        i += n + 1;
    }
    return true;
}

}  // namespace

std::u16string DecodeLooseText(std::span<const uint8_t> bytes) {
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        size_t at = 2;
        if (bytes.size() >= 6 && bytes[2] == 'O' && bytes[3] == 0 && bytes[4] == 'V' && bytes[5] == 0) at = 6;
        for (size_t i = at; i + 1 < bytes.size(); i += 2) {
            char16_t c = char16_t(bytes[i] | bytes[i + 1] << 8);
            if (c == 0) break;
            text.push_back(c);
        }
        return text;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
    if (DecodeUtf8(bytes, &text)) return text;
    text.clear();
    for (uint8_t b : bytes) text.push_back(char16_t(b));
    return text;
}

namespace {

// When the line that starts at `at` goes on from the line before (its first character, then nothing but
// commands up to <JOIN>), the offset just after <JOIN>; else npos. The authoring program's line breaker
// writes such lines where it cut a long line, repeating the line's prefix before the mark.
template <class TextT>
size_t JoinedFrom(const TextT& text, size_t at) {
    const std::u16string mark = u"<" + std::u16string(Text(Kw::Join).begin(), Text(Kw::Join).end()) + u">";
    size_t q = at;
    auto lineEnd = [&](size_t k) { return k >= text.size() || text[k] == u'\r' || text[k] == u'\n'; };
    auto markAt = [&](size_t k) {
        if (text.size() - k < mark.size()) return false;
        for (size_t m = 0; m < mark.size(); ++m)
            if (text[k + m] != mark[m]) return false;
        return true;
    };
    if (!lineEnd(q) && text[q] != u'<') ++q;  // the line's kind
    while (!lineEnd(q) && text[q] == u'<') {
        if (q + 1 < text.size() && text[q + 1] == u'<') return std::u16string_view::npos;  // a literal "<"
        if (markAt(q)) return q + mark.size();
        size_t close = q + 1;
        while (!lineEnd(close) && text[close] != u'>' && text[close] != u'"') ++close;
        if (lineEnd(close) || text[close] != u'>') return std::u16string_view::npos;
        q = close + 1;
    }
    return std::u16string_view::npos;
}

}  // namespace

template <class TextT>
const ScriptLine* BasicLineWalker<TextT>::Next() {
    if (done_) return nullptr;
    const TextT& text = text_;
    ScriptLine& current = line_;
    current.text.clear();
    current.number = number_;
    bool inTag = false, inQuote = false;
    auto put = [&](char16_t c) {
        if (whole_ || current.text.empty()) current.text.push_back(c);
    };
    for (size_t& i = at_; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!whole_ && !current.text.empty()) {
            // A count needs no more of the line than its first character: what lies between the characters
            // that end a line or open, close or quote in a command is passed over without a look.
            while (c != u'\r' && c != u'\n' && c != u'<' && c != u'>' && c != u'"' && c != u'\\' &&
                   ++i < text.size())
                c = text[i];
            if (i == text.size()) break;
        }
        if (c == u'\r' || c == u'\n') {
            size_t width = (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            ++number_;
            // A line cut by the line breaker: the text goes on after the mark, as if no line end stood here
            // (a command or quoted string that was cut goes on too).
            const size_t joined = JoinedFrom(text, i + width);
            if (joined != std::u16string_view::npos) {
                i = joined - 1;
                continue;
            }
            if (inTag && inQuote) {
                put(u'\r');
                put(u'\n');
                i += width - 1;
                continue;
            }
            i += width;
            return &current;
        }
        if (!inTag && c == u'<') {
            if (i + 1 < text.size() && text[i + 1] == u'<') {  // "<<" is a literal "<"
                put(u'<');
                put(u'<');
                ++i;
                continue;
            }
            inTag = true;
        } else if (inTag && c == u'"') {
            inQuote = !inQuote;
        } else if (inTag && !inQuote && c == u'>') {
            inTag = false;
        } else if (inTag && inQuote && c == u'\\' && i + 1 < text.size() &&
                   (text[i + 1] == u'"' || text[i + 1] == u'\\')) {
            put(c);
            put(text[++i]);
            continue;
        }
        put(c);
    }
    // The text's end: a last line without a line end counts when it holds something.
    done_ = true;
    return current.text.empty() ? nullptr : &current;
}

template class BasicLineWalker<std::u16string_view>;
template class BasicLineWalker<ScriptText>;

std::vector<ScriptLine> SplitLines(std::u16string_view text) {
    std::vector<ScriptLine> lines;
    LineWalker walker(text);
    while (const ScriptLine* line = walker.Next()) lines.push_back(*line);
    return lines;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace ovscript
