// Visual order of one line of mixed left-to-right and right-to-left text, for windows that keep their text in
// logical order: the paragraph level, the level of every character and the left-to-right order in which the
// characters are shown, with the characters that a right-to-left level shows mirrored.
//
// The order follows the Unicode bidirectional algorithm, isolates aside. Explicit embeddings and overrides
// (LRE, RLE, LRO, RLO, closed by PDF) each open the next level of their direction, up to level 125; the
// controls themselves, like the zero-width characters, draw nothing and take the level of the text before them.
// Within each level, numbers keep their left-to-right order and follow the text around them: European digits
// after an Arabic letter count as Arabic numbers, a single separator between two digits belongs to the number,
// currency and percent signs join the digits next to them. A pair of brackets takes one direction for both;
// other blanks and punctuation between two runs of one direction take that direction, and otherwise the
// direction of their level; blanks and tabs at the end of the line stand at the paragraph's level.

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr2l {

// The classes the ordering tells characters apart by.
enum class BidiClass : uint8_t {
    L,    // left to right
    R,    // right to left (Hebrew)
    AL,   // right to left, Arabic letters (digits after them are Arabic numbers)
    EN,   // European digit
    AN,   // Arabic-Indic digit
    ES,   // plus and minus
    ET,   // currency, percent, degree
    CS,   // separators within numbers: , . / : no-break space
    NSM,  // a mark on the character before it (harakat, Hebrew points)
    BN,   // the embedding controls and the zero-width characters: take the level around them
    S,    // tab
    WS,   // blanks
    ON,   // other neutrals
};

BidiClass ClassOf(char16_t ch);

// The character shown in place of `ch` at a right-to-left level: its mirror image where Unicode names one (the
// other one of a bracket pair, of a pair of quotation marks or relations, and so on), else `ch` itself.
char16_t Mirrored(char16_t ch);

struct LineOrder {
    int paragraphLevel = 0;
    std::vector<uint8_t> levels;   // per character, logical order
    std::vector<uint32_t> visual;  // visual[k]: the logical index of the k-th character from the left
};

// The paragraph's level is `paragraphLevel` when it is 0 or 1; otherwise (-1) it comes from the first strong
// character (a letter or a direction mark; the embedding controls are passed over), 0 when there is none.
LineOrder OrderLine(std::u16string_view line, int paragraphLevel = -1);

// True when nothing in the line can be shown other than in logical order from the left.
bool IsPlainLeftToRight(std::u16string_view line);

// Arabic letters of `text` in their joined forms: each right-to-left letter is given the form that `form`
// chooses for it between its neighbours (previous, letter, following), as the language library's positional
// step does. Vowel marks are passed over; a previous character counts only when it joins the one after it
// (JoinsNext), a following one only when it joins the one before it (JoinsPrevious): punctuation, digits, blanks
// and other scripts never count. A neighbour that does not count is 0.
// Lam directly followed by alef becomes their ligature (final when the lam joins the letter before it), and the
// alef's place a zero-width space.
void JoinArabic(std::u16string& text, const std::function<char16_t(char16_t, char16_t, char16_t)>& form);

// True when `text` holds an Arabic letter that joining may change.
bool HasArabicLetters(std::u16string_view text);

}  // namespace ovr2l
