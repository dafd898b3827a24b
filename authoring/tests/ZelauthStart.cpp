#include "ZelauthStart.h"

#include <string>

#include "Shell.h"
#include "ZelauthShell.h"
#include "ovkey.h"
#include "wintest/WinTest.h"

namespace {
ShellBuild g_build;
}  // namespace

CAuthorApp* StartZelauth(const std::wstring& folder) {
    const std::string narrow(folder.begin(), folder.end());
    KeySetDataFolderPath(narrow.c_str());
    SetCurrentDirectoryW(folder.c_str());
    g_build = ZelauthBuild();
    g_build.splashWaitMs = 0;
    SetShellBuild(g_build);
    auto* app = new CAuthorApp;
    app->m_hInstance = GetModuleHandleW(nullptr);
    app->m_lpCmdLine = const_cast<LPSTR>("");
    app->m_nCmdShow = SW_SHOWNORMAL;
    const BOOL started = app->InitInstance();
    ovtest::PumpPending();
    if (started) return app;
    delete app;
    return nullptr;
}

void StopZelauth(CAuthorApp* app) {
    if (Shell().frame && IsWindow(Shell().frame)) DestroyWindow(Shell().frame);
    if (!app) return;
    app->ExitInstance();
    delete app;
    MSG msg;  // the quit message the frame posted on its way out
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}
