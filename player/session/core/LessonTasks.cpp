// Filling the task table from compiled lessons and glue files.
#include "player/session/core/LessonTasks.h"

#include "lessonfile/core/LessonNames.h"

namespace player {

// Moves tasks from a compiled lesson or glue file into the task table. BuildTaskTable empties the
// table first, so it must run before AddGlueTasks, which only grows it. A lesson's own tasks
// arrive with their bodies, a glue task with just its offset and size; ReadBody later cuts the
// body out of the file.
bool BuildTaskTable(const lessonfile::LoadedLesson& lesson, TaskList* table) {
    table->Free();
    if (lesson.tasks.empty() || lesson.tasks.size() > lessonfile::kMaxTasks) return false;
    if (!table->Create(uint16_t(lesson.tasks.size()))) return false;
    for (size_t i = 0; i < lesson.tasks.size(); ++i) {
        const lessonfile::TaskImage& t = lesson.tasks[i];
        // Task numbers start at 1: the entry at index 0 becomes task 1.
        if (!table->AddTask(uint16_t(i + 1), t.entry.label, t.entry.firstLink, t.entry.secondLink,
                            t.BodyBytes(lesson.file))) {
            table->Free();
            return false;
        }
    }
    return table->BuildLists() == 1;
}

std::optional<Bytes> FolderGlueReader::ReadBody(const std::string& glueName, uint32_t offset, uint16_t size) {
    std::vector<std::filesystem::path> paths;
    if (auto it = paths_.find(glueName); it != paths_.end()) paths.push_back(it->second);
    std::string why;
    if (lessonfile::IsConfinedName(glueName, &why)) {
        for (const char* extension : {".glu", ".ovl"}) {
            const std::filesystem::path name(glueName + extension);
            paths.push_back(folder_.empty() ? name : folder_ / name);
        }
    }
    for (const std::filesystem::path& path : paths) {
        std::optional<Bytes> file = lessonfile::ReadCompiledFile(path);
        if (!file) continue;
        // Subtracting avoids an overflow in offset + size: offset 90 and size 20 in 100 bytes
        // leave 10, too few. The first file that can be read decides, even when the range lies
        // outside it.
        if (offset > file->size() || file->size() - offset < size) return std::nullopt;
        return Bytes(file->begin() + offset, file->begin() + offset + size);
    }
    return std::nullopt;
}

bool AddGlueTasks(const lessonfile::LoadedGlue& glue, TaskList* table, FolderGlueReader* reader) {
    if (glue.tasks.empty()) return true;
    if (glue.tasks.size() > lessonfile::kMaxTasks || !table->Grow(uint16_t(glue.tasks.size()))) return false;
    for (size_t i = 0; i < glue.tasks.size(); ++i) {
        const lessonfile::TaskEntry& e = glue.tasks[i];
        table->AddGlueTask(uint16_t(i), glue.glueName, e.label, e.firstLink, e.secondLink, e.bodySize, e.bodyOffset);
    }
    table->EndGrowth();
    if (reader) {
        reader->Remember(glue.glueName, glue.path);
        // The table keeps a bare pointer, so the reader must outlive its use there.
        table->glueReader = reader;
    }
    return true;
}

}  // namespace player
