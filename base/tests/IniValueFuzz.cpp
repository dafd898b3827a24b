// Settings values come from files anyone may edit: any bytes must parse without reading outside them.
#include "base/core/IniValue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = size ? data[0] % (size + 1) : 0;
    const base::HeadAndWords v = base::SplitHeadAndWords(text.substr(cut), size % 7, text.substr(0, cut));
    for (std::string_view w : v.words) {
        long n = 0;
        base::ParseInt(w, &n);
    }
    char field[8];
    base::SetField(field, v.head);
    return base::FieldText(field).size() < sizeof field ? 0 : 1;
}
