/*
 * Trims, folds case, converts between 8-bit and 16-bit text one character at a time, and splits a
 * network address into host and port. Trimming returns a view into the caller's text, which must
 * therefore outlive the result.
 */
#include "base/core/TextHelpers.h"

namespace base {
namespace {

template <class Char>
std::basic_string_view<Char> TrimOf(std::basic_string_view<Char> s, std::basic_string_view<Char> chars) {
    while (!s.empty() && chars.find(s.front()) != chars.npos) s.remove_prefix(1);
    while (!s.empty() && chars.find(s.back()) != chars.npos) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view Trim(std::string_view s, std::string_view chars) { return TrimOf(s, chars); }
std::u16string_view Trim(std::u16string_view s, std::u16string_view chars) { return TrimOf(s, chars); }

std::string LowerAscii(std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::u16string Widen(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // Going through uint8_t keeps byte 0xE9 at 0x00E9; where char is signed, a direct cast would
    // give 0xFFE9.
    for (char c : bytes) out.push_back(char16_t(uint8_t(c)));
    return out;
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(char(uint8_t(c)));
    return out;
}

bool SplitHostPort(std::string_view text, std::string* host, uint16_t* port) {
    *port = 0;
    // The last colon decides, so "a:b:80" gives host "a:b" and port 80.
    const size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        // Five digits keep v at 99999 or less, so it cannot wrap before the range check. A bare
        // "host:" fails here, with *host not yet written.
        if (digits.empty() || digits.size() > 5) return false;
        uint32_t v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + uint32_t(c - '0');
        }
        if (v == 0 || v > 65535) return false;
        *port = uint16_t(v);
        text = text.substr(0, colon);
    }
    *host = std::string(text);
    return !host->empty();
}

}  // namespace base
