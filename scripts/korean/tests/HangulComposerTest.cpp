// Hangul composition: single steps of the state machine with their records and flag bytes, whole keystroke
// sequences with Backspace through a small editor that keeps one flag byte per character as callers do, and
// every syllable typed and taken apart again against the syllable arithmetic.
#include "scripts/korean/core/HangulComposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovkrn {
namespace {

// Jamo by their usual romanisation: initials, vowels, finals.
constexpr char16_t G = 0x1100, GG = 0x1101, N = 0x1102, D = 0x1103, DD = 0x1104, R = 0x1105, M = 0x1106,
                   B = 0x1107, S = 0x1109, SS = 0x110A, Ng = 0x110B, J = 0x110C, H = 0x1112;
constexpr char16_t A = 0x1161, EO = 0x1165, E = 0x1166, YEO = 0x1167, O = 0x1169, WA = 0x116A, YO = 0x116D,
                   U = 0x116E, EU = 0x1173, I = 0x1175;
constexpr char16_t FG = 0x11A8, FGS = 0x11AA, FN = 0x11AB, FR = 0x11AF, FRG = 0x11B0;
constexpr char16_t BS = u'\b';

std::string Show(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c == BS ? "<BS>" : "%04X ", unsigned(c));
        out += buf;
    }
    return out;
}

// Types and erases at the end of a text the way the player's answer field does: the character before the caret
// goes to the composer when it is a syllable or an initial; each character has its flag byte, and the byte
// after the last one belongs to the next character.
class Typist {
public:
    explicit Typist(int variant) : variant_(variant) {}
    void Keys(std::u16string_view keys) {
        for (char16_t k : keys) k == BS ? Backspace() : Type(k);
    }
    void Type(char16_t ch) {
        const size_t n = text_.size();
        const bool composing = n > 0 && (IsHangul(text_[n - 1]) || IsLeadConsonant(text_[n - 1]));
        const char16_t before[2] = {composing ? text_[n - 1] : char16_t(0), 0};
        uint8_t* flags = &flags_[composing ? n - 1 : n];
        HangulEdit edit{};
        ToHangul(before, ch, flags, &edit, variant_);
        if (edit.replace) text_.pop_back();
        if (edit.count >= 1) text_.push_back(edit.first);
        if (edit.count >= 2) text_.push_back(edit.second);
        flags_[text_.size()] &= ~0x07;
    }
    void Backspace() {
        if (text_.empty()) return;
        HangulEdit edit{};
        const char16_t last = text_.back();
        if (IsHangul(last) || IsLeadConsonant(last)) {
            DecomposeHangul(last, &flags_[text_.size() - 1], &edit);
        } else {
            edit = {1, 0, 0, 0};
        }
        text_.pop_back();
        if (edit.count == 1) text_.push_back(edit.first);
    }
    const std::u16string& Text() const { return text_; }

private:
    int variant_;
    std::u16string text_;
    std::vector<uint8_t> flags_ = std::vector<uint8_t>(64, 0);
};

TEST(HangulComposer, SingleSteps) {
    struct Case {
        int variant;
        std::u16string before;
        char16_t ch;
        uint8_t flagsIn[2];
        int result;
        HangulEdit edit;
        uint8_t flagsOut[2];
    };
    const Case cases[] = {
        // an empty text: a double initial typed as one key is marked
        {2, u"", GG, {0, 0}, 1, {0, 1, GG, 0}, {0x01, 0}},
        {2, u"", G, {0x01, 0}, 1, {0, 1, G, 0}, {0, 0}},
        // two initials join in the standard variant, never in the one with final keys
        {2, {G}, G, {0, 0}, 1, {1, 1, GG, 0}, {0, 0}},
        {1, {G}, G, {0, 0x01}, 1, {0, 1, G, 0}, {0, 0}},
        {2, {G}, N, {0, 0}, 1, {0, 1, N, 0}, {0, 0}},
        {2, {G}, A, {0, 0}, 1, {1, 1, 0xAC00, 0}, {0, 0}},              // 가
        {2, {G}, WA, {0, 0}, 1, {1, 1, 0xACFC, 0}, {0x02, 0}},          // 과, the compound vowel as one key
        {2, {G}, u'x', {0, 0}, 1, {0, 1, u'x', 0}, {0, 0}},
        {2, u"x", A, {0, 0}, 0, {0, 1, A, 0}, {0, 0}},                  // not Korean before the caret
        {2, u"\xAC00\xAC00", A, {0, 0}, 0, {0, 1, A, 0}, {0, 0}},       // more than one character
        // a final joins a syllable without one; ㄸ has no final form and starts a syllable
        {2, u"\xAC00", N, {0, 0}, 1, {1, 1, 0xAC04, 0}, {0, 0}},        // 간
        {2, u"\xAC00", GG, {0, 0}, 1, {1, 1, 0xAC02, 0}, {0x04, 0}},    // 갂, ㄲ as one key
        {2, u"\xAC00", DD, {0, 0}, 0, {0, 1, DD, 0}, {0, 0x01}},
        {1, u"\xAC00", N, {0, 0}, 0, {0, 1, N, 0}, {0, 0}},             // final keys compose the final
        {1, u"\xAC00", FN, {0, 0}, 1, {1, 1, 0xAC04, 0}, {0, 0}},
        {1, u"\xAC00", FGS, {0, 0}, 1, {1, 1, 0xAC03, 0}, {0x04, 0}},
        // a second final makes a compound final; one that does not join starts a syllable
        {2, u"\xAC01", S, {0, 0}, 1, {1, 1, 0xAC03, 0}, {0, 0}},        // 각 + ㅅ = 갃
        {2, u"\xAC01", N, {0, 0}, 0, {0, 1, N, 0}, {0, 0}},
        {2, u"\xAC04", A, {0, 0}, 1, {1, 2, 0xAC00, 0xB098}, {0, 0}},   // 간 + ㅏ = 가 나
        {2, u"\xAC03", A, {0, 0}, 1, {1, 2, 0xAC01, 0xC0AC}, {0, 0}},   // 갃 + ㅏ = 각 사
        {2, u"\xAC02", A, {0x04, 0}, 1, {1, 2, 0xAC00, 0xAE4C}, {0, 0x01}},  // 갂 (ㄲ one key) + ㅏ = 가 까
        {2, u"\xAC02", A, {0, 0}, 1, {1, 2, 0xAC01, 0xAC00}, {0, 0}},   // 갂 (ㄱ ㄱ) + ㅏ = 각 가
        {2, u"\xAC15", A, {0, 0}, 1, {1, 2, 0xAC00, 0xC544}, {0, 0}},   // 강 + ㅏ = 가 아
        {1, u"\xAC04", A, {0, 0}, 1, {0, 1, A, 0}, {0, 0}},             // no final moves with final keys
        {2, u"\xAC04", FG, {0, 0}, 1, {0, 1, FG, 0}, {0, 0}},
        // vowels join by the compound tables; the extra ones only on variant 4
        {2, u"\xACE0", A, {0, 0}, 1, {1, 1, 0xACFC, 0}, {0, 0}},        // 고 + ㅏ = 과
        {2, u"\xAC00", I, {0, 0}, 1, {0, 1, I, 0}, {0, 0}},
        {4, u"\xAC00", I, {0, 0}, 1, {1, 1, 0xAC1C, 0}, {0, 0}},        // 가 + ㅣ = 개
        {4, u"\xACFC", I, {0, 0}, 1, {1, 1, 0xAD18, 0}, {0, 0}},        // 과 + ㅣ = 괘
        {2, u"\xAC00", EU, {0, 0}, 1, {0, 1, EU, 0}, {0, 0}},
        {2, u"\xAC00", u'1', {0, 0}, 0, {0, 1, u'1', 0}, {0, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        uint8_t flags[2] = {c.flagsIn[0], c.flagsIn[1]};
        HangulEdit edit{9, 9, 9, 9};
        const std::u16string before = c.before;
        EXPECT_EQ(ToHangul(before.c_str(), c.ch, flags, &edit, c.variant), c.result) << "row " << i;
        EXPECT_EQ(edit.replace, c.edit.replace) << "row " << i;
        EXPECT_EQ(edit.count, c.edit.count) << "row " << i;
        EXPECT_EQ(edit.first, c.edit.first) << "row " << i;
        if (c.edit.count == 2) EXPECT_EQ(edit.second, c.edit.second) << "row " << i;
        EXPECT_EQ(flags[0], c.flagsOut[0]) << "row " << i;
        EXPECT_EQ(flags[1], c.flagsOut[1]) << "row " << i;
    }
}

TEST(HangulComposer, BackspaceByFlags) {
    struct Case {
        char16_t c;
        uint8_t flagsIn;
        uint8_t count;
        char16_t rest;
        uint8_t flagsOut;
    };
    const Case cases[] = {
        {0xB2ED, 0x00, 1, 0xB2EC, 0x00},  // 닭: ㄺ typed as two keys loses its ㄱ
        {0xB2ED, 0x04, 1, 0xB2E4, 0x00},  // typed as one key it goes whole: 다
        {0xAC04, 0x04, 1, 0xAC00, 0x00},  // 간
        {0xAC02, 0x00, 1, 0xAC01, 0x00},  // 갂 from ㄱ ㄱ: 각
        {0xACFC, 0x00, 1, 0xACE0, 0x00},  // 과 from ㅗ ㅏ: 고
        {0xACFC, 0x02, 1, G, 0x00},       // ㅘ typed as one key: ㄱ
        {0xAC1C, 0x00, 1, G, 0x00},       // 개: ㅐ is not split
        {0xAE4C, 0x03, 1, GG, 0x01},      // 까 keeps the initial's bit
        {GG, 0x00, 1, G, 0x00},           // ㄲ from ㄱ ㄱ
        {GG, 0x01, 0, 0, 0x00},           // ㄲ as one key: deleted, the bit cleared
        {N, 0x00, 0, 0, 0x00},
        {u'a', 0x00, 0, 0, 0x00},         // not Korean: deleted
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        uint8_t flags = c.flagsIn;
        HangulEdit edit{9, 9, 9, 9};
        EXPECT_EQ(DecomposeHangul(c.c, &flags, &edit), 1) << "row " << i;
        EXPECT_EQ(edit.replace, 1) << "row " << i;
        EXPECT_EQ(edit.count, c.count) << "row " << i;
        if (c.count) EXPECT_EQ(edit.first, c.rest) << "row " << i;
        EXPECT_EQ(flags, c.flagsOut) << "row " << i;
    }
}

TEST(HangulComposer, BackspaceTakesBackOneKeystroke) {
    struct Case {
        int variant;
        std::u16string keys;
        std::u16string text;
    };
    const Case cases[] = {
        {2, {D, A, R, G}, u"\xB2ED"},                       // 닭
        {2, {D, A, R, G, BS}, u"\xB2EC"},                   // 달
        {2, {G, O, A}, u"\xACFC"},                          // 과 from ㅗ ㅏ
        {2, {G, O, A, BS}, u"\xACE0"},                      // 고
        {2, {G, WA, BS}, {G}},                              // ㅘ as one key goes whole
        {2, {G, G, BS}, {G}},                               // ㄲ from ㄱ ㄱ
        {2, {GG, BS}, u""},                                 // ㄲ as one key
        {2, {GG, A, BS, BS}, u""},
        {2, {G, A, GG, BS}, u"\xAC00"},                     // 갂 with ㄲ as one key
        {2, {G, A, G, G, BS}, u"\xAC01"},                   // 갂 from ㄱ ㄱ
        {2, {G, A, GG, A}, u"\xAC00\xAE4C"},                // 가 까
        {2, {G, A, GG, A, BS, BS}, u"\xAC00"},
        {2, {G, A, N, A, BS}, u"\xAC00\x1102"},             // 가 ㄴ: the moved final stays as an initial
        {1, {G, A, FGS, BS}, u"\xAC00"},                    // a compound final key
        {1, {G, A, FN, G, A}, u"\xAC04\xAC00"},
        {4, {G, A, I, BS}, {G}},                            // the extra compounds are never split
        {2, {H, A, N, G, U, G, Ng, EO}, u"\xD55C\xAD6D\xC5B4"},           // 한국어
        {2, {H, A, N, G, U, G, Ng, EO, BS, BS, BS}, u"\xD55C\xAD6C"},      // 한구
        {2, {Ng, A, N, N, YEO, Ng, H, A, S, E, Ng, YO}, u"\xC548\xB155\xD558\xC138\xC694"},  // 안녕하세요
        {2, {B, A, FR}, u"\xBC1C"},                         // a final character joins as it is
        {2, {G, A, R, G, S}, u"\xAC09\x1109"},              // ㄺ + ㅅ: no third consonant in a final
        {2, {M, A, N, S, I, M, BS, BS, BS, BS}, u"\xB9C8"},
        {2, {u'a', G, A, BS, BS, BS}, u""},
        {1, {G, A, FRG, A}, u"\xAC09\x1161"},              // a vowel after a final stays apart
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Typist t(cases[i].variant);
        t.Keys(cases[i].keys);
        EXPECT_EQ(t.Text(), cases[i].text) << "row " << i << ": keys " << Show(cases[i].keys) << " gave "
                                           << Show(t.Text());
    }
}

TEST(HangulComposer, NullArgumentsAreRefused) {
    uint8_t flags[2] = {0x07, 0x07};
    HangulEdit edit{9, 9, 9, 9};
    EXPECT_EQ(ToHangul(nullptr, A, flags, &edit, 2), 0);
    EXPECT_EQ(edit.replace, 0);
    EXPECT_EQ(edit.count, 1);
    EXPECT_EQ(edit.first, A);
    EXPECT_EQ(ToHangul(u"\x1100", A, nullptr, &edit, 2), 0);
    EXPECT_EQ(edit.first, A);
    EXPECT_EQ(ToHangul(u"\x1100", A, flags, nullptr, 2), 0);
    EXPECT_EQ(flags[0], 0x07);
    EXPECT_EQ(DecomposeHangul(0xAC00, nullptr, &edit), 0);
    EXPECT_EQ(edit.replace, 1);
    EXPECT_EQ(edit.count, 0);
    EXPECT_EQ(DecomposeHangul(0xAC00, flags, nullptr), 0);
    EXPECT_EQ(flags[0], 0x07);
}

// Every syllable, typed as initial, vowel and final (the final as its own key on the variant that has final
// keys, else as the initial keys that make it) gives the syllable of the arithmetic; Backspace after any
// number of keys leaves what the keys before it gave.
TEST(HangulComposer, EverySyllableMatchesTheArithmetic) {
    // The initial keys that type each final on the standard keyboard.
    auto keysOfFinal = [](int t) -> std::u16string {
        const std::u16string byFinal[kFinalCount] = {
            u"",         {G},  {GG},   {G, S},  {N},    {N, J},  {N, H},  {D},    {R},     {R, G},
            {R, M},      {R, B}, {R, S}, {R, 0x1110}, {R, 0x1111}, {R, H}, {M}, {B}, {B, S}, {S},
            {SS},        {Ng}, {J},    {0x110E}, {0x110F}, {0x1110}, {0x1111}, {H},
        };
        return byFinal[t];
    };
    int checked = 0;
    for (int variant : {1, 2}) {
        for (int l = 0; l < kInitialCount; ++l) {
            for (int v = 0; v < kVowelCount; ++v) {
                for (int t = 0; t < kFinalCount; ++t) {
                    std::u16string keys = {char16_t(kInitialBase + l), char16_t(kVowelBase + v)};
                    if (variant == 1 && t > 0) keys += char16_t(kFinalBase + t);
                    if (variant == 2) keys += keysOfFinal(t);
                    const char16_t expected = char16_t(0xAC00 + l * 588 + v * 28 + t);
                    ASSERT_EQ(ComposeSyllable(l, v, t), expected);
                    Typist typed(variant);
                    typed.Keys(keys);
                    ASSERT_EQ(typed.Text(), std::u16string(1, expected))
                        << "variant " << variant << " keys " << Show(keys) << " gave " << Show(typed.Text());
                    for (size_t back = 1; back <= keys.size(); ++back) {
                        Typist shorter(variant), erased(variant);
                        shorter.Keys(keys.substr(0, keys.size() - back));
                        erased.Keys(keys + std::u16string(back, BS));
                        ASSERT_EQ(erased.Text(), shorter.Text())
                            << "variant " << variant << " keys " << Show(keys) << " then " << back << " Backspaces";
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 2 * 11172);
}

TEST(HangulComposer, ClassesAndVariants) {
    struct Case {
        char16_t ch;
        bool hangul, lead, vowel, trail, hanja;
    };
    const Case cases[] = {
        {0xABFF, 0, 0, 0, 0, 0}, {0xAC00, 1, 0, 0, 0, 0}, {0xD7A3, 1, 0, 0, 0, 0}, {0xD7A4, 0, 0, 0, 0, 0},
        {0x10FF, 0, 0, 0, 0, 0}, {0x1100, 0, 1, 0, 0, 0}, {0x1112, 0, 1, 0, 0, 0}, {0x1113, 0, 0, 0, 0, 0},
        {0x1160, 0, 0, 0, 0, 0}, {0x1161, 0, 0, 1, 0, 0}, {0x1175, 0, 0, 1, 0, 0}, {0x1176, 0, 0, 0, 0, 0},
        {0x11A7, 0, 0, 0, 0, 0}, {0x11A8, 0, 0, 0, 1, 0}, {0x11C2, 0, 0, 0, 1, 0}, {0x11C3, 0, 0, 0, 0, 0},
        {0x3400, 0, 0, 0, 0, 0}, {0x4DFF, 0, 0, 0, 0, 0}, {0x4E00, 0, 0, 0, 0, 1}, {0x9FFF, 0, 0, 0, 0, 1},
        {0xA000, 0, 0, 0, 0, 0}, {0xEFFF, 0, 0, 0, 0, 0}, {0xF000, 0, 0, 0, 0, 1}, {0xF100, 0, 0, 0, 0, 1},
        {0xF1FF, 0, 0, 0, 0, 1}, {0xF200, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsHangul(c.ch), c.hangul) << std::hex << unsigned(c.ch);
        EXPECT_EQ(IsLeadConsonant(c.ch), c.lead) << std::hex << unsigned(c.ch);
        EXPECT_EQ(IsKoreanVowel(c.ch), c.vowel) << std::hex << unsigned(c.ch);
        EXPECT_EQ(IsTrailConsonant(c.ch), c.trail) << std::hex << unsigned(c.ch);
        EXPECT_EQ(IsHanja(c.ch), c.hanja) << std::hex << unsigned(c.ch);
    }
    const std::pair<unsigned, int> variants[] = {{0, 0}, {20, 0}, {21, 1}, {24, 4}, {30, 10}, {31, 0}, {41, 0}};
    for (auto [script, variant] : variants) EXPECT_EQ(KoreanVariant(script), variant) << script;
    EXPECT_EQ(ComposeSyllable(-1, 0, 0), 0);
    EXPECT_EQ(ComposeSyllable(18, 20, 28), 0);  // past the last syllable
}

}  // namespace
}  // namespace ovkrn
