// The script compiler's entries: 8-bit paths from the player and the authoring program, handed to the compiler.
#include "TextServices.h"

#include "AnsiText.h"
#include "CompileFiles.h"

#include <filesystem>
#include <string>

namespace {

// An 8-bit path in the ANSI code page as a file-system path; empty for a null text.
std::filesystem::path PathFromAnsi(LPCSTR text) { return text ? base::PathFromAnsi(text) : std::filesystem::path(); }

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
