// The format of one character cell (style bits, text colour, size class, face, language) and the table that
// gives each distinct format a small number, so that a cell stores 16 bits of format.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovrtw {

// Style bits of a cell.
enum : uint16_t {
    kBold = 1,
    kItalic = 2,
    kUnderline = 4,
    kStrikeOut = 8,
    kMarked = 16,  // drawn on a highlight
    kStyleMask = 31,
};

constexpr uint16_t kSizeClassCount = 8;  // 0 Tiny .. 6 Huge, 7 keyboard font
constexpr uint16_t kDefaultSizeClass = 3;
constexpr size_t kMaxFaceLength = 31;    // bytes of an 8-bit face name

// Size classes outside the table count as the default (medium) class.
inline uint16_t ClampSizeClass(uint32_t sizeClass) {
    return sizeClass < kSizeClassCount ? uint16_t(sizeClass) : kDefaultSizeClass;
}

struct CellFormat {
    uint16_t style = 0;
    uint16_t sizeClass = kDefaultSizeClass;
    uint16_t language = 0;
    uint32_t textColor = 0;  // 0x00BBGGRR
    std::string face;        // 8-bit face name, at most kMaxFaceLength bytes; empty: the default face

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
    friend auto operator<=>(const CellFormat&, const CellFormat&) = default;
};

// Cuts a face name to what a cell keeps: up to its first 0 and at most kMaxFaceLength bytes.
std::string ClampFace(std::string_view face);

// Distinct formats, numbered from 0 in the order they were first asked for. Holds at most kCapacity.
class FormatTable {
public:
    static constexpr size_t kCapacity = 0x10000;

    // The number of `format`, added when new; false when the table is full and the format is not in it.
    bool Find(const CellFormat& format, uint16_t* index);
    const CellFormat& At(uint16_t index) const;  // index 0 for a number never given out
    size_t Size() const { return formats_.size(); }
    void Clear();

private:
    std::vector<CellFormat> formats_;
    std::map<CellFormat, uint16_t> numbers_;
};

}  // namespace ovrtw
