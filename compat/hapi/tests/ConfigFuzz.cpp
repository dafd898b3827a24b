// The configuration reader over any bytes.
#include "compat/hapi/core/MemoryHapi.h"

#include <cstddef>
#include <cstdint>

// Hands each input to ParseConfig and ignores the result, since refusing a line is valid; only a
// crash or sanitizer report fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> conf;
    std::string error;
    hapi::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size), conf, error);
    return 0;
}
