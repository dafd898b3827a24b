// The shell's lists kept in settings files: the recent documents and scripts of the File menu, the user tools of
// the Tools menu and the Unicode font list of the font engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// One key of a settings section and its value, in file order.
using IniEntry = std::pair<std::string, std::string>;
// The entries of a section as the system hands it over ("key=value" each ended by a zero); an entry without
// "=" is a key with an empty value.
std::vector<IniEntry> SectionPairs(std::string_view section);

// ---- Recent files ----
inline constexpr size_t kRecentCount = 4;
inline constexpr uint16_t kRecentDocumentBase = 1120, kRecentScriptBase = 1124;
inline constexpr uint16_t kRecentDocumentPlaceholder = 1118, kRecentScriptPlaceholder = 1119;

struct MenuItem {
    uint16_t id;
    std::string text;
};

// One recent list as its submenu holds it: the entries in menu order, or the placeholder item alone.
struct RecentMenu {
    bool script = false;
    std::vector<MenuItem> items;  // no entries: the placeholder "<none>" stands in the submenu

    uint16_t Base() const { return script ? kRecentScriptBase : kRecentDocumentBase; }
    uint16_t Placeholder() const { return script ? kRecentScriptPlaceholder : kRecentDocumentPlaceholder; }
};

// The path of an entry: its item text after the first blank (a document's carries its format name behind it).
std::string_view RecentItemPath(std::string_view itemText);
// The keys of a list's entries: "File1".."File4" or "Script1".."Script4".
std::string RecentKey(bool script, size_t index);

// The list from its four stored values; an empty value leaves a gap and the entries keep their numbers and ids.
RecentMenu LoadRecentList(bool script, const std::array<std::string, kRecentCount>& values);
// Puts a file at the top: "&1 path format" (scripts with an empty format, so their text ends with a blank), the
// others move down and are numbered anew, and the oldest of a full list drops out.
void AddRecentFile(RecentMenu& menu, std::string_view path, std::string_view formatName);
// The path of the entry with `id`; empty when there is none.
std::string RecentPath(const RecentMenu& menu, uint16_t id);
// The four values to store, in key order.
std::array<std::string, kRecentCount> SaveRecentList(const RecentMenu& menu);

// ---- User tools ----
inline constexpr size_t kMaxTools = 50;
inline constexpr uint16_t kFirstToolId = 4000;

// The Tools menu's items: every key with a value, in order, ids from 4000, at most 50.
std::vector<MenuItem> ToolsMenuItems(const std::vector<IniEntry>& tools);
// The command line of the tool with menu command `id`; empty when there is none.
std::string ToolCommandLine(const std::vector<IniEntry>& tools, uint16_t id);
// The folder a tool starts in: the folder of its program's path (a quoted program path is taken whole); empty
// when the program is named without a folder.
std::string ToolFolder(std::string_view commandLine);

// A row of the Set Tools table: its command line's program (in the quotation marks it stands in, if any) and
// the parameters after it.
struct ToolEntry {
    std::string menuText, commandLine, parameters;
};
std::vector<ToolEntry> LoadToolsTable(const std::vector<IniEntry>& tools);
// The section written back: key = menu text, value = command line, a blank and the parameters.
std::vector<IniEntry> SaveToolsTable(const std::vector<ToolEntry>& table);

// ---- Unicode font list ----
inline constexpr size_t kFontHeightCount = 8;  // Tiny, Fine, Small, Medium, Large, ExtraLarge, Huge, Keyboard

struct FontListEntry {
    std::string face;
    std::array<std::string, kFontHeightCount> heights;  // as written, missing ones empty
};
// Every face of section Fonts in file order, its value split at commas.
std::vector<FontListEntry> LoadFontList(const std::vector<IniEntry>& fonts);
std::vector<IniEntry> SaveFontList(const std::vector<FontListEntry>& list);

}  // namespace shell
