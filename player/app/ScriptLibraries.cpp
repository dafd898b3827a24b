// Stand-ins for the script libraries' start-up calls (see ScriptLibraries.h).
#include "ScriptLibraries.h"

#include <cstring>

namespace {

uint16_t g_searchMode = 0;
uint32_t g_onlineOptions = 0;

// Only the first character decides: "1", "Yes" and "y" are on, while a missing key reads as empty
// and is off.
bool IsOn(const char* section, const char* key, const char* iniPath) {
    char value[16] = {};
    GetPrivateProfileStringA(section, key, "", value, DWORD(sizeof value), iniPath);
    return value[0] == '1' || value[0] == 'Y' || value[0] == 'y';
}

}  // namespace

int IsLangChinese() { return 0; }

HWND CreateOVStatusWindow(HWND) { return nullptr; }

void InitChineseOptions(const char* section, const char* iniPath) {
    // Without a section or a file the earlier word stays. A null section would also make the
    // profile call list section names instead of reading a value.
    if (!section || !iniPath || !*iniPath) return;
    struct Bit { const char* key; uint16_t bit; };
    static const Bit kBits[] = {
        {"Tone", 0x1}, {"Def", 0x2}, {"Word", 0x4}, {"Simple", 0x8},
        {"NoDisk", 0x10}, {"Net", 0x20}, {"NoCache", 0x200}, {"NoConvt", 0x1000},
    };
    // Built from zero on each call, so a key switched off since the last one loses its bit. Tone
    // and Word alone give 0x1 | 0x4 = 0x5.
    uint16_t mode = 0;
    for (const Bit& b : kBits)
        if (IsOn(section, b.key, iniPath)) mode |= b.bit;
    g_searchMode = mode;
}

void InitOnlineSearchOptions(const char* section, const char* iniPath) {
    if (!section || !iniPath || !*iniPath) return;
    // Match: start of field (default) or word; search in: the field (default) or anything; source: the
    // clipboard when asked for.
    char match[16] = {}, in[16] = {}, source[16] = {};
    GetPrivateProfileStringA(section, "DictMatch", "", match, DWORD(sizeof match), iniPath);
    GetPrivateProfileStringA(section, "DictSearchIn", "", in, DWORD(sizeof in), iniPath);
    GetPrivateProfileStringA(section, "DictSource", "", source, DWORD(sizeof source), iniPath);
    // Match and search-in each set one of two bits. With no keys the word is 0x100 | 0x4000 =
    // 0x4100; with W, A and C it is 0x200 | 0x8000 | 0x80000 = 0x88200.
    uint32_t options = (match[0] == 'W' || match[0] == 'w') ? 0x200 : 0x100;
    options |= (in[0] == 'A' || in[0] == 'a') ? 0x8000 : 0x4000;
    if (source[0] == 'C' || source[0] == 'c') options |= 0x80000;
    g_onlineOptions = options;
}

uint16_t ChnGetSearchMode() { return g_searchMode; }
uint32_t GetOnlineSearchOptions() { return g_onlineOptions; }
