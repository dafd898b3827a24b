// An MDI frame window served by an object: the frame is created from a registered class with its menu, the
// framework takes over the class's window procedure for that window from its first message on, hands each
// message to an overridable handler, and leaves what the handlers do not take to the MDI frame's default
// procedure with the frame's MDI client. Documents and views are not part of it.
//
// The object outlives its window: after WM_NCDESTROY it holds no window, and the program deletes it (a frame
// program's ExitInstance).
#pragma once

#include <windows.h>

namespace ovfw {

class CMDIFrameWnd {
public:
    CMDIFrameWnd() = default;
    virtual ~CMDIFrameWnd();
    CMDIFrameWnd(const CMDIFrameWnd&) = delete;
    CMDIFrameWnd& operator=(const CMDIFrameWnd&) = delete;

    // Creates the frame: PreCreateWindow may change the parameters (class, menu, style), then the window is made
    // at (x, y) with the given size. FALSE when the window could not be made.
    virtual BOOL Create(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU menu, DWORD exStyle = 0);
    // The window's creation parameters before it is made; FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    // Every message of the window: the handlers below for theirs, DefWindowProc for the others.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // The MDI frame's default processing with the frame's MDI client.
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // The run loop's step before a message is dispatched: the MDI system keys (Ctrl+F4, Ctrl+F6, ...) of the
    // active child. TRUE when the message was taken.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Handlers; each default is DefWindowProc with the message as it came.
    virtual int OnCreate(CREATESTRUCTW* cs);   // -1 stops the creation
    virtual void OnSize(UINT type, int cx, int cy);
    virtual BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);
    virtual void OnSysColorChange();
    virtual void OnFontChange();
    virtual void OnDestroy();
    virtual BOOL OnQueryEndSession();
    virtual void OnActivateApp(BOOL active, DWORD thread);
    virtual void OnInitMenu(HMENU menu);
    virtual void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu);
    virtual void OnActivate(UINT state, HWND other, BOOL minimized);
    virtual void OnClose();
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);  // TRUE when handled
    virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);

    HWND m_hWnd = nullptr;
    HWND m_hWndMDIClient = nullptr;

    // The object of a frame window (null for any other window).
    static CMDIFrameWnd* FromHandle(HWND window);

protected:
    // The message being handled, for handlers that pass it on unchanged.
    LRESULT Default();

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK CreateHook(int code, WPARAM wp, LPARAM lp);

    UINT curMsg_ = 0;
    WPARAM curWp_ = 0;
    LPARAM curLp_ = 0;
};

}  // namespace ovfw
