// The form in which answers and expected answers are compared: canonically composed (NFC), so that a letter
// typed as a presentation form or with its marks in another order equals the letter as the lesson spells it,
// and without the direction controls that the answer field writes where the direction changes, which a
// student never types and a lesson need not hold. The marker shows its findings on the text as typed, so the
// judged form keeps where each of its parts came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069: marks that steer the direction of the text
// around them and have no letter of their own.
constexpr bool IsDirectionControl(char16_t ch) {
    return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x202A && ch <= 0x202E) ||
           (ch >= 0x2066 && ch <= 0x2069);
}

struct JudgedText {
    // A run of the source and what it became: a letter with its marks (normalised together), or a direction
    // control that stands between letters (no text). The pieces follow each other and cover the source.
    struct Piece {
        uint32_t sourceBegin, sourceEnd;
        uint32_t textBegin, textEnd;
    };
    std::u16string text;
    std::vector<Piece> pieces;
};

// The judged form of `source` with its pieces.
JudgedText JudgeText(std::u16string_view source);
// The judged form alone.
std::u16string JudgedForm(std::u16string_view source);

}  // namespace ovanswers
