// Tone marks while typing pinyin, over the current keyboard's vowels and tones.
#include "PinyinTones.h"
#include "ovchn.h"
#include "ovkey.h"

namespace {

struct KeyboardVowels : ovchn::PinyinVowels {
    bool IsVowel(char16_t ch) const override { return ::IsVowel(ch) != 0; }
    int ToneOf(char16_t ch) const override { return int(::ToneOf(ch)); }
    char16_t UnAccent(char16_t ch) const override { return char16_t(::UnAccent(ch)); }
    char16_t ToNumAccent(char16_t ch, int tone) const override { return char16_t(::ToNumAccent(ch, UINT(tone))); }
};

}  // namespace

extern "C" int WINAPI TonePinyinString(WCHAR* text, UINT ch, PinyinToneEdit* out, UINT room) {
    try {
        if (!out || room == 0) return 0;
        *out = {0, 1, {uint16_t(ch)}};
        std::u16string_view before;
        if (text) before = std::u16string_view(reinterpret_cast<const char16_t*>(text));
        const ovchn::PinyinToneResult r = ovchn::TonePinyin(before, char16_t(ch), KeyboardVowels());
        if (r.replace == 0 || r.output.size() > room || r.output.size() > 0xFF) return r.result;
        out->replace = uint8_t(r.replace);
        out->count = uint8_t(r.output.size());
        uint16_t* chars = out->chars;
        for (size_t i = 0; i < r.output.size(); ++i) chars[i] = r.output[i];
        for (size_t i = 0; i < r.replace; ++i) text[before.size() - r.replace + i] = WCHAR(r.output[i]);
        return r.result;
    } catch (...) {
        return 0;
    }
}
