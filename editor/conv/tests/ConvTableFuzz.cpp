// Table files from outside: any bytes as a table of each kind, then a look-up both ways.
#include "editor/conv/core/ConvTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int choices[] = {30, 56, 58, 60, 54, 55, 99};
    const int choice = choices[data[0] % 7];
    conv::ConvTable t;
    conv::ConvLoadError error;
    if (t.Parse(choice, base::ByteSpan(data + 1, size - 1), &error)) {
        uint32_t code = 0;
        t.UnicodeToCode(0x4E2D, &code);
        t.CodeToUnicode(code);
        t.ByteCodeToUnicode(data[0]);
        t.UnicodeToByteCode(0x00E9);
    }
    return 0;
}
