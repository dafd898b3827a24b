// The records the Japanese input library shares with its callers: the conversion of one reading into clauses,
// and one dictionary entry. Fixed-width fields; the layouts are read by programs that bind the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovjpn {

constexpr size_t kMaxReading = 32;     // reading characters converted at once
constexpr size_t kTextUnits = 34;      // the converted text, terminator included
constexpr size_t kMaxClauses = 31;     // clause starts hold one more entry: the end of the text

// One conversion: the text, zero-terminated; the clause count at byte 68; the start of clause i (a character
// offset into the text) at byte 72 + 4i, with the entry after the last clause holding the text's end; and the
// number of reading characters behind each clause.
struct JpnConversion {
    uint16_t text[kTextUnits];
    uint32_t clauseCount;
    uint32_t clauseStart[32];
    uint32_t readingLength[32];
};
static_assert(sizeof(JpnConversion) == 328, "record layout shared with the suite's programs");
static_assert(offsetof(JpnConversion, clauseCount) == 68, "record layout shared with the suite's programs");
static_assert(offsetof(JpnConversion, clauseStart) == 72, "record layout shared with the suite's programs");

// A dictionary entry as the dictionary dialogs show and add them: reading and written form (zero-terminated
// when shorter than 20) and a part-of-speech number.
struct JpnDictEntry {
    uint16_t reading[20];
    uint16_t written[20];
    uint8_t partOfSpeech;
    uint8_t unused[3];
};
static_assert(sizeof(JpnDictEntry) == 84, "record layout shared with the suite's programs");

// Part-of-speech numbers of the entries this library makes: a word written as it stands, and the stem of an
// inflected word (its reading ends in the first letter of the inflection's romaji, as "かk" for 書く).
constexpr uint8_t kPosWord = 0;
constexpr uint8_t kPosInflected = 1;

// Fills a dictionary entry from its texts, each cut to 20 characters.
JpnDictEntry MakeEntry(std::u16string_view reading, std::u16string_view written, uint8_t partOfSpeech);
// The texts of an entry, up to their terminators (at most 20 characters).
std::u16string EntryReading(const JpnDictEntry& e);
std::u16string EntryWritten(const JpnDictEntry& e);

}  // namespace ovjpn
