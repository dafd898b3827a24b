/*
 * Reads the Cangjie code records into memory and finds those whose code begins with what was
 * typed. Lookup finds the start by binary search and then walks to the end of the run, so the
 * records must already be in code order: Load keeps the order of the bytes and does not check it.
 */
#include "scripts/chinese/core/CangjieTable.h"

#include <algorithm>

namespace ovchn {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// The code's first `n` letters against `typed`, without regard to case: negative when the code sorts first.
int ComparePrefix(const std::string& code, std::string_view typed) {
    for (size_t i = 0; i < typed.size(); ++i) {
        // A code that has run out counts as zero and sorts before the letters: code AB against
        // typed ABC gives -1, while ABC against AB gives 0.
        const char a = i < code.size() ? Upper(code[i]) : '\0', b = Upper(typed[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

}  // namespace

void CangjieTable::Load(base::ByteSpan bytes) {
    entries_.clear();
    for (size_t at = 0; bytes.size() - at >= kCangjieRecord; at += kCangjieRecord) {
        CangjieEntry e;
        for (size_t i = 0; i < kCangjieCodeLetters && bytes[at + i] != ' ' && bytes[at + i] != 0; ++i)
            e.code += char(bytes[at + i]);
        e.character = char16_t(bytes[at + 5] << 8 | bytes[at + 6]);
        entries_.push_back(std::move(e));
    }
}

CangjieTable::Match CangjieTable::Lookup(std::string_view typed) const {
    typed = typed.substr(0, std::min(typed.size(), kCangjieCodeLetters));
    if (typed.empty()) return {};
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), typed,
                                        [](const CangjieEntry& e, std::string_view t) { return ComparePrefix(e.code, t) < 0; });
    auto last = first;
    while (last != entries_.end() && ComparePrefix(last->code, typed) == 0) ++last;
    return {size_t(first - entries_.begin()), size_t(last - first)};
}

}  // namespace ovchn
