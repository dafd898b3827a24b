// The pinyin dictionary: the syllable table, word records, and the search through the memory dictionary, the
// cache of earlier choices and the disk dictionary under the search-mode word, with the updates that follow a
// choice. Platform-neutral: the files arrive as bytes and the disk dictionary through a reader.
//
// A word record: byte 0 (0x80 bound morpheme, 0x20 not the default word, 0x1F priority), four word-class
// bytes, n syllable codes (u16 little-endian; the first carries n in its low three bits), the first character
// form (n big-endian UTF-16 units) and the second form, or two zero bytes when there is none. Records of the
// memory dictionary carry a u32 little-endian offset into the disk dictionary in front.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovchn {

inline constexpr int kMaxSyllables = 7;
inline constexpr size_t kMaxSyllableTable = 512;
inline constexpr uint16_t kSyllableMask = 0xFF80;
inline constexpr uint16_t kToneMask = 0xFFF0;
inline constexpr uint8_t kBoundMorpheme = 0x80;
inline constexpr uint8_t kNotDefault = 0x20;
inline constexpr uint8_t kPriorityMask = 0x1F;
inline constexpr uint8_t kClassZiRoot = ',';     // a root that takes the suffix zi
inline constexpr uint8_t kClassProperNoun = '*';
inline constexpr size_t kCandidateBytes = 4007;
inline constexpr size_t kCacheBytes = 2000;
inline constexpr size_t kCacheRecords = 50;
inline constexpr char16_t kZiCharacter = u'\u5B50';

// Search-mode bits that only the search reads (the option bits are in SearchMode.h).
inline constexpr uint16_t kModeIgnoreCase = 0x40;    // a capital does not restrict to proper nouns
inline constexpr uint16_t kModeNoSuffix = 0x80;      // no words made with the suffix zi
inline constexpr uint16_t kModeShowRepeats = 0x100;  // keep candidates that show the same characters
inline constexpr uint16_t kModeNoReorder = 0x400;    // a choice moves no default mark
inline constexpr uint16_t kModeNoUserDict = 0x800;   // kept for the callers
inline constexpr uint16_t kModeCapital = 0x8000;     // the typed pinyin began with a capital

inline uint16_t SyllableCode(int index, int tone) { return uint16_t(index * 128 + tone * 16); }
inline int SyllableIndexOf(uint16_t code) { return code >> 7; }
inline int ToneOfCode(uint16_t code) { return (code >> 4) & 7; }

// The group of the disk index that words beginning with these syllables (n of them) belong to: the first
// syllable, and the second one (+ 1) when there is one. Groups compare as the disk dictionary's words are
// ordered: a word of one syllable before the longer words it begins.
inline uint32_t DiskGroupOf(const int* syllables, int n) {
    return uint32_t(syllables[0]) << 16 | (n > 1 ? uint32_t(syllables[1] + 1) : 0u);
}

// The size of the word record at the start of `bytes` (no prefix), 0 when it is not a whole record: n of 0,
// or a record that runs past the end.
size_t WordRecordSize(base::ByteSpan bytes);

// A view of one whole word record.
class WordRecord {
public:
    // Null when `bytes` does not start with a whole record.
    static std::optional<WordRecord> At(base::ByteSpan bytes);
    int Count() const { return n_; }
    uint8_t Flags() const { return bytes_[0]; }
    uint8_t Class(int k) const { return bytes_[1 + k]; }
    bool HasClass(uint8_t cls) const;
    uint16_t Code(int i) const { return uint16_t(bytes_[5 + 2 * i] | bytes_[6 + 2 * i] << 8); }
    std::u16string FirstForm() const { return Form(5 + 2 * n_); }
    bool HasSecondForm() const { return bytes_[5 + 4 * n_] != 0 || bytes_[6 + 4 * n_] != 0; }
    std::u16string SecondForm() const { return HasSecondForm() ? Form(5 + 4 * n_) : std::u16string(); }
    // The form the mode shows: the second unless the mode asks for the first (0x8) or there is none.
    std::u16string ShownForm(uint16_t mode) const;
    // The bytes of that form (2n, big-endian units), for comparing forms without making strings.
    base::ByteSpan ShownFormBytes(uint16_t mode) const;
    base::ByteSpan Bytes() const { return bytes_.first(size_); }
    size_t Size() const { return size_; }

private:
    WordRecord(base::ByteSpan bytes, int n, size_t size) : bytes_(bytes), n_(n), size_(size) {}
    std::u16string Form(size_t at) const;
    base::ByteSpan bytes_;
    int n_;
    size_t size_;
};

// The syllables: pinyin.idx (zero-terminated 8-bit strings) and pinyin.ptr (u16 offsets in byte order of the
// strings; the position in that table is the syllable's index).
class SyllableTable {
public:
    // False (and the table empty) when an offset leaves the strings, a string is unterminated or empty, the
    // table is longer than 512 or not in ascending order.
    bool Load(base::ByteSpan idx, base::ByteSpan ptr);
    // The index of a syllable, -1 when it is none.
    int Find(std::string_view syllable) const;
    std::string_view Name(int index) const;
    size_t Size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
};

// A parsed pinyin: the syllable codes (the first also carrying the count) and each syllable's tone.
struct ParsedPinyin {
    int count = 0;
    uint16_t codes[kMaxSyllables] = {};
    int tones[kMaxSyllables] = {};
    int syllables[kMaxSyllables] = {};
};

// Compares the first min(count - skip, n) typed codes with a record's under `mask`: negative when the typed
// codes sort first, 0 when equal (the same length once skipped), positive after. A shorter word sorts first.
int CompareCodes(const uint16_t* codes, int count, int skip, const WordRecord& rec, uint16_t mask);

// The disk dictionary: reads `length` bytes at `offset`; false when it cannot.
using DiskReader = std::function<bool(uint32_t offset, uint32_t length, base::Bytes* out)>;
// A disk dictionary held in memory; the bytes must outlive the reader.
DiskReader DiskInMemory(base::ByteSpan bytes);

// Where a candidate came from; the updates after a choice treat memory words apart.
enum class CandidateSource : uint8_t { Memory, Cache, Disk };

struct Candidate {
    size_t offset;  // into the candidate bytes
    size_t size;
    CandidateSource source;
};

// The memory dictionary with its pointer table, the cache and the last candidate list.
class PinyinDictionary {
public:
    // False when the pointer table names an offset outside the memory dictionary or one not holding a whole
    // record, or the table's size is not a multiple of 4. An empty table loads and finds nothing.
    bool Load(base::ByteSpan memory, base::ByteSpan pointers);
    void SetDisk(DiskReader reader, uint32_t diskSize);
    // The disk dictionary's index (ovchnidx.dic), made with the dictionary: for each group of disk words that
    // begin with the same first syllable and second one (or that have one syllable), a u32 group (DiskGroupOf)
    // and the u32 offset where its words start; a group ends where the next one starts. With it, a search reads
    // only the groups of its reading (and of the root of a word in zi) instead of the memory records' ranges, so
    // that its work does not grow with the words around the reading. False, and no index used, when its size
    // is not a multiple of 8 or its groups or offsets are out of order.
    bool SetDiskIndex(base::ByteSpan index);
    bool HasDiskIndex() const { return !diskGroups_.empty(); }

    // Fills the candidate list for `pinyin` under `mode`; the number of candidates.
    int Search(const ParsedPinyin& pinyin, uint16_t mode, int ziSyllable);

    size_t CandidateCount() const { return candidates_.size(); }
    WordRecord CandidateAt(size_t i) const;
    CandidateSource SourceOf(size_t i) const { return candidates_[i].source; }
    // How often the last search read the disk dictionary (0 or 1; with the disk index up to 2: the reading's
    // group and its root's).
    int DiskReads() const { return diskReads_; }

    // After the user chose candidate `i` of the last search: moves the default mark to it in the memory
    // records of its reading and the cache (unless the mode keeps the order), and keeps a word that did not
    // come from the memory dictionary in the cache (unless the mode has no cache). Nothing in default-only mode.
    void AfterChoice(size_t i, uint16_t mode);

    // The cache's records, oldest first.
    size_t CacheCount() const { return cacheRecords_.size(); }
    size_t CacheBytes() const { return cache_.size(); }

private:
    WordRecord MemoryRecord(size_t i) const;  // without the prefix
    uint32_t DiskOffset(size_t i) const;
    // The memory records equal to the codes (skipping `skip` at the end): [first, last), and the insertion
    // place when none is equal (first == last).
    void EqualRange(const uint16_t* codes, int count, int skip, size_t* first, size_t* last) const;
    bool Passes(const WordRecord& rec, const uint16_t* codes, int count, int skip, uint16_t mode) const;
    void Add(const WordRecord& rec, uint16_t mode, CandidateSource source);
    // Empties the candidate list and the index of its shown forms.
    void ClearCandidates();
    // The list cannot take another record in this mode: no record is shorter than the room left, and no later
    // candidate replaces the list (as one may in default-only mode).
    bool Full(uint16_t mode) const;
    void Synthesize(const WordRecord& root, const ParsedPinyin& pinyin, uint16_t mode, CandidateSource source,
                    int ziSyllable);
    void DiskRange(size_t first, size_t last, uint32_t* from, uint32_t* to) const;
    // The range of the disk index's group of the first `n` codes; empty when the group has no words.
    void DiskGroupRange(const uint16_t* codes, int n, uint32_t* from, uint32_t* to) const;
    // Reads [from, to) of the disk dictionary and adds its matching words (`skip` 1: the roots of words in zi).
    void AddFromDisk(uint32_t from, uint32_t to, const ParsedPinyin& pinyin, uint16_t mode, int skip, int ziSyllable);
    void WalkDisk(base::ByteSpan block, const ParsedPinyin& pinyin, uint16_t mode, int skip, int ziSyllable);
    void MarkDefault(const std::u16string& chars, bool isDefault);
    void AppendToCache(base::ByteSpan rec);

    base::Bytes memory_;
    std::vector<uint32_t> pointers_;
    DiskReader disk_;
    uint32_t diskSize_ = 0;
    struct DiskGroup {
        uint32_t group, from;
    };
    std::vector<DiskGroup> diskGroups_;
    base::Bytes block_;  // the disk bytes a search reads, kept for the next one
    base::Bytes cache_;
    std::vector<size_t> cacheRecords_;  // record sizes, oldest first
    base::Bytes candidateBytes_;
    std::vector<Candidate> candidates_;
    // The candidates by their shown form: an open-addressing table of candidate numbers + 1 (0 free), so that
    // a repeated form is found at once however long the list.
    std::vector<uint16_t> shownIndex_;
    uint8_t keptPriority_ = 0;
    size_t equalFirst_ = 0, equalLast_ = 0;
    int diskReads_ = 0;
};

}  // namespace ovchn
