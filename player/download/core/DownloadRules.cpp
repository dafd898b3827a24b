/*
 * Sorts names into lesson files and others, and takes typed addresses and page links apart by
 * plain string work that keeps no state between calls. IsLessonName steers the rest: it decides
 * whether the end of an address is a file or part of a folder, and whether a link is worth taking.
 * LessonLinks cuts a page into short pieces and hands each to ExtractLessonLink, which eats the
 * piece from the front until it returns an empty name. Names found that way must still pass
 * IsPlainFileName before they are returned.
 */
#include "player/download/core/DownloadRules.h"

#include "lessonfile/core/LessonNames.h"
#include "base/core/TextHelpers.h"

namespace download {

namespace {

constexpr size_t kMaxPageLine = 1023;

// Shorter names give an empty view, because size() - 3 would wrap around and make substr throw.
std::string_view LastThree(std::string_view s) { return s.size() < 3 ? std::string_view() : s.substr(s.size() - 3); }

}  // namespace

bool IsLessonName(std::string_view name) {
    const std::string tail = base::LowerAscii(std::string(LastThree(name)));
    return tail == "ovl" || tail == "zel" || tail == "zip";
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.find_first_of("\\/") != std::string_view::npos) return false;
    return lessonfile::IsConfinedName(name, nullptr);
}

FtpTarget SplitFtpAddress(std::string_view text) {
    FtpTarget t;
    char sep = 0;
    // A "/" wins even when a backslash stands before it: "a\b/c" gives the server "a\b" and the
    // folder "c".
    if (text.find('/') != std::string_view::npos) sep = '/';
    else if (text.find('\\') != std::string_view::npos) sep = '\\';
    if (!sep) {
        t.server = std::string(text);
        return t;
    }
    const size_t first = text.find(sep);
    t.server = std::string(text.substr(0, first));
    const std::string_view rest = text.substr(first + 1);
    if (IsLessonName(rest)) {
        // For "host/a/b/Unit1.ZIP" first is 4 and last is 8, so the folder is the 3 characters
        // from 5, "a/b". With a single separator last equals first, and the length last - first -
        // 1 would wrap, hence the test before the folder is set.
        const size_t last = text.rfind(sep);
        t.file = std::string(text.substr(last + 1));
        if (last > first) t.folder = std::string(text.substr(first + 1, last - first - 1));
    } else {
        t.folder = std::string(rest);
    }
    return t;
}

std::string HttpTarget::File() const {
    if (!IsLessonName(object)) return {};
    return object.substr(object.rfind('/') + 1);
}

bool SplitHttpAddress(std::string_view text, HttpTarget* out) {
    *out = HttpTarget{};
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) return false;
    const size_t slash = text.find('/');
    const std::string_view hostPort = text.substr(0, slash);
    if (hostPort.find('@') != std::string_view::npos) return false;
    if (!SplitHostPort(hostPort, &out->host, &out->port)) return false;
    // The object is never empty here, so back() below is valid.
    out->object = slash == std::string_view::npos ? "/" : std::string(text.substr(slash));
    // A page is asked for as a folder: its links are taken relative to it.
    if (!IsLessonName(out->object) && out->object.back() != '/') out->object += '/';
    return true;
}

std::string ExtractLessonLink(std::string& line) {
    static constexpr std::string_view kAnchor = "<a href=";
    // The offset found in the lower-cased copy is applied to the original line, so LowerAscii must
    // keep the length.
    const size_t at = base::LowerAscii(line).find(kAnchor);
    if (at == std::string::npos) return {};
    // The anchor and the one character after it, the opening quote.
    line.erase(0, std::min(line.size(), at + kAnchor.size() + 1));
    const size_t close = line.find('"');
    if (close == std::string::npos) return {};
    const std::string value = line.substr(0, close);
    if (!IsLessonName(value)) return {};
    line.erase(0, close);
    // A lesson name ends in three letters, so something always follows the last slash; an empty
    // result can therefore only mean that the scan stops.
    const size_t slash = value.rfind('/');
    return slash == std::string::npos ? value : value.substr(slash + 1);
}

std::vector<std::string> LessonLinks(std::string_view page) {
    std::vector<std::string> names;
    while (!page.empty()) {
        size_t end = page.find('\n');
        std::string_view text = page.substr(0, end);
        page = end == std::string_view::npos ? std::string_view() : page.substr(end + 1);
        while (!text.empty()) {
            std::string line(text.substr(0, kMaxPageLine));
            // This must come before the scan, which shortens `line`.
            text.remove_prefix(line.size());
            for (std::string name = ExtractLessonLink(line); !name.empty(); name = ExtractLessonLink(line))
                if (IsPlainFileName(name)) names.push_back(name);
        }
    }
    return names;
}

}  // namespace download
