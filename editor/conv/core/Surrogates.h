// Supplementary characters in the edit engine's 16-bit cells: each surrogate pair of a document is held as one
// private-use placeholder U+EA01..U+EA63, whose pair the document's SurrogateMap remembers.
#pragma once
#include <cstdint>
#include <string>

namespace conv {

// 300 units: the next free entry index (1 when empty), then entries 1..99 of {placeholder, high, low}. An entry
// whose high unit is 0 keeps a private-use character that stood in a file itself, so that it is written back
// as it came.
struct SurrogateMap {
    uint16_t units[300];
};
static_assert(sizeof(SurrogateMap) == 600);

inline constexpr char16_t kFirstPlaceholder = 0xEA01;
inline constexpr int kMaxSurrogateEntries = 99;

// An empty map (entry index 1 next).
void ClearSurrogateMap(SurrogateMap& map);
// The entry of a pair, 0 when the map does not hold it.
int FindSurrogateChar(const SurrogateMap& map, char16_t high, char16_t low);
// The entry of a placeholder, 0 when the map does not hold it.
int FindSurrogateIndex(const SurrogateMap& map, char16_t placeholder);
// Folds a line as it is read. With `pairs`, each surrogate pair becomes its placeholder (a new entry while fewer
// than 99 are taken; after that the pair stays as it is). With `privateUse`, every private-use character
// U+EA01..U+EA63 that stood in the line is itself given an entry, so that a document writes it back unchanged.
void FoldSurrogates(std::u16string& line, SurrogateMap& map, bool pairs, bool privateUse = true);
// The same on n units in place (a pair becomes one unit, so the line only shrinks); its new length.
size_t FoldSurrogates(char16_t* line, size_t n, SurrogateMap& map, bool pairs, bool privateUse = true);
// Replaces each placeholder the map knows by what it stands for.
void UnfoldSurrogates(std::u16string& line, const SurrogateMap& map);

}  // namespace conv
