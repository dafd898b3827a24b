#include "editor/shell/win/IniSections.h"

#include "compat/win/ProfileFile.h"

std::vector<shell::IniEntry> ReadIniSection(const std::string& iniPath, const char* section) {
    // The section is read whole, however long, in the system's form: each line ended by a zero.
    std::string block;
    for (const std::string& line : ovw::ProfileFile(iniPath).SectionLines(section)) block.append(line).push_back('\0');
    block.push_back('\0');
    return shell::SectionPairs(block);
}

bool WriteIniSection(const std::string& iniPath, const char* section, const std::vector<shell::IniEntry>& entries) {
    std::vector<std::string> lines;
    for (const shell::IniEntry& e : entries) lines.push_back(e.first + "=" + e.second);
    // Written anew, so that its keys are in the entries' order and none of the old ones stays.
    return ovw::ProfileFile(iniPath).WriteSection(section, lines);
}
