/*
 * Sorts file names into lesson kinds by extension, and works out which names a selection window
 * lists and where its controls go. A list box value maps to a filter kind, the kind to a text of
 * extensions separated by spaces, and each file name is tested against that text. No state is kept
 * between calls, and the layout arithmetic is independent of the filtering.
 */
#include "player/session/core/LessonSelection.h"

#include "base/core/PathNames.h"

#include <algorithm>

namespace player {
namespace {

bool EqualsUpper(std::u16string_view ext, std::string_view upper) {
    if (ext.size() != upper.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        // Only a to z are folded, and only on this side, so `upper` must already be in capitals to
        // match.
        const char16_t c = ext[i] >= u'a' && ext[i] <= u'z' ? char16_t(ext[i] - 32) : ext[i];
        if (c != char16_t(upper[i])) return false;
    }
    return true;
}

}  // namespace

int LessonKindOfName(std::u16string_view path) {
    const std::u16string_view ext = base::ExtensionOf(path);
    if (EqualsUpper(ext, "OVL")) return kKindCompiled;
    if (EqualsUpper(ext, "ZEL")) return kKindScript;
    if (EqualsUpper(ext, "ZIP")) return kKindArchive;
    return kKindOther;
}

std::u16string WithExtension(std::u16string_view path, std::u16string_view extension) {
    return std::u16string(base::WithoutExtension(path)).append(extension);
}

int FilterOfListBoxDisplay(long value) {
    switch (value) {
    case 0: return kKindCompiled;
    case 1: return kKindScript;
    case 2: return kKindArchive;
    default: return kKindAll;
    }
}

std::string_view FilterText(int filter) {
    switch (filter) {
    case kKindCompiled: return "OVL";
    case kKindScript: return "ZEL";
    case kKindArchive: return "ZIP";
    default: return "ZEL OVL ZIP";
    }
}

bool FilterAccepts(std::u16string_view fileName, std::string_view filterText) {
    const std::u16string_view ext = base::ExtensionOf(fileName);
    if (ext.size() < 3) return false;
    size_t at = 0;
    while (at < filterText.size()) {
        size_t end = filterText.find(' ', at);
        if (end == std::string_view::npos) end = filterText.size();
        if (end > at && EqualsUpper(ext, filterText.substr(at, end - at))) return true;
        at = end + 1;
    }
    return false;
}

std::vector<bool> ListedFiles(const std::vector<std::u16string>& fileNames, std::string_view filterText) {
    const auto key = [](std::u16string_view name) {
        std::u16string k(base::WithoutExtension(name));
        for (char16_t& c : k)
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        return k;
    };
    std::vector<std::u16string> scripts;
    // A made-up script name asks whether the filter shows scripts at all; if not, no compiled
    // lesson is held back.
    const bool scriptsListed = FilterAccepts(u"x.zel", filterText);
    if (scriptsListed)
        for (const std::u16string& name : fileNames)
            if (LessonKindOfName(name) == kKindScript) scripts.push_back(key(name));
    std::vector<bool> listed;
    listed.reserve(fileNames.size());
    for (const std::u16string& name : fileNames) {
        bool shown = FilterAccepts(name, filterText);
        // A compiled lesson gives way to a script of the same name: with both listed, a.ovl is
        // hidden beside A.ZEL, while the filter "OVL" alone still shows it.
        if (shown && scriptsListed && LessonKindOfName(name) == kKindCompiled)
            shown = std::find(scripts.begin(), scripts.end(), key(name)) == scripts.end();
        listed.push_back(shown);
    }
    return listed;
}

SelectLayout ComputeSelectLayout(int cx, int cy, int hw, int hh) {
    SelectLayout l;
    const int t = cy / 2 - (cy / 2) / 8 - 2 * hh;
    const int h = (cx - 2 * hw) / 2;
    // b is the width of the run and exit buttons. With cx 600 and hw 4, h is 296 and b is 136: run
    // spans 312 to 448 and exit 456 to 592, leaving a gap of 2 * hw.
    const int b = (cx - 8 * hw - h) / 2;
    const int listTop = t + 7 * hh;
    l.top = {hw, hh, cx - 2 * hw, t};
    l.labelX = 2 * hw;
    l.labelY = t + 3 * hh + 2;
    l.combo = {hw + 80, t + 2 * hh, (cx - 2 * hw) / 2 - 80, 250};
    l.up = {h + 4 * hw, t + 2 * hh, b / 4, 4 * hh};
    l.download = {h + 4 * hw + b / 4 + 5, t + 2 * hh, b + 3 * (b / 4), 4 * hh};
    // The height is what remains below listTop, so the list ends at cy - 2 * hh, level with the
    // bottom of the run and exit buttons.
    l.list = {2 * hw, listTop, h, cy - 2 * hh - listTop};
    l.folderPane = {h + 4 * hw, listTop, h - 4 * hw, cy - 6 * hh - listTop - hh};
    l.run = {h + 4 * hw, cy - 6 * hh, b, 4 * hh};
    l.exit = {cx - 2 * hw - b, cy - 6 * hh, b, 4 * hh};
    return l;
}

}  // namespace player
