// The word look-up's file paths.
#include "player/answers/core/WordLookUp.h"

#include "lessonfile/core/LessonNames.h"

namespace ovanswers {

bool LookUpFilePath(std::string_view folder, std::string_view name, std::string_view fallback, std::string* path) {
    *path = lessonfile::JoinPath(folder, name.empty() ? fallback : name);
    // The limit is on the joined path, folder included: 259 characters pass, 260 are refused, and
    // nothing is cut.
    return path->size() <= kMaxLookUpPath;
}

}  // namespace ovanswers
