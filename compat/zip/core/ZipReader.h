// Reading zip archives: the central directory, stored and deflated entries, data descriptors, each entry's
// CRC checked. Archives come from anywhere (downloads, mail), so every offset, size and name is checked
// before it is used: names that could land outside the destination folder, duplicates, encrypted, split and
// ZIP64 archives and sizes past the limits are refused with a message naming the entry.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zip {

// Bounds on what one archive may unpack to. A zip bomb meets these before it meets the disk.
struct Limits {
    uint64_t maxEntrySize = uint64_t(256) << 20;  // bytes of one unpacked entry
    uint64_t maxTotalSize = uint64_t(1) << 30;    // bytes of all unpacked entries together
    size_t maxEntries = 20000;
    size_t maxNameBytes = 200;                    // keeps folder + name inside the system's path limit
};

struct Entry {
    std::string name;         // UTF-8, components joined by '/', checked safe; a folder has no trailing '/'
    bool folder = false;
    uint16_t method = 0;      // 0 stored, 8 deflated
    uint32_t crc = 0;
    uint64_t packedSize = 0;
    uint64_t size = 0;
    uint64_t dataOffset = 0;  // where the packed bytes start in the archive
};

// An archive read from its bytes; the bytes must outlive it.
class Archive {
public:
    // Reads and checks the central directory and every local header. False with `error` set when the archive
    // is damaged, of a kind not read here, or holds an entry that may not be unpacked.
    bool Open(base::ByteSpan bytes, std::string* error, const Limits& limits = {});

    const std::vector<Entry>& Entries() const { return entries_; }

    // The entry's unpacked bytes, checked against its size and CRC.
    bool Extract(const Entry& entry, base::Bytes* out, std::string* error) const;

private:
    base::ByteSpan bytes_;
    std::vector<Entry> entries_;
};

// Why a stored name may not be unpacked, or empty when it may; `name` is UTF-8 with '/' or '\' between
// components. Refused: empty names and components, ".", "..", absolute and drive paths, colons, the
// system's device names, characters the system does not allow in file names, components ending in a dot or
// a blank (the system would drop them and two names would meet).
std::string UnsafeNameReason(const std::string& name);

// The stored name bytes as UTF-8: taken as UTF-8 when the entry says so or when they are valid UTF-8,
// else read as the DOS code page 437.
std::string NameToUtf8(base::ByteSpan name, bool utf8Flag);

}  // namespace zip
