/*
 * Finds the words for a typed pinyin reading and learns from the choice made. Search gathers
 * candidates from the memory dictionary, the cache of chosen words and the disk dictionary, in
 * that order, and Add copies those it keeps into one buffer, so they outlive the block they were
 * read from. AfterChoice works on the result of the last Search: it moves the default mark in
 * memory and cache, and caches words that did not come from memory.
 */
#include "scripts/chinese/core/PinyinDictionary.h"

#include "scripts/chinese/core/SearchMode.h"

#include <algorithm>

namespace ovchn {
namespace {

inline constexpr size_t kPrefixBytes = 4;
inline constexpr size_t kDiskLookBack = 40;
// The first candidate in default mode is kept under this priority instead of its own, so with
// kModeNoReorder a later one needs more than 126 to replace it.
inline constexpr uint8_t kStartPriority = 126;
// The shortest record: one syllable without a second form.
inline constexpr size_t kShortestRecord = 7 + 4;
// Room for every candidate the list can hold at most three times over, so that the probes stay short.
inline constexpr size_t kShownSlots = 2048;
// The probe loop in Add stops only at a free slot or an equal form, so free slots must remain.
static_assert(kCandidateBytes / kShortestRecord * 3 < kShownSlots);

uint8_t PriorityOf(uint8_t flags) { return flags & kPriorityMask; }

// FNV-1a, wrapping in size_t. It only picks the slot where probing starts; Add compares the bytes
// themselves, so a collision loses no candidate.
size_t HashOf(base::ByteSpan bytes) {
    size_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

}  // namespace

// A record is one flag byte, four class bytes, then n syllable codes, n characters of the first
// form and n of the second, two bytes each; the low three bits of the first code hold n. Two zero
// bytes in place of the second form mean there is none: n = 2 takes 5 + 8 + 2 = 15 bytes without
// it and 5 + 12 = 17 with it. The result is 0 for a record cut short or without syllables.
size_t WordRecordSize(base::ByteSpan bytes) {
    if (bytes.size() < 7) return 0;
    const size_t n = bytes[5] & 7;
    if (n == 0) return 0;
    const size_t withoutSecond = 5 + 4 * n;  // up to the end of the first form
    if (bytes.size() < withoutSecond + 2) return 0;
    if (bytes[withoutSecond] == 0 && bytes[withoutSecond + 1] == 0) return withoutSecond + 2;
    const size_t full = 5 + 6 * n;
    return bytes.size() < full ? 0 : full;
}

std::optional<WordRecord> WordRecord::At(base::ByteSpan bytes) {
    const size_t size = WordRecordSize(bytes);
    if (size == 0) return std::nullopt;
    return WordRecord(bytes, bytes[5] & 7, size);
}

bool WordRecord::HasClass(uint8_t cls) const {
    for (int k = 0; k < 4; ++k)
        if (Class(k) == cls) return true;
    return false;
}

std::u16string WordRecord::Form(size_t at) const {
    std::u16string out;
    for (int i = 0; i < n_; ++i) out += char16_t(bytes_[at + 2 * i] << 8 | bytes_[at + 2 * i + 1]);
    return out;
}

std::u16string WordRecord::ShownForm(uint16_t mode) const {
    return (mode & kModeSimple) || !HasSecondForm() ? FirstForm() : SecondForm();
}

base::ByteSpan WordRecord::ShownFormBytes(uint16_t mode) const {
    const size_t at = (mode & kModeSimple) || !HasSecondForm() ? 5 + 2 * size_t(n_) : 5 + 4 * size_t(n_);
    return bytes_.subspan(at, 2 * size_t(n_));
}

// Names are built aside and stored only when the whole table is good, so a failure leaves the
// table empty. Each must sort strictly after the one before, because Find uses binary search and a
// duplicate would give one syllable two indexes.
bool SyllableTable::Load(base::ByteSpan idx, base::ByteSpan ptr) {
    names_.clear();
    const size_t count = ptr.size() / 2;
    if (count == 0 || count > kMaxSyllableTable || ptr.size() % 2) return false;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = size_t(ptr[2 * i] | ptr[2 * i + 1] << 8);
        if (at >= idx.size()) return false;
        const auto end = std::find(idx.begin() + at, idx.end(), uint8_t(0));
        if (end == idx.end() || end == idx.begin() + at) return false;
        std::string name(idx.begin() + at, end);
        if (!names.empty() && !(names.back() < name)) return false;
        names.push_back(std::move(name));
    }
    names_ = std::move(names);
    return true;
}

int SyllableTable::Find(std::string_view syllable) const {
    const auto it = std::lower_bound(names_.begin(), names_.end(), syllable,
                                     [](const std::string& a, std::string_view b) { return a < b; });
    return it != names_.end() && *it == syllable ? int(it - names_.begin()) : -1;
}

std::string_view SyllableTable::Name(int index) const {
    return index >= 0 && size_t(index) < names_.size() ? std::string_view(names_[size_t(index)]) : std::string_view();
}

// Leaves out the last `skip` typed syllables, so 1 compares only the root of a word with a suffix.
// When one side runs out, the shorter sorts first, as in the order BuildPinyinFiles writes;
// EqualRange depends on that.
int CompareCodes(const uint16_t* codes, int count, int skip, const WordRecord& rec, uint16_t mask) {
    const int typed = count - skip;
    const int n = rec.Count();
    for (int i = 0; i < std::min(typed, n); ++i) {
        const int a = codes[i] & mask, b = rec.Code(i) & mask;
        if (a != b) return a < b ? -1 : 1;
    }
    return typed == n ? 0 : typed < n ? -1 : 1;
}

// The reader keeps only a view, so the bytes must outlive it.
DiskReader DiskInMemory(base::ByteSpan bytes) {
    return [bytes](uint32_t at, uint32_t length, base::Bytes* out) {
        if (at > bytes.size() || bytes.size() - at < length) return false;
        out->assign(bytes.begin() + at, bytes.begin() + at + length);
        return true;
    };
}

// Every offset is checked to lead to a whole record, because MemoryRecord dereferences the result
// without looking. On failure the dictionary stays empty; either way the cache and the candidates
// are gone.
bool PinyinDictionary::Load(base::ByteSpan memory, base::ByteSpan pointers) {
    memory_.clear();
    pointers_.clear();
    cache_.clear();
    cacheRecords_.clear();
    ClearCandidates();
    if (pointers.size() % 4) return false;
    std::vector<uint32_t> table;
    for (size_t i = 0; i < pointers.size(); i += 4) {
        const uint32_t at = uint32_t(pointers[i]) | uint32_t(pointers[i + 1]) << 8 | uint32_t(pointers[i + 2]) << 16 |
                            uint32_t(pointers[i + 3]) << 24;
        if (at > memory.size() || memory.size() - at < kPrefixBytes ||
            WordRecordSize(memory.subspan(at + kPrefixBytes)) == 0)
            return false;
        table.push_back(at);
    }
    memory_.assign(memory.begin(), memory.end());
    pointers_ = std::move(table);
    return true;
}

void PinyinDictionary::SetDisk(DiskReader reader, uint32_t diskSize) {
    disk_ = std::move(reader);
    diskSize_ = disk_ ? diskSize : 0;
}

bool PinyinDictionary::SetDiskIndex(base::ByteSpan index) {
    diskGroups_.clear();
    if (index.size() % 8) return false;
    std::vector<DiskGroup> groups;
    base::LeCursor in(index);
    while (in.Remaining()) {
        const DiskGroup g{in.U32(), in.U32()};
        // Groups must rise strictly for the binary search; offsets may repeat but not fall, since
        // a group ends where the next begins.
        if (!groups.empty() && (g.group <= groups.back().group || g.from < groups.back().from)) return false;
        groups.push_back(g);
    }
    diskGroups_ = std::move(groups);
    return true;
}

// At most the first two syllables choose the group, so the range can also hold other readings,
// which Passes filters out later. A reading without a group gets an empty range.
void PinyinDictionary::DiskGroupRange(const uint16_t* codes, int n, uint32_t* from, uint32_t* to) const {
    *from = *to = 0;
    const int syllables[2] = {SyllableIndexOf(codes[0]), n > 1 ? SyllableIndexOf(codes[1]) : 0};
    const uint32_t group = DiskGroupOf(syllables, n);
    const auto it = std::lower_bound(diskGroups_.begin(), diskGroups_.end(), group,
                                     [](const DiskGroup& g, uint32_t v) { return g.group < v; });
    if (it == diskGroups_.end() || it->group != group) return;
    *to = std::min(it + 1 == diskGroups_.end() ? diskSize_ : (it + 1)->from, diskSize_);
    *from = std::min(it->from, *to);
}

WordRecord PinyinDictionary::MemoryRecord(size_t i) const {
    return *WordRecord::At(base::ByteSpan(memory_).subspan(pointers_[i] + kPrefixBytes));
}

uint32_t PinyinDictionary::DiskOffset(size_t i) const {
    const uint8_t* p = memory_.data() + pointers_[i];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

WordRecord PinyinDictionary::CandidateAt(size_t i) const {
    const Candidate& c = candidates_[i];
    return *WordRecord::At(base::ByteSpan(candidateBytes_).subspan(c.offset, c.size));
}

// Compares without tones, as the records are sorted by syllable alone; Passes narrows the tones
// afterwards. With no match `first` equals `last`, at the place where the reading would stand, and
// DiskRange works from that place.
void PinyinDictionary::EqualRange(const uint16_t* codes, int count, int skip, size_t* first, size_t* last) const {
    size_t lo = 0, hi = pointers_.size();
    while (lo < hi) {  // the first record not before the codes
        const size_t mid = lo + (hi - lo) / 2;
        if (CompareCodes(codes, count, skip, MemoryRecord(mid), kSyllableMask) > 0) lo = mid + 1;
        else hi = mid;
    }
    *first = lo;
    hi = pointers_.size();
    while (lo < hi) {  // the first record after them
        const size_t mid = lo + (hi - lo) / 2;
        if (CompareCodes(codes, count, skip, MemoryRecord(mid), kSyllableMask) >= 0) lo = mid + 1;
        else hi = mid;
    }
    *last = lo;
}

void PinyinDictionary::DiskRange(size_t first, size_t last, uint32_t* from, uint32_t* to) const {
    const size_t n = pointers_.size();
    *from = *to = 0;
    if (n == 0) return;
    // When memory has the reading, the start lies 40 records back, or one back when fewer than 40
    // precede: first = 50 starts at record 10, first = 12 at record 11. Starting early only means
    // reading more, as WalkDisk tests each record.
    if (first < last) {
        const size_t start = first >= kDiskLookBack ? first - kDiskLookBack : first > 0 ? first - 1 : 0;
        *from = DiskOffset(start);
    } else {
        *from = first > 0 ? DiskOffset(first - 1) : 0;
    }
    // The disk records of the last memory reading lie after its offset up to the end of the disk dictionary.
    *to = last < n ? DiskOffset(last) : diskSize_;
    *to = std::min(*to, diskSize_);
    *from = std::min(*from, *to);
}

// A root (`skip` 1) needs the class that takes the suffix and is exempt from the bound-morpheme
// rule, because it becomes part of a longer word. Tones are compared only in tone mode.
bool PinyinDictionary::Passes(const WordRecord& rec, const uint16_t* codes, int count, int skip,
                              uint16_t mode) const {
    if (skip == 1 && !rec.HasClass(kClassZiRoot)) return false;
    if (skip == 0 && (mode & kModeWord) && !(mode & kModeCapital) && (rec.Flags() & kBoundMorpheme)) return false;
    if ((mode & kModeCapital) && !(mode & kModeIgnoreCase) && !rec.HasClass(kClassProperNoun)) return false;
    return CompareCodes(codes, count, skip, rec, (mode & kModeTone) ? kToneMask : kSyllableMask) == 0;
}

void PinyinDictionary::ClearCandidates() {
    candidates_.clear();
    candidateBytes_.clear();
    shownIndex_.assign(kShownSlots, 0);
}

// Default mode is never full, because a later record can still replace the one kept. The
// subtraction cannot wrap, as Add never lets the buffer grow past kCandidateBytes.
bool PinyinDictionary::Full(uint16_t mode) const {
    return !(mode & kModeDefault) && kCandidateBytes - candidateBytes_.size() < kShortestRecord;
}

void PinyinDictionary::Add(const WordRecord& rec, uint16_t mode, CandidateSource source) {
    // The slot of the record's shown form: the candidate that shows it, or the free slot where it goes.
    size_t slot = 0;
    const bool unique = !(mode & kModeShowRepeats);
    if (unique) {
        const base::ByteSpan shown = rec.ShownFormBytes(mode);
        // Slots hold the candidate's index plus one, and zero marks a free slot. The first record
        // to show a form stays and later ones are dropped, so the order in which Search visits its
        // sources matters.
        for (slot = HashOf(shown) % kShownSlots; shownIndex_[slot]; slot = (slot + 1) % kShownSlots) {
            const base::ByteSpan other = CandidateAt(shownIndex_[slot] - 1u).ShownFormBytes(mode);
            if (std::equal(shown.begin(), shown.end(), other.begin(), other.end())) return;
        }
    }
    if ((mode & kModeDefault) && !candidates_.empty()) {
        bool replace;
        if (mode & kModeNoReorder) {
            replace = PriorityOf(rec.Flags()) > keptPriority_;
            if (replace) keptPriority_ = PriorityOf(rec.Flags());
        } else {
            replace = !(rec.Flags() & kNotDefault);
        }
        if (!replace) return;
        ClearCandidates();
        // Clearing the candidates emptied the index too, so the slot found above no longer
        // applies.
        if (unique) slot = HashOf(rec.ShownFormBytes(mode)) % kShownSlots;
    } else if (mode & kModeDefault) {
        keptPriority_ = kStartPriority;
    }
    // The slot is taken only after this test, so that a record that does not fit leaves no index
    // entry without a candidate.
    if (candidateBytes_.size() + rec.Size() > kCandidateBytes) return;
    if (unique) shownIndex_[slot] = uint16_t(candidates_.size() + 1);
    candidates_.push_back({candidateBytes_.size(), rec.Size(), source});
    const base::ByteSpan b = rec.Bytes();
    candidateBytes_.insert(candidateBytes_.end(), b.begin(), b.end());
}

// Builds a full record for the root plus the suffix, in the layout WordRecordSize reads, so that
// Add can treat it like one from a dictionary. The root's flags and classes carry over, and the
// count in the first code grows by one: a root of 2 syllables gives 3.
void PinyinDictionary::Synthesize(const WordRecord& root, const ParsedPinyin& pinyin, uint16_t mode,
                                  CandidateSource source, int ziSyllable) {
    const int n = root.Count() + 1;
    base::Bytes out(root.Bytes().begin(), root.Bytes().begin() + 5);
    for (int i = 0; i < root.Count(); ++i) {
        uint16_t code = root.Code(i);
        if (i == 0) code = uint16_t((code & ~7) | n);
        out.push_back(uint8_t(code));
        out.push_back(uint8_t(code >> 8));
    }
    // The suffix keeps the typed syllable, so that the word's pinyin reads as typed.
    const uint16_t zi = uint16_t(SyllableCode(ziSyllable, 0) | (pinyin.codes[pinyin.count - 1] & 0x70));
    out.push_back(uint8_t(zi));
    out.push_back(uint8_t(zi >> 8));
    auto putForm = [&out](const std::u16string& form) {
        for (char16_t c : form) {
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c));
        }
        out.push_back(uint8_t(kZiCharacter >> 8));
        out.push_back(uint8_t(kZiCharacter));
    };
    putForm(root.FirstForm());
    if (root.HasSecondForm()) putForm(root.SecondForm());
    else out.insert(out.end(), {0, 0});
    if (auto rec = WordRecord::At(out)) Add(*rec, mode, source);
}

int PinyinDictionary::Search(const ParsedPinyin& pinyin, uint16_t mode, int ziSyllable) {
    ClearCandidates();
    diskReads_ = 0;
    equalFirst_ = equalLast_ = 0;
    const int count = pinyin.count;
    if (count < 1 || count > kMaxSyllables) return 0;
    const uint16_t* codes = pinyin.codes;

    size_t first, last;
    EqualRange(codes, count, 0, &first, &last);
    equalFirst_ = first;
    equalLast_ = last;
    for (size_t i = first; i < last && !Full(mode); ++i) {
        const WordRecord rec = MemoryRecord(i);
        if (Passes(rec, codes, count, 0, mode)) Add(rec, mode, CandidateSource::Memory);
    }
    // Without the disk index, the disk words lie in the range of the memory records around the reading.
    uint32_t from, to;
    DiskRange(first, last, &from, &to);

    // The suffix needs a root before it, so at least two syllables, the last being `ziSyllable`;
    // in tone mode its tone must be 0. A negative `ziSyllable` turns this off.
    const bool suffix = !(mode & kModeNoSuffix) && count > 1 && ziSyllable >= 0 &&
                        SyllableIndexOf(codes[count - 1]) == ziSyllable &&
                        (!(mode & kModeTone) || ToneOfCode(codes[count - 1]) == 0);
    if (suffix) {
        size_t rootFirst, rootLast;
        EqualRange(codes, count, 1, &rootFirst, &rootLast);
        for (size_t i = rootFirst; i < rootLast && !Full(mode); ++i) {
            const WordRecord rec = MemoryRecord(i);
            if (Passes(rec, codes, count, 1, mode)) Synthesize(rec, pinyin, mode, CandidateSource::Memory, ziSyllable);
        }
        uint32_t rootFrom, rootTo;
        DiskRange(rootFirst, rootLast, &rootFrom, &rootTo);
        if (rootFrom < rootTo) {
            // An empty range still has an offset, and merging with it would stretch the block: 900
            // to 900 merged with a root range of 100 to 200 would become 100 to 900.
            if (from == to) from = rootFrom, to = rootTo;
            else from = std::min(from, rootFrom), to = std::max(to, rootTo);
        }
    }

    if (!(mode & kModeNoCache)) {
        size_t at = 0;
        for (size_t size : cacheRecords_) {
            const WordRecord rec = *WordRecord::At(base::ByteSpan(cache_).subspan(at, size));
            if (Passes(rec, codes, count, 0, mode)) Add(rec, mode, CandidateSource::Cache);
            at += size;
        }
    }
    // kModeNoDisk holds only when memory or cache gave something; with no candidate the disk is
    // still tried.
    if ((mode & kModeNoDisk) && !candidates_.empty()) return int(candidates_.size());

    if (HasDiskIndex()) {  // the groups of the reading and of its root, each read on its own
        DiskGroupRange(codes, count, &from, &to);
        AddFromDisk(from, to, pinyin, mode, 0, ziSyllable);
        if (suffix) {
            DiskGroupRange(codes, count - 1, &from, &to);
            AddFromDisk(from, to, pinyin, mode, 1, ziSyllable);
        }
    } else if (!Full(mode) && disk_ && from < to && disk_(from, to - from, &block_)) {
        ++diskReads_;
        // The one block covers both ranges, so it is read once and walked twice, for whole words
        // first and then for roots.
        WalkDisk(block_, pinyin, mode, 0, ziSyllable);
        if (suffix) WalkDisk(block_, pinyin, mode, 1, ziSyllable);
    }
    return int(candidates_.size());
}

void PinyinDictionary::AddFromDisk(uint32_t from, uint32_t to, const ParsedPinyin& pinyin, uint16_t mode, int skip,
                                   int ziSyllable) {
    if (Full(mode) || !disk_ || from >= to || !disk_(from, to - from, &block_)) return;
    ++diskReads_;
    WalkDisk(block_, pinyin, mode, skip, ziSyllable);
}

void PinyinDictionary::WalkDisk(base::ByteSpan block, const ParsedPinyin& pinyin, uint16_t mode, int skip,
                                int ziSyllable) {
    // Records follow one another without separators, so the block must begin at a record start,
    // and each step is the size of the record just read.
    for (size_t at = 0; at < block.size() && !Full(mode);) {
        const auto rec = WordRecord::At(block.subspan(at));
        if (!rec) break;  // a damaged record ends the walk
        if (Passes(*rec, pinyin.codes, pinyin.count, skip, mode)) {
            if (skip == 0) Add(*rec, mode, CandidateSource::Disk);
            else Synthesize(*rec, pinyin, mode, CandidateSource::Disk, ziSyllable);
        }
        at += rec->Size();
    }
}

// Records match by their first form, whichever form is shown. In memory only the range of the last
// Search is touched, while the cache is gone through whole, whatever the reading. Disk records are
// never changed; a chosen one gets its mark through the cached copy.
void PinyinDictionary::MarkDefault(const std::u16string& chars, bool isDefault) {
    auto mark = [&](uint8_t* flags, const WordRecord& rec) {
        if (rec.FirstForm() != chars) return;
        *flags = isDefault ? uint8_t(*flags & ~kNotDefault) : uint8_t(*flags | kNotDefault);
    };
    for (size_t i = equalFirst_; i < equalLast_ && i < pointers_.size(); ++i)
        mark(memory_.data() + pointers_[i] + kPrefixBytes, MemoryRecord(i));
    size_t at = 0;
    for (size_t size : cacheRecords_) {
        mark(cache_.data() + at, *WordRecord::At(base::ByteSpan(cache_).subspan(at, size)));
        at += size;
    }
}

void PinyinDictionary::AppendToCache(base::ByteSpan rec) {
    if (rec.size() > kCacheBytes) return;
    // The same word chosen again moves to the newest place.
    size_t at = 0;
    for (size_t k = 0; k < cacheRecords_.size(); ++k) {
        const size_t size = cacheRecords_[k];
        // Byte 0 holds the flags and is left out, so a word whose default mark has changed is
        // still recognised.
        if (size == rec.size() && std::equal(rec.begin() + 1, rec.end(), cache_.begin() + at + 1)) {
            cache_.erase(cache_.begin() + at, cache_.begin() + at + size);
            cacheRecords_.erase(cacheRecords_.begin() + k);
            break;
        }
        at += size;
    }
    // Bounded by records and by bytes: the oldest go first.
    while (!cacheRecords_.empty() && (cacheRecords_.size() >= kCacheRecords || cache_.size() + rec.size() > kCacheBytes)) {
        cache_.erase(cache_.begin(), cache_.begin() + cacheRecords_.front());
        cacheRecords_.erase(cacheRecords_.begin());
    }
    cache_.insert(cache_.end(), rec.begin(), rec.end());
    cacheRecords_.push_back(rec.size());
}

// Must run before the next Search, since `i` and the range MarkDefault uses belong to the last
// one. Default mode changes nothing.
void PinyinDictionary::AfterChoice(size_t i, uint16_t mode) {
    if ((mode & kModeDefault) || i >= candidates_.size()) return;
    const WordRecord chosen = CandidateAt(i);
    const std::u16string chars = chosen.FirstForm();
    if (!(mode & kModeNoReorder)) {
        size_t def = candidates_.size();
        for (size_t k = 0; k < candidates_.size(); ++k)
            if (!(CandidateAt(k).Flags() & kNotDefault)) {
                def = k;
                break;
            }
        // If candidate 1 is the first one marked default and 2 is chosen, 1 loses the mark and 2
        // gains it; choosing 1 changes nothing.
        if (def != i) {
            if (def < candidates_.size()) MarkDefault(CandidateAt(def).FirstForm(), false);
            MarkDefault(chars, true);
        }
    }
    // A word that came from the cache is added again, which moves it to the newest place and
    // delays its removal.
    if (!(mode & kModeNoCache) && candidates_[i].source != CandidateSource::Memory) {
        base::Bytes rec(chosen.Bytes().begin(), chosen.Bytes().end());
        // The candidate was copied during Search, before MarkDefault ran, so its own flag byte is
        // out of date and the bit is cleared here.
        if (!(mode & kModeNoReorder)) rec[0] = uint8_t(rec[0] & ~kNotDefault);
        AppendToCache(rec);
    }
}

}  // namespace ovchn
