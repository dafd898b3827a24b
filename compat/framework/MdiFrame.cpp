// The MDI frame window served by an object.
#include "compat/framework/MdiFrame.h"
#include "compat/win/Subclass.h"

namespace ovfw {
namespace {

// The window property that leads from a frame's handle to its object: set in CreateHook, read by
// FromHandle, removed when either of the two ends.
const wchar_t kFrameProp[] = L"ovfw.frame";
// Hands the object from Create to CreateHook, whose arguments have no place for it. Per thread, as
// the hook is.
thread_local CMDIFrameWnd* t_creating = nullptr;
thread_local HHOOK t_hook = nullptr;

}  // namespace

CMDIFrameWnd::~CMDIFrameWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        // The property goes first, so that the messages DestroyWindow sends find no object and go
        // straight to DefFrameProcW. The derived part is already gone here, and its handlers must
        // not run.
        RemovePropW(m_hWnd, kFrameProp);
        DestroyWindow(m_hWnd);
    }
}

CMDIFrameWnd* CMDIFrameWnd::FromHandle(HWND window) {
    return window ? static_cast<CMDIFrameWnd*>(GetPropW(window, kFrameProp)) : nullptr;
}

// The class's own procedure is replaced for the frame window when the system announces it, before its first
// message, so that WM_NCCREATE and WM_CREATE reach the object too.
LRESULT CALLBACK CMDIFrameWnd::CreateHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && t_creating) {
        HWND window = reinterpret_cast<HWND>(wp);
        CMDIFrameWnd* self = t_creating;
        // Cleared at the first window announced, so that windows made while the frame handles its
        // creation messages are not taken for the frame.
        t_creating = nullptr;
        // Set before CreateWindowExW returns, because DefWindowProc needs the handle from the
        // first message on.
        self->m_hWnd = window;
        SetPropW(window, kFrameProp, self);
        ovw::ReplaceWindowProcedure(window, &CMDIFrameWnd::FrameProc);
    }
    return CallNextHookEx(t_hook, code, wp, lp);
}

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

BOOL CMDIFrameWnd::Create(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, DWORD exStyle) {
    CREATESTRUCTW cs{};
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = LONG(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menu;
    cs.dwExStyle = exStyle;
    cs.hInstance = GetModuleHandleW(nullptr);
    if (!PreCreateWindow(cs)) return FALSE;
    t_creating = this;
    t_hook = SetWindowsHookExW(WH_CBT, &CMDIFrameWnd::CreateHook, nullptr, GetCurrentThreadId());
    HWND window = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
                                  cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, nullptr);
    if (t_hook) UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
    // Still set if the creation failed before the hook saw a window.
    t_creating = nullptr;
    if (!window) {
        m_hWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK CMDIFrameWnd::FrameProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    CMDIFrameWnd* self = FromHandle(window);
    if (!self) return DefFrameProcW(window, nullptr, msg, wp, lp);
    // A handler can cause further messages to the same window, which enter here again. If
    // WM_SETCURSOR arrives while WM_SIZE is handled, restoring the fields lets a later Default()
    // in the size handler still pass on WM_SIZE.
    const UINT oldMsg = self->curMsg_;
    const WPARAM oldWp = self->curWp_;
    const LPARAM oldLp = self->curLp_;
    self->curMsg_ = msg;
    self->curWp_ = wp;
    self->curLp_ = lp;
    LRESULT result = 0;
    try {
        result = self->WindowProc(msg, wp, lp);
    } catch (...) {
        // No exception may pass into the system's code that called this procedure. For WM_CREATE
        // the -1 makes the creation fail, so Create returns FALSE; other messages answer 0.
        result = msg == WM_CREATE ? -1 : 0;
    }
    self->curMsg_ = oldMsg;
    self->curWp_ = oldWp;
    self->curLp_ = oldLp;
    // The window's last message. The object lets go only after WindowProc, which still needs the
    // handle; a handler must therefore not delete the object during a message.
    if (msg == WM_NCDESTROY) {
        RemovePropW(window, kFrameProp);
        self->m_hWnd = nullptr;
        self->m_hWndMDIClient = nullptr;
    }
    return result;
}

LRESULT CMDIFrameWnd::Default() { return DefWindowProc(curMsg_, curWp_, curLp_); }

LRESULT CMDIFrameWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    return DefFrameProcW(m_hWnd, m_hWndMDIClient, msg, wp, lp);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // Without an MDI client there are no child keys to translate, and the message goes on to
    // normal dispatch.
    return m_hWndMDIClient && TranslateMDISysAccel(m_hWndMDIClient, msg);
}

LRESULT CMDIFrameWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lp));
    // The client size is packed in lp: 0x02580320 gives cx 0x0320 = 800 and cy 0x0258 = 600.
    case WM_SIZE: OnSize(UINT(wp), LOWORD(lp), HIWORD(lp)); return 0;
    case WM_SETCURSOR: return OnSetCursor(reinterpret_cast<HWND>(wp), LOWORD(lp), HIWORD(lp));
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    case WM_FONTCHANGE: OnFontChange(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ACTIVATEAPP: OnActivateApp(BOOL(wp), DWORD(lp)); return 0;
    case WM_INITMENU: OnInitMenu(reinterpret_cast<HMENU>(wp)); return 0;
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wp), LOWORD(lp), HIWORD(lp)); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(wp), reinterpret_cast<HWND>(lp), HIWORD(wp)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    // Commands not taken must reach the default procedure, which activates the MDI child picked
    // from the window menu.
    case WM_COMMAND: return OnCommand(wp, lp) ? 0 : DefWindowProc(msg, wp, lp);
    case WM_MENUSELECT: OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp)); return 0;
    default: return DefWindowProc(msg, wp, lp);
    }
}

int CMDIFrameWnd::OnCreate(CREATESTRUCTW*) { return int(Default()); }
void CMDIFrameWnd::OnSize(UINT, int, int) { Default(); }
BOOL CMDIFrameWnd::OnSetCursor(HWND, UINT, UINT) { return BOOL(Default()); }
void CMDIFrameWnd::OnSysColorChange() { Default(); }
void CMDIFrameWnd::OnFontChange() { Default(); }
void CMDIFrameWnd::OnDestroy() { Default(); }
BOOL CMDIFrameWnd::OnQueryEndSession() { return BOOL(Default()); }
void CMDIFrameWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CMDIFrameWnd::OnInitMenu(HMENU) { Default(); }
void CMDIFrameWnd::OnInitMenuPopup(HMENU, UINT, BOOL) { Default(); }
void CMDIFrameWnd::OnActivate(UINT, HWND, BOOL) { Default(); }
void CMDIFrameWnd::OnClose() { Default(); }
// Does not call Default as the other handlers do: FALSE already makes WindowProc pass the command
// on, and doing both would process it twice.
BOOL CMDIFrameWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CMDIFrameWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }

}  // namespace ovfw
