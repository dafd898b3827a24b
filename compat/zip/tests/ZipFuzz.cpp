// Archives come from anywhere: any bytes must be read or refused without reading outside them, and no entry
// that is read may unpack to more than it states.
#include "compat/zip/core/ZipReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zip::Limits limits;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;
    zip::Archive archive;
    std::string error;
    if (!archive.Open(base::ByteSpan(data, size), &error, limits)) return 0;
    base::Bytes out;
    for (const zip::Entry& e : archive.Entries()) {
        if (!zip::UnsafeNameReason(e.name).empty()) __builtin_trap();
        if (archive.Extract(e, &out, &error) && out.size() != e.size) __builtin_trap();
    }
    return 0;
}
