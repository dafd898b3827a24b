/*
 * Loads, searches and builds the binary dictionary, and keeps the user's words as fixed-size
 * records. Load walks every entry before it takes the bytes over; after that the searches decode
 * entries on demand from the one buffer through the offset table, without checking again. Lookup
 * and SearchReading bisect on the ascending readings, while SearchWritten has no index and goes
 * through the entries in turn. BuildDictionary writes the layout that Load reads. The user's
 * entries are a plain list in memory, turned from and into file bytes by Parse and Serialise.
 */
#include "suite/ovjpn/core/JpnDictionary.h"

#include <algorithm>
#include <cstring>

namespace ovjpn {

namespace {

constexpr uint32_t kVersion = 1;
constexpr size_t kHeader = 16;

// A null `error` is allowed and drops the message.
void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// The reading of the entry at `at` in the pool, as units; the cursor then stands at its candidate count.
std::u16string ReadReading(base::LeCursor& c, uint8_t* count) {
    const uint8_t r = c.U8();
    *count = c.U8();
    std::u16string s(r, u'\0');
    for (auto& ch : s) ch = char16_t(c.U16());
    return s;
}

void CopyUnits(uint16_t (&to)[20], std::u16string_view from) {
    // The zeros first give a shorter text its terminator. A text of 20 units or more fills the
    // field and leaves none, so readers must also stop at the array's end, as UnitsOf does.
    std::memset(to, 0, sizeof to);
    const size_t n = std::min<size_t>(from.size(), 20);
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

std::u16string UnitsOf(const uint16_t (&from)[20]) {
    std::u16string s;
    for (uint16_t u : from) {
        if (!u) break;
        s.push_back(char16_t(u));
    }
    return s;
}

}  // namespace

JpnDictEntry MakeEntry(std::u16string_view reading, std::u16string_view written, uint8_t partOfSpeech) {
    JpnDictEntry e{};
    CopyUnits(e.reading, reading);
    CopyUnits(e.written, written);
    e.partOfSpeech = partOfSpeech;
    return e;
}

std::u16string EntryReading(const JpnDictEntry& e) { return UnitsOf(e.reading); }
std::u16string EntryWritten(const JpnDictEntry& e) { return UnitsOf(e.written); }

bool JpnDictionary::Load(base::Bytes bytes, std::string* error) {
    bytes_.clear();
    offsets_.clear();
    base::LeCursor c(bytes);
    char magic[4];
    c.Raw(magic, 4);
    const uint32_t version = c.U32(), count = c.U32(), poolSize = c.U32();
    // The cursor check has to come before the next size test: with fewer than 16 bytes,
    // bytes.size() - kHeader would wrap round to a huge number.
    if (!c.Ok() || std::memcmp(magic, "OVJD", 4) != 0) return Fail(error, "not a Japanese dictionary"), false;
    if (version != kVersion) return Fail(error, "dictionary version " + std::to_string(version)), false;
    // The bound by division comes first, so that count * 4 cannot overflow and the offset table is
    // not allocated larger than the file. The sizes must then add up exactly: 2 entries and a pool
    // of 30 bytes need a file of 16 + 8 + 30 = 54 bytes.
    if (count > (bytes.size() - kHeader) / 4 || kHeader + size_t(count) * 4 + poolSize != bytes.size())
        return Fail(error, "dictionary sizes do not match the file"), false;
    const size_t pool = kHeader + size_t(count) * 4;
    std::vector<uint32_t> offsets(count);
    for (auto& o : offsets) o = c.U32();
    const base::ByteSpan poolBytes = base::ByteSpan(bytes).subspan(pool);
    std::u16string previous;
    for (size_t i = 0; i < count; ++i) {
        if (offsets[i] >= poolSize) return Fail(error, "entry " + std::to_string(i) + " lies outside the file"), false;
        base::LeCursor e(poolBytes, offsets[i]);
        uint8_t n = 0;
        std::u16string reading = ReadReading(e, &n);
        // Candidates are stepped over by their lengths only, which is enough to find an entry that
        // runs past the pool.
        for (uint8_t k = 0; k < n; ++k) e.Skip(size_t(e.U8()) * 2);
        if (!e.Ok()) return Fail(error, "entry " + std::to_string(i) + " runs past the end"), false;
        // Strictly ascending order also rules out duplicate readings, and the bisections depend on
        // it. The ban on empty readings is what lets the searches call back() on a reading.
        if (reading.empty() || (i > 0 && !(previous < reading)))
            return Fail(error, "entry " + std::to_string(i) + " is out of order"), false;
        previous = std::move(reading);
    }
    // The members are set only once every entry has passed. A failed load leaves offsets_ empty,
    // so later searches find nothing.
    bytes_ = std::move(bytes);
    pool_ = pool;
    offsets_ = std::move(offsets);
    return true;
}

// No bounds check: `i` must be below Size().
std::u16string JpnDictionary::ReadingAt(size_t i) const {
    base::LeCursor c(base::ByteSpan(bytes_).subspan(pool_), offsets_[i]);
    uint8_t n = 0;
    return ReadReading(c, &n);
}

std::vector<std::u16string> JpnDictionary::CandidatesAt(size_t i) const {
    base::LeCursor c(base::ByteSpan(bytes_).subspan(pool_), offsets_[i]);
    uint8_t n = 0;
    // Called to move the cursor past the reading and to get the candidate count; the text itself
    // is dropped.
    ReadReading(c, &n);
    std::vector<std::u16string> out(n);
    for (auto& s : out) {
        s.resize(c.U8());
        for (auto& ch : s) ch = char16_t(c.U16());
    }
    return out;
}

std::vector<std::u16string> JpnDictionary::Lookup(std::u16string_view reading) const {
    // Bisection over the half-open range [lo, hi). With 5 entries the first probe is 2; a smaller
    // reading there moves lo to 3, a greater one moves hi to 2.
    size_t lo = 0, hi = offsets_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const std::u16string r = ReadingAt(mid);
        if (r == reading) return CandidatesAt(mid);
        if (r < reading) lo = mid + 1;
        else hi = mid;
    }
    return {};
}

std::vector<JpnDictEntry> JpnDictionary::SearchReading(std::u16string_view prefix, size_t max) const {
    std::vector<JpnDictEntry> out;
    // Finds the first reading not below the prefix. All readings that begin with it follow in one
    // run, so the scan can stop at the first mismatch. An empty prefix starts at entry 0 and
    // matches everything.
    size_t lo = 0, hi = offsets_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (ReadingAt(mid) < prefix) lo = mid + 1;
        else hi = mid;
    }
    for (size_t i = lo; i < offsets_.size() && out.size() < max; ++i) {
        const std::u16string r = ReadingAt(i);
        if (r.compare(0, prefix.size(), prefix) != 0) break;
        // A last unit in the ASCII range marks a stem: "かk" ends in 0x6B and is inflected, "かく"
        // ends in a kana and is a word.
        const uint8_t pos = r.back() < 0x80 ? kPosInflected : kPosWord;
        for (const auto& w : CandidatesAt(i)) {
            if (out.size() == max) break;
            out.push_back(MakeEntry(r, w, pos));
        }
    }
    return out;
}

std::vector<JpnDictEntry> JpnDictionary::SearchWritten(std::u16string_view text, size_t max) const {
    std::vector<JpnDictEntry> out;
    // find would report an empty text in every form, so it is turned away here.
    if (text.empty()) return out;
    for (size_t i = 0; i < offsets_.size() && out.size() < max; ++i) {
        for (const auto& w : CandidatesAt(i)) {
            if (w.find(text) == std::u16string::npos) continue;
            // The reading is decoded only after a form has matched, which spares that work for the
            // other entries.
            const std::u16string r = ReadingAt(i);
            out.push_back(MakeEntry(r, w, r.back() < 0x80 ? kPosInflected : kPosWord));
            if (out.size() == max) break;
        }
    }
    return out;
}

base::Bytes BuildDictionary(const std::map<std::u16string, std::vector<std::u16string>>& entries) {
    base::Bytes pool;
    std::vector<uint32_t> offsets;
    auto put16 = [&](char16_t u) {
        pool.push_back(uint8_t(u));
        pool.push_back(uint8_t(u >> 8));
    };
    for (const auto& [reading, forms] : entries) {
        // Lengths and the candidate count are stored in one byte each, hence the limits of 255.
        // The map's ascending keys give the order that Load demands.
        if (reading.empty() || reading.size() > 255) continue;
        // Points into the caller's map, so the forms are not copied. They are gathered first
        // because their count is written ahead of them.
        std::vector<const std::u16string*> kept;
        for (const auto& f : forms)
            if (!f.empty() && f.size() <= 255 && kept.size() < 255) kept.push_back(&f);
        if (kept.empty()) continue;
        // Offsets count from the start of the pool, not of the file. A one-unit reading with a
        // single one-unit form takes 1 + 1 + 2 + 1 + 2 = 7 bytes, so the entry after it starts 7
        // further on.
        offsets.push_back(uint32_t(pool.size()));
        pool.push_back(uint8_t(reading.size()));
        pool.push_back(uint8_t(kept.size()));
        for (char16_t u : reading) put16(u);
        for (const auto* f : kept) {
            pool.push_back(uint8_t(f->size()));
            for (char16_t u : *f) put16(u);
        }
    }
    base::Bytes out;
    out.reserve(16 + offsets.size() * 4 + pool.size());
    auto put32 = [&](uint32_t v) {
        // Lowest byte first, whatever the machine's byte order.
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    };
    for (char c : {'O', 'V', 'J', 'D'}) out.push_back(uint8_t(c));
    put32(kVersion);
    put32(uint32_t(offsets.size()));
    put32(uint32_t(pool.size()));
    for (uint32_t o : offsets) put32(o);
    out.insert(out.end(), pool.begin(), pool.end());
    return out;
}

void UserDictionary::Parse(std::string_view text) {
    // Records of the entry layout, one after another; a partial record at the end is left out.
    entries_.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    base::LeCursor c(base::ByteSpan(p, text.size()));
    // Only whole 84-byte records are read: 170 bytes give two, and the last 2 bytes are ignored.
    while (c.Has(sizeof(JpnDictEntry))) {
        JpnDictEntry e{};
        for (auto& u : e.reading) u = c.U16();
        for (auto& u : e.written) u = c.U16();
        e.partOfSpeech = c.U8();
        c.Skip(3);
        // A record whose reading or written form is empty is skipped, and the ones after it are
        // still read.
        if (e.reading[0] && e.written[0]) entries_.push_back(e);
    }
}

std::string UserDictionary::Serialise() const {
    std::string out;
    for (const auto& e : entries_) {
        // Written unit by unit, low byte first, to match Parse. A record comes to 40 + 40 + 1 + 3
        // = 84 bytes.
        for (uint16_t u : e.reading) out.push_back(char(u & 0xFF)), out.push_back(char(u >> 8));
        for (uint16_t u : e.written) out.push_back(char(u & 0xFF)), out.push_back(char(u >> 8));
        out.push_back(char(e.partOfSpeech));
        out.append(3, '\0');
    }
    return out;
}

void UserDictionary::Add(const JpnDictEntry& e) {
    const std::u16string r = EntryReading(e), w = EntryWritten(e);
    for (auto& old : entries_) {
        // Reading and written form together identify an entry, so adding a pair again changes only
        // its part of speech and makes no duplicate.
        if (EntryReading(old) == r && EntryWritten(old) == w) {
            old.partOfSpeech = e.partOfSpeech;
            return;
        }
    }
    // Rebuilt from its texts, so that stray units after a terminator and the unused bytes are not
    // kept.
    entries_.push_back(MakeEntry(r, w, e.partOfSpeech));
}

std::vector<std::u16string> UserDictionary::Lookup(std::u16string_view reading) const {
    std::vector<std::u16string> out;
    // Walked backwards because Add appends. Stored readings hold at most 20 units, so a longer one
    // finds nothing here.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (EntryReading(*it) == reading) out.push_back(EntryWritten(*it));
    return out;
}

}  // namespace ovjpn
