// The index builder: a token pass that spreads the word characters over bucket files, then an offset pass that
// sorts each bucket, in ascending bucket order, onto the end of the index.
#include "scripts/dictionary/core/DictionaryIndex.h"

#include "base/core/FileIO.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

namespace ovdct {

namespace fs = std::filesystem;

// Turns a dictionary of 16-bit little-endian characters into a flat list of 32-bit byte offsets,
// one for each character that is not a delimiter. BuildDictionaryIndex sends each character to a
// bucket, BucketFiles moves the records to disk in batches, and the second pass loads one bucket
// at a time, sorts it and appends its offsets. The index stores no characters, so its order is all
// that ties an offset to one. ConcatenateFiles is separate and joins two files.
bool IsDictionaryDelimiter(char16_t c) {
    return c < 0x41 || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0xBF) || (c >= 0x2000 && c <= 0x3040) ||
           (c >= 0x30FD && c <= 0x33FF) || c == 0xF2FE || c == 0xFEFF || c > 0xFF00;
}

// Bucket numbers never fall as the character rises, so sorting inside each bucket and writing
// buckets in ascending order puts the whole index in character order. Some ranges get a bucket per
// character, 0x41 giving 0x410; 0xAC00 to 0xD7FF get four per 256 characters, 0xAC41 giving
// 0xAC001; the rest share one per 256, 0x4E2D giving 0x4E000. A changed formula must keep this
// order.
uint32_t DictionaryBucket(char16_t c) {
    const uint32_t u = c;
    if (u <= 0xFF || (u >= 0x0400 && u <= 0x04FF) || (u >= 0x3041 && u <= 0x30FC)) return u * 16;
    if ((u & 0xFF00) >= 0xAC00 && (u & 0xFF00) <= 0xD700) return (u >> 8) * 4096 + (u & 0xFF) / 64;
    return (u >> 8) * 4096;
}

namespace {

constexpr size_t kRecordSize = 12;        // the character as 8 bytes (one code unit, three zero units), u32 offset
// The limit counts records over all buckets together; a full batch of 262,144 takes 3 MB in the
// files.
constexpr size_t kBufferedRecords = 1 << 18;  // records held in memory before they go to their bucket files
// Must stay even, so that a two-byte character is not split between two full reads.
constexpr size_t kReadBlock = 1 << 16;

struct Record {
    char16_t key;
    uint32_t offset;
};

void PutRecord(uint8_t* out, const Record& r) {
    // Clears bytes 2 to 7, which nothing below sets. Key 0x4E2D at offset 16 becomes 2D 4E, six
    // zero bytes, then 10 00 00 00.
    std::fill(out, out + kRecordSize, uint8_t(0));
    out[0] = uint8_t(r.key);
    out[1] = uint8_t(r.key >> 8);
    for (int i = 0; i < 4; ++i) out[8 + i] = uint8_t(r.offset >> (8 * i));
}

Record GetRecord(const uint8_t* in) {
    Record r;
    r.key = char16_t(in[0] | in[1] << 8);
    r.offset = uint32_t(in[8]) | uint32_t(in[9]) << 8 | uint32_t(in[10]) << 16 | uint32_t(in[11]) << 24;
    return r;
}

// The bucket files of one build. Records wait in memory and are appended to their files in batches; every
// file is removed when the build ends, however it ends.
class BucketFiles {
public:
    explicit BucketFiles(fs::path folder) : folder_(std::move(folder)) {
        std::error_code ec;
        // An error is ignored here; if the folder is unusable, the first flush fails and reports
        // it.
        fs::create_directory(folder_, ec);
    }
    BucketFiles(const BucketFiles&) = delete;
    BucketFiles& operator=(const BucketFiles&) = delete;
    ~BucketFiles() {
        for (const auto& [bucket, pending] : buckets_) {
            std::error_code ec;
            fs::remove(Path(bucket), ec);
        }
        std::error_code ec;
        // Removes the folder only when it is empty, so a file that is not one of the buckets keeps
        // it in place.
        fs::remove(folder_, ec);
    }

    bool Add(uint32_t bucket, Record r) {
        buckets_[bucket].push_back(r);
        return ++pending_ < kBufferedRecords || FlushAll();
    }

    bool FlushAll() {
        for (auto& [bucket, pending] : buckets_)
            if (!Flush(bucket, pending)) return false;
        // Reached only after every bucket was written; a failed flush ends the build.
        pending_ = 0;
        return true;
    }

    // Every bucket number in ascending order.
    std::vector<uint32_t> Buckets() const {
        std::vector<uint32_t> out;
        // The map iterates in key order. Flushing empties a bucket's vector but keeps its key, so
        // buckets already on disk are listed too.
        for (const auto& [bucket, pending] : buckets_) out.push_back(bucket);
        return out;
    }

    bool Read(uint32_t bucket, std::vector<Record>* out) const {
        base::Bytes bytes;
        if (!base::ReadFileBytes(Path(bucket), SIZE_MAX, &bytes)) return false;
        out->clear();
        // Sees only what is on disk, so FlushAll must come first. An incomplete record at the end
        // is left out.
        for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) out->push_back(GetRecord(&bytes[at]));
        return true;
    }

    void Remove(uint32_t bucket) const {
        std::error_code ec;
        fs::remove(Path(bucket), ec);
    }

private:
    fs::path Path(uint32_t bucket) const {
        char name[16];
        // The largest bucket is 0xFF000, so six digits suffice and the name with its terminator
        // fits the array. Bucket 0x4E000 gives ~d04E000.
        std::snprintf(name, sizeof name, "~d%06X", unsigned(bucket));
        return folder_ / name;
    }

    bool Flush(uint32_t bucket, std::vector<Record>& pending) {
        if (pending.empty()) return true;
        std::vector<uint8_t> bytes(pending.size() * kRecordSize);
        for (size_t i = 0; i < pending.size(); ++i) PutRecord(&bytes[i * kRecordSize], pending[i]);
        // Appending keeps the batches in offset order, which the later stable sort relies on. The
        // stream closes on return, so the number of open files does not grow with the number of
        // buckets.
        std::ofstream out(Path(bucket), std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        pending.clear();
        // The stream remembers an earlier failure, so this also reports a failed open or write.
        return bool(out.flush());
    }

    fs::path folder_;
    std::map<uint32_t, std::vector<Record>> buckets_;
    size_t pending_ = 0;
};

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

}  // namespace

IndexResult BuildDictionaryIndex(const fs::path& dictionary, const fs::path& index, const IndexProgress& progress,
                                 std::string* error) {
    std::ifstream in(dictionary, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = fs::file_size(dictionary, ec);
    if (!in || ec || fs::is_directory(dictionary)) {
        Fail(error, "cannot open " + base::PathString(dictionary));
        return IndexResult::DictionaryMissing;
    }
    // Offsets are stored in 32 bits, so a larger file is refused before any working file is made.
    if (size > UINT32_MAX) {
        Fail(error, base::PathString(dictionary) + " is too large for 32-bit offsets");
        return IndexResult::IndexNotWritten;
    }

    // The working files go into a folder of their own beside the index, so that indexes built at the same time
    // in one folder keep apart.
    fs::path folder = index;
    folder += ".work";
    BucketFiles buckets(folder);

    // Token pass.
    std::vector<char> block(kReadBlock);
    uint32_t offset = 0;
    unsigned shown = 0;
    if (progress.tokens) progress.tokens(0);
    while (in) {
        in.read(block.data(), std::streamsize(block.size()));
        // A short last read still delivers its bytes through gcount. Rounding down to an even
        // count drops a lone final byte.
        const size_t got = size_t(in.gcount()) & ~size_t(1);
        // The offset counts bytes and moves on for delimiters too, because continue still runs the
        // loop's increment.
        for (size_t i = 0; i < got; i += 2, offset += 2) {
            // Without the casts a byte of 0x80 or more could be sign-extended and spoil the other
            // half of the character.
            const char16_t c = char16_t(uint8_t(block[i]) | uint8_t(block[i + 1]) << 8);
            if (IsDictionaryDelimiter(c)) continue;
            if (!buckets.Add(DictionaryBucket(c), {c, offset})) {
                Fail(error, "cannot write working files in " + base::PathString(folder));
                return IndexResult::IndexNotWritten;
            }
        }
        if (progress.tokens && size > 0) {
            // The product needs 64 bits: from an offset of about 43 million, times 100 no longer
            // fits in 32.
            const unsigned percent = unsigned(uint64_t(offset) * 100 / size);
            if (percent > shown) progress.tokens(shown = percent);
        }
        if (in.gcount() & 1) break;
    }
    // Writes out the last, partly filled batch; the offset pass reads only the files.
    if (!buckets.FlushAll()) {
        Fail(error, "cannot write working files in " + base::PathString(folder));
        return IndexResult::IndexNotWritten;
    }

    // Offset pass, into a file beside the index.
    fs::path written = index;
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail(error, "cannot create " + base::PathString(written));
            return IndexResult::IndexNotWritten;
        }
        std::vector<Record> records;
        std::vector<uint8_t> bytes;
        for (uint32_t bucket : buckets.Buckets()) {
            if (!buckets.Read(bucket, &records)) {
                out.close();
                fs::remove(written, ec);
                Fail(error, "cannot read a working file in " + base::PathString(folder));
                return IndexResult::IndexNotWritten;
            }
            // The records are in memory now, so the file can go early and free disk space while
            // the index grows.
            buckets.Remove(bucket);
            if (records.empty()) continue;
            // Called before the sort, so it passes the bucket's earliest character in the
            // dictionary, not its lowest.
            if (progress.bucket) progress.bucket(records.front().key);
            // The records came in offset order: a stable sort by character keeps that order among equals.
            std::stable_sort(records.begin(), records.end(),
                             [](const Record& a, const Record& b) { return a.key < b.key; });
            bytes.resize(records.size() * 4);
            for (size_t i = 0; i < records.size(); ++i)
                for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = uint8_t(records[i].offset >> (8 * k));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // Write errors inside the loop are caught here, since the stream keeps its failed state.
        if (!out.flush()) {
            // Windows does not normally delete a file that is still open, so the stream is closed
            // first.
            out.close();
            fs::remove(written, ec);
            Fail(error, "cannot write " + base::PathString(written));
            return IndexResult::IndexNotWritten;
        }
    }
    // Runs after the block above has closed the stream. Until this step an existing index is left
    // as it was.
    if (!base::FlushAndReplace(written, index, error)) return IndexResult::IndexNotWritten;
    return IndexResult::Ok;
}

// Returns 0 on success, 1 when the first file is missing, 2 when the second is, and 3 when
// opening, copying or replacing fails.
int ConcatenateFiles(const fs::path& first, const fs::path& second, const fs::path& destination) {
    std::error_code ec;
    if (!fs::is_regular_file(first, ec)) return 1;
    if (!fs::is_regular_file(second, ec)) return 2;
    constexpr size_t kBlock = 65520;
    std::vector<char> block(kBlock);
    // Copies exactly the bytes `from` holds now, however the file grows while it is read.
    auto copy = [&](const fs::path& from, std::ofstream& out) {
        const uintmax_t size = fs::file_size(from, ec);
        if (ec) return false;
        std::ifstream in(from, std::ios::binary);
        if (!in) return false;
        for (uintmax_t left = size; left > 0;) {
            // A file of 100,000 bytes is copied as 65,520 and then 34,480. A file that has shrunk
            // meanwhile makes the read fall short, and the copy fails.
            const size_t want = size_t(std::min<uintmax_t>(left, kBlock));
            if (!in.read(block.data(), std::streamsize(want))) return false;
            out.write(block.data(), std::streamsize(want));
            left -= want;
        }
        return bool(out);
    };
    // Without a destination the first file is added to the end of the second, so the second's
    // content comes first, the reverse of the order below.
    if (destination.empty()) {
        std::ofstream out(second, std::ios::binary | std::ios::app);
        if (!out) return 3;
        return copy(first, out) && out.flush() ? 0 : 3;
    }
    fs::path written = destination;
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        if (!out || !copy(first, out) || !copy(second, out) || !out.flush()) {
            out.close();
            fs::remove(written, ec);
            return 3;
        }
    }
    return base::FlushAndReplace(written, destination) ? 0 : 3;
}

}  // namespace ovdct
