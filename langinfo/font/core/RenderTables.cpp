// Render-table lookups, bounded by what each file actually holds.
#include "langinfo/font/core/RenderTables.h"

#include <algorithm>

namespace ovkey::font {

// Maps a character to its legacy render code: the range list picks the table, and the offset from
// the range's start picks the entry. Set must have run for each table before Lookup gives anything
// but the character itself.
size_t RenderTableOf(char16_t ch) {
    size_t t = 0;
    while (t + 1 < kRenderTableCount && ch > kRenderRanges[t].last) ++t;
    return t;
}

void RenderTables::Set(size_t t, std::span<const uint8_t> bytes) {
    if (t >= kRenderTableCount) return;
    const size_t n = std::min(bytes.size() / 2, RenderTableEntries(t));
    std::vector<uint16_t> entries(n);
    for (size_t i = 0; i < n; ++i) entries[i] = uint16_t(bytes[2 * i] | uint16_t(bytes[2 * i + 1]) << 8);
    tables_[t] = std::move(entries);
    // Kept apart from the entries, so that a table set from an empty file still counts towards
    // Complete.
    set_[t] = true;
}

void RenderTables::Clear() {
    for (auto& table : tables_) {
        table.clear();
        table.shrink_to_fit();
    }
    set_ = {};
}

bool RenderTables::Complete() const {
    return std::all_of(set_.begin(), set_.end(), [](bool s) { return s; });
}

uint16_t RenderTables::Lookup(char16_t ch) const {
    if (!Complete()) return ch;
    const size_t t = RenderTableOf(ch);
    // For 0x3005 the table is 2 and the entry 0x3005 - 0x3000 = 5.
    const size_t i = size_t(ch) - kRenderRanges[t].first;
    return i < tables_[t].size() ? tables_[t][i] : uint16_t(ch);
}

}  // namespace ovkey::font
