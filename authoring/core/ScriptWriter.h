// The lesson script (.ZEL): the whole lesson tree written as OrvanScript. The writer works on a copy of the
// tree, so writing never changes the lesson; every keyword comes from a ScriptStrings source by its id.
#pragma once

#include "authoring/core/LessonNode.h"
#include "authoring/core/ScriptOutput.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovauthor {

struct ScriptContext {
    const ScriptStrings* strings = nullptr;   // null: the keyword table
    // Session setting of the script options: letters, digits and "_" only, at most 10 characters.
    std::string labelPrefix;
    // The random numbers of shuffled choices and word lists.
    LessonRandom* random = nullptr;
    // Name of the installed language at a table index (the lesson's language), nothing when there is none.
    std::function<std::optional<std::string>(uint16_t)> languageName;
    // Name of the first installed language of a Windows character set (161 Greek, 177 Hebrew, 178 Arabic,
    // 204 Cyrillic), nothing when there is none. A typed-answer task whose answers are all in one of these
    // scripts is answered on that language's keyboard.
    std::function<std::optional<std::string>(uint8_t)> languageOfCharSet;
    // The author's replacement texts by number (15, 24, 25, 27, 30, 31); a missing one takes its default
    // keyword.
    std::map<int, std::u16string> replacementTexts;
};

// The script of a typed answer's letters: the Windows character set of its script (161 Greek, 177 Hebrew,
// 178 Arabic, 204 Cyrillic), kLatinLetters, kNoLetters, or kMixedLetters for letters of two scripts or of a
// script none of these is. Commands in < > count for nothing.
constexpr int kNoLetters = -1, kLatinLetters = 0, kMixedLetters = 1;
int AnswerCharSet(std::u16string_view text);

// A label prefix the script can carry: at most 10 letters, digits or "_".
bool IsValidLabelPrefix(const std::string& prefix);

struct ScriptResult {
    std::u16string text;                 // the script after its signature
    std::vector<uint16_t> missingIds;    // keyword ids the strings lacked (their text was left out)
};

// The script text of a lesson; nothing (and `error`) when the context is unusable (an invalid label prefix).
std::optional<ScriptResult> BuildScript(const LessonNode& root, const ScriptContext& context, std::string* error);

// The number (from 1) of the lesson's last task when the author has typed into it (a pane text, an answer or
// its feedback), else 0. The last task is the empty slot where the next task is built: the script never holds
// it, so what was typed there is in the object file only until the task is given a type.
size_t TypedTaskLeftOutOfScript(const LessonNode& root);

// The file's bytes: the signature, then the text in UTF-16LE.
std::vector<uint8_t> ScriptFileBytes(std::u16string_view text);

// Writes the script beside `path` with its extension replaced by ".ZEL" (written beside, then replaced).
bool WriteScriptFile(const LessonNode& root, const std::filesystem::path& path, const ScriptContext& context,
                     std::string* error);

}  // namespace ovauthor
