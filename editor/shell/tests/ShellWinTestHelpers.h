// For the tests that run a program of the editor shell in their own process: what a window, a menu and the
// settings show, and the program started as it starts (without the splash's wait) and ended again.
#pragma once

#include <windows.h>

#include <string>

#include "editor/shell/win/AuthorApp.h"
#include "editor/shell/win/Shell.h"
#include "testing/wintest/WinTest.h"

namespace shelltest {

inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

inline std::wstring ClassOf(HWND w) {
    wchar_t name[128] = {};
    GetClassNameW(w, name, 128);
    return name;
}

inline std::wstring Title(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

inline std::wstring MenuText(HMENU menu, UINT item, UINT flag) {
    wchar_t text[300] = {};
    GetMenuStringW(menu, item, text, 300, flag);
    return text;
}

inline std::string IniValue(const char* section, const char* key) {
    char value[300] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, IniPath());
    return value;
}

inline LRESULT Command(UINT id, LPARAM lp = 0) { return SendMessageW(Shell().frame, WM_COMMAND, id, lp); }

// The program of `build` (kept by the caller for the program's life) started in this process with an empty
// command line; *started is what its start answered.
inline CAuthorApp* StartShellProgram(ShellBuild& build, BOOL* started) {
    build.splashWaitMs = 0;
    SetShellBuild(build);
    CAuthorApp* app = new CAuthorApp;
    app->m_hInstance = GetModuleHandleW(nullptr);
    app->m_lpCmdLine = const_cast<LPSTR>("");
    app->m_nCmdShow = SW_SHOWNORMAL;
    *started = app->InitInstance();
    ovtest::PumpPending();
    return app;
}

inline void EndShellProgram(CAuthorApp* app) {
    if (Shell().frame && IsWindow(Shell().frame)) DestroyWindow(Shell().frame);
    app->ExitInstance();
    delete app;
    MSG msg;  // the quit message the frame posted on its way out
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace shelltest
