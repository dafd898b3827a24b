// Fuzz target: 'cmap' tables of any shape must be read within their size.
#include "langinfo/font/core/Cmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovkey::font::Coverage coverage;
    ovkey::font::ReadCmapCoverage({data, size}, &coverage);
    return 0;
}
