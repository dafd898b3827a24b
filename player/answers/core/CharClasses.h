// The character classes the answer matcher and the answer field need: spaces, punctuation, case and accents.
// The player supplies the language library's tables; tests and host tools use the built-in Latin fallback.
#pragma once

namespace ovanswers {

struct CharClasses {
    virtual ~CharClasses() = default;
    virtual bool IsSpace(char16_t ch) const = 0;
    virtual bool IsPunc(char16_t ch) const = 0;
    virtual char16_t ToLower(char16_t ch) const = 0;
    virtual char16_t UnAccent(char16_t ch) const = 0;
};

// Spaces U+0020, U+0009, U+00A0, U+2002-U+200B, U+3000; ASCII and Latin-1 punctuation; case pairs of ASCII,
// Latin-1, Greek and Cyrillic; accent removal for the Latin-1 letters.
class BasicCharClasses : public CharClasses {
public:
    bool IsSpace(char16_t ch) const override;
    bool IsPunc(char16_t ch) const override;
    char16_t ToLower(char16_t ch) const override;
    char16_t UnAccent(char16_t ch) const override;
    static const BasicCharClasses& Instance();
};

// U+202A to U+202E: the embedding and override marks the answer field writes around right-to-left runs.
constexpr bool IsBidiMark(char16_t ch) { return ch >= 0x202A && ch <= 0x202E; }

}  // namespace ovanswers
