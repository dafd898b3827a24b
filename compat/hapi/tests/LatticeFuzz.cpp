// Lattice files: whatever reads must write back into text that reads the same.
#include "compat/hapi/core/MemoryHapi.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<hapi::LatFileBlock> blocks, again;
    std::string error;
    if (!hapi::ParseLatticeFile(std::string_view(reinterpret_cast<const char*>(data), size), blocks, error)) return 0;
    std::string text = hapi::FormatLatticeFile(blocks);
    if (!hapi::ParseLatticeFile(text, again, error) || hapi::FormatLatticeFile(again) != text) std::abort();
    return 0;
}
