// Feeds any text to both compilers. What compiles must read back whole with the library's readers, and a
// failure must name a line inside the text (lines count from 1) and a token or word the text holds.
#include "editor/kbdcompile/core/MapCompiler.h"

#include "langinfo/core/CharInfoTables.h"
#include "langinfo/core/KeyboardTables.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\r')) +
                         size_t(std::count(text.begin(), text.end(), '\n'));
    for (auto kind : {kbdcompile::SourceKind::Keyboard, kbdcompile::SourceKind::CharInfo}) {
        const kbdcompile::CompileOutput out = kbdcompile::Compile(kind, text);
        if (!out.ok) {
            const std::string& word = out.error.word;
            if (!out.bytes.empty() || out.error.line == 0 || out.error.line > lines + 1 ||
                word.size() > kbdcompile::kErrorTextShown + 3) {
                std::abort();
            }
            // The message names what the text holds, whole unless it is too long to show.
            if (word.size() <= kbdcompile::kErrorTextShown && text.find(word) == std::string_view::npos) std::abort();
            continue;
        }
        const ovkey::LoadResult read = kind == kbdcompile::SourceKind::Keyboard
                                           ? ovkey::KeyboardTables().Read(out.bytes.data(), out.bytes.size())
                                           : ovkey::CharInfoTables().Read(out.bytes.data(), out.bytes.size());
        if (read != ovkey::LoadResult::Ok) std::abort();
    }
    return 0;
}
