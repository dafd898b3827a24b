// Compiling files: reading, replacing outputs safely, logging.
#include "suite/ovtxt/compiler/core/CompileFiles.h"

#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "lessonfile/core/LessonNames.h"
#include "lessonfile/core/LessonReader.h"

#include <cstdint>
#include <functional>
#include <optional>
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
    *error = why + "; " + base::PathString(target.filename()) + " is left as it was";
    return false;
}

fs::path Beside(const fs::path& source, const fs::path& outputDir, const char* extension) {
    // In the path's own form, so that a name the code page cannot hold keeps its letters.
    fs::path name(fs::path::string_type(base::WithoutExtension(source.filename().native())));
    name += extension;
    return (outputDir.empty() ? source.parent_path() : outputDir) / name;
}

void AddMessages(FileCompile* r, const fs::path& source, const std::vector<Diagnostic>& list, const char* kind) {
    for (const Diagnostic& d : list)
        r->messages.push_back(base::PathString(source.filename()) + (d.line ? "(" + std::to_string(d.line) + ")" : "") +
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
    r->messages.push_back(base::PathString(source.filename()) + ": error: the output folder " + base::PathString(outputDir) +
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

// What one compile gives: the output to write (none after errors), for a lesson with a clip list beside its
// script the compiled clips too, and whether the source itself was at fault.
struct Compiled {
    std::optional<std::vector<uint8_t>> output, clips;
    bool faulty = false;
};

// The compile of a single source: its messages logged, its output or nothing.
Compiled Single(FileCompile* r, const fs::path& source, CompileResult c) {
    AddResult(r, source, c);
    Compiled out;
    out.faulty = !c.output;
    out.output = std::move(c.output);
    return out;
}

// Reads `source`, compiles it and writes what the compile gives beside it (or into `outputDir`): the clips
// first, then the output, each replacing its file whole.
FileCompile CompileOne(const fs::path& source, const fs::path& outputDir, const char* extension,
                       const std::function<Compiled(FileCompile*, std::span<const uint8_t>)>& compile) {
    FileCompile r;
    r.output = Beside(source, outputDir, extension);
    if (!OutputFolderExists(&r, source, outputDir)) return r;
    std::vector<uint8_t> bytes;
    Compiled c;
    if (!ReadFile(source, &bytes))
        r.messages.push_back(base::PathString(source.filename()) + ": error: cannot read " + base::PathString(source));
    else
        c = compile(&r, bytes);
    if (c.output) {
        std::string error;
        r.ok = (!c.clips || WriteReplacing(Beside(source, outputDir, ".ovm"), *c.clips, &error)) &&
               WriteReplacing(r.output, *c.output, &error);
        if (!r.ok) r.messages.push_back(base::PathString(source.filename()) + ": error: " + error);
    }
    Conclude(&r, Beside(source, outputDir, ".log"), c.faulty);
    return r;
}

// The labels a compiled lesson's tasks give the lesson that glues it: all but the player's own "0" and "end",
// which a glued task never answers to.
std::optional<std::vector<std::string>> CompiledLabels(std::span<const uint8_t> compiled) {
    lessonfile::ReadError error;
    auto glue = lessonfile::ReadGlue(compiled, &error);
    if (!glue) return std::nullopt;
    std::vector<std::string> labels;
    for (const lessonfile::TaskEntry& t : glue->tasks)
        if (t.label != "0" && t.label != "end") labels.push_back(t.label);
    return labels;
}

// The labels of the lesson a GLUE of `script` names, as the player finds it in the lesson's folder: the glue
// file, else the compiled lesson, else its script, compiled here without writing anything.
std::optional<std::vector<std::string>> GluedLabels(const fs::path& script, const fs::path& outputDir,
                                                    const std::vector<std::string>& languages,
                                                    const std::u16string& glueName) {
    const fs::path folder = outputDir.empty() ? script.parent_path() : outputDir;
    std::vector<uint8_t> bytes;
    for (const char16_t* extension : {u".glu", u".ovl"})
        if (ReadFile(folder / fs::path(glueName + extension), &bytes)) return CompiledLabels(bytes);
    if (!ReadFile(script.parent_path() / fs::path(glueName + u".zel"), &bytes)) return std::nullopt;
    LessonContext context;
    context.languages = languages;
    CompileResult c = CompileLesson(bytes, context);
    if (!c.output) return std::nullopt;
    return CompiledLabels(*c.output);
}

}  // namespace

// A lesson whose script has a clip list beside it (same name, ".mmd") gets the compiled clips beside its
// output; a clip list with errors keeps the lesson from being written. The clip file is read first: its
// clips are the names the script's clip commands may give, and its faults are reported with the script's.
FileCompile CompileLessonFile(const fs::path& script, const fs::path& outputDir,
                              const std::vector<std::string>& languages) {
    return CompileOne(script, outputDir, ".ovl", [&](FileCompile* r, std::span<const uint8_t> bytes) {
        const fs::path clipSource = Beside(script, {}, ".mmd");
        LessonContext context;
        context.languages = languages;
        context.clipFile = base::PathString(clipSource.filename());
        context.glueLabels = [&](const std::u16string& glueName) {
            return GluedLabels(script, outputDir, languages, glueName);
        };
        std::optional<CompileResult> clips;
        bool clipsUnreadable = false;
        std::error_code ec;
        if (!fs::exists(clipSource, ec)) {
            context.clips.emplace();  // no clip file: no clip name is known
        } else {
            context.clipFileExists = true;
            std::vector<uint8_t> clipBytes;
            if (!ReadFile(clipSource, &clipBytes)) {
                clipsUnreadable = true;
            } else {
                // A line of it that is at fault gives no clip, in the clip list as here.
                clips = CompileClipList(clipBytes);
                ClipFileNames names = ClipNames(clipBytes);
                context.clips = std::move(names.clips);
                context.refusedClips = std::move(names.refused);
            }
        }
        Compiled c = Single(r, script, CompileLesson(bytes, context));
        if (clipsUnreadable) {
            r->messages.push_back(base::PathString(clipSource.filename()) + ": error: cannot read it");
            c.output.reset();
        }
        if (clips) {
            AddResult(r, clipSource, *clips);
            if (!clips->output) {
                c.output.reset();
                c.faulty = true;
            } else if (c.output) {
                c.clips = std::move(clips->output);
            }
        }
        return c;
    });
}

FileCompile CompileIncludeFile(const fs::path& description, const fs::path& outputDir) {
    return CompileOne(description, outputDir, ".ovi", [&](FileCompile* r, std::span<const uint8_t> bytes) {
        return Single(r, description, CompileInclude(bytes));
    });
}

FileCompile CompileClipFile(const fs::path& clipFile, const fs::path& outputDir) {
    return CompileOne(clipFile, outputDir, ".ovm", [&](FileCompile* r, std::span<const uint8_t> bytes) {
        return Single(r, clipFile, CompileClipList(bytes));
    });
}

}  // namespace ovscript
