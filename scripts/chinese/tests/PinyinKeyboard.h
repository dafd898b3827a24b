// A keyboard with the pinyin vowels and their four tones, as the Chinese languages' keyboards have them.
#pragma once

#include "scripts/chinese/core/PinyinTones.h"

#include <string_view>

namespace ovchn {

// The plain vowels and, in the same order, each vowel's tones 1-4.
inline constexpr std::u16string_view kPlain = u"aeiou\u00FCAEIOU\u00DC";
inline constexpr std::u16string_view kToned[4] = {
    u"\u0101\u0113\u012B\u014D\u016B\u01D6\u0100\u0112\u012A\u014C\u016A\u01D5",
    u"\u00E1\u00E9\u00ED\u00F3\u00FA\u01D8\u00C1\u00C9\u00CD\u00D3\u00DA\u01D7",
    u"\u01CE\u011B\u01D0\u01D2\u01D4\u01DA\u01CD\u011A\u01CF\u01D1\u01D3\u01D9",
    u"\u00E0\u00E8\u00EC\u00F2\u00F9\u01DC\u00C0\u00C8\u00CC\u00D2\u00D9\u01DB",
};

struct PinyinKeyboard : PinyinVowels {
    bool IsVowel(char16_t ch) const override { return kPlain.find(ch) != kPlain.npos || ToneOf(ch) > 0; }
    int ToneOf(char16_t ch) const override {
        for (int t = 0; t < 4; ++t)
            if (kToned[t].find(ch) != kToned[t].npos) return t + 1;
        return 0;
    }
    char16_t UnAccent(char16_t ch) const override {
        const int t = ToneOf(ch);
        return t ? kPlain[kToned[t - 1].find(ch)] : ch;
    }
    char16_t ToNumAccent(char16_t ch, int tone) const override {
        const size_t at = kPlain.find(ch);
        return at == kPlain.npos || tone < 1 || tone > 4 ? ch : kToned[tone - 1][at];
    }
};

}  // namespace ovchn
