// Open and Save of the lesson document.
#include "authoring/core/LessonDocument.h"
#include "base/core/FileIO.h"

#include "resources/editorset/EditorSetIds.h"
#include "authoring/core/ObjectFile.h"
#include "suite/ovarc/OvarcIds.h"

#include <system_error>

namespace ovauthor {

// Moves a lesson between a LessonDocument and its files and reports the outcome as a
// DocumentResult. Opening replaces the document only after the whole tree has been read; saving
// writes the object file first and then the script, from the same tree.
const int kMsgCannotOpenOrCreate = IDS_CANNOT_OPEN;
const int kMsgDamagedObjectFile = IDS_OBJECT_FILE_DAMAGED;

DocumentResult OpenLesson(LessonDocument& doc, const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {false, kMsgCannotOpenOrCreate, "cannot open " + base::PathString(path)};
    ObjectFileError error;
    NodePtr root = ReadObjectFile(path, &error);
    if (!root) return {false, kMsgDamagedObjectFile, error.message};
    doc.root = std::move(root);
    doc.fileName = WithLessonExtension(path, ".OVA");
    doc.modified = false;
    return {true, 0, {}};
}

DocumentResult SaveLesson(LessonDocument& doc, const ScriptContext& context, const std::filesystem::path& saveAs) {
    const std::filesystem::path target = saveAs.empty() ? doc.fileName : saveAs;
    if (target.empty()) return {false, 0, "the lesson has no file name"};
    DocumentResult result{true, 0, {}};
    ObjectFileError objectError;
    if (!WriteObjectFile(*doc.root, target, &objectError)) result = {false, kMsgCannotOpenOrCreate, objectError.message};
    std::string scriptError;
    // The write stands left of `&&`, so it runs even after the object file failed; `result.ok`
    // only keeps the first failure's message.
    if (!WriteScriptFile(*doc.root, target, context, &scriptError) && result.ok)
        result = {false, kMsgCannotOpenOrCreate, scriptError};
    // The name changes only to a file that now holds this lesson.
    if (result.ok || objectError.message.empty()) doc.fileName = WithLessonExtension(target, ".OVA");
    // When only the script failed, the document takes the new name but stays marked as modified.
    if (result.ok) doc.modified = false;
    return result;
}

}  // namespace ovauthor
