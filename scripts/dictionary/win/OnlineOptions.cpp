// The on-line look-up options of the settings file, kept for the whole process.
#include "scripts/dictionary/core/OnlineOptions.h"
#include "compat/win/FailureLog.h"
#include "compat/win/ProfileFile.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "scripts/dictionary/win/Internal.h"

#include <string>

namespace {

// Turns three look-up settings into one option word and keeps it for the process. The word is 0
// until InitOnlineSearchOptions fills it; the getter and setter then work on memory alone, so a
// changed word is not written back to the file.
DWORD g_options = 0;

// winorvan.ini of the Windows folder when there is one there, else the data folder's; empty when neither exists.
std::string SettingsFile() {
    char folder[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
    // Room for the 13 characters of "\winorvan.ini" and the final zero.
    if (n > 0 && n < MAX_PATH - 14) {
        std::string path = std::string(folder, n) + "\\winorvan.ini";
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path;
    }
    char found[MAX_PATH] = {};
    return FindDataFile("winorvan.ini", 1, found, MAX_PATH) ? std::string(found) : std::string();
}

}  // namespace

extern "C" int WINAPI InitOnlineSearchOptions(const char* section) {
    try {
        // A null section gives an empty path, so read returns the default for all three keys.
        const std::string ini = section ? SettingsFile() : std::string();
        auto read = [&](const char* key, const char* fallback) {
            if (ini.empty()) return std::string(fallback);
            return ovw::ProfileFile(ini).String(section, key, fallback);
        };
        g_options = ovdct::OnlineOptionsFromSettings(read("DictMatch", ovdct::kDefaultMatch),
                                                     read("DictSearchIn", ovdct::kDefaultSearchIn),
                                                     read("DictSource", ovdct::kDefaultSource));
    } catch (...) {
        // The word is assigned last, so a failure leaves the former options in force, and the
        // function still returns 1.
        ovw::LogFailure("InitOnlineSearchOptions");
    }
    return 1;
}

extern "C" DWORD WINAPI GetOnlineSearchOptions(void) { return g_options; }

void ovdct::SetOnlineSearchOptions(DWORD word) { g_options = word; }
