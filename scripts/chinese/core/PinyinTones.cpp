// Which vowel of a pinyin syllable carries its tone: the first vowel of a group, except that after i, u or ü
// the vowel that follows carries it (gui, liu, lüe, guo); a group already toned is passed over, and when every
// group is toned the last toned vowel gets the new tone.
#include "scripts/chinese/core/PinyinTones.h"

namespace ovchn {
namespace {

// i, u and ü glide into the vowel after them.
bool IsGlide(char16_t ch) {
    return ch == u'i' || ch == u'u' || ch == 0x00FC || ch == u'I' || ch == u'U' || ch == 0x00DC;
}

}  // namespace

PinyinToneResult TonePinyin(std::u16string_view text, char16_t ch, const PinyinVowels& vowels) {
    PinyinToneResult r;
    r.output.assign(1, ch);
    const size_t n = text.size();

    if (ch >= u'1' && ch <= u'4') {
        const int tone = ch - u'0';
        size_t target = n, toned = n;
        for (size_t i = 0; i < n && target == n; ++i) {
            const char16_t v = text[i];
            if (!vowels.IsVowel(v) || (i > 0 && vowels.IsVowel(text[i - 1]))) continue;
            if (IsGlide(v) && i + 1 < n && vowels.IsVowel(text[i + 1])) {
                if (vowels.ToneOf(text[i + 1]) == 0) {
                    target = i + 1;
                } else {
                    toned = i + 1;
                }
            } else if (IsGlide(v) || vowels.ToneOf(v) == 0) {
                target = i;
            } else {
                toned = i;
            }
        }
        size_t p = n;
        char16_t marked = 0;
        if (target < n) {
            p = target;
            marked = vowels.ToNumAccent(text[p], tone);
        } else if (toned < n) {
            p = toned;
            marked = vowels.ToNumAccent(vowels.UnAccent(text[p]), tone);
        }
        if (p < n) {
            r.replace = n - p;
            r.output.assign(text.substr(p));
            r.output[0] = marked;
        }
        return r;
    }

    if (vowels.IsVowel(ch)) {
        if (n == 0) return r;
        const char16_t last = text[n - 1];
        const int tone = vowels.ToneOf(last);
        const char16_t plain = vowels.UnAccent(last);
        if (tone > 0 && IsGlide(plain)) {
            r.replace = 1;
            r.output = {plain, vowels.ToNumAccent(ch, tone)};
        }
        return r;
    }

    if (n == 0) r.result = 0;
    return r;
}

}  // namespace ovchn
