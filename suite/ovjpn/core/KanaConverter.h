// Kana-kanji conversion: a reading is divided into clauses, each a word of the dictionary (an inflected word
// with its first inflection kana) followed by the particles and endings that attach to it, or a run of kana that
// no word covers, which stays as typed. The division takes the fewest clauses; a one-kana word counts more than a
// longer one, kana left as typed most, and a word that begins with a particle right after a word, or reads as a
// shorter word and a particle, more than one that does not. Each clause has its candidates: the dictionary's forms in its order
// (the user's words first) with the clause's kana tail, then the clause in hiragana and in katakana.
#pragma once

#include "suite/ovjpn/core/JpnDictionary.h"
#include "suite/ovjpn/core/JpnRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovjpn {

struct Clause {
    size_t readingStart = 0;   // in the reading
    size_t readingLength = 0;
    std::vector<std::u16string> candidates;   // never empty; the first is the one shown after conversion
};

class KanaConverter {
public:
    KanaConverter(const JpnDictionary* dictionary, const UserDictionary* user) : dict_(dictionary), user_(user) {}

    // The clauses of a reading (its first kMaxReading characters), at most kMaxClauses; empty for an empty one.
    std::vector<Clause> Convert(std::u16string_view reading) const;
    // The candidates of one clause's reading taken as a single clause.
    std::vector<std::u16string> Candidates(std::u16string_view clauseReading) const;

private:
    // The words of a reading; none when it holds a Latin letter.
    std::vector<std::u16string> Words(std::u16string_view reading) const;
    bool IsWord(std::u16string_view reading) const;
    // What both dictionaries hold under a key, a stem's key with its letter included.
    std::vector<std::u16string> Entries(std::u16string_view key) const;
    // A word of two kana or more followed by a particle makes up the reading.
    bool EndsInTail(std::u16string_view reading) const;
    // The inflected-word forms of `stem` followed by the kana `next`: each form with `next` appended.
    std::vector<std::u16string> Inflected(std::u16string_view stem, char16_t next) const;

    const JpnDictionary* dict_;
    const UserDictionary* user_;
};

// Fills a conversion record from clauses: their first candidates as the text and the clause tables. False when
// there are no clauses or the text does not fit.
bool FillConversion(const std::vector<Clause>& clauses, JpnConversion* record);

// A reading with its last letter n (or N), which romaji leaves waiting for the next key, read as ん.
std::u16string WithFinalN(std::u16string_view reading);
// Hiragana turned into katakana; other characters as they are.
std::u16string ToKatakana(std::u16string_view text);
// The letters an inflected word's stem ends in when the kana `next` follows it (the first letters of its
// romaji); none for a character that is not kana.
std::u16string_view OkuriLetters(char16_t next);

}  // namespace ovjpn
