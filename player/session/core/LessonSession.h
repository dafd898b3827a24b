// The lesson that runs: the file it was read from, kept as the file system names it (so that a folder the
// 8-bit code page cannot spell plays as any other), what was read from it, the task table built from that,
// where the student has got to and what the student has answered. The lesson start makes it and hands it to
// the windows, the flow, the answers and the media, which find the lesson's files, tasks and progress
// through it until the lesson ends.
#pragma once

#include "lessonfile/core/LessonLoad.h"
#include "player/session/core/LessonProgress.h"
#include "player/session/core/TaskList.h"

#include <cstddef>
#include <cstdint>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace player {

// What the student has answered in a lesson.
struct AnswerRecord {
    // The answers used up: (task, offset of the used byte in its body).
    std::set<std::pair<uint16_t, size_t>> used;
    // The task each family of answers (keys, mouse, objects) was last given for.
    uint16_t familyLast[3] = {};
    std::u16string last;       // the last typed answer, which the Up key recalls
    std::u16string feedback;   // the last feedback text, which the insert command writes (none is kept yet)
};

class LessonSession {
public:
    explicit LessonSession(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    // The folder the lesson's names are looked up in; empty for a bare name, which lies in the current folder.
    std::filesystem::path Folder() const { return path_.parent_path(); }
    // A name the lesson gives (8-bit, already confined to its folder) as a path in the lesson's folder.
    std::filesystem::path InFolder(const std::string& name) const {
        const std::filesystem::path given(name);
        return Folder().empty() ? given : Folder() / given;
    }
    // The file beside the lesson with its base name and `extension` (".ovm": its clip list).
    std::filesystem::path Beside(const char* extension) const {
        std::filesystem::path beside = path_;
        return beside.replace_extension(extension);
    }
    // The lesson's path without its extension, as the main window's title names it.
    std::filesystem::path WithoutExtension() const {
        std::filesystem::path base = path_;
        return base.replace_extension();
    }

    // The lesson as it was read for its start (its bytes and the checked parts that point into them).
    lessonfile::LoadedLesson loaded;
    // Its tasks, with those of the glue files added while it runs; emptied when the lesson ends.
    TaskList tasks;
    // Where the student has got to, and what the student has answered.
    LessonProgress progress;
    AnswerRecord answers;
    // The student's name, when a lesson played for a score asked for it.
    std::string studentName;
    // The author's help file a lesson command named (a name in the lesson's folder; empty: none), which the Help
    // menu offers, and its topic (-1: its contents).
    std::string authorHelp;
    int authorHelpTopic = -1;
    // The index of the language that was current when the lesson started, current again when it ends (0xFFFF:
    // none, once it is).
    uint16_t languageBefore = 0xFFFF;
    // From the start until the lesson ends; the session itself is kept until the next lesson starts.
    bool running = false;

private:
    std::filesystem::path path_;
};

}  // namespace player
