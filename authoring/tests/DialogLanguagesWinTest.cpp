// Every dialog of the authoring program's resource module, in every language it is held in, made in the running
// program: its texts fit their controls, no control lies outside the dialog, where the author could not reach it,
// and it holds the controls its English copy holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/shell/win/ShellState.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/wintest/WinTest.h"

namespace {

struct Template {
    unsigned id;
    LANGID language;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR name, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<Template>*>(param)->push_back(
        {unsigned(reinterpret_cast<ULONG_PTR>(name)), LANGID(language)});
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name)) EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return TRUE;
}

// The controls a dialog is made of, in their order: each language's copy of a template holds the same ones, for
// the program reaches them by their ids whatever language the author reads.
BOOL CALLBACK ListControls(HWND child, LPARAM param) {
    if (GetParent(child) != GetAncestor(child, GA_ROOT)) return TRUE;  // parts of a control
    wchar_t kind[32]{};
    GetClassNameW(child, kind, 32);
    *reinterpret_cast<std::wstring*>(param) += std::to_wstring(GetDlgCtrlID(child)) + L" " + kind + L"\n";
    return TRUE;
}

}  // namespace

TEST(ZelauthDialogs, EveryDialogFitsInEveryLanguage) {
    ovtest::TempFolder data;
    ovtest::CopyDataFiles(data, {L"*.ini", L"*.OVK", L"*.inf", L"*.ovf", L"*.ogi"});
    CAuthorApp* app = StartZelauth(data.Path());
    ASSERT_NE(app, nullptr);
    const HMODULE module = Shell().resources;
    std::vector<Template> templates;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(5), OnName, reinterpret_cast<LONG_PTR>(&templates));
    EXPECT_GT(templates.size(), 20u);
    const DLGPROC quiet = [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; };
    std::map<unsigned, std::map<LANGID, std::wstring>> controls;  // by dialog, by language
    for (const Template& t : templates) {
        HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(t.id), t.language);
        const auto* templ = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, found)));
        HWND dialog = CreateDialogIndirectParamW(module, templ, Shell().frame, quiet, 0);
        if (!dialog) {
            ADD_FAILURE() << "dialog " << t.id << " of language " << t.language << " cannot be made";
            continue;
        }
        // Shown, as the author sees it: the controls of a hidden dialog count as hidden, and their texts would go
        // unmeasured.
        ShowWindow(dialog, SW_SHOWNA);
        ovtest::PumpPending();
        EXPECT_EQ(ovtest::ControlsOutside(dialog), L"") << "dialog " << t.id << " of language " << t.language;
        EXPECT_EQ(ovtest::UnfittingTexts(dialog), L"") << "dialog " << t.id << " of language " << t.language;
        EXPECT_EQ(ovtest::CutButtonTexts(dialog), L"") << "dialog " << t.id << " of language " << t.language;
        EnumChildWindows(dialog, ListControls, reinterpret_cast<LPARAM>(&controls[t.id][t.language]));
        if (t.language == 0x040A)  // the Spanish ones, to be looked at
            ovtest::CaptureWindow(dialog, L"zelauth-dialog-es-" + std::to_wstring(t.id));
        DestroyWindow(dialog);
    }
    for (const auto& [id, languages] : controls) {
        const auto english = languages.find(0x0409);
        if (english == languages.end()) continue;
        for (const auto& [language, list] : languages)
            EXPECT_EQ(list, english->second) << "dialog " << id << " of language " << language;
    }
    StopZelauth(app);
}


// Every menu of the menu bar, in every language of the resource module, down to the menus within menus: no two of
// its items share a mnemonic, or the key would only cycle between them and never choose one.
TEST(ZelauthDialogs, MenuMnemonicsAreUniqueInEveryLanguage) {
    // The module as the program finds it beside itself, read as data: the program itself starts once a process.
    const HMODULE module = LoadLibraryExW(L"ovarc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::vector<Template> menus;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(4), OnName, reinterpret_cast<LONG_PTR>(&menus));
    EXPECT_GE(menus.size(), 5u);
    for (const Template& t : menus) {
        HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(4), MAKEINTRESOURCEW(t.id), t.language);
        HMENU menu = LoadMenuIndirectW(LockResource(LoadResource(module, found)));
        ASSERT_NE(menu, nullptr);
        EXPECT_GE(GetMenuItemCount(menu), 8) << "menu " << t.id << " of language " << t.language;
        const std::string clashes = ovtest::Utf8(ovtest::RepeatedMenuAccessKeys(menu));
        EXPECT_TRUE(clashes.empty()) << "menu " << t.id << " of language " << t.language << "\n" << clashes;
        DestroyMenu(menu);
    }
    FreeLibrary(module);
}
