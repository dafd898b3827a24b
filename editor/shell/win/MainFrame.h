// The shell's MDI frame: the MDI client with the six panes, the menu bar with the language menu, the Chinese
// input status window below the client; every command goes to the shell's dispatch.
#pragma once

#include "compat/framework/MdiFrame.h"
#include "editor/shell/win/Shell.h"

class CMainFrame : public ovfw::CMDIFrameWnd {
public:
    BOOL Create(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, DWORD exStyle = 0) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    int OnCreate(CREATESTRUCTW* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT message) override;
    void OnSysColorChange() override;
    void OnFontChange() override;
    void OnDestroy() override;
    BOOL OnQueryEndSession() override;
    void OnActivateApp(BOOL active, DWORD thread) override;
    void OnInitMenu(HMENU menu) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu) override;
    void OnClose() override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
    LRESULT OnReplaceSel(WPARAM wp, LPARAM lp);
    LRESULT OnModelessClosed(WPARAM wp, LPARAM lp);
    LRESULT OnHelpRequest(WPARAM wp);

    // The frame's own fields (lesson modified, the pane windows, the Chinese status window, the mark control's
    // saved procedure) are the frame state of the edit windows' host set, GetFrameObject (m_hWnd).
};

CMainFrame* MainFrame();   // the frame object; null before it is made and after it is deleted

// Messages of the frame.
enum : UINT {
    kFrameModelessClosed = WM_USER + 58,   // wParam: the window that closed, lParam 1
    kFrameHelpRequest = WM_USER + 59,      // wParam: a help context, or 0/2 for the last menu command
};
