// The script compiler's entries: 8-bit paths from the player and the authoring program, handed to the compiler.
#include "TextServices.h"

#include "AnsiText.h"
#include "CompileFiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// An 8-bit path in the ANSI code page as a file-system path; empty for a null text.
std::filesystem::path PathFromAnsi(LPCSTR text) { return text ? base::PathFromAnsi(text) : std::filesystem::path(); }

// The languages installed in the data folder of the language library that this process has loaded (the
// player's), which a lesson it compiles may name; none when that library is not loaded, and then the
// compiler takes the suite's own languages.
std::vector<std::string> InstalledLanguages() {
    HMODULE ovkey = GetModuleHandleW(L"ovkey.dll");
    if (!ovkey) return {};
    using HomeFunction = int(WINAPI*)(char*);
    auto home = reinterpret_cast<HomeFunction>(reinterpret_cast<void*>(GetProcAddress(ovkey, "GetWinorvanHome")));
    char folder[MAX_PATH + 1] = {};
    if (!home || !home(folder) || !folder[0]) return {};
    return ovscript::DataFolderLanguages(base::PathFromAnsi(folder));
}

}  // namespace

extern "C" BOOL WINAPI lzelCompileInclude(LPCSTR description, int) {
    try {
        const auto path = PathFromAnsi(description);
        return !path.empty() && ovscript::CompileIncludeFile(path).ok;
    } catch (...) {
        return FALSE;
    }
}

extern "C" BOOL WINAPI lzelCompileLesson(LPCSTR script) {
    try {
        const auto path = PathFromAnsi(script);
        return !path.empty() && ovscript::CompileLessonFile(path, {}, InstalledLanguages()).ok;
    } catch (...) {
        return FALSE;
    }
}
