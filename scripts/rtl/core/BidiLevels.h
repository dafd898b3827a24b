// Explicit embedding levels (LRE, RLE, PDF, LRO, RLO) over a caller-owned level state, and the character
// classes that right-to-left layout and Arabic joining need. No state of its own.
#pragma once

#include <cstdint>

namespace ovr2l {

constexpr char16_t kLre = 0x202A, kRle = 0x202B, kPdf = 0x202C, kLro = 0x202D, kRlo = 0x202E;
constexpr int kMaxLevel = 14;

struct BidiLevelEntry {
    int32_t level;
    int32_t override;
};

// Owned by the caller. Entry k (1..14) holds the level and override in force before the k-th push.
struct BidiLevelState {
    int32_t baseLevel;      // the paragraph's level: set by the caller, never touched here
    int32_t currentLevel;   // even = left-to-right, odd = right-to-left
    int32_t currentOverride;  // 0, kLro or kRlo
    int32_t depth;
    BidiLevelEntry stack[15];
};
static_assert(sizeof(BidiLevelState) == 16 + 15 * 8, "shared with callers by pointer");

// Applies one control character to `state`. Returns 1 when applied, 0 when refused (too deep) or not a
// control character; a refusal changes nothing.
int ApplyEmbeddingControl(char16_t code, BidiLevelState* state);
// Empties the stack; level and override stay as they are.
void ClearEmbeddings(BidiLevelState* state);

// The character classes. The library exports these four and the two above under the names its callers bind
// (ovr2l.def).
int IsRtlChar(char16_t ch);         // strongly right-to-left
int JoinsRightOnly(char16_t ch);    // an Arabic letter that joins to the right only
int JoinsNeitherSide(char16_t ch);  // an Arabic letter that joins to neither side
int IsZeroWidthChar(char16_t ch);   // U+200B-U+200F and U+2028-U+202E

// Arabic joining. The joining type of a character of U+0600..U+06FF: 0 none, 1 joins to the preceding letter
// only, 2 joins on both sides (other characters: 0).
int ArabicJoiningType(char16_t ch);
// Whether a character joins the one before it in logical order (on its right), and the one after it (on its
// left), for the forms of the letters beside it. Letters of the Arabic block by their joining type; their
// presentation forms and the private-use forms by the letter's classes above (JoinsRightOnly,
// JoinsNeitherSide); tatweel and the zero-width joiner on both sides. Punctuation, digits, blanks, the letters
// of other scripts and the other characters join nothing. Vowel marks are not neighbours: joining passes over
// them.
bool JoinsPrevious(char16_t ch);
bool JoinsNext(char16_t ch);

}  // namespace ovr2l
