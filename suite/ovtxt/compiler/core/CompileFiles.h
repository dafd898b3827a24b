// The compiler on files: reads a source, writes its compiled form beside it (through a temporary file that
// is then renamed over the target), and writes the errors of a failed compile to a log.
#pragma once

#include "LessonCompiler.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ovscript {

struct FileCompile {
    bool ok = false;
    std::filesystem::path output;        // the file written (or that would have been)
    std::filesystem::path log;           // the log written for a failed compile; empty on success
    std::vector<std::string> messages;   // "file(line): message", one per fault
};

// A lesson script (.zel) into the compiled lesson of the same base name (.ovl) in `outputDir` (empty: the
// script's own folder). A clip file of the same base name (.mmd) beside the script is compiled into the clip
// list (.ovm) beside the compiled lesson. On failure the messages go to a log of the same base name (.log)
// beside the compiled lesson, and no compiled lesson of that name is left behind, so that an old one cannot
// pass for the result; on success an old log is removed.
FileCompile CompileLessonFile(const std::filesystem::path& script, const std::filesystem::path& outputDir = {});

// A folder description (winorvan.dir) into the include file of the same base name (.ovi), likewise.
FileCompile CompileIncludeFile(const std::filesystem::path& description,
                               const std::filesystem::path& outputDir = {});

// A clip file (.mmd) into its clip list (.ovm), likewise.
FileCompile CompileClipFile(const std::filesystem::path& clipFile, const std::filesystem::path& outputDir = {});

}  // namespace ovscript
