// The lesson that runs: the file it was read from, kept as the file system names it (so that a folder the
// 8-bit code page cannot spell plays as any other), what was read from it and the task table built from that.
// The lesson start makes it; the windows, the flow, the answers and the media are handed it and find the
// lesson's files and tasks through it.
#pragma once

#include "lessonfile/core/LessonLoad.h"
#include "player/session/core/TaskList.h"

#include <filesystem>
#include <string>

namespace player {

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

private:
    std::filesystem::path path_;
};

}  // namespace player
