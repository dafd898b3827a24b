// The table of installed languages: the default language's INI file first, then the files that winorvan.ini
// lists as Language<N>, in ascending N. Queries find a language by name, index, LanguageID or ScriptID.
#include "resources/ovres/OvresIds.h"
#include "compat/win/FailureLog.h"
#include "compat/win/ProfileFile.h"
#include "langinfo/win/Internal.h"

#include "langinfo/core/LanguageSettings.h"

#include <cstring>

namespace ovkey {
namespace {

// Loads the installed languages into one shared table on first demand and answers lookups from it.
// EnsureTable finds the settings file, reads the default language into slot 0, makes it current,
// then appends the listed languages. FindLanguage turns a mode and key into a table index, and the
// exported getters pass that index's record to a small lambda through WithLanguage. MakeCurrent
// loads a language's keyboard before it moves the current index. Reading a language file also
// reads its keyboard file, so the current keyboard has to be loaded again afterwards.
constexpr char kLanguageSection[] = "Language";

// Records are referred to by index, because adding or erasing one can move the others in memory.
// The field current is an index into records, or -1 while there is no table.
LanguageTable g_table;
std::string g_iniPath;
bool g_iniPathKnown = false;

// Copies a value into a fixed field when it fits; false (field emptied) when it does not.
template <size_t N>
bool CopyField(char (&field)[N], const std::string& value) {
    // The terminator needs a place too: a value of 8 characters does not fit a field of 8 bytes,
    // one of 7 does.
    if (value.size() >= N) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, value.c_str(), value.size() + 1);
    return true;
}

// The key's name comes from a string resource. Callers pass as lo and hi the range of the field
// they store into, so that the narrowing cast that follows keeps the value.
long ReadNumber(const std::string& path, const char* section, UINT keyId, long def, long lo, long hi) {
    return ParseIniInt(ReadIni(section, OvresString(keyId), path), def, lo, hi);
}

// DefaultIni holds a file name with its extension, unlike the Language<N> entries, which
// LangIniFromId completes with .INI. Without the entry, latin1.ini is looked for.
bool DefaultLangIni(std::string* path) {
    const std::string name = ReadIni(kWinOrvanSection, "DefaultIni", IniPath(), "latin1.ini");
    return !name.empty() && FindData(name, DataKind::File, path);
}

// With an entry Language7=GREEK, id 7 leads to GREEK.INI in the data folder. A missing or empty
// entry gives false without a file search.
bool LangIniFromId(UINT languageId, std::string* path) {
    const std::string base =
        ReadIni(kWinOrvanSection, "Language" + std::to_string(languageId), IniPath());
    return !base.empty() && FindData(base + ".INI", DataKind::File, path);
}

// Every key name of section WinOrvan, in the system's list form.
std::string WinOrvanKeys() {
    // A null key name asks for the names of the keys instead of a value. The result holds NUL
    // characters between the names, so it must be used with its size, not as a C string.
    return ovw::ProfileFile(IniPath()).String(kWinOrvanSection, nullptr);
}

// Returns to the state before the first build: LangCurrent finds nothing, and the next EnsureTable
// starts over.
void DropTable() {
    g_table.records.clear();
    g_table.records.shrink_to_fit();
    g_table.current = -1;
    g_table.built = false;
}

bool BuildTable() {
    // An error of an earlier attempt that failed is replaced by what this attempt finds.
    ClearRecordedError();
    // Slot 0 exists before the file is read, so the default language is filled in place and stays
    // first. Index 0 therefore means the default language, which deletion relies on.
    g_table.records.assign(1, LanguageRecord{});
    g_table.current = 0;
    std::string path;
    if (!DefaultLangIni(&path) || !ReadLanguageIni(path, &g_table.records[0])) {
        RecordError(IDS_KEY_CANNOT_READ, MB_OK | MB_ICONEXCLAMATION, path);
        DropTable();
        return false;
    }
    // Set before MakeCurrent, so that a query arriving while the keyboard help is refreshed uses
    // the table instead of starting a second build. DropTable clears it again if the keyboard
    // fails to load.
    g_table.built = true;
    const std::string first = g_table.records[0].Name;
    // No popup or frame is passed, so no menu is touched; the keyboard is loaded and the help
    // refreshed.
    if (!MakeCurrent(LangByName, reinterpret_cast<LONG_PTR>(first.c_str()), nullptr, nullptr, 0, 1)) {
        RecordError(IDS_KEY_CANNOT_LOAD_KEYBOARD, MB_OK | MB_ICONSTOP, first);
        DropTable();
        return false;
    }
    SetPrevLangID(g_table.records[0].LanguageID);
    const std::string keys = WinOrvanKeys();
    for (int n : MarkedLanguageNumbers(keys.data(), keys.size())) {
        LanguageRecord record{};
        // A listed language whose file is missing or incomplete is left out and the build goes on;
        // only the default language is indispensable. Later indexes close up, so an index is not
        // the N of Language<N>.
        if (LangIniFromId(UINT(n), &path) && ReadLanguageIni(path, &record)) g_table.records.push_back(record);
    }
    // Reading the listed languages read their keyboards too: hold the current language's keyboard again, so that
    // keys typed before any language switch translate through the language that is current.
    ReloadCurrentKeyboard();
    return true;
}

// Gives the fallback when the table cannot be built, the language is not found or something
// throws, so no exception leaves the exported functions. The type of the fallback sets the result
// type, hence 0u for the UINT getters. The record is a reference into the table and must not be
// kept beyond the call.
template <class T, class F>
T WithLanguage(int mode, LONG_PTR key, T fallback, F answer) {
    try {
        if (!EnsureTable()) return fallback;
        const int i = FindLanguage(mode, key);
        return i < 0 ? fallback : answer(g_table.records[size_t(i)]);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

LanguageTable& Languages() { return g_table; }

const std::string& IniPath() {
    if (!g_iniPathKnown) {
        // Set before the search, so the search and its message happen once, even if the search
        // throws or another call comes in while the message box is open.
        g_iniPathKnown = true;
        // A start in a folder the code page cannot spell is told first: it is why the settings are looked for
        // in the library's own folder, and it explains their absence there too.
        const bool found = FindData("WinOrvan.INI", DataKind::File, &g_iniPath);
        if (!ReportUnheldDataFolder() && !found) {
            // From then on the path the file would have in the data folder, so that settings written later
            // land there rather than in the system's folder.
            MessageBoxA(nullptr, "Unable to find WinOrvan.INI", "ovkey.dll", MB_OK);
        }
    }
    return g_iniPath;
}

// Costs one test once the table is built. A failed build is not remembered, so each later call
// tries again and may succeed after the files are put right.
bool EnsureTable() {
    if (g_table.built) return true;
    try {
        return BuildTable();
    } catch (...) {
        DropTable();
        throw;
    }
}

// Searches the table as it stands and does not build it, so BuildTable can use it halfway through;
// other callers run EnsureTable first. Returns -1 when nothing matches. Where several records
// share a name or ID, the lowest index wins.
int FindLanguage(int mode, LONG_PTR key) {
    const auto& records = g_table.records;
    const int count = int(records.size());
    switch (mode) {
    case LangByName: {
        const char* name = reinterpret_cast<const char*>(key);
        if (!name) return -1;
        for (int i = 0; i < count; ++i) {
            // Exact, case-sensitive comparison; FindLanguageNoCase is for names typed or stored in
            // another case.
            if (std::strcmp(records[size_t(i)].Name, name) == 0) return i;
        }
        return -1;
    }
    case LangCurrent: return g_table.current >= 0 && g_table.current < count ? g_table.current : -1;
    case LangByIndex: return key >= 0 && key < count ? int(key) : -1;
    case LangByScriptID:
        for (int i = 0; i < count; ++i) {
            if (LONG_PTR(records[size_t(i)].ScriptID) == key) return i;
        }
        return -1;
    // Any mode not handled above is taken as a search by LanguageID.
    default:
        for (int i = 0; i < count; ++i) {
            if (LONG_PTR(records[size_t(i)].LanguageID) == key) return i;
        }
        return -1;
    }
}

int FindLanguageNoCase(const std::string& name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < g_table.records.size(); ++i) {
        if (lstrcmpiA(g_table.records[i].Name, name.c_str()) == 0) return int(i);
    }
    return -1;
}

std::string ReadLanguageValue(const std::string& path, UINT keyNameId) {
    return ReadIni(kLanguageSection, OvresString(keyNameId), path);
}

// Fails only when Name or Keyboard is missing from the file. A keyboard that is named but cannot
// be read leaves the field empty and the language still listed; the menu then greys it and
// MakeCurrent refuses it. Callers must expect the loaded keyboard to have been replaced.
bool ReadLanguageIni(const std::string& path, LanguageRecord* record) {
    *record = LanguageRecord{};
    const std::string name = ReadLanguageValue(path, IDS_INI_NAME);
    if (name.empty()) return false;
    // A long Name is only shown, so it is cut to the field; file names must be whole or not at all.
    const size_t nameLength = std::min(name.size(), sizeof record->Name - 1);
    std::memcpy(record->Name, name.data(), nameLength);
    record->Name[nameLength] = '\0';

    const std::string keyboard = ReadLanguageValue(path, IDS_INI_KEYBOARD);
    if (keyboard.empty()) return false;
    std::string keyboardPath;
    if (keyboard.size() < sizeof record->Keyboard && FindData(keyboard + ".OVK", DataKind::File, &keyboardPath) &&
        ReadKeyboardFile(keyboardPath)) {
        CopyField(record->Keyboard, keyboard);
    }

    record->SubMenuID = uint16_t(ReadNumber(path, kLanguageSection, IDS_INI_SUBMENU_ID, 0, 0, 0xffff));
    record->RightLeft = int32_t(ReadNumber(path, kLanguageSection, IDS_INI_RIGHT_LEFT, 0, INT32_MIN, INT32_MAX));
    record->CharSet = uint16_t(ReadNumber(path, kLanguageSection, IDS_INI_CHARSET, 0, 0, 0xffff));
    record->LanguageID = uint16_t(ReadNumber(path, kLanguageSection, IDS_INI_LANGUAGE_ID, 0, 0, 0xffff));
    record->ScriptID = uint16_t(ReadNumber(path, kLanguageSection, IDS_INI_SCRIPT_ID, 0, 0, 0xffff));
    record->PositionDependent =
        int32_t(ReadNumber(path, kLanguageSection, IDS_INI_POSITION_DEPENDENT, 0, INT32_MIN, INT32_MAX));
    record->DeadKey = ResolveDeadKey(uint16_t(ReadNumber(path, kLanguageSection, IDS_INI_DEAD_KEY, 0, 0, 0xffff)));

    const std::string fontsize = OvresString(IDS_INI_FONTSIZE);
    FontSizes read{};
    for (int i = 0; i < kSizeClasses; ++i) {
        // The key names of the size classes must have consecutive string IDs starting at
        // IDS_INI_TINY, in the order of the Fontsize array.
        read[size_t(i)] = uint16_t(ReadNumber(path, fontsize.c_str(), IDS_INI_TINY + UINT(i), 0, 0, 0xffff));
    }
    const FontSizes sizes = ResolveFontSizes(read);
    std::copy(sizes.begin(), sizes.end(), record->Fontsize);

    const std::string dictionary = OvresString(IDS_INI_DICTIONARY);
    CopyField(record->DictFile, ReadIni(dictionary.c_str(), OvresString(IDS_INI_DICT_FILE), path));
    CopyField(record->IndexFile, ReadIni(dictionary.c_str(), OvresString(IDS_INI_INDEX_FILE), path));
    return true;
}

// Returns 1 on success. On failure it records an error and returns 0 with the current index
// unchanged; a language that is not found gives 0 without an error. With update 0, neither menu
// nor keyboard help is touched.
int MakeCurrent(int mode, LONG_PTR key, HMENU popup, HWND frame, int position, int update) {
    const int i = FindLanguage(mode, key);
    if (i < 0) return 0;
    const LanguageRecord& record = g_table.records[size_t(i)];
    std::string path;
    const bool found = record.Keyboard[0] && FindData(std::string(record.Keyboard) + ".OVK", DataKind::File, &path);
    if (!found) path.clear();
    if (!found || !ReadKeyboardFile(path)) {
        RecordError(IDS_KEY_CANNOT_LOAD_KEYBOARD, MB_OK | MB_ICONSTOP, path);
        return 0;
    }
    if (update && popup && frame) MarkLanguageInMenu(popup, frame, position, record.Name);
    g_table.current = i;
    // Comes after the index is changed, so that the help can show the new language.
    if (update) RefreshKeyboardHelp(frame);
    return 1;
}

// Loads the keyboard only: the index, menu and help stay as they are, and a failure is not
// recorded.
void ReloadCurrentKeyboard() {
    const int i = FindLanguage(LangCurrent, 0);
    if (i < 0) return;
    const LanguageRecord& record = g_table.records[size_t(i)];
    std::string path;
    if (record.Keyboard[0] && FindData(std::string(record.Keyboard) + ".OVK", DataKind::File, &path)) {
        ReadKeyboardFile(path);
    }
}

}  // namespace ovkey

using ovkey::LanguageRecord;
using ovkey::WithLanguage;

extern "C" {

const char* WINAPI KeyGetIniFilePath(void) {
    try {
        // The pointer stays valid after the call because the string is static and is not changed
        // once the first search is over.
        return ovkey::IniPath().c_str();
    } catch (...) {
        return "";
    }
}

int WINAPI GetDefaultLangIni(unsigned long size, char* buffer) {
    try {
        std::string path;
        const bool found = ovkey::DefaultLangIni(&path);
        if (found && ovkey::CopyOut(path, buffer, size)) return 1;
        if (buffer && size) buffer[0] = '\0';
        return 0;
    } catch (...) {
        return 0;
    }
}

int WINAPI GetLangIniFileFromId(UINT languageId, unsigned long size, char* buffer) {
    try {
        std::string path;
        const bool found = ovkey::LangIniFromId(languageId, &path);
        if (found && ovkey::CopyOut(path, buffer, size)) return 1;
        if (buffer && size) buffer[0] = '\0';
        return 0;
    } catch (...) {
        return 0;
    }
}

WORD WINAPI LanguageCount(void) {
    try {
        return ovkey::EnsureTable() ? WORD(ovkey::Languages().records.size()) : 0;
    } catch (...) {
        return 0;
    }
}

WORD WINAPI GetCurrentLangOffset(void) {
    try {
        ovkey::EnsureTable();
    } catch (...) {
        ovw::LogFailure("GetCurrentLangOffset");
    }
    // After a failed build the index is -1, which reaches the caller as 65535, not as 0, the
    // default language.
    return WORD(ovkey::Languages().current);
}

// Fills in at most n IDs in table order, the default language's first. The result is 1 even when
// ids is null or n is too small, so LanguageCount is needed to size the array.
int WINAPI QueryLanguages(WORD* ids, int n) {
    try {
        if (!ovkey::EnsureTable()) return 0;
        const auto& records = ovkey::Languages().records;
        for (size_t i = 0; ids && n > 0 && i < records.size() && i < size_t(n); ++i) ids[i] = records[i].LanguageID;
        return 1;
    } catch (...) {
        return 0;
    }
}

// No size is passed, so the buffer must have room for the whole Name field of LanguageRecord.
int WINAPI GetLangName(char* buffer, int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0, [&](const LanguageRecord& r) {
        if (!buffer) return 0;
        std::memcpy(buffer, r.Name, std::strlen(r.Name) + 1);
        return 1;
    });
}

// Returns the number from the language file as it is, so test for nonzero. An unknown language
// also gives 0.
int WINAPI IsRightLeft(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0, [](const LanguageRecord& r) { return int(r.RightLeft); });
}

int WINAPI KeyIsLangRightToLeft(UINT languageId) { return IsRightLeft(LangByLanguageID, LONG_PTR(languageId)); }

int WINAPI IsPositionDependent(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0, [](const LanguageRecord& r) { return int(r.PositionDependent); });
}

UINT WINAPI GetCharSet(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0u, [](const LanguageRecord& r) { return UINT(r.CharSet); });
}

UINT WINAPI GetLangID(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0u, [](const LanguageRecord& r) { return UINT(r.LanguageID); });
}

UINT WINAPI GetScriptID(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0u, [](const LanguageRecord& r) { return UINT(r.ScriptID); });
}

UINT WINAPI GetDeadKey(int mode, LONG_PTR key) {
    return WithLanguage(mode, key, 0u, [](const LanguageRecord& r) { return UINT(r.DeadKey); });
}

int WINAPI SetDeadKey(int mode, LONG_PTR key, UINT virtualKey) {
    try {
        if (!ovkey::EnsureTable()) return 0;
        const int i = ovkey::FindLanguage(mode, key);
        if (i < 0) return 0;
        // Changes the table in memory only, not the language file. The low 16 bits are kept:
        // 0x10041 is stored as 0x41.
        ovkey::Languages().records[size_t(i)].DeadKey = uint16_t(virtualKey);
        return 1;
    } catch (...) {
        return 0;
    }
}

int WINAPI GetDictFileName(char* buffer, int which, int mode, LONG_PTR key) {
    if (buffer) buffer[0] = '\0';
    return WithLanguage(mode, key, 0, [&](const LanguageRecord& r) {
        // Any other selector gives an empty name and still returns 1, since the result tells
        // whether the language was found.
        const char* name = which == 0 ? r.DictFile : which == 1 ? r.IndexFile : "";
        if (buffer) std::memcpy(buffer, name, std::strlen(name) + 1);
        return 1;
    });
}

int WINAPI IsLanguagePresent(const char* name) {
    try {
        if (!name || !*name || !ovkey::EnsureTable()) return 0;
        return ovkey::FindLanguageNoCase(name) >= 0;
    } catch (...) {
        return 0;
    }
}

int WINAPI LoadKeyBindings(int mode, LONG_PTR key, HMENU popup, HWND frame, int position, int update) {
    try {
        if (!ovkey::EnsureTable()) return 0;
        // On the first call EnsureTable has already made the default language current; this then
        // switches to the requested one. If that fails, the default stays current.
        return ovkey::MakeCurrent(mode, key, popup, frame, position, update);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
