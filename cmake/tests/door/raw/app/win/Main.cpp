/*
 * Makes Win32 calls for export lookup, profile strings, window procedures, class registration and
 * the file dialog directly, although it includes the wrapper header.
 */
#include "compat/win/Door.h"
void Raw(HWND w, WNDPROC p, const wchar_t* ini) {
    auto start = GetProcAddress(GetModuleHandleW(nullptr), "Start");
    WritePrivateProfileStringW(L"S", L"K", L"v", ini);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w,
                          GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p)));
    WNDCLASSW c{};
    ::RegisterClassW(&c);
    OPENFILENAMEW o{};
    if (GetOpenFileNameW(&o)) SetWindowLong(w, GWL_WNDPROC, 0);
}
