// The Hangul exports: the composer over the current language's keyboard variant, and the class tests.
#include "scripts/korean/ovkrn.h"
#include "langinfo/ovkey.h"

namespace {

// The current language's ScriptID; 0 while no language is current.
unsigned CurrentScript() {
    if (GetCurrentLangOffset() == 0xFFFF) return 0;
    return GetScriptID(LangCurrent, 0);
}

}  // namespace

// The result doubles as the keyboard variant: scripts 21 to 30 give 1 to 10, so 24 gives 4, and
// other scripts give 0.
extern "C" int WINAPI IsLangKorean(void) {
    try {
        return ovkrn::KoreanVariant(CurrentScript());
    } catch (...) {
        return 0;
    }
}

// The class tests look at the low 16 bits of ch alone.
extern "C" int WINAPI IsHangul(UINT ch) { return ovkrn::IsHangul(char16_t(ch)) ? 1 : 0; }
extern "C" int WINAPI IsLeadConsonant(UINT ch) { return ovkrn::IsLeadConsonant(char16_t(ch)) ? 1 : 0; }
extern "C" int WINAPI IsKoreanVowel(UINT ch) { return ovkrn::IsKoreanVowel(char16_t(ch)) ? 1 : 0; }
extern "C" int WINAPI IsTrailConsonant(UINT ch) { return ovkrn::IsTrailConsonant(char16_t(ch)) ? 1 : 0; }
extern "C" int WINAPI IsHanja(UINT ch) { return ovkrn::IsHanja(char16_t(ch)) ? 1 : 0; }

// The variant is looked up again on each call, so a change of language applies from the next key.
extern "C" int WINAPI ToHangul(const WCHAR* before, UINT ch, BYTE* flags, HangulEdit* out) {
    try {
        // The cast of before below needs 16-bit WCHARs.
        static_assert(sizeof(WCHAR) == sizeof(char16_t));
        return ovkrn::ToHangul(reinterpret_cast<const char16_t*>(before), char16_t(ch), flags, out,
                               IsLangKorean());
    } catch (...) {
        return 0;
    }
}

// No variant is needed here: the flag byte tells how a compound was typed, so 0xACFC becomes
// 0xACE0, or 0x1100 with bit 0x02 set.
extern "C" int WINAPI DecomposeHangul(UINT c, BYTE* flags, HangulEdit* out) {
    try {
        return ovkrn::DecomposeHangul(char16_t(c), flags, out);
    } catch (...) {
        return 0;
    }
}
