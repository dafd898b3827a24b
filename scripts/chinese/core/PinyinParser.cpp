/*
 * Turns typed pinyin into the packed syllable codes that the dictionary searches with, and such
 * codes back into letters with tone marks. Parsing first walks the typed characters, keeping one
 * tone per vowel group and building a plain spelling without tones. A backtracking splitter then
 * cuts that spelling into syllables of the table, and the tones are dealt out to them in order.
 * The parse fails unless vowel groups and vowel-bearing syllables match one to one.
 */
#include "scripts/chinese/core/PinyinParser.h"

#include <algorithm>
#include <bitset>

namespace ovchn {
namespace {

inline constexpr std::string_view kVowelless[] = {"b", "n", "m", "ng", "d", "r", "hng"};
inline constexpr size_t kMaxSyllableLetters = 6;
inline constexpr char16_t kUUmlaut = u'\u00FC', kUUmlautCapital = u'\u00DC';

bool IsVowelless(std::string_view s) {
    return std::find(std::begin(kVowelless), std::end(kVowelless), s) != std::end(kVowelless);
}

// Splits `text` from `pos` into syllables, longest first. `failed` remembers (position, depth) pairs that
// cannot be split, so that a long text costs a bounded number of look-ups.
class Segmenter {
public:
    Segmenter(const std::string& text, const SyllableTable& table, bool lookAhead)
        : text_(text), table_(table), lookAhead_(lookAhead) {}

    // Depth-first: each push is popped again when the rest cannot be split, so on failure `out` is
    // as it was on entry. The end of the text is tested before the depth, so exactly seven
    // syllables still succeed.
    bool Split(size_t pos, int depth, std::vector<int>* out) {
        while (pos < text_.size() && text_[pos] == '\'') ++pos;
        if (pos == text_.size()) return true;
        // The depth belongs to the key because the same rest of the text may split with more
        // syllables left and not with fewer.
        if (depth == kMaxSyllables || failed_[pos * (kMaxSyllables + 1) + size_t(depth)]) return false;
        for (size_t len = std::min(kMaxSyllableLetters, text_.size() - pos); len > 0; --len) {
            const int index = table_.Find(std::string_view(text_).substr(pos, len));
            if (index < 0) continue;
            const size_t next = pos + len;
            // Leaves the consonant to the next syllable: in "fangan", fang is followed by a and
            // passed over, so fan + gan is found.
            if (lookAhead_ && next < text_.size() && (text_[next] == 'a' || text_[next] == 'e' || text_[next] == 'o'))
                continue;
            out->push_back(index);
            if (Split(next, depth + 1, out)) return true;
            out->pop_back();
        }
        failed_[pos * (kMaxSyllables + 1) + size_t(depth)] = true;
        return false;
    }

private:
    const std::string& text_;
    const SyllableTable& table_;
    bool lookAhead_;
    std::bitset<(kMaxTypedPinyin + 1) * (kMaxSyllables + 1)> failed_;
};

}  // namespace

bool ParsePinyin(std::u16string_view typed, const PinyinVowels& vowels, const SyllableTable& syllables,
                 const AdHocForms& adHoc, ParsedPinyin* out) {
    *out = ParsedPinyin();
    typed = typed.substr(0, std::min(typed.size(), kMaxTypedPinyin));
    std::string plain;
    int groups = 0;
    int tones[kMaxTypedPinyin] = {};
    bool afterVowel = false;
    for (char16_t ch : typed) {
        if (ch >= u'1' && ch <= u'5' && groups > 0) {  // a tone digit after a syllable
            // In "ni3hao3" the digits set tones[0] and tones[1] to 3. A 5 is stored as 0, no tone,
            // and closing the group makes a vowel right after the digit open a new one.
            tones[groups - 1] = ch == u'5' ? 0 : ch - u'0';
            afterVowel = false;
            continue;
        }
        const bool vowel = vowels.IsVowel(ch) || ch == u'v';
        if (vowel) {
            const int tone = vowels.ToneOf(ch);
            // In "tiān" the i opens the group with tone 0 and the ā then sets it to 1.
            if (!afterVowel) tones[groups++] = tone;
            else if (tone) tones[groups - 1] = tone;
            ch = vowels.UnAccent(ch);
            if (ch == kUUmlaut || ch == kUUmlautCapital) ch = u'v';
        }
        afterVowel = vowel;
        if (ch > 0xFF) return false;  // no letter of the syllable table
        plain += char(ch);
    }
    if (plain.empty()) return false;
    // The groups were counted from the typed text, so a replacement must have as many
    // vowel-bearing syllables as that had groups.
    if (adHoc) {
        if (std::optional<std::string> form = adHoc(plain)) plain = form->substr(0, kMaxAdHocForm);
    }
    if (plain.size() > kMaxTypedPinyin) return false;

    std::vector<int> split;
    if (!Segmenter(plain, syllables, true).Split(0, 0, &split)) {
        split.clear();
        // Needed for "tiane": the first pass refuses tian before e and ti before a, while this one
        // gives tian + e. It takes a new Segmenter because the failures remembered depend on the
        // look-ahead.
        if (!Segmenter(plain, syllables, false).Split(0, 0, &split)) return false;
    }
    // Text of apostrophes alone splits into nothing, and codes[0] must not be given a count of 0.
    if (split.empty()) return false;
    int group = 0;
    for (size_t i = 0; i < split.size(); ++i) {
        const bool vowelless = IsVowelless(syllables.Name(split[i]));
        if (!vowelless && group >= groups) return false;
        out->syllables[i] = split[i];
        out->tones[i] = vowelless ? 0 : tones[group++];
    }
    if (group != groups) return false;
    // Set only after the last check, so a failed parse leaves the count 0 even when syllables and
    // tones were already written.
    out->count = int(split.size());
    for (int i = 0; i < out->count; ++i) out->codes[i] = SyllableCode(out->syllables[i], out->tones[i]);
    // With two syllables, index 5 and tone 3 give 5 * 128 + 3 * 16 = 688, and the first code
    // becomes 690.
    out->codes[0] = uint16_t(out->codes[0] + out->count);
    return true;
}

std::u16string TonedPinyin(const uint16_t* codes, int n, const SyllableTable& syllables, const PinyinVowels& vowels,
                           bool capital) {
    std::u16string out;
    for (int i = 0; i < n; ++i) {
        std::u16string letters;
        for (char c : syllables.Name(SyllableIndexOf(codes[i]))) letters += c == 'v' ? kUUmlaut : char16_t(uint8_t(c));
        if (capital && i == 0 && !letters.empty()) {
            if (letters[0] >= u'a' && letters[0] <= u'z') letters[0] = char16_t(letters[0] - 32);
            else if (letters[0] == kUUmlaut) letters[0] = kUUmlautCapital;
        }
        const int tone = ToneOfCode(codes[i]);
        if (tone >= 1 && tone <= 4) {
            // "hao" is marked on a, "gui" moves on from u to i, and a syllable without a vowel
            // stays unmarked.
            size_t at = 0;
            while (at < letters.size() && !vowels.IsVowel(letters[at])) ++at;
            if (at < letters.size()) {
                const char16_t lead = char16_t(letters[at] | 0x20);
                if ((lead == u'i' || lead == u'u' || letters[at] == kUUmlaut || letters[at] == kUUmlautCapital) &&
                    at + 1 < letters.size() && vowels.IsVowel(letters[at + 1]))
                    ++at;
                letters[at] = vowels.ToNumAccent(letters[at], tone);
            }
        }
        out += letters;
    }
    return out;
}

}  // namespace ovchn
