// The reader of the reading dictionary the Japanese dictionary is made from: EUC-JP lines "reading /form/form;
// note/.../", readings of inflected words ending in the letter of their inflection, ";" comments.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovjpn {

using ReadingEntries = std::map<std::u16string, std::vector<std::u16string>>;

// The readings in hiragana (with an inflection letter or not) and their forms, in UTF-16, without notes, forms
// that are expressions, and forms longer than their reading; `badLines` counts the lines that are not EUC-JP.
// False when the machine has no EUC-JP decoder.
bool ReadReadingSource(std::string_view text, ReadingEntries* entries, size_t* badLines);

}  // namespace ovjpn
