// Fuzz target: the export-table reader must survive any bytes.
#include "testing/pe/PeExports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)ovtest::ReadPeExports(std::span<const uint8_t>(data, size), &error);
    return 0;
}
