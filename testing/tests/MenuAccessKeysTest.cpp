// The menus of the suite's programs, as each holds them in every language it ships (the editors' and the
// player's in their resource modules, the clip editor's and the printer's in the program): no two items of one
// menu, at any depth, share an access key, or the key would reach only one of them. The authoring program's
// menus are checked by its own tests.
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MenuTemplate {
    const wchar_t* name;   // the resource's name, or its id
    LANGID language;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR name, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<MenuTemplate>*>(param)->push_back({name, LANGID(language)});
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return TRUE;
}

// String `id` of `module` in `language`, read from its string table; empty when it has none.
std::wstring StringIn(HMODULE module, UINT id, LANGID language) {
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1), language);
    const auto* p = found ? static_cast<const WCHAR*>(LockResource(LoadResource(module, found))) : nullptr;
    if (!p) return {};
    for (UINT i = 0; i < id % 16; ++i) p += 1 + *p;   // each entry: its length, then its characters
    return std::wstring(p + 1, *p);
}

// The editors' frame writes the string that names the program into their About item ("%1...") when it makes
// the menu: the item's key is that string's.
void FillAboutItems(HMENU menu, const std::wstring& about) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            FillAboutItems(sub, about);
            continue;
        }
        wchar_t text[256]{};
        GetMenuStringW(menu, UINT(i), text, int(std::size(text)), MF_BYPOSITION);
        std::wstring item = text;
        const size_t at = item.find(L"%1");
        if (at == std::wstring::npos) continue;
        item.replace(at, 2, about);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = item.data();
        SetMenuItemInfoW(menu, UINT(i), TRUE, &info);
    }
}

std::string NameOf(const wchar_t* name) {
    return IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : ovtest::Utf8(name);
}

TEST(MenuAccessKeys, EachKeyLeadsToOneItemInEveryProgramAndLanguage) {
    constexpr UINT kEditorAboutText = 9;   // the editors' string that names the program in their About item
    const struct {
        const wchar_t* file;   // beside the test, as beside the programs
        size_t menus;          // at least, counting each language's copy
        UINT aboutText;        // the string the frame writes into the About item, or 0
    } modules[] = {
        {L"ovurc.dll", 5, kEditorAboutText},      // the full text editor
        {L"ovcrc.dll", 5, kEditorAboutText},      // the composition editor
        {L"ovcrcdic.dll", 5, kEditorAboutText},   // the dictionary-module editor
        {L"ovres.dll", 10, 0},                    // the lesson player: its lesson and selection windows
        {L"clipdesk.exe", 5, 0},                  // the clip editor
        {L"prynter.exe", 5, 0},                   // the printer
    };
    for (const auto& m : modules) {
        const std::string file = ovtest::Utf8(m.file);
        const HMODULE module = LoadLibraryExW(m.file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << file;
        std::vector<MenuTemplate> menus;
        EnumResourceNamesW(module, MAKEINTRESOURCEW(4) /* RT_MENU */, OnName, reinterpret_cast<LONG_PTR>(&menus));
        EXPECT_GE(menus.size(), m.menus) << file;
        for (const MenuTemplate& t : menus) {
            const std::string where = file + ": menu " + NameOf(t.name) + " of language " + std::to_string(t.language);
            HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(4), t.name, t.language);
            HMENU menu = found ? LoadMenuIndirectW(LockResource(LoadResource(module, found))) : nullptr;
            ASSERT_NE(menu, nullptr) << where;
            EXPECT_GT(GetMenuItemCount(menu), 0) << where;
            if (m.aboutText) {
                const std::wstring about = StringIn(module, m.aboutText, t.language);
                EXPECT_NE(about, L"") << where;
                FillAboutItems(menu, about);
            }
            const std::string clashes = ovtest::Utf8(ovtest::RepeatedMenuAccessKeys(menu));
            EXPECT_TRUE(clashes.empty()) << where << "\n" << clashes;
            DestroyMenu(menu);
        }
        FreeLibrary(module);
    }
}

}  // namespace
