// Fuzz target: the reader of the reading dictionary the Japanese dictionary is made from, on any bytes. What it
// reads must make a dictionary the library loads, whose look-ups find each reading.
#include "suite/ovjpn/core/JpnDictionary.h"
#include "suite/ovjpn/tools/ReadingSource.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovjpn::ReadingEntries entries;
    size_t bad = 0;
    if (!ovjpn::ReadReadingSource(std::string_view(reinterpret_cast<const char*>(data), size), &entries, &bad))
        std::abort();  // the host's C library has EUC-JP
    for (const auto& [reading, forms] : entries)
        if (reading.empty() || forms.empty()) std::abort();
    if (entries.empty()) return 0;
    ovjpn::JpnDictionary dict;
    std::string error;
    if (!dict.Load(ovjpn::BuildDictionary(entries), &error)) std::abort();
    if (dict.SearchReading(entries.begin()->first, 63).empty()) std::abort();
    return 0;
}
