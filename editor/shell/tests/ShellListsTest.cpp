/*
 * Checks the shell's list functions on plain values, with no window or file involved. Entries go
 * in as name and value pairs or as four stored strings, become menu items or table rows, and in
 * most tests are saved again, so that both directions are compared. Menu ids tie the parts
 * together: the id an item gets on loading is the one a later lookup must resolve to the same
 * entry. The cases concentrate on gaps, empty values, full lists and blanks inside paths.
 */
#include "editor/shell/core/ShellLists.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;
using namespace std::string_literals;

TEST(Section, PairsFromTheSystemsSectionForm) {
    // The s suffix keeps the whole literal, embedded nulls included; as a plain C string it would
    // end after the first pair. One null ends an entry and two in a row end the section, so Late=x
    // must not be read.
    const std::vector<IniEntry> pairs = SectionPairs("Editor=C:\\bin\\ed.exe -n\0Empty=\0NoValue\0\0Late=x"s);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], IniEntry("Editor", "C:\\bin\\ed.exe -n"));
    EXPECT_EQ(pairs[1], IniEntry("Empty", ""));
    // An entry without an equals sign still counts, as a name with an empty value.
    EXPECT_EQ(pairs[2], IniEntry("NoValue", ""));
}

TEST(RecentFiles, LoadKeepsGapsAndSavesBack) {
    // An item's id comes from its slot, not from its place among the filled ones: slot 1 gives
    // 1120 + 1 = 1121 and the label number 2.
    RecentMenu docs = LoadRecentList(false, {"", "C:\\b.txt (UTF-8)", "", ""});
    ASSERT_EQ(docs.items.size(), 1u);
    EXPECT_EQ(docs.items[0].id, 1121);
    EXPECT_EQ(docs.items[0].text, "&2 C:\\b.txt (UTF-8)");
    // Saving puts the text back into the slot its id names, so the empty first slot survives the
    // round trip.
    EXPECT_EQ(SaveRecentList(docs), (std::array<std::string, 4>{"", "C:\\b.txt (UTF-8)", "", ""}));
    EXPECT_EQ(RecentPath(docs, 1120), "");
    EXPECT_EQ(RecentKey(false, 0), "File1");
    EXPECT_EQ(RecentKey(true, 3), "Script4");

    // A file opened into a list with a gap stands first and the list closes up.
    AddRecentFile(docs, "C:\\new.txt", "(BOM)");
    ASSERT_EQ(docs.items.size(), 2u);
    EXPECT_EQ(docs.items[0].id, 1120);
    EXPECT_EQ(docs.items[0].text, "&1 C:\\new.txt (BOM)");
    EXPECT_EQ(docs.items[1].id, 1121);
    EXPECT_EQ(docs.items[1].text, "&2 C:\\b.txt (UTF-8)");
    EXPECT_TRUE(LoadRecentList(true, {}).items.empty());
}

TEST(RecentFiles, FifthEntryDropsTheOldest) {
    RecentMenu docs = LoadRecentList(false, {});
    // Each file goes in at the front, so the fifth pushes out 1.txt and the order ends as 5, 4, 3,
    // 2.
    for (const char* path : {"C:\\1.txt", "C:\\2.txt", "C:\\My Docs\\3.txt", "C:\\4.txt", "C:\\5.txt"})
        AddRecentFile(docs, path, "(UTF-8)");
    ASSERT_EQ(docs.items.size(), 4u);
    const char* texts[] = {"&1 C:\\5.txt (UTF-8)", "&2 C:\\4.txt (UTF-8)", "&3 C:\\My Docs\\3.txt (UTF-8)",
                           "&4 C:\\2.txt (UTF-8)"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(docs.items[k].id, 1120 + k);
        EXPECT_EQ(docs.items[k].text, texts[k]);
    }
    // The same file twice stands twice.
    AddRecentFile(docs, "C:\\5.txt", "(ANSI)");
    // The lookup drops the "&1 " label prefix but keeps the format name. The older UTF-8 entry has
    // moved on to 1121.
    EXPECT_EQ(RecentPath(docs, 1120), "C:\\5.txt (ANSI)");
    EXPECT_EQ(RecentPath(docs, 1121), "C:\\5.txt (UTF-8)");

    // Script entries carry an empty format name, so the stored path ends with a blank.
    RecentMenu scripts = LoadRecentList(true, {"C:\\a.ovs", "", "", ""});
    AddRecentFile(scripts, "C:\\b.ovs", "(ignored)");
    // Script ids start right after the four document ids, 1120 to 1123.
    EXPECT_EQ(scripts.items[0].id, 1124);
    EXPECT_EQ(SaveRecentList(scripts), (std::array<std::string, 4>{"C:\\b.ovs ", "C:\\a.ovs", "", ""}));
}

TEST(Tools, MenuAndCommandLinesByCommandId) {
    std::vector<IniEntry> tools = {{"Notepad", "C:\\Windows\\notepad.exe"}, {"Empty", ""}, {"Calc", "calc.exe"}};
    // With Notepad and Calc this makes 52 tools that have a value, and the long one below is the
    // 53rd.
    for (int i = 0; i < 50; ++i) tools.emplace_back("Tool" + std::to_string(i), "t" + std::to_string(i) + ".exe");
    tools.emplace_back("A very long tool name of thirty characters", "long.exe");

    const std::vector<MenuItem> items = ToolsMenuItems(tools);
    ASSERT_EQ(items.size(), 50u);  // the tools after the fiftieth get no item
    EXPECT_EQ(items[0].id, 4000);
    EXPECT_EQ(items[1].text, "Calc");  // an empty value is skipped and the ids stay consecutive
    EXPECT_EQ(items[1].id, 4001);
    // Notepad has 4000 and Calc 4001, so Tool0 gets 4002 and Tool47 gets 4049, the last id.
    EXPECT_EQ(items[49].text, "Tool47");
    EXPECT_EQ(items[49].id, 4049);

    // The lookup must skip empty values just as the menu does; counting Empty would return the
    // wrong program for every id after Notepad. Ids outside the menu's range give an empty string.
    EXPECT_EQ(ToolCommandLine(tools, 4001), "calc.exe");
    EXPECT_EQ(ToolCommandLine(tools, 4049), "t47.exe");
    EXPECT_EQ(ToolCommandLine(tools, 4050), "");
    EXPECT_EQ(ToolCommandLine(tools, 3999), "");
    // A name longer than a menu text still finds its command line.
    const std::vector<IniEntry> longName = {{"A very long tool name of thirty characters", "long.exe -x"}};
    EXPECT_EQ(ToolCommandLine(longName, 4000), "long.exe -x");

    // The table has the same limit of fifty, and the skipped empty entry does not use up a place
    // in it.
    EXPECT_EQ(LoadToolsTable(tools).size(), 50u);
}

TEST(Tools, FolderAndTable) {
    // An unquoted program ends at the first blank and a quoted one at its closing quote, so a path
    // among the parameters never supplies the folder. Forward slashes count as separators, a dot
    // in a folder name changes nothing, a drive root keeps its backslash, and a bare program name
    // gives an empty folder.
    const struct {
        const char* line;
        const char* folder;
    } folders[] = {
        {"C:\\Tools\\ed.exe", "C:\\Tools"},
        {"C:\\Tools\\ed.exe C:\\Docs\\a.txt", "C:\\Tools"},
        {"\"C:\\Program Files\\Ed\\ed.exe\" -n C:\\x\\y", "C:\\Program Files\\Ed"},
        {"\"C:\\Lab Jos\xE9.v2\\ed.exe\"", "C:\\Lab Jos\xE9.v2"},
        {"\"C:\\ed.exe\" -n", "C:\\"},
        {"D:/tools.v2/ed.exe -n", "D:/tools.v2"},
        {"calc.exe", ""},
        {"calc.exe C:\\Docs\\a.txt", ""},
        {"", ""},
    };
    for (const auto& f : folders) EXPECT_EQ(ToolFolder(f.line), f.folder) << f.line;

    const std::vector<ToolEntry> table = LoadToolsTable({{"Ed", "C:\\ed.exe -n -q"}, {"None", ""}, {"Calc", "calc.exe"}});
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].commandLine, "C:\\ed.exe");
    EXPECT_EQ(table[0].parameters, "-n -q");
    EXPECT_EQ(table[1].parameters, "");
    // Saving joins program and parameters with a blank even when there are no parameters, so
    // calc.exe comes back with a blank at its end.
    EXPECT_EQ(SaveToolsTable(table),
              (std::vector<IniEntry>{{"Ed", "C:\\ed.exe -n -q"}, {"Calc", "calc.exe "}}));

    // A program in a folder with a blank stands in quotes: it is taken whole, and its parameters come after it.
    const std::vector<ToolEntry> spaced =
        LoadToolsTable({{"Lab", "\"C:\\Lab Jos\xE9.v2\\ed.exe\" -n \"a b.txt\""}, {"Open", "\"C:\\no end.exe"}});
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[0].commandLine, "\"C:\\Lab Jos\xE9.v2\\ed.exe\"");
    EXPECT_EQ(spaced[0].parameters, "-n \"a b.txt\"");
    // Without a closing quote the whole value is the program, blank included, and no parameters
    // are left.
    EXPECT_EQ(spaced[1].commandLine, "\"C:\\no end.exe");
    EXPECT_EQ(spaced[1].parameters, "");
    EXPECT_EQ(SaveToolsTable(spaced), (std::vector<IniEntry>{{"Lab", "\"C:\\Lab Jos\xE9.v2\\ed.exe\" -n \"a b.txt\""},
                                                             {"Open", "\"C:\\no end.exe "}}));
}

TEST(Fonts, EveryFaceIsKeptAndWrittenBack) {
    std::vector<IniEntry> section;
    // Sixty faces are more than the fifty that the tool lists hold, so a similar limit here would
    // show.
    for (int i = 0; i < 60; ++i) section.emplace_back("Face " + std::to_string(i), "12,16,19,21,32,48,66,21");
    section.emplace_back("Short", "9, 10");
    std::vector<FontListEntry> list = LoadFontList(section);
    ASSERT_EQ(list.size(), 61u);
    EXPECT_EQ(list[60].heights[1], "10");
    // Heights missing from the value load as empty strings, and the blank before 10 is dropped.
    EXPECT_EQ(list[60].heights[2], "");

    std::swap(list[58], list[59]);  // moved down
    const std::vector<IniEntry> written = SaveFontList(list);
    ASSERT_EQ(written.size(), 61u);
    // Faces are written in list order, which is how a move in the list reaches the section.
    EXPECT_EQ(written[58].first, "Face 59");
    EXPECT_EQ(written[59].first, "Face 58");
    EXPECT_EQ(written[0].second, "12,16,19,21,32,48,66,21");
    // Eight fields are always written: two heights and six empty ones, hence seven commas.
    EXPECT_EQ(written[60].second, "9,10,,,,,,");
}
