// Every dialog of the authoring program's resource module, in every language it is held in, made in the running
// program: its texts fit their controls, no control lies outside the dialog, where the author could not reach it,
// and it holds the controls its English copy holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Guards.h"
#include "ShellState.h"
#include "TextFit.h"
#include "ZelauthStart.h"
#include "wintest/WinTest.h"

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

struct Outside {
    RECT client;
    std::wstring found;
};

BOOL CALLBACK CollectOutside(HWND child, LPARAM param) {
    auto& o = *reinterpret_cast<Outside*>(param);
    if (GetParent(child) != GetAncestor(child, GA_ROOT)) return TRUE;  // parts of a control
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    if (r.left < o.client.left || r.top < o.client.top || r.right > o.client.right || r.bottom > o.client.bottom)
        o.found += L"control " + std::to_wstring(GetDlgCtrlID(child)) + L" ends at " + std::to_wstring(r.right) +
                   L"," + std::to_wstring(r.bottom) + L"\n";
    return TRUE;
}

// The system cuts the text of a button, check box, radio button or group box at the control's edge: the text and
// the room the control keeps beside it (the button's edges, the box, the frame's corner) must fit its width.
BOOL CALLBACK CollectCutButtons(HWND child, LPARAM param) {
    wchar_t kind[16]{};
    GetClassNameW(child, kind, 16);
    if (_wcsicmp(kind, L"Button") != 0) return TRUE;
    int room = 0;
    switch (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: room = 6; break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: room = 17; break;
    case BS_GROUPBOX: room = 16; break;
    default: return TRUE;  // drawn by the dialog
    }
    wchar_t text[256]{};
    GetWindowTextW(child, text, 256);
    if (!*text) return TRUE;
    RECT client{};
    GetClientRect(child, &client);
    int ink = 0;
    {
        ovw::WindowDC dc(child);
        ovw::SelectGuard keep(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        ink = ovw::InkWidth(dc, text, DT_SINGLELINE, 4 * client.right);
    }
    if (ink + room > client.right)
        *reinterpret_cast<std::wstring*>(param) += L"\"" + std::wstring(text) + L"\" needs " +
                                                   std::to_wstring(ink + room) + L", has " +
                                                   std::to_wstring(client.right) + L"\n";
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
    const DLGPROC quiet = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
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
        Outside outside{};
        GetClientRect(dialog, &outside.client);
        EnumChildWindows(dialog, CollectOutside, reinterpret_cast<LPARAM>(&outside));
        EXPECT_EQ(outside.found, L"") << "dialog " << t.id << " of language " << t.language;
        EXPECT_EQ(ovtest::UnfittingTexts(dialog), L"") << "dialog " << t.id << " of language " << t.language;
        std::wstring cut;
        EnumChildWindows(dialog, CollectCutButtons, reinterpret_cast<LPARAM>(&cut));
        EXPECT_EQ(cut, L"") << "dialog " << t.id << " of language " << t.language;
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
