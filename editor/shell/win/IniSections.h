// Whole sections of a settings file, as the shell's lists keep them (tools, fonts).
#pragma once

#include <string>
#include <vector>

#include "editor/shell/core/ShellLists.h"

// Every key of `section` with its value, in file order; empty when the file or the section is missing.
std::vector<shell::IniEntry> ReadIniSection(const std::string& iniPath, const char* section);
// Replaces the whole section by `entries`, in their order; no entries removes the section. True when written.
bool WriteIniSection(const std::string& iniPath, const char* section, const std::vector<shell::IniEntry>& entries);
