// The files that the player's word look-up opens: the current language's dictionary and index in the folder
// that the settings name.
#pragma once

#include <string>
#include <string_view>

namespace ovanswers {

// The longest path the dictionary library opens.
constexpr size_t kMaxLookUpPath = 259;

// `name`, or `fallback` when the language names no file, in `folder` (the current folder when that is empty).
// False when the path would be longer than kMaxLookUpPath; `path` then holds it whole, for the message.
bool LookUpFilePath(std::string_view folder, std::string_view name, std::string_view fallback, std::string* path);

}  // namespace ovanswers
