// The document launcher (lesson command "open document"): starts the program that the system associates with a
// document of the lesson's folder, or brings forward the one that it started for it before.
//
// A lesson may come from anywhere, so the name it gives is held to a document: a relative name inside the
// lesson's folder (the current folder), never a path out of it, and never a file that the system would run
// rather than open.
#include "player/app/win/Player.h"

#include "lessonfile/core/LessonNames.h"
#include "base/core/PathNames.h"
#include "player/windows/win/WinHelpers.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A program started by the launcher.
struct Launched {
    std::string executable;  // full path, lower case
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
};

// The programs started, in order; their handles are closed when an entry goes and at program end.
class LaunchedList {
public:
    ~LaunchedList() {
        for (Launched& l : items_) Close(l);
    }
    std::vector<Launched>& Items() { return items_; }
    static void Close(Launched& l) {
        if (l.thread) CloseHandle(l.thread);
        if (l.process) CloseHandle(l.process);
        l.thread = l.process = nullptr;
    }

private:
    std::vector<Launched> items_;
};

LaunchedList& Programs() {
    static LaunchedList list;
    return list;
}

// File types that the system runs (or hands to a script host or installer) when they are "opened".
const char* const kProgramTypes[] = {
    ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".lnk", ".vbs", ".vbe", ".js", ".jse", ".wsf", ".wsh",
    ".msi", ".msp", ".mst", ".cpl", ".hta", ".jar", ".ps1", ".psm1", ".reg", ".scf", ".url", ".inf", ".msc",
    ".dll", ".ocx", ".sys", ".application", ".appref-ms", ".gadget", ".website", ".shb", ".shs", ".xbap",
    ".settingcontent-ms", ".library-ms",
};

bool IsProgramType(const std::string& extension) {
    if (extension.empty()) return false;
    for (const char* type : kProgramTypes)
        if (extension == type) return true;
    // and whatever else the system's list of program extensions names
    char list[1024] = {};
    const DWORD n = GetEnvironmentVariableA("PATHEXT", list, DWORD(sizeof list));
    if (n == 0 || n >= sizeof list) return false;
    const std::string types = ovw::LowerAnsi(list);
    size_t start = 0;
    while (start <= types.size()) {
        size_t end = types.find(';', start);
        if (end == std::string::npos) end = types.size();
        if (types.compare(start, end - start, extension) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    char longer[MAX_PATH] = {};
    const DWORD m = GetLongPathNameA(full, longer, MAX_PATH);
    return ovw::LowerAnsi(m > 0 && m < MAX_PATH ? longer : full);
}

// The extension of the file name with its dot, in lower case; empty when the name has none.
std::string ExtensionOf(const std::string& path) {
    return base::HasExtension(path) ? ovw::LowerAnsi("." + std::string(base::ExtensionOf(path))) : std::string();
}

// The program that opens `document` (a confined name of `where`, or of the current folder when it is empty), or
// empty: none, or the document is a program itself.
std::string ProgramFor(const std::string& document, const std::string& where) {
    if (document.size() >= MAX_PATH || !lessonfile::IsConfinedName(document, nullptr) ||
        IsProgramType(ExtensionOf(document)))
        return {};
    char folder[MAX_PATH] = {};
    if (where.empty()) {
        const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
        if (n == 0 || n >= MAX_PATH) return {};
    } else {
        const std::string full = FullPath(where);
        if (full.empty() || full.size() >= MAX_PATH) return {};
        std::memcpy(folder, full.c_str(), full.size() + 1);
    }
    const std::string whole = FullPath(folder);
    const std::string file = FullPath(base::JoinPath(folder, document));
    if (whole.empty() || file.empty()) return {};
    const std::string inside = whole.back() == '\\' ? whole : whole + "\\";
    if (file.compare(0, inside.size(), inside) != 0) return {};
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};

    char program[MAX_PATH] = {};
    if (reinterpret_cast<INT_PTR>(FindExecutableA(document.c_str(), folder, program)) <= 32 || !program[0]) return {};
    const std::string executable = FullPath(program);
    // Only a program proper, and never the document itself.
    if (executable.empty() || executable == file || ExtensionOf(executable) != ".exe") return {};
    return executable;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindProgramWindow(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->processId || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER)) return TRUE;
    s->found = hwnd;
    return FALSE;
}

bool IsRunning(const Launched& l) { return l.process && WaitForSingleObject(l.process, 0) == WAIT_TIMEOUT; }

}  // namespace

int Launcher_Open(LPCSTR document, LPCSTR folder) {
    try {
        if (!document) return 0;
        const std::string executable = ProgramFor(document, folder ? folder : "");
        if (executable.empty()) return 0;

        std::vector<Launched>& programs = Programs().Items();
        auto it = std::find_if(programs.begin(), programs.end(),
                               [&](const Launched& l) { return l.executable == executable; });
        if (it != programs.end()) {
            if (IsRunning(*it)) {
                WindowSearch s{it->processId, nullptr};
                EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&s));
                if (s.found) {
                    if (IsIconic(s.found)) ShowWindow(s.found, SW_RESTORE);
                    SetForegroundWindow(s.found);
                    return 1;
                }
            }
            LaunchedList::Close(*it);
            programs.erase(it);
        }
        // Entries of programs that have ended go too.
        for (auto at = programs.begin(); at != programs.end();) {
            if (IsRunning(*at)) {
                ++at;
            } else {
                LaunchedList::Close(*at);
                at = programs.erase(at);
            }
        }

        // The program starts on its own: the document is not handed to it.
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION pi{};
        // Its command line is its own path alone, quoted: a program in a folder with a blank would otherwise
        // find the rest of that path as its arguments.
        std::string commandLine = base::QuoteArgument(executable);
        if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                            nullptr, nullptr, &si, &pi))
            return 0;
        programs.push_back(Launched{executable, pi.hProcess, pi.hThread, pi.dwProcessId, pi.dwThreadId});
        return 1;
    } catch (...) {
        return 0;
    }
}
