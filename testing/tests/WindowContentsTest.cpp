// Window captures hold the captured window's own pixels even when another window covers it on the shared
// display, as the windows of tests running side by side do.
#include "testing/wintest/WinTest.h"
#include "compat/win/WindowClass.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBack = RGB(200, 30, 30), kChild = RGB(30, 160, 40), kCover = RGB(20, 40, 220);

LRESULT CALLBACK FillProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND Filled(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent, COLORREF colour) {
    static const ATOM atom = [] {
        return ovw::RegisterWindowClass(
            {.name = L"OvTestFill", .procedure = FillProc, .cursor = ovw::SystemCursor(IDC_ARROW)});
    }();
    if (!atom) return nullptr;
    HWND w = CreateWindowExW(exStyle, L"OvTestFill", L"capture", style, x, y, width, height, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (w) SetWindowLongPtrW(w, GWLP_USERDATA, LONG_PTR(colour));
    return w;
}

uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

TEST(WindowContents, CoveredWindowIsCapturedWithItsOwnPixels) {
    HWND window = Filled(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, kBack);
    ASSERT_TRUE(window);
    HWND child = Filled(0, WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, window, kChild);
    ASSERT_TRUE(child);
    // Another program's window in front of it, covering it whole.
    HWND cover = Filled(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, 80, 80, 340, 240, nullptr, kCover);
    ASSERT_TRUE(cover);
    UpdateWindow(cover);
    ovtest::PumpPending();

    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT outer{};
    GetWindowRect(window, &outer);
    const int cx = origin.x - outer.left, cy = origin.y - outer.top;   // the client area within the capture

    // The display shows the cover there (or another test's window): a copy of the screen would not be this
    // window's picture.
    ASSERT_TRUE(ovtest::PumpUntil([&] {
        HDC screen = GetDC(nullptr);
        const COLORREF seen = GetPixel(screen, origin.x + 150, origin.y + 100);
        ReleaseDC(nullptr, screen);
        return seen != kBack;
    }));

    const ovtest::WindowPixels pixels = ovtest::WindowContents(window);
    ASSERT_EQ(pixels.width, outer.right - outer.left);
    ASSERT_EQ(pixels.height, outer.bottom - outer.top);
    EXPECT_EQ(pixels.At(cx + 150, cy + 100), Rgb(kBack));
    EXPECT_EQ(pixels.At(cx + 25, cy + 20), Rgb(kChild));
    EXPECT_EQ(pixels.At(cx + client.right - 2, cy + client.bottom - 2), Rgb(kBack));
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
        ASSERT_FALSE(pixels.rgb[i] == GetRValue(kCover) && pixels.rgb[i + 1] == GetGValue(kCover) &&
                     pixels.rgb[i + 2] == GetBValue(kCover))
            << "the covering window's colour at pixel " << i / 3;
    EXPECT_FALSE(ovtest::CaptureWindow(window, L"testing_covered_window").empty());

    DestroyWindow(cover);
    DestroyWindow(window);
}

}  // namespace
