// The shaper of Arabic text over the suite's libraries, bound by ordinal at run time: joined forms from the
// language library's positional step, with the position-dependent language made current for the moment when
// the current language is not one; vowel-mark placements from the right-to-left library's table.
#include "suite/ovrtw/win/RtwWindow.h"

#include "scripts/rtl/core/BidiOrder.h"

#include "ovkeyImports.h"
#include "ovr2lImports.h"

namespace ovrtw {

namespace {

// Modes of the language library's look-ups.
enum : int { kLangCurrent = 1, kLangByLanguageId = 3, kLangByScriptId = 4 };
constexpr LONG_PTR kPositionDependentScript = 101;

using IsPositionDependentFn = int(WINAPI*)(int, LONG_PTR);
using GetLangIdFn = UINT(WINAPI*)(int, LONG_PTR);
using LoadKeyBindingsFn = int(WINAPI*)(int, LONG_PTR, HMENU, HWND, int, int);
using FixPositionFn = uint16_t*(WINAPI*)(uint16_t*);
using CurrentOffsetFn = WORD(WINAPI*)();
using ToArabicFn = int(WINAPI*)(const WCHAR*, WORD, WORD*);

class Shaper : public TextShaper {
public:
    Shaper() {
        namespace key = ovimport::ovkey;
        HMODULE ovkey = LibraryBeside(key::kFile);
        positionDependent_ = ovw::BindNamedOrdinal<IsPositionDependentFn>(ovkey, key::IsPositionDependent);
        langId_ = ovw::BindNamedOrdinal<GetLangIdFn>(ovkey, key::GetLangID);
        load_ = ovw::BindNamedOrdinal<LoadKeyBindingsFn>(ovkey, key::LoadKeyBindings);
        fix_ = ovw::BindNamedOrdinal<FixPositionFn>(ovkey, key::FixPosition);
        currentOffset_ = ovw::BindNamedOrdinal<CurrentOffsetFn>(ovkey, key::GetCurrentLangOffset);
        toArabic_ = ovw::BindNamedOrdinal<ToArabicFn>(LibraryBeside(ovimport::ovr2l::kFile), ovimport::ovr2l::ToArabic);
    }

    void Join(std::u16string& text) override {
        if (!positionDependent_ || !langId_ || !load_ || !fix_ || !currentOffset_) return;
        if (currentOffset_() == 0xFFFF) return;  // no language yet: nothing to come back to
        const bool borrow = !positionDependent_(kLangCurrent, 0);
        const UINT previous = langId_(kLangCurrent, 0);
        if (borrow) {
            const UINT arabic = langId_(kLangByScriptId, kPositionDependentScript);
            if (!arabic || !load_(kLangByLanguageId, LONG_PTR(arabic), nullptr, nullptr, 0, 0)) return;
        }
        ovr2l::JoinArabic(text, [&](char16_t p, char16_t c, char16_t n) {
            uint16_t triple[3] = {p, c, n};
            fix_(triple);
            return char16_t(triple[1]);
        });
        if (borrow) load_(kLangByLanguageId, LONG_PTR(previous), nullptr, nullptr, 0, 0);
    }

    void PlaceMarks(std::u16string_view text, std::vector<uint16_t>& codes) override {
        if (!toArabic_ || text.size() < 2 || text.size() > 0xFFFF) return;
        codes.assign(text.size(), 0);
        toArabic_(reinterpret_cast<const WCHAR*>(text.data()), WORD(text.size()), codes.data());
    }

private:
    IsPositionDependentFn positionDependent_ = nullptr;
    GetLangIdFn langId_ = nullptr;
    LoadKeyBindingsFn load_ = nullptr;
    FixPositionFn fix_ = nullptr;
    CurrentOffsetFn currentOffset_ = nullptr;
    ToArabicFn toArabic_ = nullptr;
};

}  // namespace

TextShaper* LibraryShaper() {
    static Shaper shaper;
    return &shaper;
}

}  // namespace ovrtw
