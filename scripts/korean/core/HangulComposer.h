// Hangul composition: conjoining jamo typed one at a time joined into precomposed syllables, and a syllable
// taken apart again one keystroke at a time on Backspace. Pure functions over constant tables; the caller owns
// the text, the result record and one flag byte per character that remembers how the character was typed.
#pragma once

#include <cstdint>

namespace ovkrn {

constexpr char16_t kSyllableFirst = 0xAC00, kSyllableLast = 0xD7A3;
constexpr char16_t kInitialBase = 0x1100;  // initials U+1100..U+1112, index 0..18
constexpr char16_t kVowelBase = 0x1161;    // vowels U+1161..U+1175, index 0..20
constexpr char16_t kFinalBase = 0x11A7;    // finals U+11A8..U+11C2, index 1..27 (0 = no final)
constexpr int kInitialCount = 19, kVowelCount = 21, kFinalCount = 28;

// How a text change is to be made: `replace` 1 when the character before the caret is replaced, then `count`
// characters (0, 1 or 2) put in from `first`, `second`.
struct HangulEdit {
    uint8_t replace;
    uint8_t count;
    uint16_t first;
    uint16_t second;
};
static_assert(sizeof(HangulEdit) == 6, "shared with callers by pointer");

// Bits of a character's flag byte: which part of the syllable was typed as one key although it is a compound.
enum HangulFlag : uint8_t {
    kDoubleInitialOneKey = 0x01,  // a double initial (ㄲ ㄸ ㅃ ㅆ ㅉ): not split on Backspace
    kCompoundVowelOneKey = 0x02,  // a compound vowel
    kFinalOneKey = 0x04,          // a final that the compound-final table lists as a pair (ㄲ ㅆ, a compound key)
};

bool IsHangul(char16_t ch);          // a precomposed syllable
bool IsLeadConsonant(char16_t ch);   // an initial consonant
bool IsKoreanVowel(char16_t ch);
bool IsTrailConsonant(char16_t ch);  // a final consonant
bool IsHanja(char16_t ch);

// The Korean keyboard variant of a ScriptID: 1..10 for the Korean scripts 21..30, else 0. Variant 1 has
// separate keys for finals; variant 4 also joins the vowels that take ㅣ (ㅏ+ㅣ = ㅐ and so on); every other
// variant composes as the standard two-set keyboard.
int KoreanVariant(unsigned scriptId);

// The syllable of initial index l, vowel index v and final index t, or 0 when there is none.
char16_t ComposeSyllable(int l, int v, int t);

// One typed jamo `ch` after `before`, the zero-terminated text before the caret (empty, or one syllable or
// initial). `flags` points to two bytes: [0] belongs to the character before the caret (to the typed character
// when `before` is empty), [1] to a character put in after it. `out` is always set; unchanged it says: insert
// `ch`. Returns 1 when the character was handled, 0 when it is left to plain insertion (also for a null
// argument, and when `before` holds more than one character).
int ToHangul(const char16_t* before, char16_t ch, uint8_t* flags, HangulEdit* out, int variant);

// Backspace over `c`, the character before the caret, whose flag byte is `*flags`: `out` says to replace `c`
// by what remains of it (count 1) or to delete it (count 0), and the flag bit of the undone step is cleared.
// Returns 1; 0 for a null argument (`out`, when given, then says: delete).
int DecomposeHangul(char16_t c, uint8_t* flags, HangulEdit* out);

}  // namespace ovkrn
