// The dictionary reader over any bytes: what it reads must write back and read again the same.
#include "compat/hapi/core/MemoryHapi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hapi::DictText dict, again;
    std::string error;
    if (!hapi::ParseDictionary(std::string_view(reinterpret_cast<const char*>(data), size), dict, error)) return 0;
    std::string text = hapi::FormatDictionary(dict);
    if (!hapi::ParseDictionary(text, again, error) || hapi::FormatDictionary(again) != text) std::abort();
    return 0;
}
