// Where data files are looked up: the data folder (the current directory at start, or what the host sets),
// then the folder that holds the library itself.
#include "langinfo/win/Internal.h"
#include "resources/ovres/OvresIds.h"
#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"

#include <cstring>

namespace ovkey {
namespace {

// The data folder always ends with a backslash and, with it, fits a MAX_PATH buffer with its terminator.
constexpr size_t kMaxFolder = MAX_PATH - 1;

std::string g_dataFolder;
std::string g_libraryFolder;
// The current directory at start when the code page cannot spell it, until it has been reported.
std::wstring g_unheldDataFolder;

bool Exists(const std::string& path, DataKind kind) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return kind == DataKind::Folder ? folder : !folder;
}

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

const char* FindForCaller(const char* name, DataKind kind, int mustExist, char* buffer, unsigned long size) {
    if (!buffer || size == 0) return nullptr;
    std::string path;
    const bool found = name && FindData(name, kind, &path);
    if (name && (found || !mustExist) && CopyOut(path, buffer, size)) return buffer;
    std::memset(buffer, 0, size);
    return nullptr;
}

}  // namespace

void InitFolders(HINSTANCE instance) {
    // Both folders are asked for in wide form and kept only when the code page spells them: the 8-bit answers
    // would carry a '?' for each letter it has not got, and name no folder.
    wchar_t module[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(instance, module, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        if (base::NarrowAnsiPath(base::FolderOf(std::wstring_view(module, n)), &g_libraryFolder))
            g_libraryFolder = WithBackslash(g_libraryFolder);
        else
            g_libraryFolder.clear();
    }
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(need, L'\0');
    wide.resize(GetCurrentDirectoryW(need, wide.data()));
    std::string current;
    if (!base::NarrowAnsiPath(wide, &current)) g_unheldDataFolder = wide;
    current = WithBackslash(current);
    // A current directory too long for the callers' buffers, or one the code page cannot spell, is not used;
    // the library's own folder stands in.
    g_dataFolder = current.size() <= kMaxFolder && current != "\\" ? current : g_libraryFolder;
}

bool ReportUnheldDataFolder() {
    if (g_unheldDataFolder.empty()) return false;
    const std::wstring folder = std::move(g_unheldDataFolder);
    g_unheldDataFolder.clear();
    const std::wstring text = ovw::FillIn<wchar_t>(base::WidenAnsi(OvresString(IDS_KEY_FOLDER_BEYOND_CODE_PAGE)), {folder});
    std::wstring caption = base::WidenAnsi(OvresString(IDS_KEY_LIBRARY));
    if (caption.empty()) caption = L"OVKEY.DLL";
    MessageBeep(MB_OK);
    MessageBoxW(GetFocus(), text.empty() ? folder.c_str() : text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

const std::string& DataFolder() { return g_dataFolder; }

bool FindData(const std::string& name, DataKind kind, std::string* path) {
    for (const std::string* folder : {&g_dataFolder, &g_libraryFolder}) {
        if (folder->empty()) continue;
        std::string candidate = *folder + name;
        if (Exists(candidate, kind)) {
            *path = std::move(candidate);
            return true;
        }
    }
    *path = g_dataFolder + name;
    return false;
}

bool CopyOut(const std::string& text, char* buffer, unsigned long size) {
    if (!buffer || size == 0) return false;
    if (text.size() >= size) {
        std::memset(buffer, 0, size);
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace ovkey

extern "C" {

const char* WINAPI FindDataFile(const char* name, int mustExist, char* buffer, unsigned long size) {
    try {
        return ovkey::FindForCaller(name, ovkey::DataKind::File, mustExist, buffer, size);
    } catch (...) {
        return nullptr;
    }
}

const char* WINAPI FindDataFolder(const char* name, int mustExist, char* buffer, unsigned long size) {
    try {
        return ovkey::FindForCaller(name, ovkey::DataKind::Folder, mustExist, buffer, size);
    } catch (...) {
        return nullptr;
    }
}

int WINAPI GetWinorvanHome(char* buffer) {
    if (!buffer) return 0;
    std::memcpy(buffer, ovkey::g_dataFolder.c_str(), ovkey::g_dataFolder.size() + 1);
    return 1;
}

int WINAPI KeySetDataFolderPath(const char* path) {
    try {
        if (!path || !ovkey::Exists(path, ovkey::DataKind::Folder)) return 0;
        std::string folder = ovkey::WithBackslash(path);
        if (folder.size() > ovkey::kMaxFolder) return 0;
        ovkey::g_dataFolder = std::move(folder);
        ovkey::g_unheldDataFolder.clear();  // the host has named the folder to use
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
