#include "ZelauthStart.h"

#include <string>

#include "Shell.h"
#include "../../editor/shell/tests/ShellWinTestHelpers.h"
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
    BOOL started = FALSE;
    CAuthorApp* app = shelltest::StartShellProgram(g_build, &started);
    if (started) return app;
    delete app;
    return nullptr;
}

void StopZelauth(CAuthorApp* app) {
    if (app) {
        shelltest::EndShellProgram(app);
    } else if (Shell().frame && IsWindow(Shell().frame)) {
        DestroyWindow(Shell().frame);
    }
}
