// The table headers of compiled keyboard (.OVK) and character-information (.OGI) files, and the code area
// that both keep their tables in: 16-bit little-endian units addressed by byte offsets and byte lengths.
#pragma once

#include "base/core/ByteCursor.h"
#include "langinfo/core/CompiledFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovkey {

constexpr size_t kAccentSlots = 20;

// Layouts, for reference; files are read and written field by field, never by copying bytes over these.
#pragma pack(push, 1)
struct TableRef {
    uint16_t length;  // bytes
    uint16_t offset;  // bytes from the start of the code area
};

struct KeyboardTableHeader {                // at file offset 68
    uint16_t codeLength;                    // bytes of the code area that follows the header
    TableRef keyMap;                        // pairs (typed, produced); always first
    TableRef alpha;
    TableRef punctuation;                   // the space character is the unit right after this table
    TableRef digits;
    TableRef vowels;
    TableRef upperLower;                    // pairs (upper, lower)
    TableRef accentNoAccent;                // pairs (accented, base); their order numbers the tones of a base
    uint8_t accentKeys[kAccentSlots];
    uint16_t accentLengths[kAccentSlots];   // bytes of accent i's pairs (base, accented)
    uint16_t accentOffsets[kAccentSlots];
    uint8_t accentCount;                    // 0-20
    TableRef combinations;                  // entries: (n << 8 | m), n keys, m outputs
    TableRef positions;                     // groups: isolated, initial, medial, final
    char reserved[46];
};
static_assert(sizeof(KeyboardTableHeader) == 185, "on-disk layout");

struct CharInfoTableHeader {                // at file offset 68
    uint16_t codeLength;
    TableRef nonSpacingMarks;               // always first
    TableRef punctuation;
    TableRef upperLower;                    // pairs (upper, lower)
    TableRef accentNoAccent;                // pairs (accented, base)
};
static_assert(sizeof(CharInfoTableHeader) == 18, "on-disk layout");
#pragma pack(pop)

static_assert(kKeyboardTableHeaderSize == sizeof(KeyboardTableHeader), "on-disk layout");
constexpr size_t kCharInfoTableHeaderSize = sizeof(CharInfoTableHeader);

// The text that fills the start of the reserved bytes of a keyboard table header.
constexpr char kReservedText[] = "*** RESERVED FOR FUTURE USE (46 bytes) ***";
static_assert(sizeof kReservedText <= 46, "fits the reserved bytes");

// What reading a compiled file gives.
enum class LoadResult {
    Ok,
    NotProduct,  // not a file of the suite
    OldVersion,  // an older format that must be converted again
    Short,       // cut short: the header, the table header or the code area is incomplete
    Damaged,     // a table, count or entry that does not lie inside the file
};

// A table of the code area, checked against it when the file was read.
struct TableSpan {
    size_t offset = 0;  // bytes from the start of the code area
    size_t units = 0;   // whole 16-bit units; an odd trailing byte is not part of the table
};

// The code area of a compiled file: the bytes, and reads of 16-bit units from tables that were checked
// against it. Offsets may be odd; every read stays inside the area.
class CodeArea {
public:
    void Assign(const uint8_t* bytes, size_t size) { bytes_.assign(bytes, bytes + size); }
    size_t Size() const { return bytes_.size(); }

    // The table a header gives by byte length and byte offset; false when it does not lie inside the area.
    bool Table(uint16_t length, uint16_t offset, TableSpan* table) const {
        if (size_t(offset) + length > bytes_.size()) return false;
        *table = TableSpan{offset, size_t(length) / 2};
        return true;
    }
    // The table whose reference (byte length, then byte offset) lies at byte `at` of `file`; a reference
    // outside the file reads as 0. False when the table does not lie inside the area.
    bool TableAt(base::ByteSpan file, size_t at, TableSpan* table) const {
        return Table(base::LeU16At(file, at), base::LeU16At(file, at + 2), table);
    }
    // Unit i of a table (i < table.units); 0 for a unit outside the area.
    char16_t At(const TableSpan& table, size_t i) const {
        return char16_t(base::LeU16At(bytes_, table.offset + 2 * i));
    }
    // The first index i = member, member + stride, ... whose unit is `ch`, among whole records of `stride`
    // units; `npos` when there is none.
    size_t Find(const TableSpan& table, char16_t ch, size_t stride = 1, size_t member = 0) const {
        const size_t records = table.units / stride;
        for (size_t r = 0; r < records; ++r) {
            if (At(table, r * stride + member) == ch) return r * stride + member;
        }
        return npos;
    }
    static constexpr size_t npos = size_t(-1);

private:
    std::vector<uint8_t> bytes_;
};

// Reads what every compiled file opens with: the file header, then a table header of `tableHeaderSize` bytes
// whose first word is the byte length of the code area that follows it. On Ok, `code` holds that area; on any
// other result it is untouched.
LoadResult ReadCodeArea(const uint8_t* file, size_t size, size_t tableHeaderSize, CodeArea* code);

}  // namespace ovkey
