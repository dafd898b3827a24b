// A keyboard file read into memory, and the key translation and character classes it answers: the key map,
// Ctrl combinations, multi-key combinations, accents for dead-key typing, tone numbers, the keyboard's character
// classes and the positional forms of position-dependent scripts.
#pragma once

#include "langinfo/core/CompiledTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovkey {

// Class bits of IsAnyOf.
enum KeyboardClass : unsigned {
    kClassAlpha = 0x01,
    kClassPunctuation = 0x02,
    kClassSpace = 0x04,
    kClassDigit = 0x08,
    kClassUpper = 0x10,
    kClassLower = 0x20,
    kClassAccented = 0x40,
    kClassVowel = 0x80,
};

// The Control key's code as the first key of a Ctrl combination.
constexpr char16_t kControlKey = 17;

// Forms of a letter of a position-dependent script, in the order of its group.
enum PositionForm : int { kIsolated = 0, kInitial = 1, kMedial = 2, kFinal = 3 };

class KeyboardTables {
public:
    // Reads a whole keyboard file (compiled-file header, table header, code area). Every table, the accent
    // count and every combination entry must lie inside the file. On Ok the tables are replaced; otherwise
    // they stay as they were.
    LoadResult Read(const uint8_t* file, size_t size);

    // The character the key map gives for a typed character: the first pair that names it, else `ch`.
    char16_t MapChar(char16_t ch) const;

    // The first output of the first two-key combination (Control, key) with at least one output; `key` when
    // there is none.
    char16_t ControlOutput(char16_t key) const;

    // A combination that took the last `keys` keys of a sequence (0: none did).
    struct Match {
        size_t keys = 0;
        size_t entry = 0;  // index of the entry
    };
    // The longest tail of `sequence[0..count)` that a combination entry takes: the first entry in file order
    // among those of that length. Entries with more than `room` outputs are passed over.
    Match MatchTail(const char16_t* sequence, size_t count, size_t room) const;
    size_t OutputCount(const Match& match) const;
    char16_t Output(const Match& match, size_t i) const;  // i < OutputCount(match)

    // True when `key` is one of the accent keys.
    bool IsAccentKey(uint32_t key) const;
    // `ch` with the accent of `accentKey`: the first accent with that key, the first of its pairs whose base is
    // `ch`; else `ch`.
    char16_t ToAccent(char16_t ch, uint32_t accentKey) const;
    // The n-th accented form of `base` in the accent/noaccent pairs (n from 1); `base` when n is 0 or there
    // are fewer forms.
    char16_t ToNumAccent(char16_t base, uint32_t n) const;
    // The tone number of `ch` among the accented forms of `base` (its unaccented letter); 0 when `ch` is none
    // of them.
    unsigned ToneOf(char16_t ch, char16_t base) const;

    // True when `ch` is in the one class that the first set bit of `mask` selects, taken in the order alpha,
    // punctuation, space, digit, vowel, upper, lower, accented.
    bool IsAnyOf(char16_t ch, unsigned mask) const;
    // A vowel of the vowel list, or an accented form (accent/noaccent pairs) of one: toned vowels count.
    bool IsVowel(char16_t ch) const;

    // Positional forms. A character belongs to the group of its first occurrence in the table.
    bool IsPositional(char16_t ch) const;
    bool IsPosition(char16_t ch, int form) const;            // false for a form outside 0-3
    char16_t ToPosition(char16_t ch, int form) const;        // `ch` when it has no group or the form is not 0-3
    // The form of the middle character of (previous, current, following): initial when only the following
    // letter joins it, medial when both do, final when only the previous does, isolated otherwise. A letter
    // joins the one after it unless its group has no initial form of its own (initial = isolated), and the
    // one before it unless its group has no final form of its own (final = isolated).
    char16_t FixPosition(char16_t previous, char16_t current, char16_t following) const;

private:
    bool JoinsFollowing(char16_t ch) const;
    bool JoinsPrevious(char16_t ch) const;
    size_t GroupOf(char16_t ch) const;  // start of the group, or CodeArea::npos

    CodeArea code_;
    TableSpan keyMap_, alpha_, punctuation_, digits_, vowels_, upperLower_, accentNoAccent_, combinations_,
        positions_;
    bool hasSpace_ = false;
    char16_t space_ = 0;
    size_t accentCount_ = 0;
    std::array<uint8_t, kAccentSlots> accentKeys_{};
    std::array<TableSpan, kAccentSlots> accents_{};
    std::vector<size_t> entries_;  // unit index of each combination entry's header
};

}  // namespace ovkey
