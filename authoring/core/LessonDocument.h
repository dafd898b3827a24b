// The lesson being edited with its file name: Open and Save over the object file and the script.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ScriptWriter.h"

#include <filesystem>
#include <string>

namespace ovauthor {

// Messages of the program's resource module that these operations report: the editor set's "Could not open %s",
// and one of our own for a file that is no sound lesson object file. Their ids stay out of this header: a
// program that plays lessons has ids of its own, some under the same names with other numbers.
extern const int kMsgCannotOpenOrCreate;
extern const int kMsgDamagedObjectFile;

struct LessonDocument {
    NodePtr root = NewLesson();
    std::filesystem::path fileName;  // the object file; empty until the lesson is saved or opened
    bool modified = false;
};

struct DocumentResult {
    bool ok = false;
    int message = 0;                 // resource string of the message shown, 0 for none
    std::string detail;              // what went wrong, for the message
};

// Opens the object file at `path`. On success the document holds the new tree and the file's name. On
// failure (the file cannot be read, or is damaged) the document keeps its lesson and its file name.
DocumentResult OpenLesson(LessonDocument& doc, const std::filesystem::path& path);

// Saves the lesson: the object file (".OVA"), then the script (".ZEL") under the same name, the script also
// when the object file failed. `saveAs` names a new file (it becomes the lesson's name); empty keeps the
// current one. Each file is written beside its target and then replaces it, so a failed save leaves the old
// files whole. ok only when both were written; the first failure is reported.
DocumentResult SaveLesson(LessonDocument& doc, const ScriptContext& context, const std::filesystem::path& saveAs = {});

}  // namespace ovauthor
