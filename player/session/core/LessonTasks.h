// The task table of a lesson as it is read: the lesson's own tasks at its start, the tasks of each glue
// file added while it runs, and the reader that fetches a glue task's body from its file on first use.
#pragma once

#include "lessonfile/core/LessonLoad.h"
#include "player/session/core/TaskList.h"

#include <map>
#include <string>

namespace player {

// Fills `table` with the tasks of a lesson read for its start and builds the lists. False (the table left
// empty) when the lesson has no task or the table cannot be made.
bool BuildTaskTable(const lessonfile::LoadedLesson& lesson, TaskList* table);

// Reads glue bodies from the files their tasks came from: the file each glue name was read from, else
// "<name>.glu", else "<name>.ovl" in the lesson's folder.
class FolderGlueReader : public GlueBodyReader {
public:
    explicit FolderGlueReader(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void Remember(const std::string& glueName, const std::filesystem::path& path) { paths_[glueName] = path; }
    std::optional<Bytes> ReadBody(const std::string& glueName, uint32_t offset, uint16_t size) override;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::filesystem::path> paths_;
};

// Adds the tasks of a glue file to the reserve of a running lesson's table; their bodies stay in the file.
// False, with the table unchanged, when the table cannot grow by that many tasks.
bool AddGlueTasks(const lessonfile::LoadedGlue& glue, TaskList* table, FolderGlueReader* reader);

}  // namespace player
