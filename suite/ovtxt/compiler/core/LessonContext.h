// What a lesson names outside its own script: the languages the player knows by name and the clips of the
// clip file beside the script. The player looks both up by exact name and does nothing when the name is not
// there, so the compiler checks them against these lists instead.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovscript {

struct LessonContext {
    // The language names a LANGUAGE or WINDOW LANGUAGE command may give; empty: the suite's own languages.
    std::vector<std::string> languages;
    // The clip names of the lesson's clip file; none when they are not known (no check is made).
    std::optional<std::vector<std::string>> clips;
    // The names of the clip file's lines that are at fault: a use of one is left to that line's own error.
    std::vector<std::string> refusedClips;
    std::string clipFile;         // the clip file's name, for messages ("listen.mmd")
    bool clipFileExists = false;  // false: the script has no clip file beside it, and so no clip
    // The task labels of the lesson a GLUE command names (its name as written, cut at its first '.'): the
    // labels a PLAY NEXT, QUEUE or RANDOM of this lesson may give besides its own. None when that lesson
    // cannot be read; unset, no glued lesson is looked at.
    std::function<std::optional<std::vector<std::string>>(const std::u16string& glueName)> glueLabels;
};

// The names of the languages the suite installs (the Name of each language file of its data folder).
const std::vector<std::string>& SuiteLanguages();

// The names of the languages that a data folder's winorvan.ini installs: the file its DefaultIni names
// ("latin1.ini" when none) and each file a Language<N> key of [WinOrvan] names (base name, ".ini" added),
// each by the Name of its [Language] section. Empty when winorvan.ini cannot be read.
std::vector<std::string> DataFolderLanguages(const std::filesystem::path& folder);

}  // namespace ovscript
