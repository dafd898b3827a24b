// Keyboard files and key translation; see KeyboardTables.h.
#include "langinfo/core/KeyboardTables.h"

namespace ovkey {
namespace {

// Where the fields of the keyboard table header lie, from the start of the file.
constexpr size_t kTables = kCompiledFileHeaderSize;
// Table offsets count in bytes from here, the first byte after the table header.
constexpr size_t kCodeStart = kTables + kKeyboardTableHeaderSize;
// The spacing gives twenty accent slots: one-byte keys at 30-49, 16-bit lengths at 50-89 and
// 16-bit offsets at 90-129, with the count byte after them.
constexpr size_t kAccentKeysAt = kTables + 30;
constexpr size_t kAccentLengthsAt = kTables + 50;
constexpr size_t kAccentOffsetsAt = kTables + 90;
constexpr size_t kAccentCountAt = kTables + 130;
constexpr size_t kCombinationsAt = kTables + 131;
constexpr size_t kPositionsAt = kTables + 135;

}  // namespace

// Fills a local object and moves it over this one as the last step, so a return part-way through
// leaves the current tables alone.
LoadResult KeyboardTables::Read(const uint8_t* file, size_t size) {
    KeyboardTables next;
    if (const LoadResult r = ReadCodeArea(file, size, kKeyboardTableHeaderSize, &next.code_); r != LoadResult::Ok)
        return r;
    const base::ByteSpan bytes(file, size);
    const auto table = [&](size_t at, TableSpan* span) { return next.code_.TableAt(bytes, at, span); };
    if (!table(kTables + 2, &next.keyMap_) || !table(kTables + 6, &next.alpha_) ||
        !table(kTables + 10, &next.punctuation_) || !table(kTables + 14, &next.digits_) ||
        !table(kTables + 18, &next.vowels_) || !table(kTables + 22, &next.upperLower_) ||
        !table(kTables + 26, &next.accentNoAccent_) || !table(kCombinationsAt, &next.combinations_) ||
        !table(kPositionsAt, &next.positions_)) {
        return LoadResult::Damaged;
    }
    // Takes a raw byte of the file, so it has to stay after ReadCodeArea has accepted the file for
    // this header size.
    next.accentCount_ = file[kAccentCountAt];
    // IsAccentKey and ToAccent use this count to index the fixed slot arrays, so a larger one must
    // not get through.
    if (next.accentCount_ > kAccentSlots) return LoadResult::Damaged;
    for (size_t i = 0; i < next.accentCount_; ++i) {
        next.accentKeys_[i] = file[kAccentKeysAt + i];
        if (!next.code_.Table(base::LeU16At(bytes, kAccentLengthsAt + 2 * i), base::LeU16At(bytes, kAccentOffsetsAt + 2 * i),
                              &next.accents_[i])) {
            return LoadResult::Damaged;
        }
    }
    // Each combination entry must end inside its table.
    for (size_t at = 0; at < next.combinations_.units;) {
        const char16_t head = next.code_.At(next.combinations_, at);
        // The header unit holds the number of keys in its high byte and the number of outputs in
        // its low byte; keys, then outputs, follow it. A header of 0x0201 means two keys and one
        // output, four units in all. The leading 1 makes the walk advance even for a header of 0.
        const size_t entryUnits = 1 + size_t(head >> 8) + size_t(head & 0xff);
        // ControlOutput, MatchTail and Output index inside an entry without a bounds test of their
        // own and depend on this one.
        if (entryUnits > next.combinations_.units - at) return LoadResult::Damaged;
        next.entries_.push_back(at);
        at += entryUnits;
    }
    // The space character follows the punctuation; a file may end before it.
    const size_t spaceAt = next.punctuation_.offset + 2 * next.punctuation_.units;
    // The offset is in bytes and a unit takes two, so punctuation at offset 100 with 30 units puts
    // the space at 160, and both of its bytes must fit.
    if (spaceAt + 2 <= next.code_.Size()) {
        next.hasSpace_ = true;
        next.space_ = char16_t(base::LeU16At(bytes, kCodeStart + spaceAt));
    }
    *this = std::move(next);
    return LoadResult::Ok;
}

char16_t KeyboardTables::MapChar(char16_t ch) const {
    const size_t i = code_.Find(keyMap_, ch, 2, 0);
    return i == CodeArea::npos ? ch : code_.At(keyMap_, i + 1);
}

char16_t KeyboardTables::ControlOutput(char16_t key) const {
    for (size_t at : entries_) {
        const char16_t head = code_.At(combinations_, at);
        // Unit 1 must be Control and unit 2 the key, which puts the first output at unit 3. The
        // test for at least one output keeps that read inside this entry.
        if (head >> 8 == 2 && (head & 0xff) >= 1 && code_.At(combinations_, at + 1) == kControlKey &&
            code_.At(combinations_, at + 2) == key) {
            return code_.At(combinations_, at + 3);
        }
    }
    return key;
}

KeyboardTables::Match KeyboardTables::MatchTail(const char16_t* sequence, size_t count, size_t room) const {
    // Starts with the whole sequence and drops its oldest key each round. With entries for (b, c)
    // and for (c), the sequence a, b, c takes (b, c). A count of 0 skips the loop and gives the
    // empty match.
    for (size_t k = count; k >= 1; --k) {
        const char16_t* tail = sequence + (count - k);
        for (size_t e = 0; e < entries_.size(); ++e) {
            const size_t at = entries_[e];
            const char16_t head = code_.At(combinations_, at);
            // An entry with too many outputs is skipped, not cut, so a later entry or a shorter
            // tail can still match.
            if (size_t(head >> 8) != k || size_t(head & 0xff) > room) continue;
            bool same = true;
            for (size_t j = 0; same && j < k; ++j) same = code_.At(combinations_, at + 1 + j) == tail[j];
            if (same) return Match{k, e};
        }
    }
    return Match{};
}

size_t KeyboardTables::OutputCount(const Match& match) const {
    // An empty match carries entry index 0, which would otherwise be read as the first real entry.
    if (match.keys == 0) return 0;
    return code_.At(combinations_, entries_[match.entry]) & 0xff;
}

char16_t KeyboardTables::Output(const Match& match, size_t i) const {
    // Skips the header and the keys. The match holds an index into entries_, so it is good only
    // until the next successful Read.
    return code_.At(combinations_, entries_[match.entry] + 1 + match.keys + i);
}

bool KeyboardTables::IsAccentKey(uint32_t key) const {
    for (size_t i = 0; i < accentCount_; ++i) {
        // The stored keys are single bytes, so a key above 255 matches none of them.
        if (accentKeys_[i] == key) return true;
    }
    return false;
}

char16_t KeyboardTables::ToAccent(char16_t ch, uint32_t accentKey) const {
    for (size_t i = 0; i < accentCount_; ++i) {
        if (accentKeys_[i] != accentKey) continue;
        const size_t at = code_.Find(accents_[i], ch, 2, 0);
        // The first slot with this key decides; a later slot with the same key is not tried when
        // the character is missing here.
        return at == CodeArea::npos ? ch : code_.At(accents_[i], at + 1);
    }
    return ch;
}

char16_t KeyboardTables::ToNumAccent(char16_t base, uint32_t n) const {
    if (n == 0) return base;
    uint32_t seen = 0;
    for (size_t p = 0; p + 1 < accentNoAccent_.units; p += 2) {
        // Pairs are (accented, base), and the count rises only on pairs of this base. With (á, a),
        // (é, e), (à, a), form 2 of a is à.
        if (code_.At(accentNoAccent_, p + 1) == base && ++seen == n) return code_.At(accentNoAccent_, p);
    }
    return base;
}

// The inverse of ToNumAccent: it counts the pairs of the base in the same order, so with (á, a),
// (é, e), (à, a) the tone of à is 2.
unsigned KeyboardTables::ToneOf(char16_t ch, char16_t base) const {
    unsigned seen = 0;
    for (size_t p = 0; p + 1 < accentNoAccent_.units; p += 2) {
        if (code_.At(accentNoAccent_, p + 1) != base) continue;
        ++seen;
        if (code_.At(accentNoAccent_, p) == ch) return seen;
    }
    return 0;
}

bool KeyboardTables::IsAnyOf(char16_t ch, unsigned mask) const {
    static constexpr unsigned kOrder[] = {kClassAlpha, kClassPunctuation, kClassSpace, kClassDigit,
                                          kClassVowel, kClassUpper,       kClassLower, kClassAccented};
    // The order is that of the list, not of the bit values: vowel (0x80) comes before upper
    // (0x10). A mask of 0x18 asks about digits alone, since digit comes first and its case
    // returns.
    for (unsigned bit : kOrder) {
        if (!(mask & bit)) continue;
        switch (bit) {
        case kClassAlpha: return code_.Find(alpha_, ch) != CodeArea::npos;
        case kClassPunctuation: return code_.Find(punctuation_, ch) != CodeArea::npos;
        case kClassSpace: return hasSpace_ && ch == space_;
        case kClassDigit: return code_.Find(digits_, ch) != CodeArea::npos;
        case kClassVowel: return code_.Find(vowels_, ch) != CodeArea::npos;
        case kClassUpper: return code_.Find(upperLower_, ch, 2, 0) != CodeArea::npos;
        case kClassLower: return code_.Find(upperLower_, ch, 2, 1) != CodeArea::npos;
        default: return code_.Find(accentNoAccent_, ch, 2, 0) != CodeArea::npos;
        }
    }
    return false;
}

bool KeyboardTables::IsVowel(char16_t ch) const {
    if (code_.Find(vowels_, ch) != CodeArea::npos) return true;
    for (size_t p = 0; p + 1 < accentNoAccent_.units; p += 2) {
        // The search goes on after a pair whose base is no vowel, because a later pair may list
        // the same character with another base.
        if (code_.At(accentNoAccent_, p) != ch) continue;
        if (code_.Find(vowels_, code_.At(accentNoAccent_, p + 1)) != CodeArea::npos) return true;
    }
    return false;
}

size_t KeyboardTables::GroupOf(char16_t ch) const {
    // Drops an incomplete last group, so that reading any of the four forms of a found group stays
    // inside the table: 10 units count as 8.
    const size_t whole = positions_.units / 4 * 4;
    for (size_t i = 0; i < whole; ++i) {
        // Index 6 belongs to the group that starts at 4.
        if (code_.At(positions_, i) == ch) return i - i % 4;
    }
    return CodeArea::npos;
}

bool KeyboardTables::IsPositional(char16_t ch) const { return GroupOf(ch) != CodeArea::npos; }

bool KeyboardTables::IsPosition(char16_t ch, int form) const {
    if (form < kIsolated || form > kFinal) return false;
    const size_t whole = positions_.units / 4 * 4;
    for (size_t i = 0; i < whole; ++i) {
        // Only the first occurrence counts. In a group (X, X, M, F), X is isolated and is not
        // reported as initial.
        if (code_.At(positions_, i) == ch) return i % 4 == size_t(form);
    }
    return false;
}

char16_t KeyboardTables::ToPosition(char16_t ch, int form) const {
    if (form < kIsolated || form > kFinal) return ch;
    const size_t group = GroupOf(ch);
    return group == CodeArea::npos ? ch : code_.At(positions_, group + size_t(form));
}

bool KeyboardTables::JoinsFollowing(char16_t ch) const {
    const size_t group = GroupOf(ch);
    // Works from any form of the letter, since GroupOf finds all four; a character without a group
    // joins nothing.
    return group != CodeArea::npos && code_.At(positions_, group + kInitial) != code_.At(positions_, group);
}

bool KeyboardTables::JoinsPrevious(char16_t ch) const {
    const size_t group = GroupOf(ch);
    return group != CodeArea::npos && code_.At(positions_, group + kFinal) != code_.At(positions_, group);
}

char16_t KeyboardTables::FixPosition(char16_t previous, char16_t current, char16_t following) const {
    // The neighbours alone choose the form. If the previous letter joins onward and the following
    // character has no group, the current one becomes final; ToPosition then leaves it unchanged
    // if it has no group itself.
    const bool before = JoinsFollowing(previous);
    const bool after = JoinsPrevious(following);
    const int form = before ? (after ? kMedial : kFinal) : (after ? kInitial : kIsolated);
    return ToPosition(current, form);
}

}  // namespace ovkey
