// The player's readers of compiled files, over the checked reader.
#include "lessonfile/core/LessonLoad.h"

#include "lessonfile/core/LessonNames.h"
#include "lessonfile/core/LessonReader.h"
#include "base/core/FileIO.h"

#include <algorithm>

namespace lessonfile {
namespace {

// Opens compiled files by path or by a name from a lesson, has the checked reader judge their
// bytes, and hands back the parts or a refusal. A failed lesson start ends through the host, with
// a message where there is something to tell; a glue file brings a message only for contents that
// are refused, and an include file fails silently. Names from a lesson pass LessonPath before
// anything is opened. Include records go to the host's group runner, which may call LoadInclude
// again, so a per-thread count limits the nesting.
bool Quit(LessonHost& host) {
    host.QuitLesson();
    return false;
}

bool QuitWith(LessonHost& host, uint16_t id, const std::string& arg, const std::string& detail) {
    host.ShowMessage(id, arg, detail);
    return Quit(host);
}

// An 8-bit name (a lesson's operand, or a path the player gives) as a path below `folder` (none: as it is).
std::filesystem::path Below(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path given(name);
    // With std::filesystem an absolute `given` replaces `folder` altogether, so a lesson's name
    // must pass IsConfinedName before it gets here.
    return folder.empty() ? given : folder / given;
}

// A name a lesson gave, as a path in the lesson's folder; nothing when it would leave the folder.
std::optional<std::filesystem::path> LessonPath(LessonHost& host, const std::string& name) {
    if (!IsConfinedName(name, nullptr)) return std::nullopt;
    std::filesystem::path path = Below(host.LessonFolder(), name);
    // The limit applies to the joined path, so a short name can still fail in a deep folder: 259
    // units pass, 260 do not.
    if (path.native().size() > kMaxPath) return std::nullopt;
    return path;
}

// Include files run command groups, which may include further files: this counts how deep.
class IncludeDepth {
public:
    IncludeDepth() { ++depth_; }
    ~IncludeDepth() { --depth_; }
    IncludeDepth(const IncludeDepth&) = delete;
    IncludeDepth& operator=(const IncludeDepth&) = delete;
    // The outermost file counts as 1, so sixteen nested files run and the seventeenth is refused.
    // The destructor takes its count back on that return too.
    bool TooDeep() const { return depth_ > kMaxIncludeDepth; }

private:
    static thread_local int depth_;
};

thread_local int IncludeDepth::depth_ = 0;

}  // namespace

std::optional<Bytes> ReadCompiledFile(const std::filesystem::path& path, std::string* error) {
    Bytes out;
    if (!base::ReadFileBytes(path, kMaxLessonFileBytes, &out, error)) return std::nullopt;
    return out;
}

bool LoadLesson(const std::filesystem::path& path, LessonHost& host, LoadedLesson* out) {
    Bytes bytes;
    std::string why;
    const base::ReadResult read = base::ReadWholeFile(path, kMaxLessonFileBytes, &bytes, &why);
    if (read != base::ReadResult::Read) {
        // A file too large is named with the limit; one that cannot be read needs no more than its path.
        return QuitWith(host, kMsgCannotRunLesson, base::PathString(path),
                        read == base::ReadResult::TooLarge ? why : std::string());
    }
    std::optional<Bytes> file(std::move(bytes));
    ReadError error;
    auto header = ReadLessonHeader(*file, &error);
    if (!header) {
        return QuitWith(host, error.fault == Fault::OldVersion ? kMsgOldLesson : kMsgNotALesson, {}, error.message);
    }
    if (header->ScoreMode()) {
        // A lesson played for a score is played only with its transcript; a student who cancelled knows why.
        const LessonHost::TranscriptStart t = host.StartScoreTranscript();
        if (t == LessonHost::TranscriptStart::Cancelled) return Quit(host);
        if (t != LessonHost::TranscriptStart::Started) return QuitWith(host, kMsgCannotCreateUserRecord, {}, {});
    }
    if (header->taskCount == 0) return Quit(host);
    std::optional<std::vector<Variable>> variables;
    if (header->variablesOffset != 0) {
        variables = ReadVariableBlock(*file, header->variablesOffset, &error);
        if (!variables) return QuitWith(host, kMsgNoDefaultVariable, {}, error.message);
    }
    auto directory = ReadTaskDirectory(*file, header->taskCount, &error);
    if (!directory) return QuitWith(host, kMsgNotALesson, {}, error.message);
    std::vector<TaskImage> tasks;
    tasks.reserve(directory->size());
    for (size_t i = 0; i < directory->size(); ++i) {
        TaskEntry& entry = (*directory)[i];
        // This slice is in range because ReadTaskDirectory has already held the entry's offset and
        // size against the file.
        auto body = ReadTaskBody(ByteSpan(*file).subspan(entry.bodyOffset, entry.bodySize), &error);
        if (!body) {
            return QuitWith(host, kMsgCannotAddTask, {},
                            "task " + std::to_string(i + 1) + " (" + entry.label + "): " + error.message);
        }
        tasks.push_back(TaskImage{std::move(entry), *body});
    }
    // `out` is filled after the last check, so a refused lesson leaves it as it was. The parts
    // hold offsets, not pointers, and stay right when the bytes move.
    out->file = std::move(*file);
    out->header = std::move(*header);
    out->variables = std::move(variables);
    out->tasks = std::move(tasks);
    return true;
}

bool LoadGlue(const std::string& name, uint32_t tasksNow, LessonHost& host, LoadedGlue* out) {
    // A folder in the name stays in the glue name and counts towards the limit: "sub/unit1.ovl"
    // gives "sub/unit1", exactly nine bytes.
    const std::string glueName = WithoutExtension(name);
    if (glueName.empty() || glueName.size() > kMaxGlueName) return false;
    auto given = LessonPath(host, name);
    auto compiled = LessonPath(host, WithExtension(name, ".ovl"));
    auto script = LessonPath(host, WithExtension(name, ".zel"));
    if (!given || !compiled || !script) return false;

    std::filesystem::path path = *given;
    auto file = ReadCompiledFile(path);
    // Any failed read of the given name, an oversized file included, leads on to the ".ovl" name.
    // From then on `path` is that name, so the read after compiling looks for the compiled file.
    if (!file) {
        path = *compiled;
        file = ReadCompiledFile(path);
    }
    if (!file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*script, ec)) return false;
        host.CompileScript(base::PathString(*script));
        file = ReadCompiledFile(path);
        if (!file) return false;
    }

    ReadError error;
    auto glue = ReadGlue(*file, &error);
    if (!glue) {
        host.ShowMessage(error.fault == Fault::OldVersion ? kMsgGlueOld : kMsgGlueNotALesson, {}, error.message);
        return false;
    }
    // The clamp keeps the unsigned subtraction from wrapping when `tasksNow` is above the limit.
    // With 65530 tasks there is room for 4 more, so a glue file of 5 is refused.
    if (glue->tasks.size() > kMaxTasks - std::min(tasksNow, kMaxTasks)) return false;
    out->path = std::move(path);
    out->glueName = glueName;
    out->tasks = std::move(glue->tasks);
    return true;
}

std::optional<Bytes> ReadLessonDescription(const std::filesystem::path& path, LessonHost& host) {
    auto file = ReadCompiledFile(path);
    if (!file) return std::nullopt;
    ReadError error;
    auto part = ReadDescription(*file, &error);
    if (!part) {
        if (error.fault == Fault::OldVersion) host.QuitLesson();
        return std::nullopt;
    }
    if (part->size == 0) return std::nullopt;
    ByteSpan bytes = part->Bytes(*file);
    return Bytes(bytes.begin(), bytes.end());
}

bool LoadInclude(const std::string& name, NameSource source, LessonHost& host) {
    IncludeDepth depth;
    if (depth.TooDeep()) return false;
    // The extension is replaced before the confinement test, so the name judged is the name
    // opened.
    const std::string given = WithExtension(name, ".ovi");
    std::filesystem::path path(given);
    if (source == NameSource::Lesson) {
        auto confined = LessonPath(host, given);
        if (!confined) return false;
        path = std::move(*confined);
    }
    if (path.native().size() > kMaxPath) return false;
    auto file = ReadCompiledFile(path);
    if (!file) return false;
    auto include = ReadInclude(*file, nullptr);
    if (!include) return false;
    // The records to run were checked before this loop, so a bad one among them means that none
    // runs. `file` must outlive the loop, as the spans point into it.
    for (const FilePart& record : include->records) host.RunCommandGroup(record.Bytes(*file));
    return true;
}

}  // namespace lessonfile
