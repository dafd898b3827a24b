// Embedding levels and right-to-left character classes.
#include "scripts/rtl/core/BidiLevels.h"

#include <algorithm>
#include <iterator>

namespace ovr2l {

namespace {

struct Range {
    char16_t lo, hi;
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], char16_t ch) {
    return std::any_of(std::begin(ranges), std::end(ranges), [ch](const Range& r) { return ch >= r.lo && ch <= r.hi; });
}

const Range kRightLinking[] = {
    {0x0622, 0x0625}, {0x0627, 0x0627}, {0x0629, 0x0629}, {0x062F, 0x0632}, {0x0648, 0x0649}, {0x0672, 0x0673},
    {0x0675, 0x0677}, {0x0688, 0x0699}, {0x06C0, 0x06C0}, {0x06C2, 0x06CB}, {0x06CD, 0x06CD}, {0x06D2, 0x06D3},
    {0xFB88, 0xFB8D}, {0xFBA4, 0xFBA5}, {0xFBAE, 0xFBB1}, {0xFCC8, 0xFCC9}, {0xFCD2, 0xFCD2}, {0xFE80, 0xFE88},
    {0xFE8D, 0xFE8E}, {0xFE93, 0xFE94}, {0xFEA9, 0xFEB0}, {0xFEED, 0xFEF0}, {0xFEF5, 0xFEFC},
};

const Range kNonLinking[] = {
    {0x0610, 0x0610}, {0x0621, 0x0622}, {0x0640, 0x0640}, {0x0671, 0x0671}, {0x0674, 0x0674},
    {0x06D5, 0x06D5}, {0xF833, 0xF833}, {0xFB50, 0xFB51}, {0xFE80, 0xFE80},
};

// Room for one more saved entry: pushes that keep the level (an override of the direction in force) may fill
// the stack before the level reaches its limit.
bool CanPush(const BidiLevelState* st) { return st->depth >= 0 && st->depth < kMaxLevel; }

void Push(BidiLevelState* st) {
    ++st->depth;
    st->stack[st->depth] = BidiLevelEntry{st->currentLevel, st->currentOverride};
}

bool Odd(int32_t level) { return level % 2 != 0; }

}  // namespace

int ApplyEmbeddingControl(char16_t code, BidiLevelState* st) {
    if (!st) return 0;
    int32_t level = st->currentLevel;
    switch (code) {
    case kLre:
        if (level > 13 || (Odd(level) && !CanPush(st))) return 0;
        if (Odd(level)) Push(st), st->currentOverride = 0, st->currentLevel = level + 1;
        return 1;
    case kRle:
        if (level > 12 || (!Odd(level) && !CanPush(st))) return 0;
        if (!Odd(level)) Push(st), st->currentOverride = 0, st->currentLevel = level + 1;
        return 1;
    // An override always opens an entry, also at a level already of its direction, so that the PDF closing it
    // takes the override back off instead of leaving it in force to the end of the line.
    case kLro:
        if (level > 13 || !CanPush(st)) return 0;
        Push(st);
        if (Odd(level)) st->currentLevel = level + 1;
        st->currentOverride = kLro;
        return 1;
    case kRlo:
        if (level > 12 || !CanPush(st)) return 0;
        Push(st);
        if (!Odd(level)) st->currentLevel = level + 1;
        st->currentOverride = kRlo;
        return 1;
    case kPdf:
        if (st->depth > 0 && st->depth <= kMaxLevel) {
            st->currentLevel = st->stack[st->depth].level;
            st->currentOverride = st->stack[st->depth].override;
            --st->depth;
        }
        return 1;
    default:
        return 0;
    }
}

void ClearEmbeddings(BidiLevelState* st) {
    if (!st) return;
    int32_t depth = std::clamp(st->depth, 0, kMaxLevel);
    for (int32_t k = 0; k <= depth; ++k) st->stack[k] = BidiLevelEntry{0, 0};
    st->depth = 0;
}

int IsRtlChar(char16_t ch) {
    if (ch >= 0x0590 && ch <= 0x05FF) return 1;
    if (ch >= 0x0600 && ch <= 0x06FF) return !((ch >= 0x0660 && ch <= 0x0669) || (ch >= 0x06F0 && ch <= 0x06F9));
    return (ch >= 0x0700 && ch <= 0x07FF) || (ch >= 0xF800 && ch <= 0xF8FF) || (ch >= 0xFB1E && ch <= 0xFBFF) ||
           (ch >= 0xFC00 && ch <= 0xFDFF) || (ch >= 0xFE70 && ch <= 0xFEFC);
}

int JoinsRightOnly(char16_t ch) { return InRanges(kRightLinking, ch); }
int JoinsNeitherSide(char16_t ch) { return InRanges(kNonLinking, ch); }
int IsZeroWidthChar(char16_t ch) { return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202E); }

namespace {

bool In(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

// Tatweel and the zero-width joiner draw the stroke that joins letters: the letters beside them join them.
bool CausesJoining(char16_t c) { return c == 0x0640 || c == 0x200D; }

// The Arabic presentation forms (the ornate parentheses among them aside) and the private-use forms of the
// suite's fonts: each joins as the letter it is a form of.
bool IsArabicForm(char16_t c) {
    return In(c, 0xF800, 0xF8FF) || (In(c, 0xFB50, 0xFDFF) && c != 0xFD3E && c != 0xFD3F) || In(c, 0xFE70, 0xFEFC);
}

}  // namespace

int ArabicJoiningType(char16_t c) {
    if (c == 0x0626 || c == 0x0628 || In(c, 0x062A, 0x062E) || In(c, 0x0633, 0x063A) || In(c, 0x0641, 0x0647) ||
        c == 0x064A || In(c, 0x0678, 0x0687) || In(c, 0x069A, 0x06B7) || In(c, 0x06BB, 0x06BE) || c == 0x06C1 ||
        c == 0x06CC || c == 0x06CE || c == 0x06D0 || c == 0x06D1)
        return 2;
    if (In(c, 0x0622, 0x0625) || c == 0x0627 || c == 0x0629 || In(c, 0x062F, 0x0632) || c == 0x0648 ||
        c == 0x0649 || In(c, 0x0671, 0x0673) || In(c, 0x0675, 0x0677) || In(c, 0x0688, 0x0699) || c == 0x06BA ||
        c == 0x06C0 || c == 0x06C2 || In(c, 0x06C4, 0x06CB) || c == 0x06D2 || c == 0x06D3)
        return 1;
    return 0;
}

bool JoinsPrevious(char16_t c) {
    if (CausesJoining(c)) return true;
    if (IsArabicForm(c)) return JoinsRightOnly(c) || !JoinsNeitherSide(c);
    return ArabicJoiningType(c) != 0;
}

bool JoinsNext(char16_t c) {
    if (CausesJoining(c)) return true;
    if (IsArabicForm(c)) return !JoinsRightOnly(c) && !JoinsNeitherSide(c);
    return ArabicJoiningType(c) == 2;
}

}  // namespace ovr2l
