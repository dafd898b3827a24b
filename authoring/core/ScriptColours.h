// The 23 colours that script commands name, by list index and by value (0xRRGGBB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovauthor {

struct ScriptColour {
    std::string_view name;  // at most 9 letters
    uint32_t value;         // 0xRRGGBB
};

inline constexpr ScriptColour kScriptColourTable[23] = {
    {"BLUE", 0x0000FF},   {"RED", 0xFF0000},     {"BLACK", 0x000000},    {"WHITE", 0xFFFFFF},
    {"GREEN", 0x00FF00},  {"CYAN", 0x00FFFF},    {"PURPLE", 0xFF00FF},   {"YELLOW", 0xFFFF00},
    {"OLIVE", 0x7F7F00},  {"PINK", 0xFF007F},    {"PEACH", 0xFF7F3F},    {"ORANGE", 0xFF7F00},
    {"BROWN", 0x7F3F00},  {"DKRED", 0x7F0000},   {"DKBLUE", 0x00007F},   {"DKGRAY", 0x7F7F7F},
    {"DKGREEN", 0x007F00}, {"DKCYAN", 0x007F7F}, {"DKPURPLE", 0x7F007F}, {"LTYELLOW", 0xFFFF7F},
    {"LTGREEN", 0x00FF7F}, {"LTGRAY", 0xBFBFBF}, {"GRAY", 0xC0C0C0},
};

// The name of a colour by exact value; empty for a value not in the table.
std::string_view ColourNameByValue(uint32_t value);
// The colour at a list index; null past the end.
const ScriptColour* ColourByIndex(size_t index);

}  // namespace ovauthor
