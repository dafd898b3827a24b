// Confinement and extensions of the file names that lessons give.
#include "LessonNames.h"

#include "PathNames.h"
#include "TextHelpers.h"

#include <array>

namespace lessonfile {
namespace {

// Decides by text alone, without touching the disk, whether a name given by a lesson stays inside
// its folder, and swaps extensions on such names. The checks nest: IsRecordingName asks
// IsLessonMediaName, which limits the length and asks IsConfinedName, which splits the name at
// separators and gives the pieces to CheckComponent. The first broken rule ends the check and
// supplies the reason; callers of the outer three may pass a null `why`.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows opens a device, not a file, for these names whatever their extension.
bool IsDeviceName(std::string_view component) {
    // Cut at the first dot, not the last, and then stripped of trailing spaces: "nul .tar.gz" is
    // compared as "nul".
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view d : kDevices)
        if (base::EqualNoCase(base, d)) return true;
    // "com7.txt" is refused, while "COM0" and "COM10" pass.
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
    // Catches "." and "..", so no piece can climb out of the folder. It stands before the next
    // test, which would refuse them with a less fitting reason.
    if (c.find_first_not_of(". ") == std::string_view::npos) {
        *why = "a folder name made of dots";
        return false;
    }
    // Windows drops trailing dots and spaces when it opens a file, so such a name would reach a
    // different file than the one checked.
    if (c.back() == '.' || c.back() == ' ') {
        *why = "a name ending in a dot or space";
        return false;
    }
    // Unsigned, because as signed values the 8-bit letters from 0x80 up would be negative and
    // count as control characters.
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
        while (ok) {
            // A trailing separator leaves an empty last piece: for "parts\" the first piece ends
            // at 5, the next starts at 6, the name's size, and is refused as empty.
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
    // Counts the name as given, before any folder is joined to it.
    if (name.size() > 259) {
        if (why) *why = "a name longer than 259 characters";
        return false;
    }
    return IsConfinedName(name, why);
}

bool IsRecordingName(std::string_view name, std::string* why) {
    if (!IsLessonMediaName(name, why)) return false;
    const std::string_view title = FileTitle(name);
    // More than four characters are required, which refuses a bare ".wav" and keeps the
    // subtraction from wrapping below zero.
    if (title.size() <= 4 || !base::EqualNoCase(title.substr(title.size() - 4), ".wav")) {
        if (why) *why = "not a wave file (.wav)";
        return false;
    }
    return true;
}

std::string_view FileTitle(std::string_view name) { return base::FileNameOf(name); }

// The extension is what follows the file name's last dot: "unit.2.zel" is the lesson "unit.2", as the
// selection window and the authoring program name it.
std::string WithoutExtension(std::string_view name) { return std::string(base::WithoutExtension(name)); }

// The extension must bring its own dot: "unit.2.zel" with ".ovi" becomes "unit.2.ovi".
std::string WithExtension(std::string_view name, std::string_view extension) {
    return WithoutExtension(name) + std::string(extension);
}

std::string JoinPath(std::string_view folder, std::string_view name) { return base::JoinPath(folder, name); }

}  // namespace lessonfile
