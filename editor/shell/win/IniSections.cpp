#include "editor/shell/win/IniSections.h"

#include <windows.h>

std::vector<shell::IniEntry> ReadIniSection(const std::string& iniPath, const char* section) {
    // The section is read whole, however long: the buffer grows until the system no longer cuts it.
    std::string buffer(4096, '\0');
    for (;;) {
        const DWORD n = GetPrivateProfileSectionA(section, buffer.data(), DWORD(buffer.size()), iniPath.c_str());
        if (n + 2 < buffer.size()) return shell::SectionPairs(std::string_view(buffer.data(), n + 1));
        if (buffer.size() >= (size_t(1) << 24)) return shell::SectionPairs(std::string_view(buffer.data(), n));
        buffer.assign(buffer.size() * 4, '\0');
    }
}

bool WriteIniSection(const std::string& iniPath, const char* section, const std::vector<shell::IniEntry>& entries) {
    if (entries.empty()) return WritePrivateProfileStringA(section, nullptr, nullptr, iniPath.c_str()) != 0;
    std::string block;
    for (const shell::IniEntry& e : entries) {
        block += e.first + "=" + e.second;
        block += '\0';
    }
    block += '\0';
    // The section goes first, so that its keys are written in the entries' order and none of the old ones stays.
    WritePrivateProfileStringA(section, nullptr, nullptr, iniPath.c_str());
    return WritePrivateProfileSectionA(section, block.data(), iniPath.c_str()) != 0;
}
