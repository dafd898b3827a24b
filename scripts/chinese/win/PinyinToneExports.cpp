// Tone marks while typing pinyin, over the current keyboard's vowels and tones.
#include "scripts/chinese/win/Internal.h"
#include "scripts/chinese/core/PinyinTones.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"


// Works out how a typed character changes the pinyin before it. The answer starts as that
// character alone, replacing nothing, and becomes TonePinyin's output only when earlier characters
// are to be replaced and the output fits both the room and the one-byte count.
extern "C" int WINAPI TonePinyinString(WCHAR* text, UINT ch, PinyinToneEdit* out, UINT room) {
    try {
        if (!out || room == 0) return 0;
        *out = {0, 1, {uint16_t(ch)}};
        std::u16string_view before;
        if (text) before = std::u16string_view(reinterpret_cast<const char16_t*>(text));
        const ovchn::PinyinToneResult r = ovchn::TonePinyin(before, char16_t(ch), ovchn::KeyboardVowels());
        if (r.replace == 0 || r.output.size() > room || r.output.size() > 0xFF) return r.result;
        out->replace = uint8_t(r.replace);
        out->count = uint8_t(r.output.size());
        uint16_t* chars = out->chars;
        for (size_t i = 0; i < r.output.size(); ++i) chars[i] = r.output[i];
        // With five characters before and a replace count of 2, positions 3 and 4 are rewritten,
        // so the caller's string keeps its length.
        for (size_t i = 0; i < r.replace; ++i) text[before.size() - r.replace + i] = WCHAR(r.output[i]);
        return r.result;
    } catch (...) {
        return 0;
    }
}
