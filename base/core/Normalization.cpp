// Canonical decomposition, ordering and composition (UAX #15) over the generated character tables.
#include "base/core/Normalization.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace base {

namespace {

struct CombiningRun {
    char32_t first, last;
    uint8_t ccc;
};
struct Decomposition {
    char32_t cp;
    uint16_t offset;
    uint8_t length;
};
struct CompositionPair {
    char32_t first, second, composite;
};

#include "NormalizationTables.inc"

// Hangul syllable arithmetic (The Unicode Standard, 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

bool IsHangulSyllable(char32_t cp) { return cp >= kSBase && cp < kSBase + kSCount; }

// Below this no code point decomposes, composes with another or has a combining class.
constexpr char32_t kFirstDecomposed = 0xC0;

// The class of a code point, looked up in the runs of the table.
uint8_t LookUpClass(char32_t cp) {
    if (cp < kCombiningRuns[0].first) return 0;
    const auto* end = std::end(kCombiningRuns);
    const auto* it = std::upper_bound(std::begin(kCombiningRuns), end, cp,
                                      [](char32_t c, const CombiningRun& r) { return c < r.first; });
    --it;
    return cp <= it->last ? it->ccc : 0;
}

// For each unit of the Basic Multilingual Plane: its class; whether the table holds a decomposition of it; and
// whether it stays as it is in every text, whatever stands around it: a starter that no composition takes as
// its second character and that either has no decomposition or is the composite of a pair (a character the
// composition never gives back is no composite of any pair). A text of nothing else is its own canonical
// composition. Made on first use, from the tables in one pass each.
struct UnitTable {
    uint8_t classes[0x10000] = {};
    uint64_t decomposes[0x10000 / 64] = {};
    uint64_t stable[0x10000 / 64] = {};
    static bool Has(const uint64_t* bits, char32_t cp) { return bits[cp / 64] >> (cp % 64) & 1; }
    static void Set(uint64_t* bits, char32_t cp, bool on) {
        if (on) bits[cp / 64] |= uint64_t(1) << (cp % 64);
        else bits[cp / 64] &= ~(uint64_t(1) << (cp % 64));
    }
    UnitTable() {
        for (const CombiningRun& r : kCombiningRuns)
            for (char32_t cp = r.first; cp <= r.last && cp < 0x10000; ++cp) classes[cp] = r.ccc;
        for (const Decomposition& d : kDecompositions)
            if (d.cp < 0x10000) Set(decomposes, d.cp, true);
        uint64_t composites[0x10000 / 64] = {};
        for (const CompositionPair& pair : kCompositionPairs)
            if (pair.composite < 0x10000) Set(composites, pair.composite, true);
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            const bool jamo = (cp >= kVBase && cp < kVBase + kVCount) || (cp > kTBase && cp < kTBase + kTCount);
            const bool surrogate = cp >= 0xD800 && cp < 0xE000;  // these go the long way
            Set(stable, cp, classes[cp] == 0 && !jamo && !surrogate && (!Has(decomposes, cp) || Has(composites, cp)));
        }
        for (const CompositionPair& pair : kCompositionPairs)
            if (pair.second < 0x10000) Set(stable, pair.second, false);
    }
};

const UnitTable& Units() {
    static const auto* const table = new UnitTable;  // kept for the program's life
    return *table;
}

const Decomposition* FindDecomposition(char32_t cp) {
    if (cp < 0x10000 && !UnitTable::Has(Units().decomposes, cp)) return nullptr;
    const auto* end = std::end(kDecompositions);
    const auto* it = std::lower_bound(std::begin(kDecompositions), end, cp,
                                      [](const Decomposition& d, char32_t c) { return d.cp < c; });
    return it != end && it->cp == cp ? it : nullptr;
}

// Appends the full canonical decomposition of `cp`.
void Decompose(char32_t cp, std::u32string& out) {
    if (IsHangulSyllable(cp)) {
        const char32_t s = cp - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount) out.push_back(kTBase + s % kTCount);
        return;
    }
    if (const Decomposition* d = FindDecomposition(cp)) {
        out.append(kDecompositionPool + d->offset, d->length);
        return;
    }
    out.push_back(cp);
}

// The primary composite of a pair, or 0.
char32_t Compose(char32_t a, char32_t b) {
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount) {
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    }
    if (IsHangulSyllable(a) && (a - kSBase) % kTCount == 0 && b > kTBase && b < kTBase + kTCount) {
        return a + (b - kTBase);
    }
    const auto* end = std::end(kCompositionPairs);
    const auto* it = std::lower_bound(std::begin(kCompositionPairs), end, CompositionPair{a, b, 0},
                                      [](const CompositionPair& x, const CompositionPair& y) {
                                          return x.first != y.first ? x.first < y.first : x.second < y.second;
                                      });
    return it != end && it->first == a && it->second == b ? it->composite : 0;
}

// The full canonical decomposition of `text` in canonical order, with the combining class of each of its code
// points in `classes` when that is given.
std::u32string DecomposeAll(std::u16string_view text, std::vector<uint8_t>* classes = nullptr) {
    std::u32string out;
    out.reserve(text.size() + text.size() / 4);
    std::vector<uint8_t> own;
    std::vector<uint8_t>& ccc = classes ? *classes : own;
    ccc.clear();
    ccc.reserve(out.capacity());
    bool marks = false;
    char32_t lastCp = 0;  // the last code point decomposed, at lastAt in `out`
    size_t lastAt = 0, lastLength = 0;
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t cp = CodePointAt(text, i, &units);
        i += units;
        if (cp < kFirstDecomposed) {  // Basic Latin and the Latin-1 signs: starters that stay as they are
            out.push_back(cp);
            ccc.push_back(0);
            continue;
        }
        // A letter repeated is taken from its decomposition just made, not looked up again.
        if (cp == lastCp) {
            out.append(out, lastAt, lastLength);
            ccc.insert(ccc.end(), ccc.begin() + std::ptrdiff_t(lastAt), ccc.begin() + std::ptrdiff_t(lastAt + lastLength));
            continue;
        }
        const size_t at = out.size();
        Decompose(cp, out);
        for (size_t k = at; k < out.size(); ++k) {
            ccc.push_back(CanonicalCombiningClass(out[k]));
            marks |= ccc.back() != 0;
        }
        lastCp = cp;
        lastAt = at;
        lastLength = out.size() - at;
    }
    if (!marks) return out;
    // Canonical ordering: each run of non-starters sorted by class, keeping the order of equal classes (the
    // runs are short: an insertion sort).
    for (size_t i = 0; i < out.size(); ++i) {
        if (ccc[i] == 0) continue;
        for (size_t j = i; j > 0 && ccc[j - 1] > ccc[j]; --j) {
            std::swap(out[j - 1], out[j]);
            std::swap(ccc[j - 1], ccc[j]);
        }
    }
    return out;
}

std::u16string Encode(const std::u32string& cps) {
    std::u16string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) AppendCodePoint(out, cp);
    return out;
}

}  // namespace

uint8_t CanonicalCombiningClass(char32_t cp) { return cp < 0x10000 ? Units().classes[cp] : LookUpClass(cp); }

std::u16string ToNfd(std::u16string_view text) { return Encode(DecomposeAll(text)); }

namespace {

std::u16string ComposeAll(std::u16string_view text);

}  // namespace

std::u16string ToNfc(std::u16string_view text) {
    const uint64_t* const stable = Units().stable;
    if (std::all_of(text.begin(), text.end(), [&](char16_t u) { return UnitTable::Has(stable, u); }))
        return std::u16string(text);
    return ComposeAll(text);
}

namespace {

// The canonical composition of `text`, the long way.
std::u16string ComposeAll(std::u16string_view text) {
    std::vector<uint8_t> classes;
    std::u32string d = DecomposeAll(text, &classes);
    if (d.empty()) return {};
    // Canonical composition: each character joins the last starter unless a character between them has class
    // 0 or a class not lower than its own (it is blocked).
    size_t starter = 0, kept = 1;
    int lastClass = classes[0] ? 256 : 0;
    for (size_t i = 1; i < d.size(); ++i) {
        const char32_t ch = d[i];
        const int cc = classes[i];
        // Nothing composes with a character below the first that decomposes.
        if (ch < kFirstDecomposed) {
            starter = kept;
            lastClass = 0;
            d[kept++] = ch;
            continue;
        }
        if (lastClass != 256 && (lastClass < cc || lastClass == 0)) {
            if (const char32_t composite = Compose(d[starter], ch)) {
                d[starter] = composite;
                continue;
            }
        }
        if (cc == 0) starter = kept;
        lastClass = cc;
        d[kept++] = ch;
    }
    d.resize(kept);
    return Encode(d);
}

}  // namespace

bool StartsNormalSegment(char32_t cp) {
    if (IsHangulSyllable(cp)) return true;
    // Vowel and final jamo join the syllable before them.
    if ((cp >= kVBase && cp < kVBase + kVCount) || (cp > kTBase && cp < kTBase + kTCount)) return false;
    const Decomposition* d = FindDecomposition(cp);
    const char32_t first = d ? kDecompositionPool[d->offset] : cp;
    if (CanonicalCombiningClass(first) != 0) return false;
    return !std::binary_search(std::begin(kComposesBackward), std::end(kComposesBackward), first);
}

std::vector<char32_t> ExcludedCompositesOf(std::u16string_view text) {
    const std::u32string nfd = DecomposeAll(text);
    const std::u16string nfc = ToNfc(text);
    size_t units = 0;
    const char32_t composed = nfc.empty() ? 0 : CodePointAt(nfc, 0, &units);
    std::vector<char32_t> out;
    if (nfd.size() < 2) return out;
    for (const Decomposition& d : kDecompositions) {
        if (d.length != nfd.size() || !std::equal(nfd.begin(), nfd.end(), kDecompositionPool + d.offset)) continue;
        if (units == nfc.size() && d.cp == composed) continue;  // the composite that composition gives
        out.push_back(d.cp);
    }
    return out;
}

}  // namespace base
