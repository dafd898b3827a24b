// Character classes: the tests and mappings of the suite-wide character information (winorvan.ogi, read once
// on first need), the held keyboard's own classes, and the positional forms of position-dependent scripts.
#include "resources/ovres/OvresIds.h"
#include "langinfo/win/Internal.h"

#include "langinfo/core/CharInfoTables.h"
#include "langinfo/core/KeyboardTables.h"

namespace ovkey {
namespace {


// Answers the exported character queries from two sources. Suite-wide tests and mappings go
// through InfoTest and InfoMap to CharInfo, which loads g_info on the first call; letter, digit,
// vowel and position queries ask the held keyboard, the positional ones only while the current
// language is position-dependent. Without a source, tests return 0 and mappings give back the
// character. Character arguments are cut to 16 bits by Unit.
constexpr size_t kMaxCharInfoFile = kCompiledFileHeaderSize + kCharInfoTableHeaderSize + 0xFFFF;

CharInfoTables g_info;
bool g_tried = false;
bool g_loaded = false;

void LoadCharInfo() {
    std::string path;
    if (!FindData("winorvan.ogi", DataKind::File, &path)) {
        RecordError(IDS_KEY_NO_CHAR_INFO, MB_OK | MB_ICONEXCLAMATION, "");
        return;
    }
    std::vector<uint8_t> bytes;
    // Separates a file larger than kMaxCharInfoFile, which is reported here, from other read
    // failures, for which this function records nothing.
    bool tooLarge = false;
    if (!ReadWholeFile(path, kMaxCharInfoFile, &bytes, &tooLarge)) {
        if (tooLarge) RecordError(IDS_KEY_NOT_CHAR_INFO, MB_OK | MB_ICONEXCLAMATION, path);
        return;
    }
    switch (g_info.Read(bytes.data(), bytes.size())) {
    case LoadResult::Ok: g_loaded = true; break;
    case LoadResult::NotProduct:
    case LoadResult::Damaged: RecordError(IDS_KEY_NOT_CHAR_INFO, MB_OK | MB_ICONEXCLAMATION, path); break;
    case LoadResult::OldVersion: RecordError(IDS_KEY_RECONVERT, MB_OK | MB_ICONEXCLAMATION, path); break;
    // Records nothing, but g_loaded stays false, so the data counts as missing just the same.
    case LoadResult::Short: break;
    }
}

char16_t Unit(UINT ch) { return char16_t(ch & 0xFFFF); }

// The held keyboard when the current language is position-dependent, else null.
const KeyboardTables* PositionalKeyboard() {
    const KeyboardTables* keyboard = HeldKeyboard();
    if (!keyboard) return nullptr;
    const int current = FindLanguage(LangCurrent, 0);
    // A negative result has to be ruled out before it is turned into an index.
    if (current < 0 || Languages().records[size_t(current)].PositionDependent == 0) return nullptr;
    return keyboard;
}

template <class F>
int InfoTest(UINT ch, F test) {
    const CharInfoTables* info = CharInfo();
    return info && (info->*test)(Unit(ch)) ? 1 : 0;
}

template <class F>
UINT InfoMap(UINT ch, F map) {
    const CharInfoTables* info = CharInfo();
    return info ? (info->*map)(Unit(ch)) : Unit(ch);
}

}  // namespace

// The result points at the static g_info, so callers must not free it. Null means that the one
// attempt failed, and it stays null from then on.
const CharInfoTables* CharInfo() {
    if (!g_tried) {
        g_tried = true;  // a missing or bad file is reported once and not looked for again
        try {
            // The strings and vectors used in loading can throw, and an exception must not pass
            // out through the exported C functions, so it counts as a failed load.
            LoadCharInfo();
        } catch (...) {
            g_loaded = false;
        }
    }
    return g_loaded ? &g_info : nullptr;
}

}  // namespace ovkey

using ovkey::CharInfoTables;
using ovkey::HeldKeyboard;
using ovkey::Unit;

extern "C" {

int WINAPI IsNonSpacingMark(UINT ch) { return ovkey::InfoTest(ch, &CharInfoTables::IsNonSpacingMark); }
int WINAPI IsPunc(UINT ch) { return ovkey::InfoTest(ch, &CharInfoTables::IsPunc); }
int WINAPI IsUpper(UINT ch) { return ovkey::InfoTest(ch, &CharInfoTables::IsUpper); }
int WINAPI IsLower(UINT ch) { return ovkey::InfoTest(ch, &CharInfoTables::IsLower); }
int WINAPI IsAccent(UINT ch) { return ovkey::InfoTest(ch, &CharInfoTables::IsAccent); }
UINT WINAPI ToUpper(UINT ch) { return ovkey::InfoMap(ch, &CharInfoTables::ToUpper); }
UINT WINAPI ToLower(UINT ch) { return ovkey::InfoMap(ch, &CharInfoTables::ToLower); }
UINT WINAPI UnAccent(UINT ch) { return ovkey::InfoMap(ch, &CharInfoTables::UnAccent); }

int WINAPI IsAnyOf(UINT ch, UINT mask) {
    const auto* keyboard = HeldKeyboard();
    return keyboard && keyboard->IsAnyOf(Unit(ch), mask) ? 1 : 0;
}

int WINAPI IsAlpha(UINT ch) { return IsAnyOf(ch, ovkey::kClassAlpha); }
int WINAPI IsSpace(UINT ch) { return IsAnyOf(ch, ovkey::kClassSpace); }
int WINAPI IsDigit(UINT ch) { return IsAnyOf(ch, ovkey::kClassDigit); }

int WINAPI IsVowel(UINT ch) {
    const auto* keyboard = HeldKeyboard();
    return keyboard && keyboard->IsVowel(Unit(ch)) ? 1 : 0;
}

// The IsAlpha test also covers the case of no held keyboard: IsVowel returns 0 then, and !IsVowel
// alone would call every character a consonant.
int WINAPI IsConsonant(UINT ch) { return IsAlpha(ch) && !IsVowel(ch) ? 1 : 0; }

int WINAPI IsPDepChar(UINT ch) {
    const auto* keyboard = ovkey::PositionalKeyboard();
    return keyboard && keyboard->IsPositional(Unit(ch)) ? 1 : 0;
}

int WINAPI IsPosition(UINT ch, int form) {
    const auto* keyboard = ovkey::PositionalKeyboard();
    return keyboard && keyboard->IsPosition(Unit(ch), form) ? 1 : 0;
}

UINT WINAPI ToPosition(UINT ch, int form) {
    const auto* keyboard = ovkey::PositionalKeyboard();
    return keyboard ? keyboard->ToPosition(Unit(ch), form) : Unit(ch);
}

// Only the middle unit is rewritten, worked out from all three. The same pointer comes back, also
// when it is null; without a positional keyboard the triple stays unchanged.
uint16_t* WINAPI FixPosition(uint16_t* triple) {
    const auto* keyboard = ovkey::PositionalKeyboard();
    if (triple && keyboard) triple[1] = keyboard->FixPosition(triple[0], triple[1], triple[2]);
    return triple;
}

}  // extern "C"
