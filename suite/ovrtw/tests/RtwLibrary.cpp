// Test support for the rich-text window library; see RtwLibrary.h.
#include "suite/ovrtw/tests/RtwLibrary.h"

#include "testing/wintest/WinTest.h"

#include "base/core/AnsiText.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace rtwtest {

namespace {

// Keyed by parent window handle, so several hosts alive at once keep separate logs. HostWndProc
// fills an entry, Host::Log hands it out and ~Host removes it.
std::map<HWND, std::vector<Received>> g_logs;

LRESULT CALLBACK HostWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND || (msg >= RTWM_DRAGBEGIN && msg <= RTWM_DRAGCANCEL) ||
        (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST))
        g_logs[hwnd].push_back({msg, wp, lp});
    if (msg == WM_SIZE) {
        // 7 is the control id the Host constructor gives the child. A WM_SIZE that arrives before
        // the child exists finds none and is skipped.
        if (HWND child = GetDlgItem(hwnd, 7)) MoveWindow(child, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

const wchar_t kHostClass[] = L"RtwTestHost";

}  // namespace

// The static's initialiser runs on the first call only. If the DLL does not load, module and every
// function pointer stay null, yet the host class is still registered, so callers must test module
// before calling an export.
const Rtw& Library() {
    static const Rtw rtw = [] {
        Rtw r;
        // The language library that draws the characters takes the current folder as its data folder.
        SetCurrentDirectoryW(ovtest::DataPath(L"").c_str());
        r.module = LoadLibraryW(L"ovrtw.dll");
        if (r.module) {
#define OVRTW_BIND(name, ordinal)            \
    r.name = reinterpret_cast<decltype(r.name)>( \
        reinterpret_cast<void*>(GetProcAddress(r.module, MAKEINTRESOURCEA(ordinal))));
            OVRTW_EXPORTS(OVRTW_BIND)
#undef OVRTW_BIND
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc);
        return r;
    }();
    return rtw;
}

// Built from the same list as the bindings in Library(), so the names and ordinals the tests check
// are those the pointers were bound with.
const std::vector<ExportName> kExports = {
#define OVRTW_NAME(name, ordinal) {#name, ordinal},
    OVRTW_EXPORTS(OVRTW_NAME)
#undef OVRTW_NAME
};

Host::Host(int width, int height, DWORD rtwStyle, bool visible) {
    // Must come before the windows are created, because the first call registers kHostClass and
    // loads the DLL.
    const rtwtest::Rtw& rtw = Library();
    window_ = CreateWindowExW(0, kHostClass, L"Rich text", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0, 0,
                              width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    RECT client{};
    GetClientRect(window_, &client);
    rtw_ = CreateWindowExW(0, L"RTW_EnhancedEdit", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | rtwStyle, 0, 0,
                           client.right, client.bottom, window_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    // Without the module the function pointers are null, so the setup calls below would jump
    // through null.
    if (!rtw_ || !rtw.module) return;
    // The creation sequence of a lesson window.
    rtw.RTW_SetLanguage(rtw_, 0);
    rtw.RTW_SetFont(rtw_, "English");
    rtw.RTW_SetFontSize(rtw_, 2);
    rtw.RTW_SetBackColor(rtw_, RGB(255, 255, 255));
    rtw.RTW_SetTextColor(rtw_, RGB(0, 0, 0));
    rtw.RTW_SetAttributes(rtw_, 0);
    rtw.RTW_SetSwitchA(rtw_, 1);
    rtw.RTW_SetSwitchB(rtw_, 1);
    rtw.RTW_ApplyFormat(rtw_);
}

Host::~Host() {
    // Destroying the parent also destroys the child. The log goes last, since a message logged
    // during destruction would create the entry again.
    if (window_) DestroyWindow(window_);
    g_logs.erase(window_);
}

std::vector<Received>& Host::Log() { return g_logs[window_]; }

// Copies the matching entries in the order they arrived, so a test can check the sequence; later
// messages do not alter the result.
std::vector<Received> Host::Only(std::initializer_list<UINT> messages) {
    std::vector<Received> out;
    for (const Received& r : Log())
        for (UINT m : messages)
            if (r.msg == m) out.push_back(r);
    return out;
}

std::string Utf8(const std::wstring& text) {
    // WideCharToMultiByte fails on a length of 0, so empty text is answered here.
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Dump(HWND rtw) {
    const UINT message = RegisterWindowMessageW(RTW_DUMP_MESSAGE);
    // The first send, with no buffer, gets the length; the second fills a buffer one unit longer
    // for the terminator, which resize then drops.
    const LRESULT n = SendMessageW(rtw, message, 0, 0);
    std::wstring text(size_t(n) + 1, L'\0');
    SendMessageW(rtw, message, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(n));
    return Utf8(text);
}

std::string Text(HWND rtw) {
    const LRESULT n = SendMessageW(rtw, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(size_t(n) + 1, L'\0');
    const LRESULT got = SendMessageW(rtw, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Cut to the count actually copied, as WM_GETTEXTLENGTH may report more than the text holds.
    text.resize(size_t(got));
    return Utf8(text);
}

std::string WriteBitmap(const std::wstring& folder, const std::string& name, int width, int height,
                        unsigned (*colour)(int x, int y)) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels, (15 + 3) & ~3 =
    // 16, so one zero byte follows each row.
    const int stride = (width * 3 + 3) & ~3;
    std::string bytes;
    // Appends the low n bytes of v, lowest first, so a colour 0x102030 is written as 30 20 10, the
    // blue, green, red order of a 24-bit bitmap.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; a 40 x 30 picture makes 54 + 120
    // * 30 = 3654 bytes.
    put(uint32_t(54 + stride * height), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    // A positive height declares the rows bottom-up, which the pixel loop below must match.
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(uint32_t(stride * height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < width; ++x) put(colour(x, y), 3);
        bytes.append(size_t(stride - width * 3), '\0');
    }
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());
    // Binary mode keeps bytes of value 10 from being expanded to a line break pair. The temporary
    // stream closes at the end of this statement, so the file is complete before its path is
    // returned.
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
    return base::NarrowAnsi(path);   // the library takes a path in the code page, as every 8-bit call does
}

}  // namespace rtwtest
