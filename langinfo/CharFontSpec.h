// The character format that programs pass to the font engine of the language library with every character they
// draw, measure or select. Shared by the library and its callers; it does not depend on <windows.h>.
#pragma once

#include <cstdint>

// Size classes, smallest first. A value of 8 or more is taken as CharSizeMedium.
enum CharSizeClass : uint16_t {
    CharSizeTiny = 0,
    CharSizeFine = 1,
    CharSizeSmall = 2,
    CharSizeMedium = 3,
    CharSizeLarge = 4,
    CharSizeExtraLarge = 5,
    CharSizeHuge = 6,
    CharSizeKeyboardFont = 7,
};

// Style bits; only these four have a meaning.
enum CharStyleBits : uint16_t {
    CharStyleBold = 1,
    CharStyleItalic = 2,
    CharStyleUnderline = 4,
    CharStyleStrikeOut = 8,
};

struct CharFontSpec {
    char face[32];         // preferred face (8-bit, terminated); empty for none. Fnt_Create may rewrite it.
    uint16_t sizeClass;    // a CharSizeClass
    uint16_t style;        // CharStyleBits; callers that keep style in a byte store it in the low byte
    uint16_t reserved[3];  // the caller's own (the edit engine stores 0, 0, 40 there); the font engine never
                           // reads or writes them, so a record without them is read the same way
};
static_assert(sizeof(CharFontSpec) == 42, "record layout shared with the suite's programs");
static_assert(alignof(CharFontSpec) == 2, "record layout shared with the suite's programs");
