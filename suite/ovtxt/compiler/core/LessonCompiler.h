// The OrvanScript compiler: lesson scripts (.ZEL) into compiled lessons, folder descriptions (winorvan.dir)
// into command include files (.ovi), and clip files (.mmd) into clip lists (.ovm). Platform-neutral: works on
// bytes in memory; CompileFiles.h puts it on files.
#pragma once

#include "suite/ovtxt/compiler/core/LessonContext.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ovscript {

// One fault found in a source: its line (0 when it concerns the whole file) and what is wrong.
struct Diagnostic {
    int line = 0;
    std::string message;
};

// The result of a compile: the output's bytes, or nothing and at least one error. Warnings name what
// compiles but cannot work as written (an answer that is never reached); they fail nothing.
struct CompileResult {
    std::optional<std::vector<uint8_t>> output;
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings;
};

// A lesson script's bytes (the signature, then UTF-16LE) into a compiled lesson. The languages and clips the
// script names are checked against `context`. Every fault found is reported, each with its line, however
// many kinds there are: a line with an error still leaves its labels and names to the lesson's checks.
CompileResult CompileLesson(std::span<const uint8_t> script, const LessonContext& context = {});

// A folder description's bytes (UTF-16 with or without the signature, UTF-8 or 8-bit text) into a command
// include file: one record per line.
CompileResult CompileInclude(std::span<const uint8_t> description);

// A clip file's bytes (an 8-bit profile: [media] sections of clip = in, out lines) into a clip list.
CompileResult CompileClipList(std::span<const uint8_t> clipFile);

// The names of the clips a clip file's bytes give the clip list, in file order, and the names of its clip lines
// that the clip list refuses (each with an error of its own from CompileClipList).
struct ClipFileNames {
    std::vector<std::string> clips, refused;
};
ClipFileNames ClipNames(std::span<const uint8_t> clipFile);

}  // namespace ovscript
