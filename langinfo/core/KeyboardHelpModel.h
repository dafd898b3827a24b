// The key model of the keyboard help: which keys each layout type shows in which row, where each key's labels
// sit in the three label planes, and the colour rule of a key cap. Platform-neutral; the popup window draws it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovkey {

// Layout types of [WinOrvan] KeyboardType: 0 backslash at the end of the top row, 1 backslash at the end of the
// second row, 2 an extra key right of the apostrophe and one left of Z.
inline constexpr int kKeyboardTypes = 3;

enum class CapKind : uint8_t { Character, Ctrl, Shift, Sft, AltGr };

struct HelpKey {
    CapKind kind;
    uint8_t scanCode;  // character keys: the key's scan code; 0 for modifiers
    int8_t position;   // character keys: index in the label planes; -1 for modifiers
};

using HelpRow = std::vector<HelpKey>;
// The four rows of a layout type (a type outside 0-2 is taken as 0).
std::array<HelpRow, 4> HelpLayout(int type);
// The plane position of a scan code in a layout type, or -1 when the type shows no such key.
int PlanePosition(int type, unsigned scanCode);

inline constexpr size_t kPlaneSize = 60;
using LabelPlane = std::array<uint8_t, kPlaneSize>;
struct LabelPlanes {
    LabelPlane plain{}, shift{}, altGr{};
};

enum class Plane { Plain, Shift, AltGr };
// The 8-bit character the system keyboard gives for a scan code in a plane, 0 for none.
using KeyTranslator = std::function<uint8_t(unsigned scanCode, Plane plane)>;
// Fills the planes from scan codes 2-89, leaving out Shift, Ctrl and Alt; the first character found for a
// position is kept.
LabelPlanes BuildLabelPlanes(int type, const KeyTranslator& translate);

// Colours of a character key's cap.
enum class CapColour { LightGray, White, Face, Cyan, Green, Red, Blue };

// What the popup knows about one character key when it draws it.
struct CapFacts {
    uint8_t label = 0;          // the key's label in the shown plane; 0 for none
    bool ctrlMode = false;
    unsigned ctrlOutput = 0;    // ctrl mode: the key's Ctrl combination output
    bool isAccentKey = false;   // the label is an accent key of the keyboard
    unsigned mapped = 0;        // the keyboard's character for the label
    unsigned shown = 0;         // `mapped` with the pending accent applied
    unsigned pendingMapped = 0; // the keyboard's character for the pending accent key; 0 when none is pending
    unsigned deadKey = 0;       // the language's dead key; 0 when it takes no part in highlighting
};
struct CapLook {
    CapColour colour;
    unsigned shown;  // the character drawn on the cap; 0 for nothing
};
// The later rule wins: accent key cyan, changed by the pending accent green, the pending accent itself red, the
// dead key blue.
CapLook ChooseCap(const CapFacts& facts);

}  // namespace ovkey
