// The language popup of the editors' and the player's menu bars, and adding and deleting languages, which
// change winorvan.ini and the language table together.
#include "langinfo/win/Internal.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/ResourceText.h"

#include "langinfo/core/LanguageSettings.h"
#include "resources/ovres/OvresIds.h"
#include "base/core/PathNames.h"

#include <array>
#include <cstring>

namespace ovkey {
namespace {

constexpr UINT kSubMenuCaptionBase = IDS_SUBMENU_ARABIC - 1;  // + SubMenuID 1-12: IDS_SUBMENU_ARABIC .. IDS_SUBMENU_AMERICAN
constexpr int kSubMenus = 12;

char g_candidateName[75];

std::wstring MenuText(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, UINT(position), text, int(std::size(text)), MF_BYPOSITION);
    return text;
}

// Checks the items named `name` in a menu and, for a submenu holding one, the submenu's own item; unchecks the
// rest. True when something in the menu was checked.
bool CheckByName(HMENU menu, const std::wstring& name) {
    bool any = false;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &info)) continue;
        bool match = false;
        if (info.hSubMenu) {
            match = CheckByName(info.hSubMenu, name);
        } else if (!(info.fType & MFT_SEPARATOR)) {
            match = MenuText(menu, i) == name;
        }
        CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (match ? MF_CHECKED : MF_UNCHECKED));
        any = any || match;
    }
    return any;
}

class MenuGuard {
public:
    explicit MenuGuard(HMENU menu) : menu_(menu) {}
    ~MenuGuard() {
        if (menu_) DestroyMenu(menu_);
    }
    MenuGuard(const MenuGuard&) = delete;
    MenuGuard& operator=(const MenuGuard&) = delete;
    HMENU Get() const { return menu_; }
    HMENU Release() {
        HMENU m = menu_;
        menu_ = nullptr;
        return m;
    }

private:
    HMENU menu_;
};

HMENU BuildLanguageMenu(HMENU bar, int position, UINT firstId, UINT lastId, int style) {
    // The table is built first, so that an error met while building it is shown by this very call.
    const bool built = EnsureTable();
    if (ShowRecordedError() || !built) return nullptr;
    const auto& records = Languages().records;

    MenuGuard popup(CreatePopupMenu());
    if (!popup.Get()) return nullptr;
    std::array<HMENU, kSubMenus + 1> subMenus{};
    for (size_t i = 0; i < records.size() && uint64_t(firstId) + i <= lastId; ++i) {
        const LanguageRecord& record = records[i];
        HMENU target = popup.Get();
        if (record.SubMenuID >= 1 && record.SubMenuID <= kSubMenus) {
            HMENU& sub = subMenus[record.SubMenuID];
            if (!sub) {
                sub = CreatePopupMenu();
                if (!sub) return nullptr;
                const std::wstring caption = base::WidenAnsi(OvresString(kSubMenuCaptionBase + record.SubMenuID));
                if (!AppendMenuW(popup.Get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str())) {
                    DestroyMenu(sub);
                    return nullptr;
                }
            }
            target = sub;
        }
        const UINT state = record.Keyboard[0] ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
        AppendMenuW(target, MF_STRING | state, UINT_PTR(firstId + i), base::WidenAnsi(record.Name).c_str());
    }

    // The initial language: as winorvan.ini names it, when it is installed; otherwise the first one.
    const int named = FindLanguageNoCase(ReadIni("Initial", "InitialLanguage", IniPath(), records[0].Name));
    const std::string initial = records[size_t(named >= 0 ? named : 0)].Name;
    MakeCurrent(LangByName, reinterpret_cast<LONG_PTR>(initial.c_str()), nullptr, nullptr, 0, 1);

    std::string caption;
    if (style) {
        caption = ovw::FillIn(OvresString(IDS_LANGUAGE_CAPTION), {initial});
    } else {
        caption = ovw::FillIn("&L: %s", {initial});
        AppendMenuW(popup.Get(), MF_SEPARATOR, 0, nullptr);
        AppendMenuW(popup.Get(), MF_STRING, UINT_PTR(lastId) + 1, base::WidenAnsi(OvresString(IDS_ADD_LANGUAGE)).c_str());
        AppendMenuW(popup.Get(), MF_STRING, UINT_PTR(lastId) + 2, base::WidenAnsi(OvresString(IDS_DELETE_LANGUAGE)).c_str());
    }
    if (!InsertMenuW(bar, UINT(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                     reinterpret_cast<UINT_PTR>(popup.Get()), base::WidenAnsi(caption).c_str())) {
        return nullptr;
    }
    return popup.Release();
}

// Replaces the old popup in the frame's menu bar by a new one and makes language `index` current in it.
HMENU RebuildLanguageMenu(HMENU popup, HWND frame, int position, UINT firstId, UINT lastId, int index) {
    HMENU bar = frame ? GetMenu(frame) : nullptr;
    if (bar && popup && GetSubMenu(bar, position) == popup) RemoveMenu(bar, UINT(position), MF_BYPOSITION);
    if (popup && IsMenu(popup)) DestroyMenu(popup);
    HMENU fresh = BuildLanguageMenu(bar, position, firstId, lastId, 0);
    if (fresh) MakeCurrent(LangByIndex, index, fresh, frame, position, 1);
    if (frame) DrawMenuBar(frame);
    return fresh;
}

// The name a language file is listed under: the file name without its extension, upper-cased, written back
// into the caller's buffer.
std::string ListedName(char* file) {
    file[base::WithoutExtension(file).size()] = '\0';
    CharUpperA(file);
    return file;
}

HMENU AddLanguageImpl(char* file, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId) {
    if (!file || !*file || !EnsureTable()) return nullptr;
    LanguageTable& table = Languages();
    const int remembered = table.current;
    std::string path;
    FindData(file, DataKind::File, &path);
    LanguageRecord record{};
    if (!ReadLanguageIni(path, &record)) return nullptr;
    // A LanguageID that is taken (0 is the default language's) would overwrite another language's entry.
    if (record.LanguageID == 0 || FindLanguage(LangByLanguageID, record.LanguageID) >= 0) {
        ReloadCurrentKeyboard();
        return nullptr;
    }
    table.records.push_back(record);
    const std::string key = "Language" + std::to_string(record.LanguageID);
    const std::string listed = ListedName(file);
    if (!ovw::ProfileFile(IniPath()).Write(kWinOrvanSection, key.c_str(), listed)) {
        table.records.pop_back();
        ReloadCurrentKeyboard();
        return nullptr;
    }
    return RebuildLanguageMenu(popup, frame, position, firstId, lastId, remembered);
}

HMENU DeleteLanguageImpl(const char* name, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId) {
    if (!name || !EnsureTable()) return nullptr;
    LanguageTable& table = Languages();
    const int current = FindLanguage(LangCurrent, 0);
    const std::string currentName = current >= 0 ? table.records[size_t(current)].Name : "";
    const int i = FindLanguage(LangByName, reinterpret_cast<LONG_PTR>(name));
    // The default language is named by DefaultIni, not by a Language<N> entry: it cannot be deleted here.
    if (i <= 0) return nullptr;
    const std::string key = "Language" + std::to_string(table.records[size_t(i)].LanguageID);
    if (!ovw::ProfileFile(IniPath()).DeleteKey(kWinOrvanSection, key.c_str())) return nullptr;
    table.records.erase(table.records.begin() + i);
    const int kept = FindLanguage(LangByName, reinterpret_cast<LONG_PTR>(currentName.c_str()));
    table.current = kept >= 0 ? kept : 0;
    return RebuildLanguageMenu(popup, frame, position, firstId, lastId, table.current);
}

const char* CandidateName(const char* file) {
    if (!file || !*file || !EnsureTable()) return nullptr;
    std::string path;
    FindData(file, DataKind::File, &path);
    const long id = ParseIniInt(ReadLanguageValue(path, IDS_INI_LANGUAGE_ID), 0, 0, 0xffff);
    if (id == 0 || FindLanguage(LangByLanguageID, id) >= 0) return nullptr;
    const std::string keyboard = ReadLanguageValue(path, IDS_INI_KEYBOARD);
    if (keyboard.empty() || keyboard.size() >= sizeof(LanguageRecord::Keyboard)) return nullptr;
    // The keyboard is looked for by the system's file search (the current folder first), not in the data folder.
    char found[MAX_PATH] = {};
    const DWORD n = SearchPathA(nullptr, (keyboard + ".OVK").c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH || !ReadKeyboardFile(found)) return nullptr;
    const std::string name = ReadLanguageValue(path, IDS_INI_NAME);
    if (name.empty()) return nullptr;
    const size_t length = std::min(name.size(), sizeof g_candidateName - 1);
    std::memcpy(g_candidateName, name.data(), length);
    g_candidateName[length] = '\0';
    return g_candidateName;
}

}  // namespace

void MarkLanguageInMenu(HMENU popup, HWND frame, int position, const char* name) {
    const std::wstring wideName = base::WidenAnsi(name);
    if (HMENU bar = GetMenu(frame)) {
        wchar_t text[75] = {};
        GetMenuStringW(bar, UINT(position), text, int(std::size(text)), MF_BYPOSITION);
        std::wstring caption = text;
        caption = caption.substr(0, caption.find(L':')) + L": " + wideName;
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_SUBMENU;
        info.hSubMenu = popup;
        info.dwTypeData = caption.data();
        SetMenuItemInfoW(bar, UINT(position), TRUE, &info);
        DrawMenuBar(frame);
    }
    CheckByName(popup, wideName);
}

}  // namespace ovkey

extern "C" {

HMENU WINAPI CreateLanguageMenu(HMENU bar, int position, UINT firstId, UINT lastId, int style) {
    try {
        return ovkey::BuildLanguageMenu(bar, position, firstId, lastId, style);
    } catch (...) {
        return nullptr;
    }
}

const char* WINAPI LangName(const char* file) {
    try {
        return ovkey::CandidateName(file);
    } catch (...) {
        return nullptr;
    }
}

HMENU WINAPI AddLanguage(char* file, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId) {
    try {
        return ovkey::AddLanguageImpl(file, popup, frame, position, firstId, lastId);
    } catch (...) {
        return nullptr;
    }
}

HMENU WINAPI DeleteLanguage(const char* name, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId) {
    try {
        return ovkey::DeleteLanguageImpl(name, popup, frame, position, firstId, lastId);
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
