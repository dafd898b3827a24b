// Compiling files: reading, replacing outputs safely, logging.
#include "CompileFiles.h"

#include "LessonNames.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace ovscript {
namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& p, std::vector<uint8_t>* out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames the new file over it, so that a target is either the old file or
// the whole new one.
bool WriteReplacing(const fs::path& target, const std::vector<uint8_t>& bytes, std::string* error) {
    fs::path temp = target;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        *error = "cannot replace " + target.string();
        return false;
    }
    return true;
}

fs::path Beside(const fs::path& source, const fs::path& outputDir, const char* extension) {
    fs::path name = lessonfile::WithExtension(source.filename().string(), extension);
    return (outputDir.empty() ? source.parent_path() : outputDir) / name;
}

void AddMessages(FileCompile* r, const fs::path& source, const std::vector<Diagnostic>& errors) {
    for (const Diagnostic& d : errors)
        r->messages.push_back(source.filename().string() + (d.line ? "(" + std::to_string(d.line) + ")" : "") +
                              ": error: " + d.message);
}

// Ends a compile: on success removes an old log; on failure removes the stale output and writes the log.
void Conclude(FileCompile* r, const fs::path& logPath) {
    std::error_code ec;
    if (r->ok) {
        fs::remove(logPath, ec);
        return;
    }
    fs::remove(r->output, ec);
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
    std::vector<uint8_t> bytes;
    if (!ReadFile(source, &bytes)) {
        r.messages.push_back(source.filename().string() + ": error: cannot read " + source.string());
    } else {
        CompileResult c = compile(bytes);
        AddMessages(&r, source, c.errors);
        std::string error;
        if (c.output && WriteReplacing(r.output, *c.output, &error)) r.ok = true;
        else if (c.output) r.messages.push_back(source.filename().string() + ": error: " + error);
    }
    Conclude(&r, Beside(source, outputDir, ".log"));
    return r;
}

}  // namespace

FileCompile CompileLessonFile(const fs::path& script, const fs::path& outputDir) {
    FileCompile r;
    r.output = Beside(script, outputDir, ".ovl");
    std::vector<uint8_t> bytes;
    std::optional<std::vector<uint8_t>> lesson, clips;
    fs::path clipSource = Beside(script, {}, ".mmd");
    if (!ReadFile(script, &bytes)) {
        r.messages.push_back(script.filename().string() + ": error: cannot read " + script.string());
    } else {
        CompileResult c = CompileLesson(bytes);
        AddMessages(&r, script, c.errors);
        lesson = std::move(c.output);
        std::error_code ec;
        if (lesson && fs::exists(clipSource, ec)) {
            std::vector<uint8_t> clipBytes;
            if (!ReadFile(clipSource, &clipBytes)) {
                r.messages.push_back(clipSource.filename().string() + ": error: cannot read it");
                lesson.reset();
            } else {
                CompileResult m = CompileClipList(clipBytes);
                AddMessages(&r, clipSource, m.errors);
                clips = std::move(m.output);
                if (!clips) lesson.reset();
            }
        }
    }
    std::string error;
    if (lesson) {
        r.ok = (!clips || WriteReplacing(Beside(script, outputDir, ".ovm"), *clips, &error)) &&
               WriteReplacing(r.output, *lesson, &error);
        if (!r.ok) r.messages.push_back(script.filename().string() + ": error: " + error);
    }
    Conclude(&r, Beside(script, outputDir, ".log"));
    return r;
}

FileCompile CompileIncludeFile(const fs::path& description, const fs::path& outputDir) {
    return CompileOne(description, outputDir, ".ovi", &CompileInclude);
}

FileCompile CompileClipFile(const fs::path& clipFile, const fs::path& outputDir) {
    return CompileOne(clipFile, outputDir, ".ovm", &CompileClipList);
}

}  // namespace ovscript
