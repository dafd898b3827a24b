// Any text as the vowel-mark source: the compile ends, stays within its limit, and what it gives is read back.
#include "scripts/rtl/core/LigatureTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint16_t> values;
    if (!ovr2l::CompileLigatureTable(std::string_view(reinterpret_cast<const char*>(data), size), &values, nullptr))
        return 0;
    if (values.size() % ovr2l::kGroupValues != 0 || values.size() > ovr2l::kMaxTableValues) std::abort();
    ovr2l::LigatureTable table;
    if (!ovr2l::ReadLigatureTable(ovr2l::LigatureFile(values), &table, nullptr) || table.values != values) std::abort();
    return 0;
}
