// Dictionary texts made from published word lists: each function turns the text of one source into the lines
// of a dictionary (UTF-16, CR LF line ends, '/' between fields, no byte-order mark). A '/' inside a field
// becomes U+2215 so that it cannot split the field. Platform-neutral.
#pragma once

#include <string>
#include <string_view>

namespace ovdct {

// hanja.txt lines "reading:hanja:meaning" (UTF-8, '#' comments) as "hanja/reading/meaning": the hanja
// selection looks a reading up in field 2 and returns field 1.
std::u16string DictionaryFromHanjaList(std::string_view text);

// The Unihan readings file (UTF-8, tab-separated "U+XXXX field value") as "character/reading/definition", one
// line per Cantonese reading of every character of the basic plane that has one.
std::u16string DictionaryFromUnihanReadings(std::string_view text);

// A dictd database (its index, "headword TAB base64 offset TAB base64 length" lines, and its uncompressed data)
// as "headword/pronunciation/translation/...", one line per entry: the entry's first line gives the headword
// and the pronunciation between slashes, each further line one translation (a leading "1. " dropped). The
// database's own "00database" entries are left out.
std::u16string DictionaryFromDictd(std::string_view index, std::string_view data);

// The little-endian bytes of a dictionary text.
std::string DictionaryBytes(std::u16string_view text);

}  // namespace ovdct
