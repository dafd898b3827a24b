// The authoring program started by an Italian author under Wine: the panes carry Italian titles, while the desktop
// settings keep the settings file's own key names, so the sample desktop places the six panes as it does in
// English. The program is started in this process with the thread's locale and user-interface language Italian.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/win/AuthorApp.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellState.h"
#include "editor/shell/tests/ShellWinTestHelpers.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/wintest/WinTest.h"

namespace {

constexpr LANGID kItalian = MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN);

RECT PaneRect(int n) {
    RECT r{};
    GetWindowRect(GetPaneWnd(n), &r);
    MapWindowPoints(nullptr, Shell().mdiClient, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class ItalianAuthor : public ZelauthSuite {
protected:
    static void SetUpTestSuite() {
        SetThreadLocale(MAKELCID(kItalian, SORT_DEFAULT));
        SetThreadUILanguage(kItalian);
        StartSuite();
    }
    static void TearDownTestSuite() {
        DropLessonChanges();
        ZelauthSuite::TearDownTestSuite();
    }
};

TEST_F(ItalianAuthor, PanesStartWhereTheSettingsPlaceThem) {
    EXPECT_EQ(shelltest::Title(GetPaneWnd(0)), L"Documento1");
    for (int n = 0; n < kPaneCount; ++n) EXPECT_FALSE(IsIconic(GetPaneWnd(n))) << n;
    const RECT r = PaneRect(4);
    EXPECT_EQ(r.left, 260);
    EXPECT_EQ(r.top, 230);
    EXPECT_EQ(GetActivePane(), GetPaneWnd(0));

    // Saved and read back under the same names.
    ActivatePane(2);
    FrameCommand(IDM_DESKTOP_SAVE);
    EXPECT_EQ(shelltest::IniValue("Initial", "Active"), "Document3");
    EXPECT_EQ(shelltest::IniValue("Initial", "Document5").rfind("SHOW 260 230 ", 0), 0u);
    ShowWindow(GetPaneWnd(4), SW_MINIMIZE);
    FrameCommand(IDM_DESKTOP_RESTORE);
    ovtest::PumpPending();
    EXPECT_FALSE(IsIconic(GetPaneWnd(4)));
    EXPECT_EQ(GetActivePane(), GetPaneWnd(2));
}

}  // namespace
