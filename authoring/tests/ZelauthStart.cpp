/*
 * Runs the authoring program inside the test process on a temporary data folder. A suite fills the
 * folder first, then starts the program in it; teardown goes in reverse, ending the program before
 * the folder is deleted. FrameCommand and ActivatePane act through the windows held in Shell(), so
 * they need a started program.
 */
#include "authoring/tests/ZelauthStart.h"

#include <string>

#include "editor/host/win/AuthorHost.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellState.h"
#include "editor/shell/tests/ShellWinTestHelpers.h"
#include "authoring/win/ZelauthShell.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

namespace {
ShellBuild g_build;
}  // namespace

CAuthorApp* StartZelauth(const std::wstring& folder) {
    // Each wide character is cut to one char, so only an ASCII path comes through unchanged.
    const std::string narrow(folder.begin(), folder.end());
    KeySetDataFolderPath(narrow.c_str());
    SetCurrentDirectoryW(folder.c_str());
    g_build = ZelauthBuild();
    BOOL started = FALSE;
    CAuthorApp* app = shelltest::StartShellProgram(g_build, &started);
    if (started) return app;
    delete app;
    return nullptr;
}

void StopZelauth(CAuthorApp* app) {
    // After a failed start the caller holds null, yet a frame may still exist and is destroyed
    // directly.
    if (app) {
        shelltest::EndShellProgram(app);
    } else if (Shell().frame && IsWindow(Shell().frame)) {
        DestroyWindow(Shell().frame);
    }
}

ovtest::TempFolder* MakeZelauthData(std::u16string_view userint) {
    auto* data = new ovtest::TempFolder;
    ovtest::CopyDataFiles(*data, {L"*.ini", L"*.OVK", L"*.inf", L"*.ovf", L"*.ogi"});
    // Written after the copy, which could otherwise replace winorvan.ini and lose the setting.
    WritePrivateProfileStringW(L"WinOrvan", L"LessonWindow", L"VGA", data->File(L"winorvan.ini").c_str());
    // Two bytes per UTF-16 unit: 5 units, the mark included, give 10 bytes. Empty text writes no
    // file.
    if (!userint.empty())
        data->Write(L"userint.mle", std::string(reinterpret_cast<const char*>(userint.data()), userint.size() * 2));
    return data;
}

void DropLessonChanges() {
    if (!Shell().frame || !IsWindow(Shell().frame)) return;
    SetLessonModified(Shell().frame, 0);
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(GetPaneWnd(n), 0);
}

LRESULT FrameCommand(UINT id) { return SendMessageW(Shell().frame, WM_COMMAND, id, 0); }

void ActivatePane(int n) {
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(GetPaneWnd(n)), 0);
    ovtest::PumpPending();
}

std::wstring WindowTitle(HWND window) { return shelltest::Title(window); }

std::wstring BoxText(HWND box) {
    std::wstring all = WindowTitle(box);
    EnumChildWindows(
        box,
        [](HWND child, LPARAM lp) CALLBACK {
            // A box "Keyboard" with one static "Done" yields "Keyboard|Done".
            if (shelltest::ClassOf(child) == L"Static")
                *reinterpret_cast<std::wstring*>(lp) += L"|" + WindowTitle(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

void ZelauthSuite::StartSuite(std::u16string_view userint) {
    data_ = MakeZelauthData(userint);
    // May leave app_ null; SetUp then fails each test.
    app_ = StartZelauth(data_->Path());
}

void ZelauthSuite::TearDownTestSuite() {
    StopZelauth(app_);
    app_ = nullptr;
    // Out of the data folder, so that it can go.
    SetCurrentDirectoryW(L"C:\\");
    delete data_;
    data_ = nullptr;
}
