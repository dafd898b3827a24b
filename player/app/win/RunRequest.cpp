// The run request of the authoring program: the script it names compiled and run, with the task ranges it
// hands over for that lesson only.
#include "player/app/win/Player.h"
#include "player/app/win/MainWindow.h"

#include "base/core/AnsiText.h"
#include "player/app/core/ProgramStart.h"
#include "player/windows/win/LessonWindows.h"
#include "suite/ovtxt/TextServices.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// Whether two 8-bit paths name the same lesson: the same file, whatever its extension.
bool SameLesson(const char* a, const char* b) {
    char fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
    const DWORD na = GetFullPathNameA(a, MAX_PATH, fullA, nullptr);
    const DWORD nb = GetFullPathNameA(b, MAX_PATH, fullB, nullptr);
    if (na == 0 || na >= MAX_PATH || nb == 0 || nb >= MAX_PATH) return false;
    return lstrcmpiA(PathWithoutExtension(fullA).c_str(), PathWithoutExtension(fullB).c_str()) == 0;
}

// The task ranges of a run request are for the lesson it named only. A player that the authoring program
// started finds the request still waiting when that lesson starts, and takes it then. A request or a pending
// range for another lesson (its player was never found, or its lesson did not compile) is dropped, so that it
// never leaves tasks out of a lesson the student chose.
void TakeRunRange(const char* lesson) {
    PlayerState& p = Player();
    const auto same = [](std::string_view a, std::string_view b) {
        return SameLesson(std::string(a).c_str(), std::string(b).c_str());
    };
    if (p.runRange.KeptFor(lesson, same)) return;
    LPSTR path = nullptr, ranges = nullptr;
    if (!lzelGetRunScript(&path, &ranges)) return;
    if (path && ranges) p.runRange.TakeWaiting(path, ranges, lesson, same);
    if (ranges) GlobalFree(ranges);
}

}  // namespace

namespace mainwin {

// The run request of the authoring program: the script to compile and run.
void OnRunRequest(HWND hwnd) {
    PlayerState& p = Player();
    // A task body being walked (a WAIT, a sequencer's wait) is never replaced under it: the request comes
    // back once the walk has returned. A wait prompt is ended first, below.
    if (!WaitOn() && Lsn_DeferIfBusy(hwnd, p.runScriptMessage, 0, 0)) return;
    LPSTR path = nullptr, ranges = nullptr;
    if (!lzelGetRunScript(&path, &ranges) || !path) return;
    const std::string script = player::RequestedScript(path);
    if (Player_LessonRunning()) {
        if (WaitOn()) {
            // The wait ends first; the request comes back after it. The library keeps the request until then.
            lzelSetRunScript(path, ranges);
            if (ranges) GlobalFree(ranges);
            PostMessageW(hwnd, WM_CHAR, L' ', 0);
            PostMessageW(hwnd, p.runScriptMessage, 0, 0);
            return;
        }
        Lsn_End();
    }
    p.runRange.Request(path, ranges ? ranges : "");
    if (ranges) GlobalFree(ranges);
    // The selection window opens the script: it compiles it and runs the compiled lesson.
    if (p.selection) {
        ShowWindow(hwnd, SW_HIDE);
        SelectWindow_Show();
        p.runRequest = base::WidenAnsi(script);
        PostMessageW(p.selection, WM_COMMAND, kSelectRunRequest, 0);
        return;
    }
    if (!lzelCompileLesson(script.c_str())) {
        PlayerMessageBox(hwnd, MAKEINTRESOURCEA(IDS_CANNOT_RUN_LESSON), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Player_RunLesson(base::PathFromAnsi(player::CompiledLessonOf(script)));
}

void OnRunLesson(HWND hwnd, LPARAM request) {
    if (!request) return;
    // A walk that runs ends first: the request, with its path, comes back when it has returned.
    if (Lsn_DeferIfBusy(hwnd, WM_COMMAND, IDM_RUN_LESSON, request)) return;
    const std::unique_ptr<std::filesystem::path> lesson(reinterpret_cast<std::filesystem::path*>(request));
    const std::filesystem::path& path = *lesson;
    PlayerState& p = Player();
    if (Player_LessonRunning()) Lsn_End();
    // The authoring program's ranges name its lessons by 8-bit paths; a path without one matches none of them.
    std::string ansi;
    base::NarrowAnsiPath(path.wstring(), &ansi);
    TakeRunRange(ansi.c_str());
    if (!Lsn_Start(path)) return;
    if (p.selection) ShowWindow(p.selection, SW_HIDE);
    p.selectionShown = false;
    ShowWindow(hwnd, SW_SHOW);
    if (Lsn_GetCurrentWindow()) PostMessageW(Lsn_GetCurrentWindow(), player::op::kNextTask, 0, 0);
}

}  // namespace mainwin

LPARAM Player_LessonRequest(const std::filesystem::path& path) {
    return reinterpret_cast<LPARAM>(new std::filesystem::path(path));
}

void Player_RunLesson(const std::filesystem::path& path) {
    const LPARAM request = Player_LessonRequest(path);
    if (!PostMessageW(Player().main, WM_COMMAND, IDM_RUN_LESSON, request))
        delete reinterpret_cast<std::filesystem::path*>(request);
}
