/*
 * Folding swaps a surrogate pair for one 16-bit placeholder and unfolding puts it back, with the
 * caller's map as the only state between them. Entry k sits at units 3k-2 to 3k and owns
 * placeholder U+EA00 + k, so the third pair folded into an empty map becomes U+EA03. Unfolding
 * needs the same map that folding filled.
 */
#include "editor/conv/core/Surrogates.h"

#include <algorithm>

namespace conv {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsPlaceholder(char16_t c) { return c >= kFirstPlaceholder && c < kFirstPlaceholder + kMaxSurrogateEntries; }

// A new entry for {high, low}; 0 when the map is full.
int AddEntry(SurrogateMap& map, char16_t high, char16_t low) {
    // A count of 0, as in a zeroed map, is taken as empty, like 1.
    const int next = map.units[0] == 0 ? 1 : map.units[0];
    if (next > kMaxSurrogateEntries) return 0;
    uint16_t* e = map.units + 1 + 3 * (next - 1);
    e[0] = uint16_t(kFirstPlaceholder - 1 + next);
    e[1] = high;
    e[2] = low;
    map.units[0] = uint16_t(next + 1);
    return next;
}

}  // namespace

void ClearSurrogateMap(SurrogateMap& map) {
    std::fill(std::begin(map.units), std::end(map.units), uint16_t(0));
    map.units[0] = 1;
}

int FindSurrogateChar(const SurrogateMap& map, char16_t high, char16_t low) {
    // The cap keeps the scan inside the array whatever count the map carries.
    const int used = std::min<int>(map.units[0] == 0 ? 0 : map.units[0] - 1, kMaxSurrogateEntries);
    for (int k = 1; k <= used; ++k) {
        const uint16_t* e = map.units + 1 + 3 * (k - 1);
        if (e[1] == high && e[2] == low) return k;
    }
    return 0;
}

int FindSurrogateIndex(const SurrogateMap& map, char16_t placeholder) {
    if (!IsPlaceholder(placeholder)) return 0;
    const int k = placeholder - kFirstPlaceholder + 1;
    const int used = map.units[0] == 0 ? 0 : map.units[0] - 1;
    return k <= used && map.units[1 + 3 * (k - 1)] == placeholder ? k : 0;
}

// Writing in place works because w never passes i. Fold a line once: with privateUse, a second
// pass would give its placeholders entries of their own.
size_t FoldSurrogates(char16_t* line, size_t n, SurrogateMap& map, bool pairs, bool privateUse) {
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = line[i];
        if (pairs && IsHigh(c) && i + 1 < n && IsLow(line[i + 1])) {
            int k = FindSurrogateChar(map, c, line[i + 1]);
            if (!k) k = AddEntry(map, c, line[i + 1]);
            if (k) {
                line[w++] = char16_t(kFirstPlaceholder - 1 + k);
                ++i;
            } else {
                line[w++] = c;  // no free placeholder: the pair stays as it is
            }
        } else if (privateUse && IsPlaceholder(c)) {
            // High unit 0 can't clash with a real pair. The character takes its entry's
            // placeholder: U+EA05 stored first becomes U+EA01.
            int k = FindSurrogateChar(map, 0, c);
            if (!k) k = AddEntry(map, 0, c);
            line[w++] = k ? char16_t(kFirstPlaceholder - 1 + k) : c;
        } else {
            line[w++] = c;
        }
    }
    return w;
}

void FoldSurrogates(std::u16string& line, SurrogateMap& map, bool pairs, bool privateUse) {
    line.resize(FoldSurrogates(line.data(), line.size(), map, pairs, privateUse));
}

void UnfoldSurrogates(std::u16string& line, const SurrogateMap& map) {
    if (std::none_of(line.begin(), line.end(), IsPlaceholder)) return;
    // A separate buffer is needed, since a placeholder may grow into two units.
    std::u16string out;
    out.reserve(line.size() + 8);
    for (char16_t c : line) {
        const int k = FindSurrogateIndex(map, c);
        if (!k) {
            out.push_back(c);
            continue;
        }
        const uint16_t* e = map.units + 1 + 3 * (k - 1);
        if (e[1]) out.push_back(char16_t(e[1]));
        out.push_back(char16_t(e[2]));
    }
    line.swap(out);
}

}  // namespace conv
