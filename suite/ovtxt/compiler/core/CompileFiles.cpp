// Compiling files: reading, replacing outputs safely, logging.
#include "CompileFiles.h"

#include "FileIO.h"
#include "LessonNames.h"

#include <cstdint>
#include <system_error>

namespace ovscript {
namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& p, std::vector<uint8_t>* out) { return base::ReadFileBytes(p, SIZE_MAX, out); }

// Writes beside the target and replaces it only when every byte reached the disk: the target is either the
// old file, untouched, or the whole new one.
bool WriteReplacing(const fs::path& target, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string why;
    if (base::WriteFileReplacing(target, bytes, &why)) return true;
    *error = why + "; " + target.filename().string() + " is left as it was";
    return false;
}

fs::path Beside(const fs::path& source, const fs::path& outputDir, const char* extension) {
    fs::path name = lessonfile::WithExtension(source.filename().string(), extension);
    return (outputDir.empty() ? source.parent_path() : outputDir) / name;
}

void AddMessages(FileCompile* r, const fs::path& source, const std::vector<Diagnostic>& list, const char* kind) {
    for (const Diagnostic& d : list)
        r->messages.push_back(source.filename().string() + (d.line ? "(" + std::to_string(d.line) + ")" : "") +
                              ": " + kind + ": " + d.message);
}

void AddResult(FileCompile* r, const fs::path& source, const CompileResult& c) {
    AddMessages(r, source, c.errors, "error");
    AddMessages(r, source, c.warnings, "warning");
}

// An output folder given on the command line must exist: the compiler makes no folders.
bool OutputFolderExists(FileCompile* r, const fs::path& source, const fs::path& outputDir) {
    std::error_code ec;
    if (outputDir.empty() || fs::is_directory(outputDir, ec)) return true;
    r->messages.push_back(source.filename().string() + ": error: the output folder " + outputDir.string() +
                          " does not exist");
    return false;
}

// Ends a compile. A source with errors removes the stale output, so that an old one cannot pass for the
// result; a failed write or an unreadable source leaves it as it was. The messages (errors and warnings)
// go to the log, each on its own line; a compile without any removes an old log.
void Conclude(FileCompile* r, const fs::path& logPath, bool sourceFaulty) {
    std::error_code ec;
    if (sourceFaulty) fs::remove(r->output, ec);
    if (r->messages.empty()) {
        fs::remove(logPath, ec);
        return;
    }
    std::string text;
    for (const std::string& m : r->messages) text += m + "\r\n";
    std::string error;
    if (WriteReplacing(logPath, std::vector<uint8_t>(text.begin(), text.end()), &error)) r->log = logPath;
    else r->messages.push_back(error);
}

FileCompile CompileOne(const fs::path& source, const fs::path& outputDir, const char* extension,
                       CompileResult (*compile)(std::span<const uint8_t>)) {
    FileCompile r;
    r.output = Beside(source, outputDir, extension);
    if (!OutputFolderExists(&r, source, outputDir)) return r;
    std::vector<uint8_t> bytes;
    bool faulty = false;
    if (!ReadFile(source, &bytes)) {
        r.messages.push_back(source.filename().string() + ": error: cannot read " + source.string());
    } else {
        CompileResult c = compile(bytes);
        AddResult(&r, source, c);
        faulty = !c.output;
        std::string error;
        if (c.output && WriteReplacing(r.output, *c.output, &error)) r.ok = true;
        else if (c.output) r.messages.push_back(source.filename().string() + ": error: " + error);
    }
    Conclude(&r, Beside(source, outputDir, ".log"), faulty);
    return r;
}

}  // namespace

FileCompile CompileLessonFile(const fs::path& script, const fs::path& outputDir) {
    FileCompile r;
    r.output = Beside(script, outputDir, ".ovl");
    if (!OutputFolderExists(&r, script, outputDir)) return r;
    std::vector<uint8_t> bytes;
    std::optional<std::vector<uint8_t>> lesson, clips;
    fs::path clipSource = Beside(script, {}, ".mmd");
    bool faulty = false;
    if (!ReadFile(script, &bytes)) {
        r.messages.push_back(script.filename().string() + ": error: cannot read " + script.string());
    } else {
        CompileResult c = CompileLesson(bytes);
        AddResult(&r, script, c);
        lesson = std::move(c.output);
        faulty = !lesson;
        std::error_code ec;
        if (lesson && fs::exists(clipSource, ec)) {
            std::vector<uint8_t> clipBytes;
            if (!ReadFile(clipSource, &clipBytes)) {
                r.messages.push_back(clipSource.filename().string() + ": error: cannot read it");
                lesson.reset();
            } else {
                CompileResult m = CompileClipList(clipBytes);
                AddResult(&r, clipSource, m);
                clips = std::move(m.output);
                if (!clips) {
                    lesson.reset();
                    faulty = true;
                }
            }
        }
    }
    std::string error;
    if (lesson) {
        r.ok = (!clips || WriteReplacing(Beside(script, outputDir, ".ovm"), *clips, &error)) &&
               WriteReplacing(r.output, *lesson, &error);
        if (!r.ok) r.messages.push_back(script.filename().string() + ": error: " + error);
    }
    Conclude(&r, Beside(script, outputDir, ".log"), faulty);
    return r;
}

FileCompile CompileIncludeFile(const fs::path& description, const fs::path& outputDir) {
    return CompileOne(description, outputDir, ".ovi", &CompileInclude);
}

FileCompile CompileClipFile(const fs::path& clipFile, const fs::path& outputDir) {
    return CompileOne(clipFile, outputDir, ".ovm", &CompileClipList);
}

}  // namespace ovscript
