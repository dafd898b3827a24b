// Feeds any bytes to the readers of language settings: the listed-language key names, INI integers and the
// compiled-file header.
#include "langinfo/core/CompiledFile.h"
#include "langinfo/core/LanguageSettings.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto numbers = ovkey::MarkedLanguageNumbers(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 0 || numbers[i] > ovkey::kMaxLanguageNumber || (i && numbers[i] <= numbers[i - 1])) {
            std::abort();
        }
    }
    const long v = ovkey::ParseIniInt(std::string_view(reinterpret_cast<const char*>(data), size), -7, -5, 5);
    if (v != -7 && (v < -5 || v > 5)) std::abort();
    ovkey::CheckCompiledFileHeader(data, size);
    return 0;
}
