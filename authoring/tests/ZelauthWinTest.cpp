// The authoring program in this process under Wine: started as the program starts (without the splash's wait)
// on a copy of the sample data, driven by WM_COMMAND as its menus and keys drive it, and closed at the end. The
// tests run in order on the one program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AuthorApp.h"
#include "EditorSetIds.h"
#include "MainFrame.h"
#include "MleEditor.h"
#include "ZelauthShell.h"
#include "ovkey.h"
#include "wintest/WinTest.h"

namespace {

ShellBuild g_build;
CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

std::wstring ClassOf(HWND w) {
    wchar_t name[128] = {};
    GetClassNameW(w, name, 128);
    return name;
}

class Zelauth : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_data = new ovtest::TempFolder;
        ovtest::CopyDataFiles(*g_data, {L"*.ini", L"*.OVK", L"*.inf", L"*.ovf", L"*.ogi"});
        WritePrivateProfileStringA("WinOrvan", "LessonWindow", "VGA", (std::string(g_data->Path().begin(), g_data->Path().end()) + "\\winorvan.ini").c_str());
        const std::string path(g_data->Path().begin(), g_data->Path().end());
        KeySetDataFolderPath(path.c_str());
        SetCurrentDirectoryW(g_data->Path().c_str());
        g_build = ZelauthBuild();
        g_build.splashWaitMs = 0;
        SetShellBuild(g_build);
        g_app = new CAuthorApp;
        g_app->m_hInstance = GetModuleHandleW(nullptr);
        g_app->m_lpCmdLine = const_cast<LPSTR>("");
        g_app->m_nCmdShow = SW_SHOWNORMAL;
        started_ = g_app->InitInstance();
        ovtest::PumpPending();
    }
    static void TearDownTestSuite() {
        if (Shell().frame && IsWindow(Shell().frame)) DestroyWindow(Shell().frame);
        g_app->ExitInstance();
        delete g_app;
        // The quit message the frame posted on its way out.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        delete g_data;
    }
    void SetUp() override { ASSERT_TRUE(started_); }
    static inline BOOL started_ = FALSE;
};

TEST_F(Zelauth, StartsWithTheFrameSixPanesAndTheLanguageMenu) {
    HWND frame = Shell().frame;
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_EQ(ClassOf(frame), L"OAFrame");
    EXPECT_TRUE(IsWindowVisible(frame));
    // LessonWindow "VGA" (first letter V): the frame's own size is 640 x 480 (it starts maximised).
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(frame, &wp);
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 640);
    EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 480);
    ASSERT_TRUE(Shell().mdiClient);
    for (int n = 0; n < kPaneCount; ++n) {
        HWND pane = GetPaneWnd(n);
        ASSERT_TRUE(pane) << n;
        EXPECT_EQ(ClassOf(pane), L"OAMDIChild");
        EXPECT_EQ(GetParent(pane), Shell().mdiClient);
        EXPECT_EQ(GetPaneIndex(pane), n);
        EXPECT_EQ(Mle_GetData(pane)->paneIndex, n);
    }
    EXPECT_TRUE(Shell().languageMenu);
    EXPECT_TRUE(Shell().statusBar);
    EXPECT_TRUE(Shell().accelerators);
    EXPECT_TRUE(Shell().helpCursor);
}

// Last: the close with nothing changed ends the frame, and the application deletes its object.
TEST_F(Zelauth, ClosesWhenNothingChanged) {
    HWND frame = Shell().frame;
    SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(MainFrame()->m_hWnd, nullptr);
}

}  // namespace
