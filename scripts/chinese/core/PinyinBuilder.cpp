#include "scripts/chinese/core/PinyinBuilder.h"

#include "scripts/chinese/core/PinyinDictionary.h"

#include <algorithm>

namespace ovchn {
namespace {

bool Valid(const WordEntry& w, size_t syllableCount) {
    const size_t n = w.syllables.size();
    if (n < 1 || n > size_t(kMaxSyllables) || w.tones.size() != n || w.first.size() != n) return false;
    if (!w.second.empty() && w.second.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (w.syllables[i] < 0 || size_t(w.syllables[i]) >= syllableCount || w.tones[i] < 0 || w.tones[i] > 4)
            return false;
    return std::find(w.first.begin(), w.first.end(), u'\0') == w.first.end();
}

void PutRecord(const WordEntry& w, base::Bytes* out) {
    base::LeWriter put(*out);
    put.U8(w.flags);
    for (uint8_t c : w.classes) put.U8(c);
    for (size_t i = 0; i < w.syllables.size(); ++i) {
        uint16_t code = SyllableCode(w.syllables[i], w.tones[i]);
        if (i == 0) code = uint16_t(code + w.syllables.size());
        put.U16(code);
    }
    auto form = [&](const std::u16string& s) {
        for (char16_t c : s) {
            put.U8(uint8_t(c >> 8));
            put.U8(uint8_t(c));
        }
    };
    form(w.first);
    if (w.second.empty()) put.U16(0);
    else form(w.second);
}

}  // namespace

PinyinFiles BuildPinyinFiles(const std::vector<std::string>& syllables, const std::vector<WordEntry>& words) {
    PinyinFiles files;
    for (const std::string& s : syllables) {
        base::LeWriter(files.ptr).U16(uint16_t(files.idx.size()));
        files.idx.insert(files.idx.end(), s.begin(), s.end());
        files.idx.push_back(0);
    }
    std::vector<const WordEntry*> sorted;
    for (const WordEntry& w : words)
        if (Valid(w, syllables.size())) sorted.push_back(&w);
    // The reading's syllables in order, a shorter word before the longer words it begins.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WordEntry* a, const WordEntry* b) { return a->syllables < b->syllables; });

    // Disk words first, remembering where each reading's disk words start, and where each group of words that
    // begin with the same one or two syllables starts.
    std::vector<size_t> diskIndex(sorted.size());
    uint32_t lastGroup = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        diskIndex[i] = files.disk.size();
        if (sorted[i]->memory) continue;
        const std::vector<int>& syl = sorted[i]->syllables;
        const uint32_t group = DiskGroupOf(syl.data(), int(syl.size()));
        if (files.diskIndex.empty() || group != lastGroup) {
            base::LeWriter(files.diskIndex).U32(group);
            base::LeWriter(files.diskIndex).U32(uint32_t(files.disk.size()));
            lastGroup = group;
        }
        PutRecord(*sorted[i], &files.disk);
    }
    // A memory word carries the offset of the first disk word of its reading or of a later one: every disk word
    // of a reading then lies between the offsets of the memory words around it.
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (!sorted[i]->memory) continue;
        size_t k = i;
        while (k > 0 && sorted[k - 1]->syllables == sorted[i]->syllables) --k;
        base::LeWriter(files.pointers).U32(uint32_t(files.memory.size()));
        base::LeWriter(files.memory).U32(uint32_t(diskIndex[k]));
        PutRecord(*sorted[i], &files.memory);
    }
    return files;
}

}  // namespace ovchn
