// The default text format of the player's five lesson-window kinds as the window-defaults dialog edits it,
// and the one-line value that holds it in winorvan.ini. Platform-neutral.
//
// Value: "face size style textcolour backcolour", single blanks between the fields. The player reads the last
// four fields from the right and takes everything before them as the face, so a face with blanks ("Times New
// Roman") survives. Sizes and colours are stored as the player's keywords (SMALL, XLARGE, LTYELLOW, ...); the
// dialog only shows them under their translated names.
#pragma once

#include "base/core/IniValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovdef {

// One window kind. Text fields are zero-terminated and cut to fit.
struct WindowDefaultRecord {
    char face[30];
    char size[20];        // size keyword, e.g. "SMALL"
    char textColour[15];  // colour keyword, e.g. "BLACK"
    char backColour[15];
    uint16_t style;       // 1 bold, 2 italic, 4 underline, 8 strike-out (the player keeps 16 bits)
};

inline constexpr size_t kKinds = 5;
// The kinds in the order of the dialog's list; also the INI keys.
inline constexpr const char* kKindKeys[kKinds] = {"Question", "Text", "Tutorial", "Directions", "Diagnostic"};

inline constexpr size_t kSizes = 7;
// Size keywords, in the order of the dialog's size list (strings 100-106).
inline constexpr const char* kSizeKeywords[kSizes] = {"TINY", "FINE", "SMALL", "MEDIUM", "LARGE", "XLARGE", "HUGE"};

inline constexpr size_t kColours = 22;
inline constexpr size_t kTextColours = 8;  // the text-colour list offers the first eight
// Colour keywords, in the order of the dialog's colour lists (strings 120-141).
inline constexpr const char* kColourKeywords[kColours] = {
    "BLACK", "WHITE", "BLUE",   "RED",    "GREEN",   "YELLOW",   "PURPLE", "CYAN",   "OLIVE",   "PINK",   "PEACH",
    "ORANGE", "BROWN", "LTGRAY", "LTGREEN", "LTYELLOW", "DKGRAY", "DKBLUE", "DKRED", "DKGREEN", "DKPURPLE", "DKCYAN"};

inline constexpr char kDefaultValue[] = "Arial SMALL 0 BLACK WHITE";
inline constexpr char kDefaultFace[] = "Arial";

// Index of a size in kSizeKeywords, by keyword or by the English name the dialog once stored ("Small",
// "ExtraLarge"), without regard to case; -1 for anything else.
int SizeIndex(std::string_view word);
// Index of a colour in kColourKeywords without regard to case; -1 for anything else.
int ColourIndex(std::string_view word);

// Splits a stored value into a record. Five fields or more: the last four are size, style and colours and the
// rest (blanks kept single) is the face. Fewer: the fields present are taken in order and the default value
// gives the rest. Size and colour words are kept as written unless they name a known size or colour, which
// is then stored as its keyword; a style that is no whole decimal number of at most 65535 gives 0.
WindowDefaultRecord ParseValue(std::string_view value);

// The value for a record: face (blanks and tabs in it collapsed to single blanks, "Arial" when empty), size,
// style in decimal, text and back colour. An empty or blank-containing size or colour word is replaced by the
// default's, so the value always has exactly the four trailing fields the player counts from the right.
std::string FormatValue(const WindowDefaultRecord& record);

// Copies text into a fixed field, cutting it to fit and zero-terminating it.
using base::SetField;

}  // namespace ovdef
