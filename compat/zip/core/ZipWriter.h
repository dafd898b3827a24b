// Writing zip archives: each entry deflated (or stored when deflating does not make it smaller) with its CRC,
// then the central directory; archives the system's unzip and our reader both accept.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zip {

struct NewEntry {
    std::string name;           // components joined by '/', relative, no "." or ".." component
    base::Bytes data;
    uint16_t dosTime = 0, dosDate = (1 << 5) | 1;   // 1 January 1980 unless given
};

// The archive of `entries`, in their order. False with `error` naming the entry when a name may not stand in
// an archive, two entries share a name, or an entry or the archive is too large for a plain (not ZIP64) zip.
bool WriteArchive(const std::vector<NewEntry>& entries, base::Bytes* out, std::string* error);

}  // namespace zip
