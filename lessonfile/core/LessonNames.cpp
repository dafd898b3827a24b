// Confinement and extensions of the file names that lessons give.
#include "lessonfile/core/LessonNames.h"

#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"

#include <array>
#include <cstdint>

namespace lessonfile {
namespace {

// Judges file names as plain text before anything opens them. IsConfinedName splits a name at its
// separators and puts the components through CheckComponent until one fails; the media and
// recording tests add a length limit and the wave extension on top. PageFileName first turns a web
// address's escapes into bytes, so that the name judged is the name returned. The public tests
// accept a null `why`, while CheckComponent needs a real string to write to.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows opens a device, not a file, for these names whatever their extension.
bool IsDeviceName(std::string_view component) {
    // Cut at the first dot, then stripped of trailing spaces, so that "nul.tar.gz" and "NUL .txt"
    // both compare as NUL.
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view d : kDevices)
        if (base::EqualNoCase(base, d)) return true;
    if (base.size() == 4 && (base::EqualNoCase(base.substr(0, 3), "COM") || base::EqualNoCase(base.substr(0, 3), "LPT")) &&
        base[3] >= '1' && base[3] <= '9')
        return true;
    return false;
}

bool CheckComponent(std::string_view c, std::string* why) {
    if (c.empty()) {
        *why = "an empty folder name";
        return false;
    }
    if (c.find_first_not_of(". ") == std::string_view::npos) {
        *why = "a folder name made of dots";
        return false;
    }
    // Windows drops trailing dots and spaces when it opens a file, so such a name would open one
    // other than the name judged.
    if (c.back() == '.' || c.back() == ' ') {
        *why = "a name ending in a dot or space";
        return false;
    }
    for (unsigned char ch : c) {
        if (ch < 0x20 || std::string_view("<>\"|?*").find(char(ch)) != std::string_view::npos) {
            *why = "a character that no file name holds";
            return false;
        }
    }
    if (IsDeviceName(c)) {
        *why = "a device name";
        return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsEscape(std::string_view s, size_t at) {
    return at + 2 < s.size() && s[at] == '%' && HexValue(s[at + 1]) >= 0 && HexValue(s[at + 2]) >= 0;
}

// Every "%XX" replaced by its byte; a '%' that begins no escape stays, as web addresses keep it.
std::string Unescaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsEscape(s, i)) {
            out.push_back(char(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            // Together with the loop's own step this passes the three characters of the escape,
            // and the new byte is not looked at again: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool HasEscape(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (IsEscape(s, i)) return true;
    return false;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Six bits come from a continuation byte: C3 A1 starts as 3 and becomes 3 * 64 + 0x21
            // = 225, which is U+00E1.
            cp = cp << 6 | (d & 0x3F);
        }
        // The lead byte alone does not settle it: E0 80 80 decodes to 0, an overlong form, and ED
        // A0 80 to the surrogate U+D800.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

bool IsConfinedName(std::string_view name, std::string* why) {
    std::string reason;
    bool ok = true;
    if (name.empty()) {
        ok = false;
        reason = "no name";
    } else if (name.find(':') != std::string_view::npos) {
        ok = false;
        reason = "a drive or stream colon";
    } else if (IsSeparator(name.front())) {
        ok = false;
        reason = "a path from the root";
    } else {
        size_t start = 0;
        // For "media/a.wav" the components are [0, 5) and [6, 11). The end of the name is tested
        // after the check, so a trailing separator still yields an empty last component to refuse.
        while (ok) {
            size_t end = start;
            while (end < name.size() && !IsSeparator(name[end])) ++end;
            ok = CheckComponent(name.substr(start, end - start), &reason);
            if (end == name.size()) break;
            start = end + 1;
        }
    }
    if (!ok && why) *why = reason;
    return ok;
}

bool IsLessonMediaName(std::string_view name, std::string* why) {
    if (name.size() > 259) {
        if (why) *why = "a name longer than 259 characters";
        return false;
    }
    return IsConfinedName(name, why);
}

bool IsRecordingName(std::string_view name, std::string* why) {
    if (!IsLessonMediaName(name, why)) return false;
    const std::string_view title = FileTitle(name);
    // More than 4 characters are needed, so a bare ".wav" has no title and fails, while "a.WAV"
    // passes.
    if (title.size() <= 4 || !base::EqualNoCase(title.substr(title.size() - 4), ".wav")) {
        if (why) *why = "not a wave file (.wav)";
        return false;
    }
    return true;
}

std::optional<std::string> PageFileName(std::string_view address, std::string* why) {
    std::string reason;
    // Decoding comes before judging: "%2e%2e/x.htm" reads as "../x.htm" and fails as a folder name
    // made of dots.
    std::string name = Unescaped(address);
    if (HasEscape(name)) {
        reason = "an escape inside an escape (\"" + name + "\" still holds one)";
    } else if (!IsUtf8(name)) {
        reason = "escapes that are no UTF-8 letters";
    } else if (IsLessonMediaName(name, &reason)) {
        return name;
    } else if (name != address) {
        // Shows the reading when escapes changed the name, as the reason may concern a character
        // the address does not show.
        reason += ", read as \"" + name + "\"";
    }
    if (why) *why = reason;
    return std::nullopt;
}

std::string_view FileTitle(std::string_view name) { return base::FileNameOf(name); }

// The extension is what follows the file name's last dot: "unit.2.zel" is the lesson "unit.2", as the
// selection window and the authoring program name it.
std::string WithoutExtension(std::string_view name) { return std::string(base::WithoutExtension(name)); }

// The new extension goes on after the cut, so "unit.2.zel" with ".ovl" gives "unit.2.ovl", and a
// name without an extension gains one.
std::string WithExtension(std::string_view name, std::string_view extension) {
    return WithoutExtension(name) + std::string(extension);
}

std::string JoinPath(std::string_view folder, std::string_view name) { return base::JoinPath(folder, name); }

}  // namespace lessonfile
