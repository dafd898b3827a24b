// The player's four readers of compiled files as far as they stand on the files alone: which file they open,
// what they refuse with which message, and what they hand on. Everything else of the player that they touch
// (message boxes, Quit Lesson, the score transcript, the compiler, the group walker) is reached through
// LessonHost; the task table is built by the caller from what they return.
#pragma once

#include "resources/ovres/OvresIds.h"
#include "lessonfile/core/Lesson.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lessonfile {

// Player messages (resource strings) that these readers show.
inline constexpr uint16_t kMsgNotALesson = IDS_NOT_A_LESSON;         // "This is not a WinOrvan .ZEL file"
inline constexpr uint16_t kMsgCannotRunLesson = IDS_CANNOT_RUN_LESSON;    // takes the path
inline constexpr uint16_t kMsgOldLesson = IDS_OLD_LESSON;
inline constexpr uint16_t kMsgGlueNotALesson = IDS_GLUE_NOT_A_LESSON;
inline constexpr uint16_t kMsgGlueOld = IDS_GLUE_OLD;
inline constexpr uint16_t kMsgNoDefaultVariable = IDS_NO_DEFAULT_VARIABLE;
inline constexpr uint16_t kMsgCannotAddTask = IDS_CANNOT_ADD_TASK;
inline constexpr uint16_t kMsgCannotCreateUserRecord = IDS_CANNOT_CREATE_USER_RECORD;

inline constexpr size_t kMaxPath = 259;       // the player keeps 8-bit paths in MAX_PATH buffers
inline constexpr size_t kMaxLessonFileBytes = size_t(64) << 20;   // a compiled file is read whole, up to this
inline constexpr size_t kMaxGlueName = 9;     // the task table keeps a glue file's name in 10 bytes
inline constexpr int kMaxIncludeDepth = 16;   // include files that include include files

// What the readers need of the rest of the player.
class LessonHost {
public:
    virtual ~LessonHost() = default;
    // Shows player message `id` (formatted with `arg` where it takes one) in the player's message box.
    // `detail` says in plain words what was wrong with the file; empty when there is nothing to add.
    virtual void ShowMessage(uint16_t id, const std::string& arg, const std::string& detail) = 0;
    // Ends the lesson start: Quit Lesson to the main window.
    virtual void QuitLesson() = 0;
    // Creates the student's score transcript for a lesson played in score mode. Cancelled: the student
    // declined to give a name, and the lesson is not played; Failed: the transcript cannot be created.
    enum class TranscriptStart { Started, Cancelled, Failed };
    virtual TranscriptStart StartScoreTranscript() = 0;
    // Compiles the lesson script at `path` into the compiled lesson beside it.
    virtual void CompileScript(const std::string& path) = 0;
    // Runs one command group in the current lesson window.
    virtual void RunCommandGroup(ByteSpan commands) = 0;
    // The folder of the lesson being played: the names a lesson gives are looked up there. Empty: the
    // current folder.
    virtual std::filesystem::path LessonFolder() = 0;
};

// A lesson read for its start: the file's bytes, and the checked parts that point into them.
struct LoadedLesson {
    Bytes file;
    LessonHeader header;
    std::optional<std::vector<Variable>> variables;
    std::vector<TaskImage> tasks;
};

// Reads the lesson at `path` (a path the player chose) for the lesson start, in this order: the file
// (kMsgCannotRunLesson with the path when it cannot be read or is larger than kMaxLessonFileBytes, which the
// message's detail then says), the header (kMsgNotALesson; kMsgOldLesson for an
// old file), the score transcript for a lesson in score mode (kMsgCannotCreateUserRecord), the task count (an
// empty lesson ends without a message), the variable block (kMsgNoDefaultVariable), the directory
// (kMsgNotALesson) and every body (kMsgCannotAddTask). True when `out` holds the lesson; false after the
// message and Quit Lesson.
bool LoadLesson(const std::filesystem::path& path, LessonHost& host, LoadedLesson* out);

// A glue file read for adding its tasks to the running lesson.
struct LoadedGlue {
    std::filesystem::path path;    // the file the directory came from: the bodies are read from it later
    std::string glueName;          // the name given without its extension (at most 9 bytes)
    std::vector<TaskEntry> tasks;
};

// Reads the glue file `name` from the lesson's folder: the name as given, else with ".ovl", else the ".zel"
// script with that base name, compiled first. A name that leaves the lesson's folder, a base name longer
// than 9 bytes, a missing file and a glue file that would take the task table past kMaxTasks (with
// `tasksNow` tasks in it already) give false without a message; a file that is no compiled lesson or is
// damaged gives kMsgGlueNotALesson, an old one kMsgGlueOld.
bool LoadGlue(const std::string& name, uint32_t tasksNow, LessonHost& host, LoadedGlue* out);

// The whole description section of the lesson at `path`; nothing when the file cannot be read, is no
// compiled lesson, is damaged or has no description. Shows nothing; an old file also ends the lesson start
// (Quit Lesson).
std::optional<Bytes> ReadLessonDescription(const std::filesystem::path& path, LessonHost& host);

// Who named an include file: a lesson (its name must stay in the lesson's folder) or the player itself.
enum class NameSource { Lesson, Player };

// Runs the include file `name` (its extension replaced by ".ovi"): every record it runs (at most 1000)
// goes to RunCommandGroup. False without a message when the name is refused, the file cannot be read, is
// no include file, is old or damaged, or include files nest deeper than kMaxIncludeDepth.
bool LoadInclude(const std::string& name, NameSource source, LessonHost& host);

// A whole compiled file (lesson, glue or include file) of at most kMaxLessonFileBytes; nothing when it cannot
// be read or is larger (`error`, when given, says which).
std::optional<Bytes> ReadCompiledFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace lessonfile
