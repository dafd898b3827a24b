// The built-in Latin fallback for the answer character classes.
#include "player/answers/core/CharClasses.h"

namespace ovanswers {

// Wider than IsMarkBlank in ErrorMarker.cpp, which leaves out the tab and U+00A0.
bool BasicCharClasses::IsSpace(char16_t ch) const {
    return ch == 0x20 || ch == 0x09 || ch == 0xA0 || (ch >= 0x2002 && ch <= 0x200B) || ch == 0x3000;
}

bool BasicCharClasses::IsPunc(char16_t ch) const {
    if (ch < 0x80) {
        return (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) ||
               (ch >= 0x7B && ch <= 0x7E);
    }
    // The last three are the Arabic comma, the Arabic question mark and the Hebrew maqaf.
    return ch == 0xA1 || ch == 0xAB || ch == 0xBB || ch == 0xBF || (ch >= 0x2010 && ch <= 0x2027) ||
           (ch >= 0x3001 && ch <= 0x3003) || ch == 0x060C || ch == 0x061F || ch == 0x05BE;
}

char16_t BasicCharClasses::ToLower(char16_t ch) const {
    if (ch >= u'A' && ch <= u'Z') return char16_t(ch + 0x20);
    // U+00D7 is the multiplication sign, a caseless character amid the letters.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return char16_t(ch + 0x20);
    if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return char16_t(ch + 0x20);
    if (ch >= 0x410 && ch <= 0x42F) return char16_t(ch + 0x20);
    // These capitals lie 0x50 below their small letters: U+0401 becomes U+0451.
    if (ch >= 0x400 && ch <= 0x40F) return char16_t(ch + 0x50);
    return ch;
}

char16_t BasicCharClasses::UnAccent(char16_t ch) const {
    // Latin-1 letters U+00C0..U+00FF to their bases; 0 = no base. U+00FC stays: it is a base vowel of its own.
    static const char kBase[64 + 1] =
        "AAAAAAACEEEEIIII" "DNOOOOO\0OUUUUY\0\0"
        "aaaaaaaceeeeiiii" "dnooooo\0ouuu\0y\0y";
    // Order matters to callers: U+00DC gives U here, but lowercased first it becomes U+00FC, which
    // stays.
    if (ch >= 0xC0 && ch <= 0xFF && kBase[ch - 0xC0] != 0) return char16_t(kBase[ch - 0xC0]);
    return ch;
}

// Built on the first call and kept until exit, so AnsMatch can take it as a default reference
// argument.
const BasicCharClasses& BasicCharClasses::Instance() {
    static const BasicCharClasses instance;
    return instance;
}

}  // namespace ovanswers
