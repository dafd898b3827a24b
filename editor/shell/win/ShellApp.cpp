// Start-up and shutdown of a program built on the editor shell: the window classes, the frame, the workspace
// with its six panes, the splash window, the F1 hook and the run loop's pre-translation.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/core/AnsiText.h"
#include "editor/shell/win/AuthorApp.h"
#include "editor/conv/core/ConvTable.h"
#include "editor/shell/win/PrintView.h"
#include "compat/win/Controls3d.h"
#include "compat/win/ProfileFile.h"
#include "editor/docwindows/win/DocumentWindows.h"
#include "editor/conv/win/EditorDialogs.h"
#include "editor/conv/core/TextDocument.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleHost.h"
#include "base/core/PathNames.h"
#include "editor/shell/win/ProgramResourceIds.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

const ShellBuild* g_build = nullptr;
CMainFrame* g_frame = nullptr;

constexpr DWORD kPaneStyle = 0x12301000;  // visible, clip-children, both scroll bars, 0x1000

// The splash window's bitmap.
HBITMAP g_splashBitmap = nullptr;

}  // namespace

void SetShellBuild(const ShellBuild& build) { g_build = &build; }
const ShellBuild& Build() { return *g_build; }

ShellState& Shell() {
    static ShellState state;
    return state;
}

CMainFrame* MainFrame() { return g_frame; }

HWND GetPaneWnd(int n) {
    if (n < 0 || n >= kPaneCount || !Shell().frame) return nullptr;
    return GetFrameObject(Shell().frame)->windows[n];
}

int GetPaneIndex(HWND window) {
    for (int i = 0; i < kPaneCount; ++i)
        if (window && GetPaneWnd(i) == window) return i;
    return 0;
}

// ---- Resource module -----------------------------------------------------------------------------------------

std::wstring ResString(UINT id) { return ovw::LoadResourceString(Shell().resources, id); }

std::string ResString8(UINT id) { return base::NarrowAnsi(ResString(id)).substr(0, 511); }

HMENU ResLoadMenu(UINT id) { return LoadMenuW(Shell().resources, MAKEINTRESOURCEW(id)); }
HACCEL ResLoadAccelerators(UINT id) { return LoadAcceleratorsW(Shell().resources, MAKEINTRESOURCEW(id)); }

// ---- Window classes -------------------------------------------------------------------------------------------

BOOL RegisterFrameClass() {
    return ovw::RegisterWindowClass({.name = Build().frameClass,
                                     .procedure = DefWindowProcW,  // the framework takes the frame window over
                                     .instance = Shell().instance,
                                     .cursor = ovw::SystemCursor(IDC_ARROW),
                                     .background = ovw::SystemColourBackground(COLOR_APPWORKSPACE),
                                     .icon = LoadIconW(Shell().instance, MAKEINTRESOURCEW(IDI_PROGRAM))}) != 0;
}

int RegisterWindowClasses() {
    const HINSTANCE instance = Shell().instance;
    ovw::WindowClass pane{.name = Build().paneClass,
                          .procedure = MDIChildWndProc,
                          .instance = instance,
                          .style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_NOCLOSE,
                          .extraBytes = sizeof(LONG_PTR),
                          .cursor = ovw::SystemCursor(IDC_IBEAM),
                          .background = ovw::SystemColourBackground(COLOR_WINDOW)};
    if (!ovw::RegisterWindowClass(pane)) return 0;
    ovw::WindowClass field = pane;
    field.name = Build().dialogFieldClass;
    field.procedure = DLGChildWndProc;
    field.style |= CS_GLOBALCLASS;
    if (!ovw::RegisterWindowClass(field)) return 0;
    if (!ovw::RegisterWindowClass({.name = Build().splashClass,
                                   .procedure = CopyrightProc,
                                   .instance = instance,
                                   .style = CS_VREDRAW | CS_HREDRAW,
                                   .background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))}))
        return 0;
    return RegisterStatusBarClass(instance);
}

BOOL CreateMainFrame() {
    const std::string value = IniGet("WinOrvan", "LessonWindow", "", 2);
    const shell::FrameSize size = Build().FrameSize(value);
    g_frame = new CMainFrame;
    std::wstring title = ResString(IDS_PROGRAM_NAME).substr(0, 80);
    if (!g_frame->Create(Build().frameClass, title.c_str(), 0x03CF0000, Build().frameX, Build().frameY, size.width,
                         size.height, nullptr, nullptr)) {
        delete g_frame;
        g_frame = nullptr;
        return FALSE;
    }
    return TRUE;
}

// ---- Workspace ------------------------------------------------------------------------------------------------

namespace {

// A frame smaller than the panes' places would cut the panes to the right and below: it grows until every pane
// shows whole, as far as the screen's work area allows. It never shrinks.
void FitFrameToPanes() {
    ShellState& s = Shell();
    RECT need{};
    for (int n = 0; n < kPaneCount; ++n) {
        HWND pane = GetPaneWnd(n);
        RECT r{};
        if (!pane || IsIconic(pane) || !GetWindowRect(pane, &r)) continue;
        MapWindowPoints(nullptr, s.mdiClient, reinterpret_cast<POINT*>(&r), 2);
        need.right = std::max(need.right, r.right);
        need.bottom = std::max(need.bottom, r.bottom);
    }
    RECT client{};
    GetClientRect(s.mdiClient, &client);
    const int dx = std::max(0L, need.right - client.right), dy = std::max(0L, need.bottom - client.bottom);
    if (!dx && !dy) return;
    RECT frame{}, work{};
    GetWindowRect(s.frame, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = std::min<int>(frame.right - frame.left + dx, work.right - frame.left);
    const int height = std::min<int>(frame.bottom - frame.top + dy, work.bottom - frame.top);
    SetWindowPos(s.frame, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int CreateWorkspace(const char* /*commandLine*/, int show) {
    ShellState& s = Shell();
    const std::string scripts = IniGet("Zelauth", "Scripts", "", 260);
    if (!scripts.empty()) SetCurrentDirectoryA(scripts.c_str());
    LoadUserIntFile();
    s.statusBarShown = shell::IsYes(IniGet("Initial", "Statusbar", "Yes", 20));
    s.messageHook = SetWindowsHookExW(WH_MSGFILTER, MsgFilterFunc, nullptr, GetCurrentThreadId());
    if (s.frame) SetChineseStatusWindow(s.frame, CreateOVStatusWindow(s.frame));
    if (!s.frame || !s.mdiClient) return 0;
    s.accelerators = ResLoadAccelerators(IDA_MAIN_KEYS);
    if (!s.accelerators) return 0;
    s.helpCursor = LoadCursorW(s.instance, MAKEINTRESOURCEW(IDC_HELP_CURSOR));
    if (!s.helpCursor) return 0;
    s.statusBar = CreateStatusBar();
    if (!s.statusBar) return 0;
    SetMainFrame(s.frame, s.languageMenu, s.statusBar);
    RECT r{};
    GetClientRect(s.frame, &r);
    SetWindowPos(s.mdiClient, nullptr, 0, 0, r.right, r.bottom - (s.statusBarShown ? StatusBarHeight() : 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);

    for (int n = 0; n < kPaneCount; ++n) {
        const std::wstring title = ResString(UINT(IDS_DOCUMENT1 + n)).substr(0, 80);
        MDICREATESTRUCTW mcs{};
        mcs.szClass = Build().paneClass;
        mcs.szTitle = title.c_str();
        mcs.hOwner = s.instance;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = kPaneStyle;
        HWND pane = reinterpret_cast<HWND>(SendMessageW(s.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        if (!pane) return 0;
        SetFrameWindow(s.frame, n, pane);
        if (mle::MleData* d = Mle_GetData(pane)) {
            d->paneIcon = reinterpret_cast<intptr_t>(LoadIconW(s.instance, MAKEINTRESOURCEW(IDI_PANE_FIRST + n)));
            d->paneIndex = n;
        }
        SendMessageW(pane, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(LoadIconW(s.instance, MAKEINTRESOURCEW(IDI_PANE_FIRST + n))));
    }

    HWND splash = CreateWindowExW(0, Build().splashClass, nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER, 150, 150, 300,
                                  300, nullptr, nullptr, s.instance, nullptr);
    if (!splash) return 0;
    UpdateWindow(splash);
    // The splash stands for its time without the program answering messages, as the program's start did.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < Build().splashWaitMs) Sleep(10);
    PostMessageW(splash, WM_CLOSE, 0, 0);

    if (Build().lesson) s.runScriptMsg = RegisterWindowMessageW(L"WinOrvan Run Script");
    LoadSettings(MAKEINTRESOURCEA(IDS_DESKTOP_INITIAL));
    HMENU menu = GetMenu(s.frame);
    CheckMenuItem(menu, IDM_WORD_WRAP, MF_BYCOMMAND | (mle::Globals().wordWrap ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_STATUS_BAR, MF_BYCOMMAND | (s.statusBarShown ? MF_CHECKED : MF_UNCHECKED));
    ShowWindow(s.statusBar, s.statusBarShown ? SW_SHOW : SW_HIDE);
    LayoutFrame();
    BuildToolsMenu(true);
    LoadRecentFiles();
    ShowWindow(s.frame, show);
    // The editors' frames; the authoring program keeps the lesson window's size it was asked for.
    if (!Build().lesson && !IsZoomed(s.frame) && !IsIconic(s.frame)) FitFrameToPanes();
    UpdateWindow(s.frame);
    if (Build().lesson) Build().lesson->NewLesson();
    if (IsLangChinese()) ShowChineseStatusWnd(1);
    // Japanese input on for the pane typed into first.
    if (J_IsInputActive()) {
        HWND pane = GetCurrentEditor() ? GetCurrentEditor() : GetActivePane();
        if (!pane) pane = GetPaneWnd(kPaneCount - 1);
        if (pane) J_SetMode(pane, 2);
    }
    // A text taken along from another program (the player's Dictionary Mode puts it on the clipboard).
    if (Build().pasteAtStart) {
        HWND edit = GetCurrentEditor() ? GetCurrentEditor() : GetActivePane();
        if (edit) SendMessageW(edit, WM_PASTE, 0, 0);
    }
    s.commandColorIndex = shell::CommandColorIndex(IniGet("Initial", "CommandColor", "5", 3));
    SetCommandColor(nullptr, shell::kCommandColors[size_t(s.commandColorIndex)]);
    SetHideCommands(shell::ShowCommands(IniGet("Initial", "ShowCommands", "Yes", 3)) ? 0 : 1);
    return 1;
}

void OpenCommandLineLesson(const char* commandLine) {
    const std::string path(shell::CommandLinePath(commandLine ? commandLine : ""));
    const ShellLessonOps* lesson = Build().lesson;
    if (path.empty()) return;
    const std::wstring wide = base::WidenAnsi(path);
    if (!lesson) {
        // A program without lessons loads the file as a document of the active pane. The pane's text at start
        // (the text the Dictionary Mode hands the composition editor) is not asked about, as Open would.
        LoadDocumentIntoActivePane(wide.c_str());
        return;
    }
    if (lesson->OpenLesson(wide.c_str())) {
        RestorePanePlacements();
        const std::wstring title = lesson->DocumentTitle();
        ShowStatusMessage(Shell().statusBar, title.c_str(), IDS_MSG_SCRIPT_OPENED, true);
        for (int slot = 0; slot <= 4; ++slot) conv::ClearDocSlot(slot);
        LoadUserIntFile();
    }
    const std::wstring title = lesson->DocumentTitle();
    RetitleFrame(true, &title);
    SetPaneTaskNumbers(unsigned(lesson->CurrentTaskIndex() + 1));
}

// ---- Splash window and F1 hook --------------------------------------------------------------------------------

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    POINT size{bm.bmWidth, bm.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin{0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

namespace {

// The splash window: the program's bitmap, centred on the screen at its own size. Its state (the bitmap) is the
// process's one.
class SplashWindow {
public:
    explicit SplashWindow(HWND window) : window_(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE: {
            g_splashBitmap = LoadBitmapW(Shell().instance, MAKEINTRESOURCEW(IDB_SPLASH));
            BITMAP bm{};
            if (g_splashBitmap) GetObjectW(g_splashBitmap, sizeof bm, &bm);
            const int x = (GetSystemMetrics(SM_CXSCREEN) - bm.bmWidth) / 2;
            const int y = (GetSystemMetrics(SM_CYSCREEN) - bm.bmHeight) / 2;
            MoveWindow(window_, x, y, bm.bmWidth, bm.bmHeight, FALSE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            if (g_splashBitmap) DrawBitmap(dc, g_splashBitmap, 0, 0);
            EndPaint(window_, &ps);
            return 0;
        }
        case WM_CLOSE:
            if (g_splashBitmap) DeleteObject(g_splashBitmap);
            g_splashBitmap = nullptr;
            DestroyWindow(window_);
            return 0;
        default: return DefWindowProcW(window_, msg, wp, lp);
        }
    }

private:
    HWND window_;
};

}  // namespace

extern "C" LRESULT CALLBACK CopyrightProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<SplashWindow>(window, msg, wp, lp);
}

extern "C" LRESULT CALLBACK MsgFilterFunc(int code, WPARAM wp, LPARAM lp) {
    const MSG* msg = reinterpret_cast<const MSG*>(lp);
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
        PostMessageW(Shell().frame, kFrameHelpRequest, WPARAM(code), 0);
    return CallNextHookEx(Shell().messageHook, code, wp, lp);
}

// ---- Chinese status window -------------------------------------------------------------------------------------

HWND GetChineseStatusWindow() { return Shell().frame ? GetChineseStatusWindow(Shell().frame) : nullptr; }

void ShowChineseStatusWnd(int show) {
    HWND status = GetChineseStatusWindow();
    if (!status) return;
    if (show) {
        ShowWindow(status, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(status, SW_HIDE);
    }
    LayoutFrame();
}

// ---- Application ----------------------------------------------------------------------------------------------

namespace {

// The conversion tables lie in the folder that [WinOrvan] Conversions of the settings names; a relative name lies
// beside the settings file.
void UseConversionsFolder() {
    std::string path = ovw::ProfileFile(IniPath()).String("WinOrvan", "Conversions");
    const bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
    if (!absolute) path = base::JoinPath(base::FolderOf(IniPath()), path);
    conv::SetConversionsFolder(path);
}

}  // namespace

BOOL CAuthorApp::InitInstance() {
    ShellState& s = Shell();
    s.instance = m_hInstance;
    s.resources = LoadLibraryW(Build().resourceModule);
    if (!s.resources) return FALSE;
    ovw::Register3dControls(m_hInstance);
    // Step 1: the framework's own start, then the frame class.
    if (!RegisterFrameClass()) return FALSE;
    // Step 2: the print settings' file in the program's folder.
    printIniPath = BuildPrinterIniPath();
    PrintSettingsFile settings(printIniPath);
    printer::ReadPrintSettings(settings, print);
    InstallAuthorHost();
    SetKeyHelpProc(ShowContextKeyHelp);
    SetNodeTextAccess(Build().lesson ? Build().lesson->nodeTexts : authorhost::NodeTextAccess{});
    UseConversionsFolder();
    {
        MleWinHost host = Mle_Host();
        host.FindAgain = [](HWND) { FindAgain(); };
        // Paste As asks for its conversion in the program's own dialog.
        host.ChooseConversion = [](HWND owner) { return conv::ChooseConversion(Shell().resources, owner, true); };
        // Shift+right click shows the lesson's popup; a program without lessons has none.
        if (!Build().lesson) host.shiftPopup = -1;
        Mle_SetHost(host);
        Mle_SetFindResources(s.resources);
    }
    if (!RegisterWindowClasses()) return FALSE;
    if (!CreateMainFrame()) return FALSE;
    m_hMainWnd = s.frame;
    if (!CreateWorkspace(m_lpCmdLine, m_nCmdShow)) return FALSE;
    OpenCommandLineLesson(m_lpCmdLine);
    return TRUE;
}

namespace {

// A dialog box owned by the frame.
bool IsFrameDialog(HWND window) {
    wchar_t name[8] = {};
    return GetWindow(window, GW_OWNER) == Shell().frame && GetClassNameW(window, name, 8) &&
           std::wstring_view(name) == L"#32770";
}

}  // namespace

BOOL CAuthorApp::PreTranslateMessage(MSG* msg) {
    ShellState& s = Shell();
    if (HWND dialog = ModelessDialog(); dialog && IsDialogMessageW(dialog, msg)) return TRUE;
    // Other modeless dialogs of the frame (several Button dialogs can be open at once) take their own keys too:
    // Tab, the arrows, Enter and Esc.
    if (HWND dialog = GetAncestor(msg->hwnd, GA_ROOT); dialog && dialog != s.frame && IsFrameDialog(dialog) &&
                                                        IsDialogMessageW(dialog, msg))
        return TRUE;
    if (s.frame && s.accelerators && TranslateAcceleratorW(s.frame, s.accelerators, msg)) return TRUE;
    if (g_frame && g_frame->PreTranslateMessage(msg)) return TRUE;
    return ovfw::CWinApp::PreTranslateMessage(msg);
}

int CAuthorApp::ExitInstance() {
    delete g_frame;
    g_frame = nullptr;
    return ovfw::CWinApp::ExitInstance();
}
