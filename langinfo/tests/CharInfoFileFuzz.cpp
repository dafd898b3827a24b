// Feeds any bytes to the character-information reader and, when it takes them, asks every test and mapping.
#include "langinfo/core/CharInfoTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovkey::CharInfoTables info;
    if (info.Read(data, size) != ovkey::LoadResult::Ok) return 0;
    for (size_t i = 0; i + 1 < size && i < 512; i += 5) {
        const char16_t ch = char16_t(data[i] | data[i + 1] << 8);
        info.IsNonSpacingMark(ch);
        info.IsPunc(ch);
        info.IsUpper(ch);
        info.IsLower(ch);
        info.IsAccent(ch);
        info.ToUpper(ch);
        info.ToLower(ch);
        info.UnAccent(ch);
    }
    return 0;
}
