// Part of every Wine test program: a watch over the test's display for message boxes and dialogs that nobody
// answers. A test answers the boxes it expects within seconds and closes its dialogs well within a minute; a box
// still there after kBoxSeconds, or the same dialog after kDialogSeconds, means that the code under test waits on
// a question no test will answer (a driver thread that gave up, say), and the test would otherwise wait for
// ctest's time-out. The watch names the window (caption, and a box's text), closes the program that shows it and
// ends the test as failed. Both limits are multiplied by the run's OV_TIME_SCALE, as every bound of a test is.
//
// The display belongs to this test alone (testing/winrun gives each running test a display of its own), so every
// box on it is the test's, whichever of its programs shows it.
#include <windows.h>

#include "testing/time/TimeBounds.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr DWORD kBoxSeconds = 45;
constexpr DWORD kDialogSeconds = 150;
constexpr int kBoxTextId = 0xFFFF;   // the static control that holds a message box's text

std::wstring TextOf(HWND w) {
    wchar_t text[1024] = {};
    GetWindowTextW(w, text, 1024);
    return text;
}

bool IsDialog(HWND w) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    return std::wstring(cls) == L"#32770" && IsWindowVisible(w);
}

bool IsMessageBox(HWND w) {
    HWND text = GetDlgItem(w, kBoxTextId);
    if (!text) return false;
    // A box has buttons and static texts only: a dialog of the program with fields of its own is not one.
    bool onlyButtonsAndTexts = true;
    EnumChildWindows(
        w,
        [](HWND child, LPARAM lp) CALLBACK -> BOOL {
            wchar_t c[16] = {};
            GetClassNameW(child, c, 16);
            const std::wstring name(c);
            if (name != L"Button" && name != L"Static") *reinterpret_cast<bool*>(lp) = false;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&onlyButtonsAndTexts));
    return onlyButtonsAndTexts;
}

std::string Utf8(const std::wstring& s) {
    std::string out(s.size() * 3, '\0');
    out.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), int(out.size()), nullptr,
                                          nullptr)));
    return out;
}

DWORD WINAPI Watch(void*) {
    std::map<HWND, ULONGLONG> seen;
    for (;;) {
        Sleep(500);
        std::map<HWND, ULONGLONG> now;
        struct Scan {
            std::map<HWND, ULONGLONG>* now;
            const std::map<HWND, ULONGLONG>* seen;
        } scan{&now, &seen};
        EnumWindows(
            [](HWND w, LPARAM lp) CALLBACK -> BOOL {
                auto* s = reinterpret_cast<Scan*>(lp);
                if (!IsDialog(w)) return TRUE;
                const auto before = s->seen->find(w);
                (*s->now)[w] = before == s->seen->end() ? GetTickCount64() : before->second;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&scan));
        seen.swap(now);
        for (const auto& [box, since] : seen) {
            const bool message = IsMessageBox(box);
            const DWORD limit = ovtest::Bound(message ? kBoxSeconds : kDialogSeconds);
            if (GetTickCount64() - since < limit * 1000ull) continue;
            std::fprintf(stderr, "\nA %s stayed unanswered for %lu s, so the test stops here: [%s] %s\n",
                         message ? "message box" : "dialog", static_cast<unsigned long>(limit),
                         Utf8(TextOf(box)).c_str(), message ? Utf8(TextOf(GetDlgItem(box, kBoxTextId))).c_str() : "");
            std::fflush(stderr);
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner && owner != GetCurrentProcessId()) {
                if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, owner)) {
                    TerminateProcess(p, 3);
                    CloseHandle(p);
                }
            }
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

const bool kWatching = [] {
    if (HANDLE t = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr)) CloseHandle(t);
    return true;
}();

}  // namespace
