// The process-wide search-mode word and the Chinese options of the settings file.
#include "scripts/chinese/win/Internal.h"
#include "compat/win/ProfileFile.h"
#include "scripts/chinese/core/SearchMode.h"

#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

#include <string>

namespace {

bool g_optionsRead = false;

}  // namespace

extern "C" int WINAPI InitChineseOptions(const char* section) {
    try {
        if (!section) return 0;
        if (g_optionsRead) return 1;
        g_optionsRead = true;
        const char* ini = KeyGetIniFilePath();
        const bool haveIni = ini && *ini;
        ovchn::SearchMode() = ovchn::ModeFromSettings([&](const char* key) {
            // Without a settings file every option keeps its default "No" (never read through an empty path,
            // which the system would take for a file of its own folder).
            return haveIni ? ovw::ProfileFile(ini).String(section, key, "No") : std::string();
        });
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" WORD WINAPI ChnGetSearchMode(void) { return ovchn::SearchMode(); }

extern "C" WORD WINAPI ChnSetSearchMode(WORD mode) {
    ovchn::SearchMode() = mode;
    return mode;
}

extern "C" WORD WINAPI SetSrchMode(WORD bits) { return ovchn::SetBits(&ovchn::SearchMode(), bits); }

extern "C" WORD WINAPI UnSetSrchMode(WORD bits) { return ovchn::ClearBits(&ovchn::SearchMode(), bits); }

extern "C" WORD WINAPI ToggleSrchMode(WORD bits) { return ovchn::ToggleBits(&ovchn::SearchMode(), bits); }
