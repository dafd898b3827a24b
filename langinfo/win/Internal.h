// What the parts of the language library share among themselves: folders, resource strings, the recorded load
// error, the held keyboard and the language table. Process-wide state is unguarded: the suite's programs call
// the library from their one user-interface thread (the per-thread records are the exception).
#pragma once

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "langinfo/ovkey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovkey {

// --- Library.cpp: start, per-thread records ---

HINSTANCE LibraryInstance();
// The calling thread's record, made on first use; null when it could not be made.
KeyThreadState* ThreadState();

// --- DataFiles.cpp ---

enum class DataKind { File, Folder };
// Looks a name up in the data folder, then in the library folder. True when found; `path` then holds the found
// path, and otherwise the path the name would have in the data folder.
bool FindData(const std::string& name, DataKind kind, std::string* path);
const std::string& DataFolder();
// Sets the folders at process start.
void InitFolders(HINSTANCE instance);
// When the folder the library was started in could not be its data folder because the code page cannot spell
// its name (the library's own folder stands in), shows a box that names it, once; true when it did.
bool ReportUnheldDataFolder();

// --- Text.cpp: resource strings and 8-bit text ---

// String `id` of the resource module OVRES, empty when it has none.
std::string OvresString(UINT id);
// A whole INI value (empty when missing), read with no length limit.
std::string ReadIni(const char* section, const std::string& key, const std::string& file,
                    const std::string& fallback = {});

// --- RecordedError.cpp: one load error, shown by the next language-menu build ---

// Records OVRES string `textId` formatted with `arg`, to be shown in a box of `style`; replaces an earlier one.
void RecordError(UINT textId, UINT style, const std::string& arg);
// Beeps and shows the recorded error, if any, and forgets it; true when one was shown.
bool ShowRecordedError();
// Forgets the recorded error without showing it.
void ClearRecordedError();

// --- Keyboard.cpp: the held keyboard ---

// Reads a keyboard file (a full path) and, when it is sound, holds it in place of the earlier one. A file that
// is not a keyboard of the suite, is damaged (a table or count outside the file), is larger than any keyboard or
// has an older format records an error; a missing or cut-short file fails without one. On failure the held keyboard stays as it was.
bool ReadKeyboardFile(const std::string& path);
// The keyboard help of the calling thread follows the current language.
void RefreshKeyboardHelp(HWND frame);
// The held keyboard, or null before a keyboard file was read.
class KeyboardTables;
const KeyboardTables* HeldKeyboard();
// Reads a whole file of at most `limit` bytes; false when it cannot be opened or read, or when it is larger
// (then `tooLarge`, when given, is set).
inline bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, bool* tooLarge = nullptr) {
    const base::ReadResult read = base::ReadWholeFile(base::PathFromAnsi(path), limit, bytes);
    if (tooLarge) *tooLarge = read == base::ReadResult::TooLarge;
    return read == base::ReadResult::Read;
}

// --- CharClasses.cpp: the character information ---

// winorvan.ogi, read on the first call (a missing or bad file is recorded once); null without it.
class CharInfoTables;
const CharInfoTables* CharInfo();

// --- Languages.cpp: the language table ---

struct LanguageRecord {
    char Name[75];
    uint16_t Fontsize[8];
    int32_t RightLeft;
    int32_t PositionDependent;
    uint16_t SubMenuID;
    uint16_t CharSet;
    uint16_t LanguageID;
    uint16_t ScriptID;
    uint16_t DeadKey;
    char Keyboard[12];  // empty when the keyboard file could not be read
    char DictFile[15];
    char IndexFile[15];
};

struct LanguageTable {
    std::vector<LanguageRecord> records;
    int current = -1;
    bool built = false;
};
LanguageTable& Languages();

// Builds the table when it is not there yet; false when it cannot be built (an error is then recorded).
bool EnsureTable();
// The index of the language that a lookup mode and key name, or -1.
int FindLanguage(int mode, LONG_PTR key);
// The index of the language with that Name compared case-insensitively, or -1.
int FindLanguageNoCase(const std::string& name);
// Reads a language INI file into a record; false when the file is not a language (no Name or no Keyboard).
bool ReadLanguageIni(const std::string& path, LanguageRecord* record);
// The value of `key` in section Language of a language INI file, by its OVRES name id.
std::string ReadLanguageValue(const std::string& path, UINT keyNameId);
// Makes a language current (the body of LoadKeyBindings, without building the table).
int MakeCurrent(int mode, LONG_PTR key, HMENU popup, HWND frame, int position, int update);
// Reads the current language's keyboard again, after another file was read for a check.
void ReloadCurrentKeyboard();
// The path of winorvan.ini (see KeyGetIniFilePath).
const std::string& IniPath();
// The section of winorvan.ini that lists the languages.
constexpr char kWinOrvanSection[] = "WinOrvan";

// --- LanguageMenu.cpp ---

// Renames the menu-bar item of the language menu after `name` and checks that language in the popup.
void MarkLanguageInMenu(HMENU popup, HWND frame, int position, const char* name);

// Copies a path into a caller's buffer of `size` bytes; false (buffer zeroed) when it does not fit.
bool CopyOut(const std::string& text, char* buffer, unsigned long size);

// --- UnicodeBrowser.cpp ---

// The "unibox" grid class of the Unicode browser, registered while the library is loaded.
bool RegisterUniboxClass(HINSTANCE instance);
void UnregisterUniboxClass(HINSTANCE instance);

// --- KeyboardHelp.cpp ---

// The keyboard-help class, registered by the first popup; unregistered when the library goes.
void UnregisterKeyboardHelpClass(HINSTANCE instance);

// --- font/FontEngine.cpp ---

// Deletes every font the font engine made and frees its lists and tables (when the library is unloaded).
void ShutDownFonts();

}  // namespace ovkey
