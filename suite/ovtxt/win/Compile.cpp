// The script compiler's entries: 8-bit paths from the player and the authoring program, handed to the compiler.
#include "TextServices.h"

#include "CompileFiles.h"

#include <filesystem>
#include <string>

namespace {

// An 8-bit path in the ANSI code page as a file-system path; empty for a null or unconvertible text.
std::filesystem::path PathFromAnsi(LPCSTR text) {
    if (!text || !*text) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    wide.resize(size_t(n - 1));
    return std::filesystem::path(wide);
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
        return !path.empty() && ovscript::CompileLessonFile(path).ok;
    } catch (...) {
        return FALSE;
    }
}
