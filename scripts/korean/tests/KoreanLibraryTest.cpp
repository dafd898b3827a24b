// The Korean library under Wine, bound by ordinal as the suite's programs bind it: the export table, the
// keyboard variant of the current language, and a word typed on the sample Korean keyboard through the
// composer's exports and taken apart again with Backspace.
#include "langinfo/ovkey.h"
#include "scripts/korean/ovkrn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#define OVKRN_EXPORTS(X)                                                                              \
    X(IsLangKorean, 2) X(IsHangul, 3) X(ToHangul, 4) X(IsLeadConsonant, 5) X(IsKoreanVowel, 6)       \
    X(IsTrailConsonant, 7) X(KoreanSelect, 8) X(DecomposeHangul, 9) X(IsHanja, 10) X(DictSearchDlgProc, 11)

class Ovkrn {
public:
    Ovkrn() : module_(LoadLibraryW(L"ovkrn.dll")) {
#define OVKRN_BIND(name, ordinal) \
    name = reinterpret_cast<decltype(&::name)>(Export(ordinal));
        OVKRN_EXPORTS(OVKRN_BIND)
#undef OVKRN_BIND
    }
    ~Ovkrn() {
        if (module_) FreeLibrary(module_);
    }
    Ovkrn(const Ovkrn&) = delete;
    Ovkrn& operator=(const Ovkrn&) = delete;
    HMODULE Module() const { return module_; }
    void* Export(int ordinal) const {
        return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))) : nullptr;
    }

#define OVKRN_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    OVKRN_EXPORTS(OVKRN_MEMBER)
#undef OVKRN_MEMBER

private:
    HMODULE module_;
};

constexpr int kKorean = 7, kLatin = 1;

TEST(KoreanLibrary, ExportsSitAtTheirOrdinals) {
    Ovkrn krn;
    ASSERT_NE(krn.Module(), nullptr);
#define OVKRN_CHECK(name, ordinal)                                                             \
    EXPECT_NE(GetProcAddress(krn.Module(), MAKEINTRESOURCEA(ordinal)), nullptr) << #name;      \
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(krn.Module(), MAKEINTRESOURCEA(ordinal))), \
              reinterpret_cast<void*>(GetProcAddress(krn.Module(), #name))) << #name;
    OVKRN_EXPORTS(OVKRN_CHECK)
#undef OVKRN_CHECK
    for (int unused : {1}) EXPECT_EQ(GetProcAddress(krn.Module(), MAKEINTRESOURCEA(unused)), nullptr) << unused;
    EXPECT_EQ(krn.IsHangul(0xD55C), 1);
    EXPECT_EQ(krn.IsHanja(0xF100), 1);
    EXPECT_EQ(krn.IsHanja(0x3400), 0);
    EXPECT_EQ(krn.IsLeadConsonant(0x1112), 1);
    EXPECT_EQ(krn.IsKoreanVowel(0x1175), 1);
    EXPECT_EQ(krn.IsTrailConsonant(0x11C2), 1);
}

TEST(KoreanLibrary, VariantFollowsTheCurrentLanguage) {
    Ovkrn krn;
    ASSERT_NE(krn.Module(), nullptr);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, kLatin, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(krn.IsLangKorean(), 0);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, kKorean, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(krn.IsLangKorean(), int(GetScriptID(LangCurrent, 0)) - 20);
    EXPECT_GT(krn.IsLangKorean(), 0);
}

// Types Latin keys on the sample Korean keyboard at the end of a text, as the answer field does, with one flag
// byte per character and Backspace as '\b'.
std::wstring TypeOnKoreanKeyboard(Ovkrn& krn, const char* keys) {
    std::wstring text;
    std::vector<BYTE> flags(64, 0);
    for (const char* k = keys; *k; ++k) {
        const size_t n = text.size();
        const bool composing = n > 0 && (krn.IsHangul(text[n - 1]) || krn.IsLeadConsonant(text[n - 1]));
        HangulEdit edit{};
        if (*k == '\b') {
            if (n == 0) continue;
            if (composing) {
                EXPECT_EQ(krn.DecomposeHangul(text[n - 1], &flags[n - 1], &edit), 1);
            } else {
                edit = {1, 0, 0, 0};
            }
        } else {
            const WCHAR before[2] = {composing ? text[n - 1] : L'\0', 0};
            krn.ToHangul(before, MapChar(UINT(*k)), &flags[composing ? n - 1 : n], &edit);
        }
        if (edit.replace) text.pop_back();
        if (edit.count >= 1) text.push_back(edit.first);
        if (edit.count >= 2) text.push_back(edit.second);
        flags[text.size()] = 0;
    }
    return text;
}

TEST(KoreanLibrary, WordsTypedOnTheSampleKeyboard) {
    Ovkrn krn;
    ASSERT_NE(krn.Module(), nullptr);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, kKorean, nullptr, nullptr, 0, 0), 0);
    struct Case {
        const char* keys;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"gksrnrdj", L"\xD55C\xAD6D\xC5B4"},                      // 한국어
        {"dkssudgktpdy", L"\xC548\xB155\xD558\xC138\xC694"},     // 안녕하세요
        {"ekfr", L"\xB2ED"},                                      // 닭
        {"ekfr\b", L"\xB2EC"},                                    // 달
        {"rkTk", L"\xAC00\xC2F8"},                                // 가 싸: ㅆ typed as one key moves whole
        {"rhk\b", L"\xACE0"},                                     // 과 from ㅗ ㅏ, back to 고
        {"gksrnrdj\b\b\b\b\b", L"\xD55C"},                        // 한
        {"gksrnrdj\b\b\b\b\b\b\b\b", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeOnKoreanKeyboard(krn, c.keys), c.text) << c.keys;
    LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
}

}  // namespace
