// The offset index of a dictionary: one u32 byte offset for every word character of a UTF-16 dictionary file,
// ordered by the character's code unit and then by offset, so that look-ups can binary-search it. Built by an
// external bucket sort whose working files lie beside the index, so that only one bucket is in memory at a
// time. Platform-neutral.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace ovdct {

// Code units that the index leaves out: below 'A', [ \ ] ^ _ `, { to U+00BF, U+2000-U+3040, U+30FD-U+33FF,
// U+F2FE, the byte-order mark U+FEFF and everything above U+FF00. Every other unit is a word character and
// gets an index entry.
bool IsDictionaryDelimiter(char16_t c);

// The working bucket of a word character. Bucket numbers grow with the code unit, so the offset pass takes
// them in ascending order: single characters of U+0000-U+00FF, U+0400-U+04FF and the kana U+3041-U+30FC have
// a bucket each, Hangul syllables four per 256 code units, everything else one per 256.
uint32_t DictionaryBucket(char16_t c);

// Progress of a build: the token pass reports the percentage done as it grows, the offset pass the first
// character of each bucket before it sorts it.
struct IndexProgress {
    std::function<void(unsigned percent)> tokens;
    std::function<void(char16_t first)> bucket;
};

enum class IndexResult { Ok, DictionaryMissing, IndexNotWritten };

// Indexes `dictionary` into `index`. The index is written beside its target and then takes its place, so an
// index that already exists is either kept or wholly replaced; the working files ("~d" and the bucket number in
// six upper-case hexadecimal digits, in the index's folder) are removed whatever happens. No current folder is
// changed. `error` (when given) says what failed.
IndexResult BuildDictionaryIndex(const std::filesystem::path& dictionary, const std::filesystem::path& index,
                                 const IndexProgress& progress = {}, std::string* error = nullptr);

// Copies `first` and then `second` into a new `destination`, or, when `destination` is empty, appends `first`
// to `second`. Only the bytes that `first` holds when the copy starts are copied, so a file appended to itself
// doubles once. 0 success, 1 `first` missing, 2 `second` missing, 3 the destination not written.
int ConcatenateFiles(const std::filesystem::path& first, const std::filesystem::path& second,
                     const std::filesystem::path& destination);

}  // namespace ovdct
