// Converters from published word lists to dictionary lines.
#include "scripts/dictionary/core/DictionarySources.h"

#include "base/core/Normalization.h"

#include <cstdint>
#include <vector>

namespace ovdct {

namespace {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD, characters beyond the basic plane surrogate pairs.
std::u16string FromUtf8(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // The last byte of a longer sequence must lie inside the input, so the loop below never
        // reads past the end.
        bool ok = extra >= 0 && i + size_t(extra) < s.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const uint8_t c = uint8_t(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Only one byte is consumed on failure, and decoding resumes at the next. A three-byte
        // sequence cut off after E4 BD therefore gives two U+FFFD.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        base::AppendCodePoint(out, char32_t(cp));
    }
    return out;
}

// Returns at least one part, even for empty input, which is why callers may use element 0
// unchecked. Neighbouring separators give empty parts. The parts are views into `s` and valid only
// as long as its characters are.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = s.find(by, at);
        parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return parts;
        at = next + 1;
    }
}

std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// A field: its text with CR, LF and '/' taken out of the way of the line and field structure.
std::u16string Field(std::string_view s) {
    std::u16string f = FromUtf8(TrimLine(s));
    for (char16_t& c : f) {
        if (c == u'/') c = 0x2215;
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    }
    return f;
}

// Empty fields keep their separators, so field numbers stay fixed: "a", "b" and an empty third
// field give "a/b/".
void AddLine(std::u16string& out, std::initializer_list<std::u16string> fields) {
    bool first = true;
    for (const std::u16string& f : fields) {
        if (!first) out.push_back(u'/');
        out += f;
        first = false;
    }
    out += u"\r\n";
}

// Reads the digits as one number, most significant first, not as encoded bytes: "Bk" is 1 * 64 +
// 36 = 100. An empty string or a foreign character clears `ok`.
uint64_t Base64Number(std::string_view s, bool* ok) {
    uint64_t v = 0;
    for (char c : s) {
        int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        // The size is tested before the multiplication, since a larger `v` would lose its top bits
        // when multiplied by 64.
        if (d < 0 || v > (UINT64_MAX >> 6)) {
            *ok = false;
            return 0;
        }
        v = v * 64 + uint64_t(d);
    }
    *ok = !s.empty();
    return v;
}

}  // namespace

std::u16string DictionaryFromHanjaList(std::string_view text) {
    std::u16string out;
    for (std::string_view line : Split(text, '\n')) {
        line = TrimLine(line);
        if (line.empty() || line[0] == '#') continue;
        const auto parts = Split(line, ':');
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) continue;
        // A line without a meaning still gets its third field, left empty.
        AddLine(out, {Field(parts[1]), Field(parts[0]), parts.size() > 2 ? Field(parts[2]) : std::u16string()});
    }
    return out;
}

std::u16string DictionaryFromUnihanReadings(std::string_view text) {
    struct Entry {
        std::string_view cantonese, definition;
    };
    // One slot per code unit gathers the reading and the definition, whichever line comes first,
    // and puts the output in code unit order. The slots hold views into `text`; a repeated field
    // replaces the earlier one.
    std::vector<Entry> entries(0x10000);
    for (std::string_view line : Split(text, '\n')) {
        line = TrimLine(line);
        if (line.size() < 3 || line.substr(0, 2) != "U+") continue;
        const auto parts = Split(line, '\t');
        if (parts.size() < 3) continue;
        uint32_t cp = 0;
        // At most four digits after "U+" are accepted, which shuts out "U+20000" and keeps `cp`
        // within the table.
        bool ok = parts[0].size() > 2 && parts[0].size() <= 6;
        for (char c : parts[0].substr(2)) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) ok = false;
            cp = cp * 16 + uint32_t(d < 0 ? 0 : d);
        }
        if (!ok || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        if (parts[1] == "kCantonese") entries[cp].cantonese = parts[2];
        else if (parts[1] == "kDefinition") entries[cp].definition = parts[2];
    }
    std::u16string out;
    for (uint32_t cp = 0; cp < entries.size(); ++cp) {
        // A character with a definition but no reading gives no line.
        if (entries[cp].cantonese.empty()) continue;
        for (std::string_view reading : Split(entries[cp].cantonese, ' ')) {
            if (reading.empty()) continue;
            AddLine(out, {std::u16string(1, char16_t(cp)), Field(reading), Field(entries[cp].definition)});
        }
    }
    return out;
}

std::u16string DictionaryFromDictd(std::string_view index, std::string_view data) {
    std::u16string out;
    for (std::string_view line : Split(index, '\n')) {
        const auto parts = Split(TrimLine(line), '\t');
        if (parts.size() < 3 || parts[0].substr(0, 10) == "00database") continue;
        bool okOffset = false, okLength = false;
        const uint64_t offset = Base64Number(parts[1], &okOffset), length = Base64Number(parts[2], &okLength);
        // The offset is tested first so that the subtraction cannot wrap; adding offset and length
        // instead could overflow.
        if (!okOffset || !okLength || offset > data.size() || length > data.size() - offset) continue;
        const auto lines = Split(data.substr(size_t(offset), size_t(length)), '\n');
        std::string_view head = TrimLine(lines[0]);
        std::string_view pronunciation;
        const size_t slash = head.find(" /");
        // For "cat /kat/" the slash is found at 3 and the size is 9, so the pronunciation is the 3
        // units from 5, "kat", and the headword "cat". A lone " /" at the end fails the size test
        // and stays in the headword.
        if (slash != std::string_view::npos && head.size() > slash + 2 && head.back() == '/') {
            pronunciation = head.substr(slash + 2, head.size() - slash - 3);
            head = TrimLine(head.substr(0, slash));
        }
        if (head.empty()) continue;
        out += Field(head);
        out.push_back(u'/');
        // Written even when empty, so that the first translation is field 3 in every line.
        out += Field(pronunciation);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::string_view t = TrimLine(lines[i]);
            const size_t dot = t.find(". ");
            // Only a number of one to three digits is dropped: "12. word" becomes "word", while
            // "a. b" and "1234. x" stay whole.
            if (dot != std::string_view::npos && dot > 0 && dot < 4 &&
                t.substr(0, dot).find_first_not_of("0123456789") == std::string_view::npos)
                t = t.substr(dot + 2);
            if (t.empty()) continue;
            out.push_back(u'/');
            out += Field(t);
        }
        out += u"\r\n";
    }
    return out;
}

// The low byte goes first, the order in which UnitAt reads the text back.
std::string DictionaryBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

}  // namespace ovdct
