// The player's settings file through the private-profile functions, and the two settings readers that
// act on the system (the capture folder's message box, the scripts folder).
#include "player/windows/win/LessonWindows.h"
#include "compat/win/TextFit.h"

#include <cstring>
#include <vector>

std::string ProfileIni::Read(std::string_view section, std::string_view key, std::string_view fallback,
                             size_t maxChars) {
    std::vector<char> buf(maxChars + 1, '\0');
    const std::string s(section), k(key), f(fallback);
    GetPrivateProfileStringA(s.c_str(), k.c_str(), f.c_str(), buf.data(), DWORD(buf.size()), path_.c_str());
    buf.back() = '\0';
    return buf.data();
}

std::vector<std::string> ProfileIni::Keys(std::string_view section) {
    std::vector<char> buf(32767, '\0');
    const std::string s(section);
    const DWORD n = GetPrivateProfileStringA(s.c_str(), nullptr, "", buf.data(), DWORD(buf.size()), path_.c_str());
    std::vector<std::string> out;
    for (DWORD i = 0; i < n && buf[i];) {
        std::string key(&buf[i]);
        i += DWORD(key.size()) + 1;
        out.push_back(std::move(key));
    }
    return out;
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
