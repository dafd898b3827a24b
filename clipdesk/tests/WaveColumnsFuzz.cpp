// Any bytes as a wave file: finding the data chunk and reading columns from it stays inside the file.
#include "clipdesk/core/EditorRules.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace clipdesk;
    const ReadAt read = [&](uint64_t at, uint8_t* out, size_t n) -> size_t {
        if (at >= size) return 0;
        n = n < size - at ? n : size_t(size - at);
        std::memcpy(out, data + at, n);
        return n;
    };
    const auto chunk = FindWaveData(read, size);
    if (!chunk) return 0;
    const uint32_t seed = size > 0 ? data[size - 1] : 0;
    const WaveFormat format{1 + (seed & 1), (seed & 2) ? 16u : 8u, 1000u * (1 + (seed >> 4))};
    WaveColumns(read, *chunk, format, seed & 7, 300);
    return 0;
}
