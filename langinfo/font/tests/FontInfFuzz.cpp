// Fuzz target: the font engine's .inf texts and render-table files, whatever they hold.
#include "langinfo/font/core/FontInf.h"
#include "langinfo/font/core/RenderTables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Runs one input through the font list and face name parsers, then through lookups with every
// render table set to it; results are dropped, since the run looks for crashes, not wrong answers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ovkey::font::ParseFontList(text);
    ovkey::font::ParseLegacyFaceNames(text);
    ovkey::font::WithDefaultFontList(text);
    ovkey::font::RenderTables tables;
    for (size_t t = 0; t < ovkey::font::kRenderTableCount; ++t) tables.Set(t, {data, size});
    for (uint32_t c = 0; c <= 0xFFFF; c += 97) tables.Lookup(char16_t(c));
    // Lets the input pick a character that steps of 97 skip.
    if (size >= 2) tables.Lookup(char16_t(data[0] | data[1] << 8));
    return 0;
}
