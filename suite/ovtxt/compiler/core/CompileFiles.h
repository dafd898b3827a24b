// The compiler on files: reads a source, writes its compiled form beside it (through a temporary file that
// is then renamed over the target), and writes the errors and warnings of a compile to a log.
#pragma once

#include "suite/ovtxt/compiler/core/LessonCompiler.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ovscript {

struct FileCompile {
    bool ok = false;
    std::filesystem::path output;        // the file written (or that would have been)
    std::filesystem::path log;           // the log written when there were messages; else empty
    std::vector<std::string> messages;   // "file(line): error: message" or "...: warning: ...", one per fault
};

// A lesson script (.zel) into the compiled lesson of the same base name (.ovl) in `outputDir`, which must exist
// (empty: the script's own folder). A clip file of the same base name (.mmd) beside the script is
// compiled into the clip list (.ovm) beside the compiled lesson. Errors and warnings go to a log of the same
// base name (.log) beside the compiled lesson, one per line. A script with errors leaves no compiled lesson
// of that name behind, so that an old one cannot pass for the result; when only writing fails (a full disk)
// the old compiled lesson stays as it was. A compile without any message removes an old log. The script's
// language names are checked against `languages` (empty: the suite's own), its clip names against the clip
// file beside it.
FileCompile CompileLessonFile(const std::filesystem::path& script, const std::filesystem::path& outputDir = {},
                              const std::vector<std::string>& languages = {});

// A folder description (winorvan.dir) into the include file of the same base name (.ovi), likewise.
FileCompile CompileIncludeFile(const std::filesystem::path& description,
                               const std::filesystem::path& outputDir = {});

// A clip file (.mmd) into its clip list (.ovm), likewise.
FileCompile CompileClipFile(const std::filesystem::path& clipFile, const std::filesystem::path& outputDir = {});

}  // namespace ovscript
