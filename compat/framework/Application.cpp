// The application object's start, message loop and end.
#include "compat/framework/Application.h"

namespace ovfw {
namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer, so the end of an older one leaves a newer one
    // current.
    if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() { return g_app; }

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

bool CWinApp::PumpMessage() {
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        const int code = got == 0 ? int(msg.wParam) : 1;
        exitCode_ = code;
        // A failed GetMessageW (-1) is turned into a quit with code 1, so the enclosing loop ends
        // as it does for WM_QUIT.
        PostQuitMessage(code);
        return false;
    }
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

int CWinApp::Run() {
    LONG idle = 0;
    for (;;) {
        MSG msg{};
        // PM_NOREMOVE only looks and leaves the message for GetMessageW below. OnIdle gets 0, 1, 2
        // and so on until it returns FALSE; the loop then blocks in GetMessageW instead of
        // spinning.
        while (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idle++)) break;
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            exitCode_ = got == 0 ? int(msg.wParam) : 1;
            break;
        }
        // The next quiet spell starts counting from 0 again.
        idle = 0;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

int AppMain(CWinApp& app, HINSTANCE instance, LPSTR cmdLine, int cmdShow) {
    try {
        app.m_hInstance = instance;
        app.m_lpCmdLine = cmdLine ? cmdLine : const_cast<LPSTR>("");
        app.m_nCmdShow = cmdShow;
        if (!app.InitInstance()) return app.ExitInstance();
        return app.Run();
    } catch (...) {
        return 1;
    }
}

}  // namespace ovfw
