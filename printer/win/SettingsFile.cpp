// The printer's settings file, prynter.INI beside the program: where it lies, the data folder it leads to,
// and the recent files in it.
#include "printer/win/PrynterInternal.h"

#include "base/core/AnsiText.h"
#include "base/core/PathNames.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/ResourceText.h"
#include "langinfo/ovkey.h"
#include "printer/PrynterIds.h"

#include <string>

namespace prynter {

namespace {
constexpr wchar_t kRecentSection[] = L"Recent File List";
}  // namespace

std::wstring SettingsPath() {
    wchar_t module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // The program's own name with the extension ".INI": prynter.exe reads prynter.INI beside it.
    return base::WithExtension(std::wstring_view(module, n), L"INI");
}

// ---- Data folder

namespace {

// The files the font engine draws with; a folder that holds them all is a data folder.
constexpr const wchar_t* kDataFiles[] = {L"ovfnt.inf",    L"ovfnt32.inf",  L"uni2fnt1.ovf", L"uni2fnt2.ovf", L"uni2fnt3.ovf",
                                         L"uni2fnt4.ovf", L"uni2fnt5.ovf", L"uni2fnt6.ovf", L"uni2fnt7.ovf"};

bool HoldsDataFiles(const std::wstring& folder) {
    if (folder.empty()) return false;
    for (const wchar_t* name : kDataFiles) {
        const DWORD a = GetFileAttributesW(base::JoinPath(folder, std::wstring_view(name)).c_str());
        if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    }
    return true;
}

}  // namespace

bool UseDataFolder() {
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(need, L'\0');
    current.resize(GetCurrentDirectoryW(need, current.data()));
    const std::wstring program(base::FolderOf(g.iniPath));
    const std::wstring named = ovw::ProfileFile(g.iniPath).String(L"Settings", L"DataFolder");
    // The language library starts with the current folder as its data folder, which is right when the player
    // starts the printer in its own folder. A teacher's folder holds no data files: the program's folder or
    // the one the settings name is taken instead, so that the fonts are found and nothing is written beside
    // the teacher's documents.
    const std::wstring* const folders[] = {&current, &program, &named};
    for (const std::wstring* folder : folders) {
        if (!HoldsDataFiles(*folder)) continue;
        if (folder == &current) return true;
        std::string narrow;
        if (base::NarrowAnsiPath(*folder, &narrow) && KeySetDataFolderPath(narrow.c_str())) return true;
    }
    std::wstring files;
    for (const wchar_t* name : kDataFiles) files += (files.empty() ? L"" : L", ") + std::wstring(name);
    Box(ovw::FillIn(Text(IDS_NO_DATA_FILES), {files, current, program, g.iniPath}), MB_OK | MB_ICONSTOP);
    return false;
}

// ---- Recent files

void LoadRecent() {
    const ovw::ProfileFile ini(g.iniPath);
    g.previewPages = ini.Int(L"Settings", L"PreviewPages", 0);
    g.recent.clear();
    for (size_t i = 1; i <= kRecentCount; ++i) {
        const std::wstring key = L"File" + std::to_wstring(i);
        std::wstring value = ini.String(kRecentSection, key.c_str());
        if (!value.empty()) g.recent.push_back(std::move(value));
    }
}

void SaveRecent() {
    const ovw::ProfileFile ini(g.iniPath);
    ini.DeleteSection(kRecentSection);
    for (size_t i = 0; i < g.recent.size(); ++i) {
        const std::wstring key = L"File" + std::to_wstring(i + 1);
        ini.Write(kRecentSection, key.c_str(), g.recent[i]);
    }
    // The preview's page count stays beside the print settings.
    if (g.previewPages != 0) ini.WriteInt(L"Settings", L"PreviewPages", g.previewPages);
}

void AddRecent(const std::wstring& path) {
    std::erase_if(g.recent, [&](const std::wstring& p) { return _wcsicmp(p.c_str(), path.c_str()) == 0; });
    g.recent.insert(g.recent.begin(), path);
    if (g.recent.size() > kRecentCount) g.recent.resize(kRecentCount);
}

void UpdateRecentMenu() {
    HMENU file = GetSubMenu(GetMenu(g.frame), 0);
    if (!file) return;
    int at = -1;
    for (int i = GetMenuItemCount(file) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(file, i);
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentCount) {
            if (at < 0 || i < at) at = i;
            DeleteMenu(file, UINT(i), MF_BYPOSITION);
        }
    }
    if (at < 0) return;
    if (g.recent.empty()) {
        InsertMenuW(file, UINT(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1,
                    g.recentPlaceholder.c_str());
        return;
    }
    for (size_t i = 0; i < g.recent.size(); ++i) {
        const std::wstring item = L"&" + std::to_wstring(i + 1) + L" " + g.recent[i];
        InsertMenuW(file, UINT(at + int(i)), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + i, item.c_str());
    }
}

}  // namespace prynter
