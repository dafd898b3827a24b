// Any bytes as the compiled vowel-mark table, then the table used on a text made of the same bytes.
#include "scripts/rtl/core/LigatureTable.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovr2l::LigatureTable table;
    if (!ovr2l::ReadLigatureTable(base::ByteSpan(data, size), &table, nullptr)) return 0;
    if (table.values.size() % ovr2l::kGroupValues != 0) std::abort();
    std::vector<char16_t> text;
    for (size_t i = 0; i + 1 < size && text.size() < 64; i += 2) text.push_back(char16_t(data[i] | data[i + 1] << 8));
    std::vector<uint16_t> out(text.size() + 1, 0xABCD);
    ovr2l::ToArabic(&table, text.data(), text.size(), out.data());
    if (out.back() != 0xABCD) std::abort();
    return 0;
}
