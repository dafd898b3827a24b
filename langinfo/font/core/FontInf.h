// The font engine's text data: the Unicode font list (section Fonts of ovfnt32.inf), the face names of the
// legacy fonts (section FaceNames of ovfnt.inf) and their built-in defaults, and face-name rules.
#pragma once

#include "base/core/TextHelpers.h"  // face names compare with base::EqualNoCase

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovkey::font {

constexpr size_t kFaceSize = 32;  // face fields hold up to 31 characters and a terminator
constexpr int kSizeClassCount = 8;
using Heights = std::array<int32_t, kSizeClassCount>;

// Heights per size class (Tiny ... KeyboardFont) of a listed face whose own value is missing or unusable.
inline constexpr Heights kDefaultHeights = {12, 16, 19, 21, 32, 48, 66, 21};
constexpr int32_t kMaxHeight = 1000;

// The list written into an ovfnt32.inf whose section Fonts is missing or empty, each with kDefaultHeights.
inline constexpr std::array<const char*, 9> kDefaultUnicodeFaces = {
    "Times New Roman", "Arial", "Courier New", "MS Gothic", "MS Song",
    "MingLiU", "BatangChe", "SimSun", "Bitstream Cyberbit",
};

// The slot of a size class: 8 and above count as Medium (3).
inline int SizeSlot(unsigned sizeClass) { return sizeClass < unsigned(kSizeClassCount) ? int(sizeClass) : 3; }


// A face from a fixed field: up to its terminator or the end of the field.
std::string_view FaceField(const char* field, size_t size = kFaceSize);

struct FontListLine {
    std::string face;
    Heights heights;
};

// Splits the system's section form (entries each ended by a 0, the list ended by an empty entry or the end of
// the text) into its entries; lines starting with ';' are left out.
std::vector<std::string_view> SectionEntries(std::string_view section);

// The entries "face=h,h,h,h,h,h,h,h" of section Fonts in file order. An entry without '=', with an empty face or
// with a face longer than 31 characters is left out; a height that is missing, not a whole decimal number or
// outside 1..1000 takes the default of its class.
std::vector<FontListLine> ParseFontList(std::string_view section);
Heights ParseHeights(std::string_view value);

// A file's text with section Fonts holding the default list when the section is missing or has no entries;
// nullopt when the section already has entries and the file must stay as it is. Lines end in CR LF.
std::optional<std::string> WithDefaultFontList(std::string_view fileText);

// The built-in face of a legacy font index (0-255); empty for the indexes without a face.
std::string DefaultLegacyFace(int index);

// The faces of section FaceNames: key = two hexadecimal digits (either case), value = a face of up to 31
// characters. Entries with other keys or longer faces are left out.
std::array<std::optional<std::string>, 256> ParseLegacyFaceNames(std::string_view section);

// "_%02X" of a legacy font index, the ending of the installed font of that index.
std::string LegacySuffix(int index);

// The face that the system reports for a legacy font, without the ending of its index (index > 0).
std::string WithoutLegacySuffix(std::string_view face, int index);

}  // namespace ovkey::font
