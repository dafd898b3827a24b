// Patterns and responses as lesson files carry them: the matcher and the marker must finish quickly and stay
// inside their buffers whatever they are given.
#include "AnswerMatcher.h"
#include "ErrorMarker.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Byte 0: flags; then UTF-16 units, pattern and response split at the first U+0000.
    uint32_t flags = uint32_t(data[0] & 0x07) << 5;  // 0x20, 0x40, 0x80 (0x100 by bit 2 below)
    if (data[0] & 0x08) flags |= 0x100;
    std::u16string units;
    for (size_t i = 1; i + 1 < size; i += 2) units.push_back(char16_t(data[i] | data[i + 1] << 8));
    size_t cut = units.find(char16_t(0));
    std::u16string pattern = units.substr(0, cut);
    std::u16string response = cut == std::u16string::npos ? std::u16string() : units.substr(cut + 1, 200);
    ovanswers::AnsMatch(pattern, response, flags);
    ovanswers::ErrorMarker marker;
    marker.Reset();
    marker.MarkAnswer(pattern, response, 0);
    return 0;
}
