// Writes the pinyin dictionary files from a word list: the syllable strings and their pointers, the memory
// dictionary with its pointer table, the disk dictionary, grouped so that the disk words of a memory record's
// reading lie at or after the offset that record carries, and the disk dictionary's index (see
// PinyinDictionary::SetDiskIndex). Platform-neutral; the data tool and the tests' small dictionaries use it.
#pragma once

#include "base/core/ByteCursor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovchn {

struct WordEntry {
    uint8_t flags = 0;                    // bound morpheme, not default, priority
    std::array<uint8_t, 4> classes = {};  // word-class codes
    std::vector<int> syllables;           // indexes into the sorted syllable list, 1-7 of them
    std::vector<int> tones;               // 0-4 each
    std::u16string first;                 // one character per syllable
    std::u16string second;                // empty when the word has no second form
    bool memory = false;                  // kept in the memory dictionary, else on disk
};

struct PinyinFiles {
    base::Bytes idx, ptr, memory, pointers, disk, diskIndex;
};

// `syllables` sorted in byte order; entries with a syllable, tone or character count out of range are left
// out. Words of one reading keep their given order.
PinyinFiles BuildPinyinFiles(const std::vector<std::string>& syllables, const std::vector<WordEntry>& words);

}  // namespace ovchn
