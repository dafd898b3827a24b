/*
 * Converts between settings entries and the shell's recent files, user tools and font list.
 * SectionPairs cuts a raw section into pairs, which the tool and font functions take in and hand
 * back, while a recent list is loaded from and saved to four plain values. A recent entry's path
 * is kept only inside its menu text, so adding, looking up and saving all parse that text again.
 * Tool commands are numbered over the entries that have a value, and ToolsMenuItems and
 * ToolCommandLine must count them in the same way.
 */
#include "editor/shell/core/ShellLists.h"

#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"
#include "langinfo/font/core/FontInf.h"

namespace shell {
namespace {

// A tool's command line: its program, taken whole with its quotation marks when it stands in them (a path that
// holds a blank), else up to the first blank; after a blank its parameters.
struct ToolParts {
    // Views into the text that was split, valid only as long as that text is.
    std::string_view program, parameters;
};

// "C:\My Tools\a.exe" -x, with the quotation marks, gives the quoted path and -x. If the closing
// mark is missing, the whole value is the program.
ToolParts SplitToolCommand(std::string_view value) {
    size_t from = 0;
    if (!value.empty() && value.front() == '"') {
        const size_t close = value.find('"', 1);
        from = close == std::string_view::npos ? value.size() : close + 1;
    }
    const size_t blank = value.find(' ', from);
    return {value.substr(0, blank), blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1)};
}

}  // namespace

std::vector<IniEntry> SectionPairs(std::string_view section) {
    std::vector<IniEntry> out;
    for (std::string_view entry : ovkey::font::SectionEntries(section)) {
        // Only the first "=" divides, so "a = b=c" gives key "a" and value "b=c".
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos)
            out.emplace_back(std::string(base::Trim(entry)), std::string());
        else
            out.emplace_back(std::string(base::Trim(entry.substr(0, eq))), std::string(base::Trim(entry.substr(eq + 1))));
    }
    return out;
}

// The "&1" label holds no blank, so the first blank ends it and blanks inside the path survive.
std::string_view RecentItemPath(std::string_view itemText) {
    const size_t blank = itemText.find(' ');
    return blank == std::string_view::npos ? std::string_view() : itemText.substr(blank + 1);
}

std::string RecentKey(bool script, size_t index) {
    return (script ? "Script" : "File") + std::to_string(index + 1);
}

namespace {

std::string ItemText(size_t number, std::string_view path) {
    return "&" + std::to_string(number) + " " + std::string(path);
}

}  // namespace

// The values "a", "", "c", "" give a document list with ids 1120 and 1122 and the texts "&1 a" and
// "&3 c".
RecentMenu LoadRecentList(bool script, const std::array<std::string, kRecentCount>& values) {
    RecentMenu menu;
    menu.script = script;
    for (size_t i = 0; i < kRecentCount; ++i)
        if (!values[i].empty()) menu.items.push_back({uint16_t(menu.Base() + i), ItemText(i + 1, values[i])});
    return menu;
}

void AddRecentFile(RecentMenu& menu, std::string_view path, std::string_view formatName) {
    // Built from the paths in menu order rather than by rewriting ids base..base+n-1 in place: a list read with
    // a gap has no item at some of those ids, and the new file would not show.
    std::vector<std::string> paths;
    // The format name becomes part of the entry's path text, so RecentPath and SaveRecentList
    // return it too.
    paths.push_back(std::string(path) + " " + std::string(menu.script ? std::string_view() : formatName));
    for (const MenuItem& item : menu.items)
        if (paths.size() < kRecentCount) paths.emplace_back(RecentItemPath(item.text));
    // The paths were copied into strings above; views into the item texts would dangle after this.
    menu.items.clear();
    for (size_t k = 0; k < paths.size(); ++k) menu.items.push_back({uint16_t(menu.Base() + k), ItemText(k + 1, paths[k])});
}

std::string RecentPath(const RecentMenu& menu, uint16_t id) {
    for (const MenuItem& item : menu.items)
        if (item.id == id) return std::string(RecentItemPath(item.text));
    return {};
}

std::array<std::string, kRecentCount> SaveRecentList(const RecentMenu& menu) {
    std::array<std::string, kRecentCount> out;
    // An id without an item yields an empty string, so gaps in the list are stored as gaps.
    for (size_t i = 0; i < kRecentCount; ++i) out[i] = RecentPath(menu, uint16_t(menu.Base() + i));
    return out;
}

std::vector<MenuItem> ToolsMenuItems(const std::vector<IniEntry>& tools) {
    std::vector<MenuItem> out;
    for (const IniEntry& tool : tools) {
        if (out.size() == kMaxTools) break;
        // The id comes from the items already added, not from the position in the file: with A=x,
        // B= and C=y, A gets 4000 and C gets 4001.
        if (!tool.second.empty()) out.push_back({uint16_t(kFirstToolId + out.size()), tool.first});
    }
    return out;
}

std::string ToolCommandLine(const std::vector<IniEntry>& tools, uint16_t id) {
    size_t n = 0;
    for (const IniEntry& tool : tools) {
        // Skips and limits exactly as ToolsMenuItems does; a difference would start another tool
        // than the one chosen.
        if (tool.second.empty()) continue;
        if (n == kMaxTools) break;
        if (kFirstToolId + n == id) return tool.second;
        ++n;
    }
    return {};
}

std::string ToolFolder(std::string_view commandLine) {
    // Trimmed first, since a leading blank would end the program name at once and leave it empty.
    std::string_view program = SplitToolCommand(base::Trim(commandLine)).program;
    if (!program.empty() && program.front() == '"') {
        program.remove_prefix(1);
        program = program.substr(0, program.find('"'));
    }
    return std::string(base::FolderOf(program));
}

std::vector<ToolEntry> LoadToolsTable(const std::vector<IniEntry>& tools) {
    std::vector<ToolEntry> out;
    for (const IniEntry& tool : tools) {
        if (out.size() == kMaxTools) break;
        if (tool.second.empty()) continue;
        const ToolParts parts = SplitToolCommand(tool.second);
        out.push_back(ToolEntry{tool.first, std::string(parts.program), std::string(parts.parameters)});
    }
    return out;
}

std::vector<IniEntry> SaveToolsTable(const std::vector<ToolEntry>& table) {
    std::vector<IniEntry> out;
    // The blank is written even without parameters; LoadToolsTable splits there and gets empty
    // parameters back.
    for (const ToolEntry& e : table) out.emplace_back(e.menuText, e.commandLine + " " + e.parameters);
    return out;
}

std::vector<FontListEntry> LoadFontList(const std::vector<IniEntry>& fonts) {
    std::vector<FontListEntry> out;
    for (const IniEntry& font : fonts) {
        FontListEntry e;
        e.face = font.first;
        std::string_view value = font.second;
        // "8,,12" fills the first and third heights and leaves the others empty; values after the
        // eighth are dropped.
        for (size_t i = 0; i < kFontHeightCount && !value.empty(); ++i) {
            const size_t comma = value.find(',');
            e.heights[i] = std::string(base::Trim(value.substr(0, comma)));
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<IniEntry> SaveFontList(const std::vector<FontListEntry>& list) {
    std::vector<IniEntry> out;
    for (const FontListEntry& e : list) {
        std::string value;
        // Writes all seven commas even for empty heights, so each height keeps its place when read
        // back.
        for (size_t i = 0; i < kFontHeightCount; ++i) value += (i ? "," : "") + e.heights[i];
        out.emplace_back(e.face, std::move(value));
    }
    return out;
}

}  // namespace shell
