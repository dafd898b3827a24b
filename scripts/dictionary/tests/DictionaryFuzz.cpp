// A dictionary and its index from any bytes: the first byte gives the key's length, the next two the split
// between the index and the text; the selection and every on-line rule look the key up.
#include "scripts/dictionary/core/DictionarySearch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t keyLength = data[0] % 8;
    const size_t split = size_t(data[1] | data[2] << 8);
    data += 3;
    size -= 3;
    std::u16string key;
    for (size_t i = 0; i + 1 < size && key.size() < keyLength; i += 2) key.push_back(char16_t(data[i] | data[i + 1] << 8));
    const size_t cut = split < size ? split : size;
    const ovdct::DictionaryView dict{base::ByteSpan(data + cut, size - cut), base::ByteSpan(data, cut)};
    for (uint32_t flags : {0x20802u, 0x20903u, 0x0u}) {
        const ovdct::SearchResult r = ovdct::SelectionLookup(dict, key, flags);
        for (uint32_t start : r.lines) (void)ovdct::SelectionText(ovdct::ReadLine(dict.text, start), flags);
    }
    for (uint32_t mode : {0x10101u, 0x10601u, 0x14001u, 0x18401u})
        (void)ovdct::OnlineSearch(dict, key, mode);
    return 0;
}
