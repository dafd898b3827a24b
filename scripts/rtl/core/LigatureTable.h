// The Arabic vowel-mark table: for a letter followed by one or two harakat, the placement code of each mark
// (low byte: vertical offset in percent of the line height; high byte non-zero: below the baseline, zero:
// above it).
//
// Compiled form (ovr2l.ovf, little-endian): u16 N, the number of 16-bit values after the header; u16 skip,
// values to pass over before the first group; then the N values, in groups of 75:
//   0       the base letter
//   1-18    nine single-mark rows: mark, code
//   19-74   fourteen double-mark rows: first mark, second mark, code of the first, code of the second
// Source form (ovr2l.inf): 8-bit lines; each group is 24 non-empty lines of 1, then nine of 2, then fourteen
// of 4 tokens, a token being one character or '{' hex digits '}' as in the keyboard sources. Text after the
// tokens a line needs is a comment. A plain '[' where a group's letter is due ends the table.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovr2l {

constexpr size_t kGroupValues = 75;
constexpr size_t kSingleRows = 9, kDoubleRows = 14;
constexpr size_t kMaxTableValues = 25000;  // 333 whole groups
constexpr size_t kMaxSourceLine = 100;     // bytes of a source line that count

// U+064B-U+0652 and U+0670: the marks the table places.
constexpr bool IsHaraka(char16_t ch) { return (ch >= 0x064B && ch <= 0x0652) || ch == 0x0670; }

// The loaded groups, whole ones only.
struct LigatureTable {
    std::vector<uint16_t> values;  // a multiple of kGroupValues
};

// Reads a compiled table. False (with `error`) when the header is short, the file holds fewer than N values,
// skip passes N, or the values after skip are not whole groups.
bool ReadLigatureTable(base::ByteSpan bytes, LigatureTable* table, std::string* error);

// Compiles a source into the table's values. False (with `error` naming the line) for a line with fewer tokens
// than its place needs, a bad braced token, a '[' inside a group or more than kMaxTableValues values. A group
// cut short by the end of the text is dropped.
bool CompileLigatureTable(std::string_view source, std::vector<uint16_t>* values, std::string* error);

// The compiled file of `values`.
base::Bytes LigatureFile(const std::vector<uint16_t>& values);

// Writes into out[0..count) the placement code of the first one or two harakat after each letter that the
// table knows with those marks, 0 everywhere else. Returns 0 and writes nothing without a table or arguments,
// when text[0] is 0 or count is at most 1; else 1.
int ToArabic(const LigatureTable* table, const char16_t* text, size_t count, uint16_t* out);

}  // namespace ovr2l
