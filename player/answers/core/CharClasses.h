// The character classes the answer matcher and the answer field need: spaces, punctuation, case and accents.
// The player supplies the language library's tables; tests and host tools use the built-in Latin fallback.
#pragma once

#include <memory>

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

// Another set of classes asked once per character and remembered: judging one answer against every entry of
// a task asks the same few characters thousands of times, and in the player each question is a call into the
// language library. Lives as long as one judging (the lesson language may change between answers).
class CachedCharClasses : public CharClasses {
public:
    explicit CachedCharClasses(const CharClasses& source) : source_(source) {}
    bool IsSpace(char16_t ch) const override { return Get(ch).space; }
    bool IsPunc(char16_t ch) const override { return Get(ch).punc; }
    char16_t ToLower(char16_t ch) const override { return Get(ch).lower; }
    char16_t UnAccent(char16_t ch) const override { return Get(ch).plain; }

private:
    struct Entry {
        bool known, space, punc;
        char16_t lower, plain;
    };
    const Entry& Get(char16_t ch) const {
        auto& page = pages_[ch >> 8];
        if (!page) page = std::make_unique<Entry[]>(256);
        Entry& e = page[ch & 0xFF];
        if (!e.known) e = Entry{true, source_.IsSpace(ch), source_.IsPunc(ch), source_.ToLower(ch), source_.UnAccent(ch)};
        return e;
    }

    const CharClasses& source_;
    mutable std::unique_ptr<Entry[]> pages_[256];  // by the high byte, made when first asked
};

// U+202A to U+202E: the embedding and override marks the answer field writes around right-to-left runs.
constexpr bool IsBidiMark(char16_t ch) { return ch >= 0x202A && ch <= 0x202E; }

}  // namespace ovanswers
