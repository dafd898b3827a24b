// Programs timed from outside: process start, shown windows, posted keys and the display watched.
#include "testing/wintest/ProgramTiming.h"

#include <algorithm>

namespace ovtest {

// Starts a program, finds its window, posts keys to it and watches the display for the pixels that
// change, with small statistics for the times taken. StartedProgram owns the process handles, and
// its window search goes by process id. ScreenWatch copies its rectangle of the display into a
// bitmap in memory and compares it with a marked picture, on which WaitForChange and WaitForQuiet
// loop. The times given to and returned by these waits are on the clock read here, so a `since`
// must come from it too.
double NowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Sorts its own copy, so the caller's samples keep their order. For 4, 1, 3, 2 the sorted index 4
// / 2 = 2 gives 3.
double MedianOf(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double PercentOver(const std::vector<double>& samples, double ms) {
    if (samples.empty()) return 0;
    // Strictly longer: of 10, 20, 30 and 40 with a limit of 20, two count, which gives 50.
    const auto over = std::count_if(samples.begin(), samples.end(), [ms](double s) { return s > ms; });
    return 100.0 * double(over) / double(samples.size());
}

StartedProgram::~StartedProgram() { End(); }

bool StartedProgram::Start(const std::wstring& commandLine, const std::wstring& folder) {
    End();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line it is given, so it gets a copy that can be
    // changed.
    std::wstring line = commandLine;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &process_) != FALSE;
}

namespace {

struct WindowSearch {
    DWORD pid;
    const wchar_t* className;
    HWND found = nullptr;
};

BOOL CALLBACK FindShown(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w)) return TRUE;
    // Without a class name the first visible window of the process is taken; with one, case is
    // ignored, as Windows does for class names.
    if (s->className) {
        wchar_t name[128] = {};
        GetClassNameW(w, name, int(std::size(name)));
        if (lstrcmpiW(name, s->className) != 0) return TRUE;
    }
    s->found = w;
    return FALSE;
}

}  // namespace

HWND StartedProgram::ShownWindow(const wchar_t* className) const {
    if (!process_.hProcess) return nullptr;
    WindowSearch s{process_.dwProcessId, className};
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND StartedProgram::WaitForShownWindow(const wchar_t* className, DWORD boundMs) const {
    const double t0 = NowMs();
    for (;;) {
        if (HWND w = ShownWindow(className)) return w;
        // Checked after the search, so even a bound of 0 gets one look.
        if (!Running() || NowMs() - t0 > boundMs) return nullptr;
        Sleep(1);
    }
}

bool StartedProgram::Running() const {
    // A process handle is signalled once the process has ended, so a wait of no length that times
    // out means it still runs.
    return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

void StartedProgram::End() {
    if (!process_.hProcess) return;
    if (Running()) {
        TerminateProcess(process_.hProcess, 0);
        // TerminateProcess returns before the process is gone; the wait, 10 s at most, keeps the
        // next start from overlapping with it.
        WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    // Cleared handles make a second End, from Start or the destructor, do nothing.
    process_ = {};
}

int RunMessages() {
    MSG m{};
    // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return int(m.wParam);
}

HWND KeyTarget(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        if (info.hwndFocus) return info.hwndFocus;
        if (info.hwndActive) return info.hwndActive;
    }
    return window;
}

void PostKey(HWND target, UINT virtualKey) {
    // The scan code belongs in bits 16 to 23 and the repeat count of 1 in the low bits: scan code
    // 0x1E gives 0x001E0001. The release adds bits 30 and 31, for a key that was down and is now
    // going up.
    const LPARAM scan = LPARAM(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, virtualKey, scan | 1);
    PostMessageW(target, WM_KEYUP, virtualKey, scan | 1 | LPARAM(0xC0000000));
}

ScreenWatch::ScreenWatch(const RECT& area) {
    // Only what lies on the display can be read: a maximized window's frame lies beyond its edges.
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&area_, &area, &screen)) return;
    width_ = int(area_.right - area_.left);
    height_ = int(area_.bottom - area_.top);
    if (!width_ || !height_) return;
    screen_ = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen_);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width_;
    // A negative height puts the top row first, so pixel (x, y) lies at y * width_ + x.
    bi.bmiHeader.biHeight = -height_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(memory_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return;
    old_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    Mark();
}

ScreenWatch::~ScreenWatch() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    if (old_) SelectObject(memory_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (memory_) DeleteDC(memory_);
    if (screen_) ReleaseDC(nullptr, screen_);
}

void ScreenWatch::Read(std::vector<uint32_t>* into) {
    BitBlt(memory_, 0, 0, width_, height_, screen_, area_.left, area_.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the copy must be finished before the bitmap's
    // memory is read directly.
    GdiFlush();
    into->assign(bits_, bits_ + size_t(width_) * size_t(height_));
}

void ScreenWatch::Mark() {
    if (bits_) Read(&marked_);
}

int ScreenWatch::ChangedColumns(RECT* changed) {
    if (changed) SetRectEmpty(changed);
    if (!bits_) return 0;
    Read(&now_);
    int columns = 0;
    // Starts inside out, so the first differing pixel sets all four sides. One pixel at (5, 7) of
    // an area at (100, 50) ends as 105, 57, 106, 58, with right and bottom exclusive.
    RECT box{width_, height_, -1, -1};
    for (int x = 0; x < width_; ++x) {
        bool differs = false;
        for (int y = 0; y < height_; ++y) {
            const size_t i = size_t(y) * size_t(width_) + size_t(x);
            // The top byte of a 32-bit pixel carries no colour, so it is left out of the
            // comparison.
            if ((now_[i] & 0xFFFFFF) == (marked_[i] & 0xFFFFFF)) continue;
            differs = true;
            box.top = std::min(box.top, LONG(y));
            box.bottom = std::max(box.bottom, LONG(y + 1));
        }
        if (!differs) continue;
        ++columns;
        box.left = std::min(box.left, LONG(x));
        box.right = std::max(box.right, LONG(x + 1));
    }
    if (changed && columns) *changed = {area_.left + box.left, area_.top + box.top, area_.left + box.right,
                                        area_.top + box.bottom};
    return columns;
}

double WaitForChange(ScreenWatch& watch, int columns, double since, double boundMs) {
    for (;;) {
        const bool changed = watch.ChangedColumns() >= columns;
        // Read after the display was compared, so the result includes the time that reading took.
        const double now = NowMs();
        if (changed) return now - since;
        if (now - since > boundMs) return -1;
    }
}

bool WaitForQuiet(ScreenWatch& watch, double quietMs, double boundMs) {
    const double t0 = NowMs();
    watch.Mark();
    double lastChange = t0;
    for (;;) {
        Sleep(5);
        const double now = NowMs();
        // One or two columns, such as a caret's blink, do not restart the quiet time. A larger
        // change becomes the new marked picture, so that it is counted once.
        if (watch.ChangedColumns() >= 3) {
            watch.Mark();
            lastChange = now;
        } else if (now - lastChange >= quietMs) {
            return true;
        }
        if (now - t0 > boundMs) return false;
    }
}

}  // namespace ovtest
