// The Cangjie code table (unicj.inx): fixed 8-byte records sorted by code, no header: five code letters A-Z
// padded with spaces, the character as big-endian UTF-16, one byte not read. Platform-neutral.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovchn {

inline constexpr size_t kCangjieRecord = 8;
inline constexpr size_t kCangjieCodeLetters = 5;

// The radical each key letter A-Z stands for.
inline constexpr char16_t kCangjieRadicals[26] = {
    u'\u65E5', u'\u6708', u'\u91D1', u'\u6728', u'\u6C34', u'\u706B', u'\u571F', u'\u7AF9', u'\u6208',
    u'\u5341', u'\u5927', u'\u4E2D', u'\u4E00', u'\u5F13', u'\u4EBA', u'\u5FC3', u'\u624B', u'\u53E3',
    u'\u5C38', u'\u5EFF', u'\u5C71', u'\u5973', u'\u7530', u'\u96E3', u'\u535C', u'\u91CD',
};

struct CangjieEntry {
    std::string code;  // at most five letters, as the file has them
    char16_t character;
};

class CangjieTable {
public:
    // Every whole record of `bytes`; a trailing part of a record is left out.
    void Load(base::ByteSpan bytes);
    size_t Size() const { return entries_.size(); }
    const CangjieEntry& At(size_t i) const { return entries_[i]; }

    // The records whose code begins with `typed` (compared without regard to case over its length, at most five
    // letters): the first one's index and how many follow it. An empty code matches nothing.
    struct Match {
        size_t first = 0, count = 0;
    };
    Match Lookup(std::string_view typed) const;

private:
    std::vector<CangjieEntry> entries_;
};

}  // namespace ovchn
