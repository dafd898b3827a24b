// The index walk shared by the selection and the on-line look-up: the run of index entries whose character is
// the key's first, found by binary search, each entry compared with the whole key.
#include "scripts/dictionary/core/DictionarySearch.h"

#include <algorithm>
#include <unordered_set>

namespace ovdct {

namespace {

// A position with fewer than two bytes left reads as 0, the same value the match rules take for
// either end of the text, so callers may ask for the unit after a match without a bounds check.
char16_t UnitAt(base::ByteSpan text, size_t at) {
    return at + 2 <= text.size() ? char16_t(text[at] | text[at + 1] << 8) : 0;
}

// Four bytes make an entry; the division drops an incomplete one at the end.
size_t EntryCount(const DictionaryView& dict) { return dict.index.size() / 4; }

// The offset of index entry `i`; false for one that is odd or does not lie inside the text.
bool EntryOffset(const DictionaryView& dict, size_t i, uint32_t* offset) {
    uint32_t v = 0;
    if (!base::ReadU32At<base::Endian::Little>(dict.index, i * 4, &v)) return false;
    if (v % 2 != 0 || size_t(v) + 2 > dict.text.size()) return false;
    *offset = v;
    return true;
}

// The length is checked before any unit is compared, so a key that would run past the end of the
// text fails as a whole.
bool KeyAt(base::ByteSpan text, uint32_t offset, std::u16string_view key) {
    if (size_t(offset) + 2 * key.size() > text.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (UnitAt(text, offset + 2 * i) != key[i]) return false;
    return true;
}

// Without a zero unit find gives npos, and the minimum then keeps the whole key. The result may be
// empty, which the searches must rule out before they read key[0].
std::u16string_view UsableKey(std::u16string_view key) {
    key = key.substr(0, std::min(key.size(), kMaxKey));
    return key.substr(0, std::min(key.size(), key.find(u'\0')));
}

// Calls `visit(offset)` for every valid index entry whose character is `first`, in index order, until `visit`
// returns false. The index is ordered by that character, so the run is found by binary search.
template <typename Visit>
void WalkRun(const DictionaryView& dict, char16_t first, Visit visit) {
    // Narrows to the first entry whose character is not below `first`. For entries A B B C and
    // `first` B, mid goes 2, 1, 0 and lo ends at 1, the first B.
    size_t lo = 0, hi = EntryCount(dict);
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        uint32_t offset = 0;
        // An invalid entry counts as 0, below any character of a usable key, so the search goes on
        // to its right.
        const char16_t c = EntryOffset(dict, mid, &offset) ? UnitAt(dict.text, offset) : 0;
        if (c < first)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (size_t i = lo; i < EntryCount(dict); ++i) {
        uint32_t offset = 0;
        // An invalid entry inside the run is skipped; only a valid one with another character ends
        // the walk.
        if (!EntryOffset(dict, i, &offset)) continue;
        if (UnitAt(dict.text, offset) != first) return;
        if (!visit(offset)) return;
    }
}

bool IsWordSeparator(char16_t c) {
    return c == 0 || c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0x2F) || c == u':' || c == u';' ||
           c == u'=' || c == u'?' || c == 0x40 || c == u'[' || c == u']' || c == u'_' || c == 0xA7 || c == 0xB6 ||
           (c >= 0x2002 && c <= 0x200C) || (c >= 0x3000 && c <= 0x3030) || c == 0xE201 ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF1F) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF5E);
}

// Zero stands for the ends of the text, and U+FEFF lets a headword directly after the byte-order
// mark count as a field start.
bool IsFieldEdge(char16_t c) { return c == 0 || c == u'/' || c == u'\r' || c == u'\n' || c == 0xFEFF; }

}  // namespace

// Takes either byte of the selection flags, masked by the caller: 0x0802 gives field 1 from its
// low byte and field 2 from its high byte. Bits 0x1 and 0x100 select no field, which lets
// kSelectWholeEntries and kSelectPrefix share those bytes.
int SelectedField(uint32_t selector) {
    if (selector & (0x0002 | 0x0400)) return 1;
    if (selector & (0x0004 | 0x0800)) return 2;
    if (selector & (0x0008 | 0x1000)) return 3;
    if (selector & (0x0010 | 0x2000)) return 4;
    return 1;
}

// Skips one separator for each field before the wanted one: "ab/cd/ef" with selector 0x0004 starts
// copying at 3 and returns "cd". A line with too few separators gives an empty string, just as an
// empty field does.
std::u16string ExtractField(std::u16string_view line, uint32_t selector, size_t limit, char16_t separator) {
    size_t at = 0;
    for (int field = SelectedField(selector); field > 1; --field) {
        const size_t next = line.find(separator, at);
        if (next == std::u16string_view::npos) return {};
        at = next + 1;
    }
    std::u16string out;
    for (; at < line.size() && out.size() < limit; ++at) {
        const char16_t c = line[at];
        if (c == separator || c == u'\r' || c == u'\n' || c == 0) break;
        out.push_back(c);
    }
    return out;
}

// Walks back one unit at a time until the unit before `at` is a CR or LF. Clearing the lowest bit
// first keeps the steps on code unit boundaries.
uint32_t LineStart(base::ByteSpan text, uint32_t offset) {
    uint32_t at = offset & ~1u;
    while (at >= 2) {
        const char16_t c = UnitAt(text, at - 2);
        if (c == u'\r' || c == u'\n') break;
        at -= 2;
    }
    if (at == 0 && UnitAt(text, 0) == 0xFEFF) at = 2;
    return at;
}

// Only LF ends the line; the CR before it is read as text and goes in the trimming below. Empty
// fields at the end go with it, which ExtractField reports as empty either way.
std::u16string ReadLine(base::ByteSpan text, uint32_t start) {
    std::u16string line;
    for (size_t at = start; at + 2 <= text.size() && line.size() < kMaxLine; at += 2) {
        const char16_t c = UnitAt(text, at);
        if (c == u'\n') break;
        line.push_back(c);
    }
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r' || line.back() == u'/')) line.pop_back();
    return line;
}

SearchResult SelectionSearch(const DictionaryView& dict, std::u16string_view key, uint32_t flags) {
    SearchResult result;
    key = UsableKey(key);
    if (key.empty()) return result;
    std::unordered_set<uint32_t> listed;
    WalkRun(dict, key[0], [&](uint32_t offset) {
        if (!KeyAt(dict.text, offset, key)) return true;
        if (!(flags & kSelectPrefix)) {
            // A line whose key field equals the key is reached through the entry at that field's start: other
            // places, inside a field, are passed over without reading their line.
            const char16_t before = offset >= 2 ? UnitAt(dict.text, offset - 2) : 0;
            const char16_t after = UnitAt(dict.text, offset + 2 * key.size());
            if (!IsFieldEdge(before) || !IsFieldEdge(after)) return true;
        }
        const uint32_t start = LineStart(dict.text, offset);
        if (listed.count(start)) return true;
        const std::u16string line = ReadLine(dict.text, start);
        // The edge test above accepts any field, so this comparison ties the match to the key
        // field. The limit is one unit more than the key so that a longer field shows: key "ab"
        // against field "abc" reads "abc" and fails, where a limit of 2 would read "ab" and match.
        if ((flags & kSelectPrefix) || ExtractField(line, flags & kSelectKeyField, key.size() + 1) == key) {
            listed.insert(start);
            result.lines.push_back(start);
            ++result.count;
        }
        return true;
    });
    return result;
}

SearchResult SelectionLookup(const DictionaryView& dict, std::u16string_view reading, uint32_t flags) {
    reading = UsableKey(reading);
    // Reading "abc" is tried as "abc", "bc" and "c"; with kSelectWholeEntries only as "abc". An
    // empty reading gives no tails in both cases.
    const size_t tails = (flags & kSelectWholeEntries) ? std::min<size_t>(reading.size(), 1) : reading.size();
    for (size_t i = 0; i < tails; ++i) {
        SearchResult found = SelectionSearch(dict, reading.substr(i), flags);
        if (found.count > 0) return found;
    }
    return {};
}

std::u16string SelectionText(std::u16string_view line, uint32_t flags) {
    std::u16string text = ExtractField(line, flags & kSelectReturnField, kSelectionText);
    if (text.empty()) text = ExtractField(line, flags & kSelectKeyField, kSelectionText);
    return text;
}

size_t OnlinePrefixLength(std::u16string_view key) {
    key = UsableKey(key);
    if (key.empty()) return 0;
    const char16_t c = key[0];
    const bool wide = (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF000 && c <= 0xF2FF) ||
                      (c >= 0xF900 && c <= 0xFAFF);
    if (!wide && key.size() < 3) return 0;
    // Kana lie inside the wide ranges, so the length test above lets a single one through and it
    // has to be refused here.
    if (c >= 0x3041 && c <= 0x30FC && key.size() == 1) return 0;
    return wide ? 1 : 3;
}

bool OnlineMatchHolds(uint32_t mode, char16_t before, char16_t after) {
    // CR is not needed here, since in CR LF text the unit before a line's first character is the
    // LF.
    const bool fieldStart = before == 0 || before == u'\n' || before == u'/';
    // The rules are tried in this order and the first bit set decides alone, so 0x100 together
    // with 0x200 checks only the field start.
    if (mode & 0x100) return fieldStart;
    if (mode & 0x200) return IsWordSeparator(before) && IsWordSeparator(after);
    if (mode & 0x4000) return fieldStart && (after == 0 || after == u'\r' || after == u'/');
    return true;
}

SearchResult OnlineSearch(const DictionaryView& dict, std::u16string_view key, uint32_t mode,
                          const std::function<bool()>& stop) {
    SearchResult result;
    key = UsableKey(key);
    if (OnlinePrefixLength(key) == 0) return result;
    std::unordered_set<uint32_t> listed;
    WalkRun(dict, key[0], [&](uint32_t offset) {
        if (stop && stop()) return false;
        if (!KeyAt(dict.text, offset, key)) return true;
        char16_t before = offset >= 2 ? UnitAt(dict.text, offset - 2) : 0;
        // With the mark read as 0, the first headword of the file passes the field start and whole
        // word rules.
        if (offset == 2 && before == 0xFEFF) before = 0;
        const char16_t after = UnitAt(dict.text, offset + 2 * key.size());
        if (!OnlineMatchHolds(mode, before, after)) return true;
        const uint32_t start = LineStart(dict.text, offset);
        if (mode & 0x400) {
            // A '/' between the line start and the match means that the match lies beyond field 1;
            // the entry is passed over and the walk goes on.
            for (uint32_t at = start; at < offset; at += 2)
                if (UnitAt(dict.text, at) == u'/') return true;
        }
        // The count can exceed the number of lines: a line holding the key at two indexed places
        // adds 2 here and one line start below.
        ++result.count;
        if (listed.insert(start).second) result.lines.push_back(start);
        return true;
    });
    return result;
}

}  // namespace ovdct
