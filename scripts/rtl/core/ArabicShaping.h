// Arabic letters of incoming text in their contextual presentation forms, each Arabic run wrapped in
// right-to-left embedding.
#pragma once
#include "scripts/rtl/core/BidiLevels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovr2l {

// What a display-only embedding stands for: nothing.
inline constexpr uint8_t kShownOnly = 1;

enum class ArabicPosition { Isolated = 0, Final = 1, Initial = 2, Medial = 3 };

// The form of a character U+0600..U+06FF at a position (other characters are returned as they are).
char16_t GetArabicForm(char16_t ch, ArabicPosition position);
// True when the text holds a character U+0600..U+06FF.
bool HasArabic(std::u16string_view text);
// The shaped line: letters in their forms, U+202B before each Arabic run, U+202A before the first character
// after it that is neither Arabic nor a separator; U+0000 dropped. With `sources`, what each character of the
// result stands for, as an edit window's cells keep it: 0 the character itself, kShownOnly an embedding put in
// for display, else the low byte of the letter U+06xx whose form it is.
std::u16string ShapeArabicLine(std::u16string_view line, std::vector<uint8_t>* sources = nullptr);
// The same, appended to `out` and, with `sources`, to it (which `line` must not overlap).
void AppendShapedArabicLine(std::u16string_view line, std::u16string& out, std::vector<uint8_t>* sources);
// The same for a line of `n` bytes of a single-byte encoding, each the character `units[byte]` (256 of them).
void AppendShapedArabicBytes(const uint8_t* bytes, size_t n, const char16_t* units, std::u16string& out,
                             std::vector<uint8_t>* sources);

}  // namespace ovr2l
