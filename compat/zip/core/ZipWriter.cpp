/*
 * Builds a whole zip archive in memory from named pieces of data. For each entry WriteArchive
 * checks the name, packs the data, and appends a local header and the body to the output, while
 * the matching directory record gathers in a second buffer. That buffer and the end record follow
 * once all entries are in. Sizes and CRC are known before a header is written, so no data
 * descriptors are needed.
 */
#include "compat/zip/core/ZipWriter.h"

#include <zlib.h>

#include <set>

namespace zip {

namespace {

// Appends the low 16 bits, low byte first: 0x0314 becomes 14 03. Higher bits are dropped, so
// callers must keep values in range.
void U16(base::Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(base::Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}

// Accepts relative paths joined by '/'. "a//b", "../a" and "a/" are refused, the last because only
// plain files are written here.
bool NameFits(const std::string& name) {
    if (name.empty() || name.size() > 0xFFFF || name.front() == '/' || name.back() == '/') return false;
    if (name.find_first_of("\\:") != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t at = 0;
    while (at <= name.size()) {
        const size_t end = std::min(name.find('/', at), name.size());
        const std::string part = name.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return true;
}

// Raw deflate of `data`; empty when it does not come out smaller.
base::Bytes Deflated(const base::Bytes& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream.
    base::Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Equal size counts as no gain. Empty data ends here too, so it is stored with a body of 0
    // bytes.
    if (r != Z_STREAM_END || out.size() >= data.size()) return {};
    return out;
}

}  // namespace

// `error` is written without a null test, so a string must be passed. After a failure `out` may
// hold the entries written so far and is no archive.
bool WriteArchive(const std::vector<NewEntry>& entries, base::Bytes* out, std::string* error) {
    out->clear();
    base::Bytes central;
    std::set<std::string> names;
    if (entries.size() > 0xFFFF) {
        *error = "too many entries";
        return false;
    }
    for (const NewEntry& e : entries) {
        if (!NameFits(e.name)) {
            *error = "\"" + e.name + "\": not a name an archive may hold";
            return false;
        }
        if (!names.insert(e.name).second) {
            *error = "\"" + e.name + "\": named twice";
            return false;
        }
        if (e.data.size() >= 0xFFFFFFFFu || out->size() >= 0xFFFFFFFFu - e.data.size() - 0x10000) {
            *error = "\"" + e.name + "\": too large";
            return false;
        }
        // The checksum covers the unpacked data, whichever way the body is stored.
        const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), e.data.data(), uInt(e.data.size())));
        const base::Bytes packed = Deflated(e.data);
        const bool stored = packed.empty();
        const base::Bytes& body = stored ? e.data : packed;
        // Taken before the local header is appended, as the directory must point at that header.
        const uint32_t offset = uint32_t(out->size());
        // Both header kinds share these fields in the same order, so one body keeps them in step.
        // Without the name a local header is 30 bytes, a directory record 46.
        auto header = [&](base::Bytes& b, bool isCentral) {
            U32(b, isCentral ? 0x02014b50 : 0x04034b50);
            // Made by a Unix host, version 2.0: unpackers take UTF-8 names from such archives as they stand
            // (from an MS-DOS host some convert them from its code page first).
            if (isCentral) U16(b, 0x0314);
            U16(b, 20);                                // needed to extract
            U16(b, 0x0800);                            // names in UTF-8
            U16(b, stored ? 0 : 8);
            U16(b, e.dosTime);
            U16(b, e.dosDate);
            U32(b, crc);
            U32(b, uint32_t(body.size()));
            U32(b, uint32_t(e.data.size()));
            U16(b, uint32_t(e.name.size()));
            U16(b, 0);                                 // extra field
            if (isCentral) {
                U16(b, 0);                             // comment
                U16(b, 0);                             // disk
                U16(b, 0);                             // internal attributes
                U32(b, 0100644u << 16);                // external attributes: a plain file, rw-r--r--
                U32(b, offset);
            }
            b.insert(b.end(), e.name.begin(), e.name.end());
        };
        header(*out, false);
        out->insert(out->end(), body.begin(), body.end());
        header(central, true);
    }
    // Keeps the directory's offset and size below 0xFFFFFFFF, the value that marks a ZIP64
    // archive.
    if (out->size() + central.size() >= 0xFFFFFFFFu) {
        *error = "the archive is too large";
        return false;
    }
    // Must be read before the directory is appended, since it is the directory's own start.
    const uint32_t directory = uint32_t(out->size());
    out->insert(out->end(), central.begin(), central.end());
    U32(*out, 0x06054b50);
    U16(*out, 0);
    U16(*out, 0);
    U16(*out, uint32_t(entries.size()));
    U16(*out, uint32_t(entries.size()));
    U32(*out, uint32_t(central.size()));
    U32(*out, directory);
    U16(*out, 0);
    return true;
}

}  // namespace zip
