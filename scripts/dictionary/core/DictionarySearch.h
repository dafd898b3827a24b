// Look-ups in an indexed dictionary: a UTF-16 little-endian text of CR LF lines whose fields are separated by
// '/' (field 1 the headword, field 2 its reading, then definitions), and its index of byte offsets ordered by
// the code unit at each offset. The hanja and Cantonese selection and the on-line dictionary share this core;
// the platform layer hands it both files as bytes. Every offset of the index is checked before it is used: an
// odd one, or one past the text, is passed over. Platform-neutral.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovdct {

struct DictionaryView {
    base::ByteSpan text;   // the .dic file
    base::ByteSpan index;  // the .idx file
};

inline constexpr size_t kMaxKey = 511;        // code units of a key that take part in a look-up
inline constexpr size_t kMaxLine = 512;       // code units read of a line
inline constexpr size_t kSelectionText = 10;  // code units a selection returns

// The field a selector bit set names: 0x0002 or 0x0400 field 1, 0x0004 or 0x0800 field 2, 0x0008 or 0x1000
// field 3, 0x0010 or 0x2000 field 4, the first rule that applies; none of them field 1.
int SelectedField(uint32_t selector);
// That field of `line`, up to the next `separator`, CR, LF or the end, at most `limit` code units.
std::u16string ExtractField(std::u16string_view line, uint32_t selector, size_t limit, char16_t separator = u'/');

// The byte offset where the line holding `offset` starts (after a byte-order mark at the start of the file).
uint32_t LineStart(base::ByteSpan text, uint32_t offset);
// The line starting at `start`: up to its LF or kMaxLine code units, without trailing LF, CR and '/' units.
std::u16string ReadLine(base::ByteSpan text, uint32_t start);

// What a search found: the line starts of the entries, each once and in the order found, and the count.
struct SearchResult {
    std::vector<uint32_t> lines;
    int count = 0;
};

// Selection flags.
enum SelectionFlags : uint32_t {
    kSelectWholeEntries = 0x1,   // whole entries shown, only the whole reading tried
    kSelectReturnField = 0xFF,   // selector of the returned field
    kSelectPrefix = 0x100,       // every entry that holds the reading at an indexed place
    kSelectKeyField = 0xFF00,    // selector of the field that must equal the reading; the fallback returned field
    kSelectNoResult = 0x10000,   // OK returns nothing
    kSelectSingle = 0x20000,     // a single match is chosen at once
};

// The entries for `key` (its first kMaxKey units, up to a zero unit): the lines where it stands at an indexed
// place and whose key field equals it (any such line with kSelectPrefix). A line reached through several index
// entries is listed and counted once.
SearchResult SelectionSearch(const DictionaryView& dict, std::u16string_view key, uint32_t flags);
// The reading and then its tails, from the second character on (only the whole reading with
// kSelectWholeEntries), until one of them finds something.
SearchResult SelectionLookup(const DictionaryView& dict, std::u16string_view reading, uint32_t flags);
// The text a chosen line gives: the field of the low byte of the flags, or when that one is empty the field of
// the high byte, at most kSelectionText units.
std::u16string SelectionText(std::u16string_view line, uint32_t flags);

// On-line look-up mode bits beyond the option word's (see OnlineOptions.h).
enum OnlineSearchBits : uint32_t {
    kOnlineReturnField = 0xFF,
    kOnlineCloseOnOne = 0x20000,      // close at once when one entry (or none) is found
    kOnlineStayWhenNone = 0x1000000,  // stay open when nothing is found, even with kOnlineCloseOnOne
};

// The length of the prefix an on-line key is looked up by: 1 for a key starting in the CJK, Hangul and
// private-use ranges (U+3000-U+9FFF, U+AC00-U+D7FF, U+F000-U+F2FF, U+F900-U+FAFF), 3 for others; 0 when the
// key is refused: empty, a single kana, or shorter than three units outside those ranges.
size_t OnlinePrefixLength(std::u16string_view key);
// Whether the match rules of `mode` accept a match between the code units `before` and `after` (0 at either
// end of the text): start of field (0x100), whole word (0x200), whole field (0x4000); anything else holds.
bool OnlineMatchHolds(uint32_t mode, char16_t before, char16_t after);
// Every entry holding `key` where the match rules of `mode` hold, only in the headword with the main-entries
// bit. A line is listed once; every match counts. `stop` is asked before each index entry and ends the walk
// when it says so, keeping what was found.
SearchResult OnlineSearch(const DictionaryView& dict, std::u16string_view key, uint32_t mode,
                          const std::function<bool()>& stop = {});

}  // namespace ovdct
