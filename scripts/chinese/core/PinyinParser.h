// Typed pinyin to syllable codes, and syllable codes back to pinyin with tone marks. Platform-neutral; the
// vowels and their tones are the current keyboard's.
#pragma once

#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/core/PinyinTones.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ovchn {

inline constexpr size_t kMaxTypedPinyin = 55;
inline constexpr size_t kMaxAdHocForm = 49;

// The replacement that the "Ad hoc Forms" of chinese.ini give for a plain 8-bit pinyin, if any.
using AdHocForms = std::function<std::optional<std::string>(const std::string&)>;

// Parses at most 55 typed characters: each vowel group is one syllable and its toned vowel (or a tone digit
// 1-5 after it) its tone; the letters are split into at most seven syllables of the table, longest first,
// keeping a following a, e or o for the next syllable when that works; an apostrophe separates syllables; the
// vowelless syllables count too. False when the split does not give one syllable per vowel group and vowelless
// syllable, or the text is empty or holds a character that is no letter of the table.
bool ParsePinyin(std::u16string_view typed, const PinyinVowels& vowels, const SyllableTable& syllables,
                 const AdHocForms& adHoc, ParsedPinyin* out);

// The pinyin of `n` codes with tone marks: each syllable's letters, v shown as ü, the tone on the first vowel of
// the syllable or on the vowel after a leading i, u or ü; with `capital` the first letter upper case.
std::u16string TonedPinyin(const uint16_t* codes, int n, const SyllableTable& syllables, const PinyinVowels& vowels,
                           bool capital);

}  // namespace ovchn
