// The player's start as a student meets it: from the process made to the first lesson window shown, for
// winorvan.exe started on a sample lesson, against a trivial program that only shows a window (this one, started
// with --window). Both are whole processes started alike from here, in pairs taken in turn; the clock stops when
// the program's window of that class is visible. The player's splash wait is a fixed part of its start: it is
// reported apart, and the figure compared is the start beyond it.
//   player_start_bench [pairs] [--check]   (default 5 pairs); with --check it exits 1 when the start beyond the
//   splash takes 1.5 times the trivial window's or more. The test run's brief pass only reports its figures.
//   player_start_bench --once player|window   starts one of them, waits for its window and ends: a whole process
//   whose time a timer of whole processes can take, the program's start inside, against the other.
#include "testing/wintest/ProgramTiming.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const wchar_t kTrivialClass[] = L"PlayerStartBenchWindow";
constexpr double kSplashMs = 3000;  // the player's splash shows this long, whatever else it does

// The reference: a window shown and its messages run until the program is ended.
int RunTrivialWindow() {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = kTrivialClass;
    if (!RegisterClassW(&c)) return 2;
    HWND w = CreateWindowExW(0, kTrivialClass, L"window", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                             c.hInstance, nullptr);
    if (!w) return 2;
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return ovtest::RunMessages();
}

std::wstring Self() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

BOOL CALLBACK FindLessonWindow(HWND w, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, int(std::size(name)));
    if (lstrcmpW(name, L"OrvanWindow") != 0 || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The player's main window shows a lesson window.
bool LessonShown(HWND main) {
    bool found = false;
    EnumChildWindows(main, FindLessonWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Milliseconds from the process made to its window of `className` shown (for the player, with a lesson window
// in it); -1 when none was shown.
double TimeStart(const std::wstring& commandLine, const std::wstring& folder, const wchar_t* className,
                 bool lesson) {
    ovtest::StartedProgram program;
    const double t0 = ovtest::NowMs();
    if (!program.Start(commandLine, folder)) return -1;
    const double bound = ovtest::Bound(120000);
    HWND shown = program.WaitForShownWindow(className, DWORD(bound));
    while (shown && lesson && !LessonShown(shown)) {
        if (!program.Running() || ovtest::NowMs() - t0 > bound) return -1;
        Sleep(1);
    }
    return shown ? ovtest::NowMs() - t0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--window") == 0) return RunTrivialWindow();
    const bool once = argc == 3 && std::strcmp(argv[1], "--once") == 0;
    int pairs = 5;
    bool check = false;
    for (int i = 1; i < argc && !once; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        else pairs = std::max(1, std::atoi(argv[i]));
    }
    const std::wstring self = Self();
    const std::wstring bin = self.substr(0, self.find_last_of(L"\\/"));
    const std::wstring player = L"\"" + bin + L"\\winorvan.exe\" \"lessons\\greetings.ovl\"";
    const std::wstring trivial = L"\"" + self + L"\" --window";
    if (once) {
        const bool isPlayer = std::strcmp(argv[2], "player") == 0;
        const double t = isPlayer ? TimeStart(player, ovtest::DataPath(L""), L"WinOrvan", true)
                                  : TimeStart(trivial, bin, kTrivialClass, false);
        return t < 0 ? 2 : 0;
    }
    std::vector<double> players, trivials, ratios;
    for (int i = 0; i < pairs; ++i) {
        const double p = TimeStart(player, ovtest::DataPath(L""), L"WinOrvan", true);
        const double t = TimeStart(trivial, bin, kTrivialClass, false);
        if (p < 0 || t < 0) {
            std::fprintf(stderr, "%s showed no window\n", p < 0 ? "winorvan.exe" : "the trivial program");
            return 2;
        }
        std::printf("pair %d: winorvan.exe %.0f ms, trivial window %.0f ms\n", i + 1, p, t);
        players.push_back(p);
        trivials.push_back(t);
        ratios.push_back((p - kSplashMs) / t);
    }
    const double ratio = ovtest::MedianOf(ratios);
    std::printf("start to the first window, %d pairs: winorvan.exe %.0f ms (%.0f ms of it the splash), trivial "
                "window %.0f ms; beyond the splash, median ratio %.2f\n",
                pairs, ovtest::MedianOf(players), kSplashMs, ovtest::MedianOf(trivials), ratio);
    return ratio < 1.5 || !check ? 0 : 1;
}
