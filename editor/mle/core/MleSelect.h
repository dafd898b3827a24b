// Selections and the clipboard's texts, free of windows: the boxes a highlight covers, the word a double click
// selects, the notations of Copy As, and the decoding of Paste As through a conversion table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/mle/core/MleCore.h"

namespace conv { struct SurrogateMap; }

namespace mle {

struct MleRect {
    int32_t left, top, right, bottom;
    int32_t baseline;
    char16_t ch;
};

// The client boxes of the characters of a range (ordered here) on the lines that stand on screen; whole lines
// between its first and last. TAB cells reach to their tab stop.
std::vector<MleRect> Mle_RangeBoxes(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine);

// The word around column `col` of a line: from the position after the nearest word boundary on its left (or
// column 0) to the nearest boundary on its right (or the line's end). start == end on a boundary.
void Mle_WordAround(MleEdit* e, int32_t line, int32_t col, int32_t* start, int32_t* end);

// Copy As: the text of UTF-16 units in a programmer's notation, as 8-bit clipboard text.
//   1 UTF-8; 2 "U+%.4X " per unit; 3 "\u%.4X"; 4 "&#%d;"; 5 "0x%.4X," ("0x%.4X" for a single unit, no comma
//   after the last); 6 "&H%.4X," in the same way. Other modes give an empty text.
std::string Mle_CopyAsText(const std::u16string& units, int mode);

// The placeholders of supplementary characters put back as their surrogate pairs (no map: the text as it is).
std::u16string Mle_UnfoldForExport(const char16_t* text, size_t n, const conv::SurrogateMap* map);

// Pasted text as the window keeps it: each line that holds Arabic letters shaped into their presentation forms
// inside embeddings of its own, the line ends as they were. `sources` receives what each character of the
// result stands for (MleCell::source), so that the window shows the forms and a file still gets the letters.
std::u16string Mle_ShapePasted(std::u16string_view text, std::vector<uint8_t>* sources);

// Paste As. A choice whose table maps UTF-16 to UTF-16 is for Unicode clipboard text, every other one for 8-bit
// text.
bool Mle_IsUnicodeConversion(int choice);
// Decodes 8-bit clipboard text (lines split at CR LF, CR or LF are decoded one by one and joined again with
// CR LF) through the table of `choice`: single-byte, double-byte and modal double-byte, three-byte codes, each
// by its own decoder. Text with Arabic letters is shaped into its presentation forms, and `sources` (when given)
// receives what each character of the result stands for; empty when each stands for itself. False, with the
// loader's message in `box`, when the table cannot be loaded; nothing else is changed then.
bool Mle_DecodePasteAs(int choice, const std::string& bytes, std::u16string* out, std::string* box,
                       std::vector<uint8_t>* sources = nullptr);
// Remaps Unicode clipboard text through the table of a Unicode choice, line by line; Arabic letters in the
// result are shaped as Mle_ShapePasted does.
bool Mle_RemapPasteAs(int choice, const std::u16string& text, std::u16string* out, std::string* box,
                      std::vector<uint8_t>* sources = nullptr);

}  // namespace mle
