// The shell's MDI frame: its creation with the MDI client and the language menu, the layout of its children, the
// save questions before it closes, the menu and help messages.
#include "editor/shell/win/MainFrame.h"

#include <string>

#include "compat/win/Controls3d.h"
#include "editor/docwindows/win/DocumentWindows.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/ResourceText.h"
#include "langinfo/ovkey.h"

namespace {

constexpr UINT kMdiClientId = 3244;
constexpr UINT kFirstMdiChild = 704;

// The save prompts of the panes 0..5 before a close.
constexpr int kPanePrompts[kPaneCount] = {IDS_SAVE_PANE1_PROMPT, IDS_SAVE_PANE2_PROMPT, IDS_SAVE_PANE3_PROMPT,
                                          IDS_SAVE_PANE4_PROMPT, IDS_SAVE_PANE5_PROMPT, IDS_SAVE_PANE6_PROMPT};

// The questions before the frame closes (or the session ends): the lesson first; when its changes were let go,
// each pane in turn; when nothing of the lesson was changed, the sixth pane. False when one was cancelled.
// A program without lessons asks for every pane in turn.
bool AskSaveBeforeClose(HWND frame) {
    const HINSTANCE module = Shell().resources;
    if (!Build().lesson) {
        for (int n = 0; n < kPaneCount; ++n) {
            HWND pane = GetPaneWnd(n);
            if (pane && conv::AskSaveChangesEx(module, pane, kPanePrompts[n], false) == conv::kSaveCancelled)
                return false;
        }
        return true;
    }
    const int lesson = conv::AskSaveChangesEx(module, frame, IDS_EXIT_PROMPT, true);
    switch (lesson) {
    case conv::kSaveCancelled:
        return false;
    case conv::kSaveDeclined:
        for (int n = 0; n < kPaneCount; ++n) {
            HWND pane = GetPaneWnd(n);
            if (pane && conv::AskSaveChangesEx(module, pane, kPanePrompts[n], false) == conv::kSaveCancelled)
                return false;
        }
        return true;
    case conv::kSaveNothingModified: {
        HWND pane = GetPaneWnd(kPaneScratch);
        return !pane || conv::AskSaveChangesEx(module, pane, IDS_SAVE_PANE6_PROMPT, false) != conv::kSaveCancelled;
    }
    default:
        return true;
    }
}

}  // namespace

BOOL CMainFrame::Create(const wchar_t*, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                        HWND, HMENU menu, DWORD exStyle) {
    return ovfw::CMDIFrameWnd::Create(Build().frameClass, title, style, x, y, width, height, nullptr, menu, exStyle);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.lpszClass = Build().frameClass;
    cs.hMenu = ResLoadMenu(IDR_MAIN_MENU);
    if (cs.hMenu) {
        wchar_t pattern[256] = {};
        if (GetMenuStringW(cs.hMenu, IDM_ABOUT, pattern, 256, MF_BYCOMMAND) > 0) {
            std::wstring text = pattern;
            const size_t at = text.find(L"%1");
            if (at != std::wstring::npos) text.replace(at, 2, ResString(IDS_ABOUT_MENU_TEXT).substr(0, 255));
            ModifyMenuW(cs.hMenu, IDM_ABOUT, MF_BYCOMMAND | MF_STRING, IDM_ABOUT, text.c_str());
        }
    }
    return ovfw::CMDIFrameWnd::PreCreateWindow(cs);
}

namespace {

// The modeless dialog stays above the frame that owns it. Activating the frame raises its owned windows with it,
// but under Wine the focus that the display server gives the frame a moment later restacks the frame alone, with
// no message to either window, and the dialog would fall behind it. So for a short while after the frame is
// activated, a timer puts the dialog back just above the frame whenever it is found below.
constexpr UINT_PTR kRaiseModelessTimer = 0x4F52;
constexpr UINT kRaiseModelessEvery = 50;  // ms
constexpr int kRaiseModelessTicks = 20;   // one second
int g_raiseTicksLeft = 0;

void KeepModelessAbove(HWND frame) {
    HWND dialog = ModelessDialog();
    if (!dialog || !IsWindowVisible(dialog) || GetWindow(dialog, GW_OWNER) != frame) return;
    for (HWND w = GetWindow(dialog, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == frame) return;  // above it already
    HWND over = GetWindow(frame, GW_HWNDPREV);
    SetWindowPos(dialog, over ? over : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != 0 && msg == Shell().unicodeBrowserMsg) return SendMessageW(m_hWnd, kFrameModelessClosed, wp, lp);
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && ModelessDialog()) {
            g_raiseTicksLeft = kRaiseModelessTicks;
            SetTimer(m_hWnd, kRaiseModelessTimer, kRaiseModelessEvery, nullptr);
        }
        return ovfw::CMDIFrameWnd::WindowProc(msg, wp, lp);
    case WM_TIMER:
        if (wp != kRaiseModelessTimer) return ovfw::CMDIFrameWnd::WindowProc(msg, wp, lp);
        KeepModelessAbove(m_hWnd);
        if (--g_raiseTicksLeft <= 0 || !ModelessDialog()) KillTimer(m_hWnd, kRaiseModelessTimer);
        return 0;
    case WM_COMMAND: return RouteFrameCommand(m_hWnd, msg, wp, lp);
    case EM_REPLACESEL: return OnReplaceSel(wp, lp);
    case kFrameModelessClosed: return OnModelessClosed(wp, lp);
    case kFrameHelpRequest: return OnHelpRequest(wp);
    default: return ovfw::CMDIFrameWnd::WindowProc(msg, wp, lp);
    }
}

int CMainFrame::OnCreate(CREATESTRUCTW*) {
    ShellState& s = Shell();
    s.frame = m_hWnd;
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = GetSubMenu(GetMenu(m_hWnd), Build().windowMenuPos);
    ccs.idFirstChild = kFirstMdiChild;
    m_hWndMDIClient = CreateWindowExW(0, L"mdiclient", nullptr, 0x52300000, 0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(UINT_PTR(kMdiClientId)), s.instance, &ccs);
    ShowWindow(m_hWndMDIClient, SW_SHOW);
    s.mdiClient = m_hWndMDIClient;
    s.languageMenu = CreateLanguageMenu(GetMenu(m_hWnd), Build().languageMenuPos, IDM_LANGUAGE_FIRST,
                                        IDM_LANGUAGE_LAST, 0);
    if (!s.languageMenu) return 0;
    s.unicodeBrowserMsg = RegisterWindowMessageW(L"UnicodeBrowser");
    return 0;
}

void LayoutFrame() {
    const ShellState& s = Shell();
    if (!s.frame || !s.mdiClient) return;
    RECT r{};
    GetClientRect(s.frame, &r);
    const int b = s.statusBarShown && s.statusBar ? StatusBarHeight() : 0;
    HWND status = GetChineseStatusWindow();
    if (status && IsWindowVisible(status)) {
        RECT c{};
        GetClientRect(status, &c);
        const int h = c.bottom;
        MoveWindow(s.mdiClient, r.left, r.top, r.right - r.left, r.bottom - b - h - r.top - 2, TRUE);
        SetWindowPos(status, nullptr, r.left, r.bottom - b - h - 2, r.right - r.left, h + 2,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(status, nullptr, TRUE);
    } else {
        MoveWindow(s.mdiClient, r.left, r.top, r.right - r.left, r.bottom - b - r.top, TRUE);
    }
    SendMessageW(s.mdiClient, WM_MDIICONARRANGE, 0, 0);
    if (s.statusBar) SendMessageW(s.statusBar, WM_SIZE, 0, 0);
}

void CMainFrame::OnSize(UINT, int, int) {
    Default();
    LayoutFrame();
}

BOOL CMainFrame::OnSetCursor(HWND, UINT, UINT) {
    if (InHelpMode()) {
        SetCursor(Shell().helpCursor);
        return TRUE;
    }
    return BOOL(Default());
}

void CMainFrame::OnSysColorChange() {
    Default();
    ovw::Colors3dChanged();
}

void CMainFrame::OnFontChange() {
    Default();
    Fnt_EnumerateFonts();
    for (int n = 0; n < kPaneCount; ++n)
        if (HWND pane = GetPaneWnd(n)) SendMessageW(pane, WM_FONTCHANGE, 0, 0);
}

void CMainFrame::OnDestroy() {
    ShellState& s = Shell();
    if (s.messageHook) UnhookWindowsHookEx(s.messageHook);
    s.messageHook = nullptr;
    ovw::Unregister3dControls(s.instance);
    PostQuitMessage(0);
    Default();
}

// The session may end only when every question was answered: a cancelled one keeps the author's work open.
BOOL CMainFrame::OnQueryEndSession() { return AskSaveBeforeClose(m_hWnd) ? TRUE : FALSE; }

void CMainFrame::OnActivateApp(BOOL active, DWORD) {
    const ShellState& s = Shell();
    if (active) {
        LoadKeyBindings(LangByLanguageID, LONG_PTR(GetLangID(LangCurrent, 0)), s.languageMenu, m_hWnd, 0, 0);
    }
    if (s.statusBar) {
        UpdateNumIndicator(s.statusBar);
        UpdateCapsIndicator(s.statusBar);
    }
    Default();
}

void CMainFrame::OnInitMenu(HMENU menu) {
    UpdateMenus(menu);
    if (InHelpMode()) SetCursor(Shell().helpCursor);
}

void CMainFrame::OnInitMenuPopup(HMENU, UINT, BOOL) {}

// The user-interface texts and the recent lists go only when the close goes ahead, so that a cancelled close
// leaves the program as it was.
void CMainFrame::OnClose() {
    if (!AskSaveBeforeClose(m_hWnd)) return;
    FreeUserIntTexts();
    SaveRecentFiles();
    Default();
}

LRESULT CMainFrame::OnReplaceSel(WPARAM wp, LPARAM lp) {
    HWND pane = GetActivePane();
    return pane ? SendMessageW(pane, EM_REPLACESEL, wp, lp) : 0;
}

LRESULT CMainFrame::OnModelessClosed(WPARAM wp, LPARAM lp) {
    if (lp == 1 && reinterpret_cast<HWND>(wp) == ModelessDialog() && wp) SetModelessDialog(nullptr);
    return 0;
}

LRESULT CMainFrame::OnHelpRequest(WPARAM wp) {
    if (wp != 0 && wp != 2) {
        ShowHelpTopic(HELP_CONTEXT, wp);
        return 0;
    }
    UINT id = Shell().lastMenuCommand;
    if (!id) return 0;
    if (id >= IDM_LANGUAGE_FIRST + 1 && id < IDM_LANGUAGE_LAST) Shell().lastMenuCommand = id = IDM_LANGUAGE_FIRST;
    ShowHelpTopic(HELP_CONTEXT, id);
    return 0;
}

void CMainFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu)
        Shell().lastMenuCommand = 0;
    else if (!(flags & MF_POPUP))
        Shell().lastMenuCommand = item;
    StatusOnMenuSelect(m_hWnd, menu, item, flags);
}

int LanguageMenuPosition() { return Build().languageMenuPos + (IsActivePaneZoomed() ? 1 : 0); }
