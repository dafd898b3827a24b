// The pinyin dictionary's files, found through the language library's data-file lookup and loaded once per
// process, and the keyboard's vowels that the parser reads.
#include "scripts/chinese/win/Internal.h"
#include "compat/win/ProfileFile.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "resources/ovres/OvresIds.h"
#include "langinfo/ovkey.h"

#include <memory>
#include <string>

namespace ovchn {
namespace {

std::unique_ptr<PinyinTables> g_tables;
bool g_syllablesTried = false, g_memoryTried = false;
bool g_syllablesOk = false, g_memoryOk = false;

// The whole file of that name from the data folder; false when it is in neither folder or cannot be read.
bool ReadDataFile(const char* name, base::Bytes* out) {
    char path[MAX_PATH] = {};
    if (!FindDataFile(name, 1, path, MAX_PATH)) return false;
    return base::ReadFileBytes(base::PathFromAnsi(path), SIZE_MAX, out);
}

// Reads a range of the disk dictionary; the file is opened for each search and closed after it.
bool ReadDisk(uint32_t offset, uint32_t length, base::Bytes* out) {
    char path[MAX_PATH] = {};
    if (!FindDataFile("ovchndsk.dic", 1, path, MAX_PATH)) return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    out->assign(length, 0);
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD got = 0;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    ReadFile(file, out->data(), length, &got, nullptr) && got == length;
    CloseHandle(file);
    return ok;
}

uint32_t DiskSize() {
    char path[MAX_PATH] = {};
    if (!FindDataFile("ovchndsk.dic", 1, path, MAX_PATH)) return 0;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || data.nFileSizeHigh) return 0;
    return data.nFileSizeLow;
}

void Unable(const char* table) {
    const std::string text = std::string("Unable to load table ") + table;
    ChnMessageBox(nullptr, text.c_str(), "ovchn.dll", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool KeyboardVowels::IsVowel(char16_t ch) const { return ::IsVowel(ch) != 0; }
int KeyboardVowels::ToneOf(char16_t ch) const { return int(::ToneOf(ch)); }
char16_t KeyboardVowels::UnAccent(char16_t ch) const { return char16_t(::UnAccent(ch)); }
char16_t KeyboardVowels::ToNumAccent(char16_t ch, int tone) const { return char16_t(::ToNumAccent(ch, UINT(tone))); }

PinyinTables* LoadPinyinTables() {
    if (!g_tables) g_tables = std::make_unique<PinyinTables>();
    if (!g_memoryTried) {
        g_memoryTried = true;
        base::Bytes memory, pointers;
        g_memoryOk = ReadDataFile("ovchnmem.dic", &memory) && ReadDataFile("ovchnptr.dic", &pointers) &&
                     g_tables->dictionary.Load(memory, pointers);
        if (!g_memoryOk) Unable("ovchnmem.dic");
    }
    if (g_memoryOk && !g_syllablesTried) {
        g_syllablesTried = true;
        base::Bytes idx, ptr;
        g_syllablesOk = ReadDataFile("pinyin.idx", &idx) && ReadDataFile("pinyin.ptr", &ptr) &&
                        g_tables->syllables.Load(idx, ptr);
        if (!g_syllablesOk) Unable("pinyin.idx");
        g_tables->zi = g_tables->syllables.Find("zi");
        g_tables->dictionary.SetDisk(ReadDisk, DiskSize());
        // Without the disk dictionary's index (or with a damaged one) the search finds the same words, slower.
        base::Bytes diskIndex;
        if (ReadDataFile("ovchnidx.dic", &diskIndex)) g_tables->dictionary.SetDiskIndex(diskIndex);
    }
    return g_memoryOk && g_syllablesOk ? g_tables.get() : nullptr;
}

void FreePinyinTables() { g_tables.reset(); }

std::optional<std::string> AdHocForm(const std::string& plain) {
    char path[MAX_PATH] = {};
    if (!FindDataFile("chinese.ini", 1, path, MAX_PATH)) return std::nullopt;
    std::string value = ovw::ProfileFile(path).String("Ad hoc Forms", plain.c_str());
    if (value.empty()) return std::nullopt;
    return value;
}

}  // namespace ovchn
