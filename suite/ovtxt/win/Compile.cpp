// The script compiler's entries: 8-bit paths from the player and the authoring program, handed to the compiler.
#include "suite/ovtxt/TextServices.h"

#include "base/core/AnsiText.h"
#include "compat/win/OrdinalImport.h"
#include "suite/ovtxt/compiler/core/CompileFiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// An 8-bit path in the ANSI code page as a file-system path; empty for a null text.
std::filesystem::path PathFromAnsi(LPCSTR text) { return text ? base::PathFromAnsi(text) : std::filesystem::path(); }

// The languages of the language table of this process (the player's), which a lesson it compiles may name:
// those its settings install and those added since. None when the language library is not loaded; the
// compiler then takes the suite's own languages.
std::vector<std::string> InstalledLanguages() {
    HMODULE ovkey = GetModuleHandleW(L"ovkey.dll");
    if (!ovkey) return {};
    using CountFunction = WORD(WINAPI*)();
    using NameFunction = int(WINAPI*)(char*, int, LONG_PTR);
    auto count = ovw::BindName<CountFunction>(ovkey, "LanguageCount");
    auto name = ovw::BindName<NameFunction>(ovkey, "GetLangName");
    if (!count || !name) return {};
    constexpr int kByIndex = 2;  // the language table's lookup by position
    std::vector<std::string> names;
    for (WORD i = 0, n = count(); i < n; ++i) {
        char buffer[76] = {};
        if (name(buffer, kByIndex, LONG_PTR(i)) && buffer[0]) names.emplace_back(buffer);
    }
    return names;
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
