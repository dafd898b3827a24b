// The player's settings file through the private-profile functions, and the two settings readers that
// act on the system (the capture folder's message box, the scripts folder).
#include "player/windows/win/LessonWindows.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/TextFit.h"

#include <cstring>

std::string ProfileIni::Read(std::string_view section, std::string_view key, std::string_view fallback,
                             size_t maxChars) {
    const std::string s(section), k(key), f(fallback);
    std::string value = ovw::ProfileFile(path_).String(s.c_str(), k.c_str(), f.c_str());
    if (value.size() > maxChars) value.resize(maxChars);
    return value;
}

std::vector<std::string> ProfileIni::Keys(std::string_view section) {
    return ovw::ProfileFile(path_).Keys(std::string(section).c_str());
}

int GetCaptureFolder(player::IniSource& ini, char buffer[260]) {
    const std::string folder = player::CaptureFolder(ini);
    if (folder.empty()) {
        buffer[0] = '\0';
        ovw::FittedMessageBox(nullptr,
                              L"Capture Folder not set in WINORVAN.INI file\nStoring records in current script directory.",
                              L"Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
}

BOOL SetScriptsFolder(player::IniSource& ini) { return SetCurrentDirectoryA(player::ScriptsFolder(ini).c_str()); }
