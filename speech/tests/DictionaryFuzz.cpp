// The dictionary reader over any bytes: what it reads must write back and read again the same.
#include "MemoryHapi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    speech::DictText dict, again;
    std::string error;
    if (!speech::ParseDictionary(std::string_view(reinterpret_cast<const char*>(data), size), dict, error)) return 0;
    std::string text = speech::FormatDictionary(dict);
    if (!speech::ParseDictionary(text, again, error) || speech::FormatDictionary(again) != text) std::abort();
    return 0;
}
