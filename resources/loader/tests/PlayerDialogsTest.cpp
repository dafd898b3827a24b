// The player's dialogs in every language of its module, made and shown: every text fits its control, no control
// lies outside the dialog, and each access key leads to one control.
#include "resources/ovres/OvresIds.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlayerDialogs, RecordAndDownloadDialogsFitInEveryLanguage) {
    ovtest::Library ovres(L"ovres.dll");
    const HMODULE module = ovres.Module();
    ASSERT_NE(module, nullptr);
    const DLGPROC quiet = [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; };
    for (LANGID language : {LANGID(0x0409), LANGID(0x040A), LANGID(0x000A), LANGID(0x040C), LANGID(0x0410),
                            LANGID(0x0413)}) {
        for (unsigned id : {IDD_USER_INFO, IDD_LOGIN, IDD_DOWNLOAD}) {
            const std::string where = "dialog " + std::to_string(id) + " of language " + std::to_string(language);
            HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, MAKEINTRESOURCEW(id), language);
            ASSERT_NE(found, nullptr) << where;
            const auto* templ = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, found)));
            HWND dialog = CreateDialogIndirectParamW(module, templ, nullptr, quiet, 0);
            ASSERT_NE(dialog, nullptr) << where;
            // Shown: the texts of hidden controls go unmeasured.
            ShowWindow(dialog, SW_SHOWNA);
            ovtest::PumpPending();
            EXPECT_EQ(ovtest::ControlsOutside(dialog), L"") << where;
            EXPECT_EQ(ovtest::UnfittingTexts(dialog), L"") << where;
            EXPECT_EQ(ovtest::CutButtonTexts(dialog), L"") << where;
            EXPECT_EQ(ovtest::RepeatedAccessKeys(dialog), L"") << where;
            if (language == 0x040C) ovtest::CaptureWindow(dialog, L"player-dialog-fr-" + std::to_wstring(id));
            DestroyWindow(dialog);
        }
    }
}

}  // namespace
