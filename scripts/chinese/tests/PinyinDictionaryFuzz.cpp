// Outside bytes through the readers of the pinyin files, the Cangjie code table and the predictor's network: the first byte picks the
// reader; the rest is split into the files it reads. A search then walks what was accepted.
#include "scripts/chinese/core/CangjieTable.h"
#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/core/PinyinParser.h"
#include "scripts/chinese/core/WordClassPredictor.h"

#include <cstddef>
#include <cstdint>

namespace {

struct PlainVowels : ovchn::PinyinVowels {
    bool IsVowel(char16_t ch) const override { return ch == 'a' || ch == 'e' || ch == 'i' || ch == 'o' || ch == 'u'; }
    int ToneOf(char16_t) const override { return 0; }
    char16_t UnAccent(char16_t ch) const override { return ch; }
    char16_t ToNumAccent(char16_t ch, int) const override { return ch; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t cut = data[1] * size / 256, cut2 = data[2] * size / 256;
    const base::ByteSpan all(data + 3, size - 3);
    const size_t a = cut < all.size() ? cut : all.size(), b = cut2 < all.size() ? cut2 : all.size();
    const size_t lo = a < b ? a : b, hi = a < b ? b : a;
    const base::ByteSpan first = all.first(lo), second = all.subspan(lo, hi - lo), third = all.subspan(hi);
    switch (data[0] % 5) {
    case 4: {  // the network, then a prediction and a choice
        ovchn::WordClassNet net;
        std::string error;
        if (!ovchn::LoadWordClassNet(std::string_view(reinterpret_cast<const char*>(all.data()), all.size()), &net,
                                     &error))
            return 0;
        ovchn::WordClassPredictor p(net);
        p.Reseed({data[1], data[2], 40, 82});
        p.Choose({{40, 0, 0, 0}, {82, 0, 0, 0}});
        return 0;
    }
    case 3: {  // the Cangjie table, looked up with a code from the input
        ovchn::CangjieTable t;
        t.Load(second);
        const auto m = t.Lookup(std::string(first.begin(), first.begin() + (first.size() < 6 ? first.size() : 6)));
        for (size_t i = m.first; i < m.first + m.count; ++i) (void)t.At(i).character;
        return 0;
    }
    case 0: {  // syllables, then a parse over them
        ovchn::SyllableTable t;
        if (!t.Load(first, second)) return 0;
        std::u16string typed;
        for (uint8_t c : third.first(third.size() < 60 ? third.size() : 60)) typed += char16_t(c);
        ovchn::ParsedPinyin p;
        ovchn::ParsePinyin(typed, PlainVowels(), t, nullptr, &p);
        return 0;
    }
    case 1: {  // memory dictionary, pointers and disk, then searches for codes taken from the input
        ovchn::PinyinDictionary d;
        if (!d.Load(first, second)) return 0;
        d.SetDisk(ovchn::DiskInMemory(third), uint32_t(third.size()));
        ovchn::ParsedPinyin p;
        p.count = 1 + data[1] % ovchn::kMaxSyllables;
        for (int i = 0; i < p.count; ++i) p.codes[i] = uint16_t(data[(2 + i) % size] << 7 | (data[i % size] & 0x70));
        p.codes[0] = uint16_t(p.codes[0] + p.count);
        // Searched through the memory records' disk ranges, then through a disk index taken from the input.
        for (const base::ByteSpan index : {base::ByteSpan(), base::ByteSpan(second)}) {
            d.SetDiskIndex(index);
            for (uint16_t mode : {0, 0x10f, 0x8602}) {
                d.Search(p, mode, data[2]);
                if (d.CandidateCount()) d.AfterChoice(d.CandidateCount() - 1, uint16_t(mode & ~2));
            }
        }
        return 0;
    }
    default: {  // one record on its own
        if (auto rec = ovchn::WordRecord::At(all)) {
            (void)rec->FirstForm();
            (void)rec->SecondForm();
        }
        return 0;
    }
    }
}
