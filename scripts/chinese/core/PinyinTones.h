// Tone marks while typing pinyin: a tone digit typed after a syllable puts the tone on the vowel that carries
// it, and a vowel typed after a toned i, u or ü takes the tone over. Platform-neutral; the vowels and their
// toned forms come from the keyboard of the current language.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovchn {

// The keyboard's vowels and tones.
struct PinyinVowels {
    virtual ~PinyinVowels() = default;
    virtual bool IsVowel(char16_t ch) const = 0;                  // plain and toned vowels
    virtual int ToneOf(char16_t ch) const = 0;                    // 1-4 for a toned vowel, else 0
    virtual char16_t UnAccent(char16_t ch) const = 0;             // the vowel without its tone
    virtual char16_t ToNumAccent(char16_t ch, int tone) const = 0;  // the vowel with that tone
};

// What to put in for the typed character: `output` replaces the last `replace` characters before the caret.
// Its first `replace` characters are the new form of those characters; with replace 0 the output is the typed
// character alone.
struct PinyinToneResult {
    int result = 1;      // 0 only for a character that is neither vowel nor tone digit after an empty text
    size_t replace = 0;
    std::u16string output;
};

// The tone edit for `ch` typed after `text`, the pinyin before the caret.
PinyinToneResult TonePinyin(std::u16string_view text, char16_t ch, const PinyinVowels& vowels);

}  // namespace ovchn
