// Where data files are looked up: the data folder (the current directory at start, or what the host sets),
// then the folder that holds the library itself.
#include "Internal.h"
#include "PathNames.h"

#include <cstring>

namespace ovkey {
namespace {

// The data folder always ends with a backslash and, with it, fits a MAX_PATH buffer with its terminator.
constexpr size_t kMaxFolder = MAX_PATH - 1;

std::string g_dataFolder;
std::string g_libraryFolder;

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
    char module[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(instance, module, MAX_PATH);
    if (n > 0 && n < MAX_PATH) g_libraryFolder = WithBackslash(std::string(base::FolderOf(std::string_view(module, n))));
    const DWORD need = GetCurrentDirectoryA(0, nullptr);
    std::string current(need, '\0');
    current.resize(GetCurrentDirectoryA(need, current.data()));
    current = WithBackslash(current);
    // A current directory too long for the callers' buffers is not used; the library's own folder stands in.
    g_dataFolder = current.size() <= kMaxFolder && !current.empty() && current != "\\" ? current : g_libraryFolder;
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
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
