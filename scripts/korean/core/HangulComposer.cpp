// The Hangul composition state machine and its tables. Every table is searched from its first row and the
// first match wins.
#include "scripts/korean/core/HangulComposer.h"

#include <cstddef>

namespace ovkrn {
namespace {

// An initial consonant and the final consonant of the same letter. ㄸ ㅃ ㅉ have no final form.
struct InitialFinal {
    char16_t initial, final;
};
constexpr InitialFinal kInitialFinal[] = {
    {0x1100, 0x11A8},  // ㄱ
    {0x1101, 0x11A9},  // ㄲ
    {0x1102, 0x11AB},  // ㄴ
    {0x1103, 0x11AE},  // ㄷ
    {0x1105, 0x11AF},  // ㄹ
    {0x1106, 0x11B7},  // ㅁ
    {0x1107, 0x11B8},  // ㅂ
    {0x1109, 0x11BA},  // ㅅ
    {0x110A, 0x11BB},  // ㅆ
    {0x110B, 0x11BC},  // ㅇ
    {0x110C, 0x11BD},  // ㅈ
    {0x110E, 0x11BE},  // ㅊ
    {0x110F, 0x11BF},  // ㅋ
    {0x1110, 0x11C0},  // ㅌ
    {0x1111, 0x11C1},  // ㅍ
    {0x1112, 0x11C2},  // ㅎ
};

// Two jamo that join into a third.
struct Pair {
    char16_t first, second, compound;
};
constexpr Pair kCompoundInitials[] = {
    {0x1100, 0x1100, 0x1101},  // ㄱ ㄱ ㄲ
    {0x1103, 0x1103, 0x1104},  // ㄷ ㄷ ㄸ
    {0x1107, 0x1107, 0x1108},  // ㅂ ㅂ ㅃ
    {0x1109, 0x1109, 0x110A},  // ㅅ ㅅ ㅆ
    {0x110C, 0x110C, 0x110D},  // ㅈ ㅈ ㅉ
};
constexpr Pair kCompoundVowels[] = {
    {0x1169, 0x1161, 0x116A},  // ㅗ ㅏ ㅘ
    {0x1169, 0x1162, 0x116B},  // ㅗ ㅐ ㅙ
    {0x1169, 0x1175, 0x116C},  // ㅗ ㅣ ㅚ
    {0x116E, 0x1165, 0x116F},  // ㅜ ㅓ ㅝ
    {0x116E, 0x1166, 0x1170},  // ㅜ ㅔ ㅞ
    {0x116E, 0x1175, 0x1171},  // ㅜ ㅣ ㅟ
    {0x1173, 0x1175, 0x1174},  // ㅡ ㅣ ㅢ
};
// Joined only on the keyboard variant that types ㅐ ㅒ ㅔ ㅖ ㅙ ㅞ as a vowel and ㅣ; never split again.
constexpr Pair kExtraCompoundVowels[] = {
    {0x1161, 0x1175, 0x1162},  // ㅏ ㅣ ㅐ
    {0x1163, 0x1175, 0x1164},  // ㅑ ㅣ ㅒ
    {0x1165, 0x1175, 0x1166},  // ㅓ ㅣ ㅔ
    {0x1167, 0x1175, 0x1168},  // ㅕ ㅣ ㅖ
    {0x116A, 0x1175, 0x116B},  // ㅘ ㅣ ㅙ
    {0x116F, 0x1175, 0x1170},  // ㅝ ㅣ ㅞ
};
constexpr Pair kCompoundFinals[] = {
    {0x11A8, 0x11A8, 0x11A9},  // ㄱ ㄱ ㄲ
    {0x11A8, 0x11BA, 0x11AA},  // ㄱ ㅅ ㄳ
    {0x11AB, 0x11BD, 0x11AC},  // ㄴ ㅈ ㄵ
    {0x11AB, 0x11C2, 0x11AD},  // ㄴ ㅎ ㄶ
    {0x11AF, 0x11A8, 0x11B0},  // ㄹ ㄱ ㄺ
    {0x11AF, 0x11B7, 0x11B1},  // ㄹ ㅁ ㄻ
    {0x11AF, 0x11B8, 0x11B2},  // ㄹ ㅂ ㄼ
    {0x11AF, 0x11BA, 0x11B3},  // ㄹ ㅅ ㄽ
    {0x11AF, 0x11C0, 0x11B4},  // ㄹ ㅌ ㄾ
    {0x11AF, 0x11C1, 0x11B5},  // ㄹ ㅍ ㄿ
    {0x11AF, 0x11C2, 0x11B6},  // ㄹ ㅎ ㅀ
    {0x11B8, 0x11BA, 0x11B9},  // ㅂ ㅅ ㅄ
    {0x11BA, 0x11BA, 0x11BB},  // ㅅ ㅅ ㅆ
};

template <size_t N>
char16_t Join(const Pair (&table)[N], char16_t a, char16_t b) {
    for (const Pair& p : table)
        if (p.first == a && p.second == b) return p.compound;
    return 0;
}

template <size_t N>
const Pair* RowOfCompound(const Pair (&table)[N], char16_t compound) {
    for (const Pair& p : table)
        if (p.compound == compound) return &p;
    return nullptr;
}

char16_t FinalOfInitial(char16_t initial) {
    for (const InitialFinal& r : kInitialFinal)
        if (r.initial == initial) return r.final;
    return 0;
}

char16_t InitialOfFinal(char16_t final) {
    for (const InitialFinal& r : kInitialFinal)
        if (r.final == final) return r.initial;
    return 0;
}

bool IsCompoundInitial(char16_t ch) { return RowOfCompound(kCompoundInitials, ch) != nullptr; }
bool IsCompoundVowel(char16_t ch) { return RowOfCompound(kCompoundVowels, ch) != nullptr; }
bool IsCompoundFinal(char16_t ch) { return RowOfCompound(kCompoundFinals, ch) != nullptr; }

void SetBit(uint8_t& flags, uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }

// The text change the caller makes.
void Replace(HangulEdit* out, char16_t a) { *out = {1, 1, a, 0}; }
void Replace(HangulEdit* out, char16_t a, char16_t b) { *out = {1, 2, a, b}; }

}  // namespace

bool IsHangul(char16_t ch) { return ch >= kSyllableFirst && ch <= kSyllableLast; }
bool IsLeadConsonant(char16_t ch) { return ch >= 0x1100 && ch <= 0x1112; }
bool IsKoreanVowel(char16_t ch) { return ch >= 0x1161 && ch <= 0x1175; }
bool IsTrailConsonant(char16_t ch) { return ch >= 0x11A8 && ch <= 0x11C2; }
bool IsHanja(char16_t ch) { return (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xF000 && ch <= 0xF1FF); }

int KoreanVariant(unsigned scriptId) { return scriptId >= 21 && scriptId <= 30 ? int(scriptId) - 20 : 0; }

char16_t ComposeSyllable(int l, int v, int t) {
    if (l < 0 || v < 0 || t < 0) return 0;
    const long s = long(kSyllableFirst) + long(l) * 588 + long(v) * 28 + t;
    return s >= kSyllableFirst && s <= kSyllableLast ? char16_t(s) : 0;
}

int ToHangul(const char16_t* before, char16_t ch, uint8_t* flags, HangulEdit* out, int variant) {
    if (!out) return 0;
    *out = {0, 1, ch, 0};
    if (!before || !flags) return 0;
    if (before[0] != 0 && before[1] != 0) return 0;

    const bool initial = IsLeadConsonant(ch);
    const bool vowel = IsKoreanVowel(ch);
    // The typed character starts a syllable of its own.
    auto newSyllable = [&] {
        SetBit(flags[1], kDoubleInitialOneKey, IsCompoundInitial(ch));
        return 1;
    };

    const char16_t prev = before[0];
    if (prev == 0) {
        SetBit(flags[0], kDoubleInitialOneKey, IsCompoundInitial(ch));
        return 1;
    }
    if (IsLeadConsonant(prev)) {
        if (initial) {
            if (variant == 1) return newSyllable();
            if (const char16_t joined = Join(kCompoundInitials, prev, ch)) {
                Replace(out, joined);
                return 1;
            }
            return newSyllable();
        }
        if (vowel) {
            Replace(out, ComposeSyllable(prev - kInitialBase, ch - kVowelBase, 0));
            SetBit(flags[0], kCompoundVowelOneKey, IsCompoundVowel(ch));
        }
        return 1;
    }
    if (!IsHangul(prev)) return 0;

    const int index = prev - kSyllableFirst;
    const int l = index / 588, v = index % 588 / 28, t = index % 28;
    const char16_t final = t > 0 ? char16_t(kFinalBase + t) : 0;

    if (t > 0) {
        if (variant == 1 && initial) return newSyllable();
        const char16_t asFinal = initial ? FinalOfInitial(ch) : 0;
        const char16_t joined = asFinal ? Join(kCompoundFinals, final, asFinal) : 0;
        if (joined) {
            if (const char16_t s = ComposeSyllable(l, v, joined - kFinalBase)) {
                Replace(out, s);
                return 1;
            }
            return newSyllable();
        }
        SetBit(flags[1], kDoubleInitialOneKey, IsCompoundInitial(ch));
    } else if (variant == 1) {
        if (IsTrailConsonant(ch)) SetBit(flags[0], kFinalOneKey, IsCompoundFinal(ch));
        if (initial) SetBit(flags[1], kDoubleInitialOneKey, IsCompoundInitial(ch));
    } else if (const char16_t asFinal = initial ? FinalOfInitial(ch) : 0) {
        if (const char16_t s = ComposeSyllable(l, v, asFinal - kFinalBase)) {
            SetBit(flags[0], kFinalOneKey, IsCompoundFinal(asFinal));
            Replace(out, s);
            return 1;
        }
        return newSyllable();
    } else {
        SetBit(flags[1], kDoubleInitialOneKey, IsCompoundInitial(ch));
    }

    if (vowel) {
        const int vi = ch - kVowelBase;
        if (t > 0) {
            if (variant == 1) return 1;
            // The final moves to the new syllable as its initial, or the second half of a compound final does.
            const Pair* compound = RowOfCompound(kCompoundFinals, final);
            if ((flags[0] & kFinalOneKey) && compound) {
                const char16_t moved = InitialOfFinal(final);
                const char16_t a = ComposeSyllable(l, v, 0);
                const char16_t b = moved ? ComposeSyllable(moved - kInitialBase, vi, 0) : 0;
                if (a && b) {
                    Replace(out, a, b);
                    SetBit(flags[0], kFinalOneKey, false);
                    SetBit(flags[1], kDoubleInitialOneKey, true);
                    return 1;
                }
            }
            if (compound) {
                if (const char16_t moved = InitialOfFinal(compound->second)) {
                    const char16_t a = ComposeSyllable(l, v, compound->first - kFinalBase);
                    const char16_t b = ComposeSyllable(moved - kInitialBase, vi, 0);
                    if (a && b) Replace(out, a, b);
                    return 1;
                }
            }
            if (const char16_t moved = InitialOfFinal(final)) {
                const char16_t a = ComposeSyllable(l, v, 0);
                const char16_t b = ComposeSyllable(moved - kInitialBase, vi, 0);
                if (a && b) Replace(out, a, b);
            }
            return 1;
        }
        char16_t joined = Join(kCompoundVowels, char16_t(kVowelBase + v), ch);
        if (!joined && variant == 4) joined = Join(kExtraCompoundVowels, char16_t(kVowelBase + v), ch);
        if (joined) {
            if (const char16_t s = ComposeSyllable(l, joined - kVowelBase, 0)) Replace(out, s);
        }
        return 1;
    }
    if (IsTrailConsonant(ch)) {
        if (t == 0) {
            if (const char16_t s = ComposeSyllable(l, v, ch - kFinalBase)) Replace(out, s);
        }
        return 1;
    }
    return 0;
}

int DecomposeHangul(char16_t c, uint8_t* flags, HangulEdit* out) {
    if (out) *out = {1, 0, 0, 0};
    if (!out || !flags) return 0;

    int l = -1, v = -1, t = 0;
    if (IsHangul(c)) {
        const int index = c - kSyllableFirst;
        l = index / 588, v = index % 588 / 28, t = index % 28;
    } else if (IsLeadConsonant(c)) {
        l = c - kInitialBase;
    }

    char16_t rest = 0;
    if (t > 0) {
        const Pair* compound = RowOfCompound(kCompoundFinals, char16_t(kFinalBase + t));
        if (!(*flags & kFinalOneKey) && compound) {
            rest = ComposeSyllable(l, v, compound->first - kFinalBase);
        } else {
            rest = ComposeSyllable(l, v, 0);
            SetBit(*flags, kFinalOneKey, false);
        }
    } else if (v >= 0) {
        const Pair* compound = RowOfCompound(kCompoundVowels, char16_t(kVowelBase + v));
        if (!(*flags & kCompoundVowelOneKey) && compound) {
            rest = ComposeSyllable(l, compound->first - kVowelBase, 0);
        } else {
            rest = char16_t(kInitialBase + l);
            SetBit(*flags, kCompoundVowelOneKey, false);
        }
    } else {
        const Pair* compound = l >= 0 ? RowOfCompound(kCompoundInitials, char16_t(kInitialBase + l)) : nullptr;
        if (!(*flags & kDoubleInitialOneKey) && compound) {
            rest = compound->first;
        } else {
            SetBit(*flags, kDoubleInitialOneKey, false);
        }
    }
    if (rest) {
        out->count = 1;
        out->first = rest;
    }
    return 1;
}

}  // namespace ovkrn
