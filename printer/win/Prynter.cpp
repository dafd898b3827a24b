// The printer program's application: start-up with the settings and the file named, the accelerators, the idle
// layout and the end.
#include "printer/win/Prynter.h"

#include "compat/framework/Application.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "printer/PrynterIds.h"
#include "printer/win/PrynterInternal.h"

#include <commctrl.h>

#include <string>

namespace prynter {

AppState g;

std::wstring Text(UINT id) { return ovw::LoadResourceString(g.instance, id); }

// A message box of the program: its title, the program's long name, is wider than a short message, and a box
// sized to its text alone cuts the title off: the box is widened to the title's width.
int Box(const std::wstring& text, UINT flags) {
    return ovw::FittedMessageBox(g.frame, text.c_str(), Text(IDS_APP_TITLE).c_str(), flags, ovw::kFitTitle);
}

std::wstring HelpPath() { return g.iniPath.substr(0, g.iniPath.size() - 4) + L".HLP"; }

namespace {

class PryntApp : public ovfw::CWinApp {
public:
    explicit PryntApp(LPWSTR commandLine) : commandLine_(commandLine ? commandLine : L"") {}

    BOOL InitInstance() override {
        g.instance = m_hInstance;
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        g.iniPath = SettingsPath();
        if (!UseDataFolder()) return FALSE;
        LoadRecent();
        if (!RegisterFrameClass() || !RegisterViewClass() || !RegisterPreviewClass()) return FALSE;
        printjob::SettingsFile store(g.iniPath);
        printer::ReadPrintSettings(store, g.settings);
        g.hidden = m_nCmdShow == SW_HIDE;
        g.accel = LoadAcceleratorsW(g.instance, MAKEINTRESOURCEW(IDR_PRYNTER));
        HMENU menu = LoadMenuW(g.instance, MAKEINTRESOURCEW(IDR_PRYNTER));
        m_hMainWnd = CreateWindowExW(0, kFrameClass, Text(IDS_APP_TITLE).c_str(), WS_OVERLAPPEDWINDOW,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 760, 560, nullptr, menu, g.instance, nullptr);
        if (!m_hMainWnd) return FALSE;
        CheckPrinterPageSize(nullptr);
        // The whole command line is the file's path; a path in quotes is taken without them.
        std::wstring path = commandLine_;
        while (!path.empty() && path.back() == L' ') path.pop_back();
        while (!path.empty() && path.front() == L' ') path.erase(0, 1);
        if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
        if (path.empty()) {
            NewDocument();
        } else if (!OpenDocument(path)) {
            DestroyWindow(m_hMainWnd);
            m_hMainWnd = nullptr;
            return FALSE;
        }
        ShowWindow(m_hMainWnd, m_nCmdShow);
        UpdateWindow(m_hMainWnd);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* msg) override {
        if (g.frame && g.accel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
            (msg->hwnd == g.frame || IsChild(g.frame, msg->hwnd)))
            return TranslateAcceleratorW(g.frame, g.accel, msg);
        return FALSE;
    }

    // Lays out ten lines a call in idle time, so that a long file shows at once and is measured behind it.
    BOOL OnIdle(LONG count) override {
        if (count == 0) ShowStatusKeys();
        return LayOutInIdle(count);
    }

    int ExitInstance() override {
        ForgetPrinter();
        return exitCode_;
    }

private:
    std::wstring commandLine_;
};

}  // namespace

int Run(HINSTANCE instance, LPWSTR commandLine, int show) {
    PryntApp app(commandLine);
    return ovfw::AppMain(app, instance, nullptr, show);
}

}  // namespace prynter
