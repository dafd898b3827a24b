// The wave-file reader over any bytes.
#include "compat/hapi/core/Wave.h"

#include <cstddef>
#include <cstdint>

// ParseWave's answer is ignored, since refusing bytes is a normal outcome; only a crash or
// sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hapi::Wave wave;
    std::string error;
    hapi::ParseWave(std::string_view(reinterpret_cast<const char*>(data), size), wave, error);
    return 0;
}
