// Window-test helpers; see WinTest.h.
#include "WinTest.h"

#include "../png/PngWriter.h"
#include "Guards.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace ovtest {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
    }
}

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

std::wstring WindowText(HWND w) {
    const int n = GetWindowTextLengthW(w);
    std::wstring s(size_t(n) + 1, L'\0');
    s.resize(size_t(GetWindowTextW(w, s.data(), n + 1)));
    return s;
}

std::wstring ClassName(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

struct Search {
    DWORD pid;
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w) || ClassName(w) != L"#32770") return TRUE;
    if (!s->caption->empty() && WindowText(w) != *s->caption) return TRUE;
    s->found = w;
    return FALSE;
}

BOOL CALLBACK CollectStatics(HWND w, LPARAM lp) {
    auto* text = reinterpret_cast<std::wstring*>(lp);
    if (_wcsicmp(ClassName(w).c_str(), L"Static") == 0) {
        std::wstring t = WindowText(w);
        if (!t.empty()) {
            if (!text->empty()) *text += L"\n";
            *text += t;
        }
    }
    return TRUE;
}

}  // namespace

DialogWatcher::DialogWatcher(int command, DWORD timeoutMs, std::wstring caption)
    : command_(command), timeoutMs_(timeoutMs), wantedCaption_(std::move(caption)), pid_(GetCurrentProcessId()) {
    thread_ = std::thread([this] { Watch(); });
}

DialogWatcher::~DialogWatcher() {
    if (thread_.joinable()) thread_.join();
}

void DialogWatcher::Watch() {
    const ULONGLONG end = GetTickCount64() + timeoutMs_;
    while (GetTickCount64() < end) {
        Search s{pid_, &wantedCaption_, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            std::wstring text;
            EnumChildWindows(s.found, CollectStatics, reinterpret_cast<LPARAM>(&text));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                caption_ = WindowText(s.found);
                text_ = text;
                window_ = s.found;
            }
            PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(command_, BN_CLICKED), 0);
            handled_ = true;
            return;
        }
        Sleep(10);  // polling another thread's windows; the test thread itself never sleeps
    }
}

bool DialogWatcher::WaitHandled() {
    if (thread_.joinable()) thread_.join();
    return handled_;
}

std::wstring DialogWatcher::Caption() {
    std::lock_guard<std::mutex> lock(mutex_);
    return caption_;
}

std::wstring DialogWatcher::Text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

HWND DialogWatcher::Window() {
    std::lock_guard<std::mutex> lock(mutex_);
    return window_;
}

BoxAnswerer::BoxAnswerer() : pid_(GetCurrentProcessId()) { thread_ = std::thread([this] { Watch(); }); }

BoxAnswerer::~BoxAnswerer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void BoxAnswerer::Watch() {
    const std::wstring anyCaption;
    while (!stop_) {
        Search s{pid_, &anyCaption, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        shown_ = s.found != nullptr;
        if (!s.found) {
            Sleep(10);  // polling another thread's windows; the test thread itself never sleeps
            continue;
        }
        std::wstring text;
        EnumChildWindows(s.found, CollectStatics, reinterpret_cast<LPARAM>(&text));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(text);
        }
        PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The same box is not counted twice: wait until it has gone.
        for (int i = 0; i < 500 && !stop_ && IsWindow(s.found) && IsWindowVisible(s.found); ++i) Sleep(10);
    }
}

std::vector<std::wstring> BoxAnswerer::Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

bool BoxAnswerer::BoxShown() { return shown_; }

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    static unsigned serial = 0;
    for (;;) {
        path_ = std::wstring(base) + L"ovtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial);
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path_), ec);
}

bool TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
    std::ofstream out(std::filesystem::path(File(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::wstring CaptureWindow(HWND window, const std::wstring& name) {
    RECT r{};
    if (!IsWindow(window) || !GetWindowRect(window, &r)) return {};
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    PumpPending();
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return {};

    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    int rows = 0;
    {
        ovw::WindowDC screen(nullptr);
        ovw::MemoryDC mem(screen);
        ovw::Bitmap bmp(CreateCompatibleBitmap(screen, w, h));
        {
            ovw::SelectGuard keep(mem, bmp);
            BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        }
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;  // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        rows = GetDIBits(mem, bmp, 0, UINT(h), bgra.data(), &bi, DIB_RGB_COLORS);
    }
    if (rows != h) return {};

    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    const std::vector<uint8_t> png = EncodePngRgb(rgb, uint32_t(w), uint32_t(h));
    if (png.empty()) return {};

    const std::filesystem::path dir = std::filesystem::path(OV_CAPTURE_DIR);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / (name + L".png");
    if (!WriteFileReplacing(file.string(), png)) return {};
    return file.wstring();
}

std::wstring SourcePath(const std::wstring& relative) {
    std::wstring p = OV_SOURCE_DIR;
    p += L"\\";
    p += relative;
    return p;
}

std::wstring DataPath(const std::wstring& relative) {
    std::wstring p = OV_DATA_DIR;
    p += L"\\";
    p += relative;
    return p;
}

}  // namespace ovtest
