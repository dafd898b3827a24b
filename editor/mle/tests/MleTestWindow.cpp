/*
 * Gives tests a top-level window whose messages drive a real edit engine. CreateTestEditWindow
 * registers the class on its first call, then creates and shows a window; Dispatch turns that
 * window's messages into calls on the MleWindowEdit it holds. Messages without a case go to
 * DefWindowProcW.
 */
#include "editor/mle/tests/MleTestWindow.h"

#include <windowsx.h>

#include "compat/win/WindowClass.h"

namespace mletest {

namespace {

class TestEditWindow {
public:
    explicit TestEditWindow(HWND window) : edit_(window) {}

    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        const HWND w = edit_.Window();
        switch (msg) {
        case WM_CREATE:
            // An answer of -1 makes CreateWindowExW fail, so CreateTestEditWindow returns null
            // when OnCreate does not succeed.
            return edit_.OnCreate() ? 0 : -1;
        case WM_PAINT:
            edit_.OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painting fills the background itself
        case WM_SIZE:
            edit_.OnSize(LOWORD(lp));
            return 0;
        case WM_VSCROLL:
            edit_.OnVScroll(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_HSCROLL:
            edit_.OnHScroll(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_LBUTTONDOWN:
            // These macros keep the sign: an x of -1 stays -1, where LOWORD would give 65535.
            edit_.OnLButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return 0;
        case WM_SETFOCUS:
            edit_.OnSetFocus();
            return 0;
        case WM_KILLFOCUS:
            edit_.OnKillFocus();
            return 0;
        case WM_CHAR:
            edit_.OnChar(char16_t(wp));
            return 0;
        case WM_FONTCHANGE:
            edit_.OnFontChange();
            return 0;
        default:
            return DefWindowProcW(w, msg, wp, lp);
        }
    }

private:
    MleWindowEdit edit_;
};

}  // namespace

HWND CreateTestEditWindow(int x, int y, int width, int height, const wchar_t* title) {
    // The static runs its initialiser once, so a failed registration is remembered and later calls
    // return null too.
    static const ATOM registered = [] {
        // The engine's block at window long 0; the window's object in its user long.
        return ovw::RegisterServedClass<TestEditWindow, GWLP_USERDATA>(
            {.name = L"MleTestWindow", .extraBytes = sizeof(LONG_PTR), .cursor = ovw::SystemCursor(IDC_IBEAM)});
    }();
    if (!registered) return nullptr;
    RECT r{0, 0, width, height};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL;
    AdjustWindowRect(&r, style, FALSE);
    // AdjustWindowRect moves the left and top edges below zero, so the size is a difference: edges
    // at -8 and 308 give 316 for a width of 300.
    HWND w = CreateWindowExW(0, L"MleTestWindow", title, style, x, y, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (w) {
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
    }
    return w;
}

}  // namespace mletest
