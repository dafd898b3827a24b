// The engine in a window under Wine, a 10 MB text beside a 1 KB one, measured in pairs: a keystroke (one
// character inserted at the caret as typing inserts it, the window updated, and taken out again), Enter, a
// full repaint; and loading the 10 MB text. Prints the medians and their ratios.
#include "editor/mle/win/MleInput.h"
#include "editor/mle/tests/MleTestWindow.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1e6 / double(f.QuadPart);
}

std::wstring Document(size_t units) {
    const std::wstring line = L"The lesson text, with \x05E9\x05DC\x05D5\x05DD in it, and \x4E2D\x6587 and a tab\there.\r\n";
    std::wstring text;
    text.reserve(units + line.size());
    while (text.size() < units) text += line;
    return text;
}

double Load(HWND w, const std::wstring& text) {
    HGLOBAL block = AllocWideBuffer(text.size() + 1);
    std::memcpy(LockBuffer(block), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    UnlockBuffer(block);
    const double t0 = Now();
    Mle_SetText(w, block);
    const double t1 = Now();
    GlobalFree(block);
    return t1 - t0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `step` on both windows in turn, `count` times; the medians of each in microseconds.
void Pair(const char* what, HWND small, HWND big, int count, const std::function<void(HWND)>& step) {
    std::vector<double> a, b;
    for (int i = 0; i < count; ++i) {
        for (HWND w : {small, big}) {
            const double t0 = Now();
            step(w);
            (w == small ? a : b).push_back(Now() - t0);
        }
    }
    const double ma = Median(a), mb = Median(b);
    std::printf("%-10s 1 KB %9.1f us   10 MB %9.1f us   ratio %.2f\n", what, ma, mb, mb / ma);
}

}  // namespace

namespace {

WNDPROC g_windowProc = nullptr;

LRESULT CALLBACK TypingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CHAR) return Mle_OnChar(w, Mle_GetData(w), wp, lp);
    if (msg == WM_KEYDOWN) return Mle_OnKeyDown(w, Mle_GetData(w), wp, lp);
    return CallWindowProcW(g_windowProc, w, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    SetCurrentDirectoryW(ovtest::DataPath(L"").c_str());
    // Windows that the 1 KB text fills, so that both repaint a full screen of lines.
    HWND small = mletest::CreateTestEditWindow(0, 0, 640, 150, L"1 KB");
    HWND big = mletest::CreateTestEditWindow(0, 0, 640, 150, L"10 MB");
    if (!small || !big) {
        std::fprintf(stderr, "mle_win_bench: no window\n");
        return 1;
    }
    Load(small, Document(512));
    const double loaded = Load(big, Document(5u << 20));
    std::printf("load 10 MB %.0f ms, %d lines\n", loaded / 1000, Mle_GetNumLns(big));
    for (HWND w : {small, big}) {
        Mle_MoveCaretTo(w, 5, Mle_GetNumLns(w) / 2);
        UpdateWindow(w);
    }
    Pair("keystroke", small, big, count, [](HWND w) {
        const uint64_t c = Mle_GetCaret(w);
        Mle_Replace(w, int32_t(c), int32_t(c >> 32), 0, 0, L"x", 1, 0, nullptr, 0x110);
        UpdateWindow(w);
        const uint64_t d = Mle_GetCaret(w);
        Mle_Replace(w, int32_t(d), int32_t(d >> 32), 0, 0, nullptr, 0, 1, nullptr, 0x82);
        UpdateWindow(w);
    });
    // The same keystroke typed: WM_CHAR through the input handler (keyboard, context, typing rule), then
    // Backspace through the key handler.
    for (HWND w : {small, big})
        g_windowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(TypingProc)));
    Pair("WM_CHAR", small, big, count, [](HWND w) {
        SendMessageW(w, WM_CHAR, L'x', 1);
        UpdateWindow(w);
        SendMessageW(w, WM_KEYDOWN, VK_BACK, 1);
        UpdateWindow(w);
    });
    Pair("enter", small, big, count, [](HWND w) {
        const uint64_t c = Mle_GetCaret(w);
        const int32_t col = int32_t(c), line = int32_t(c >> 32);
        Mle_NewLnCreate(w, 13, 0x80);
        UpdateWindow(w);
        Mle_Replace(w, col, line, 0, line + 1, nullptr, 0, 0, nullptr, 0x84);
        Mle_MoveCaretTo(w, col, line);
        UpdateWindow(w);
    });
    Pair("repaint", small, big, count, [](HWND w) {
        InvalidateRect(w, nullptr, FALSE);
        UpdateWindow(w);
    });
    DestroyWindow(small);
    DestroyWindow(big);
    return 0;
}
