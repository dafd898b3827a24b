// The word classes of the dictionary's class bytes: code, two-letter abbreviation and name. Platform-neutral.
#pragma once

#include <cstdint>

namespace ovchn {

// Turns a one-byte word class code into its abbreviation and name through a constant table and a
// linear lookup. Lookups hand out references to the table's own rows, so nothing is copied or
// freed, and row 0 doubles as the answer for unknown codes and must stay first.
struct WordClass {
    // Unique across the table; the lookup stops at the first match, so a second row with the same
    // code would never be found.
    uint8_t code;
    // Two characters plus the terminator, padded with a space in row 0. Case matters: "PA" is
    // Particle but "Pa" is Particle-aspect.
    const char* abbreviation;
    const char* name;
};

// Row 0 is "Not defined"; the rest in no particular order.
inline constexpr WordClass kWordClasses[] = {
    {0, "v ", "Not defined"},
    {10, "AD", "Adverb"},
    {12, "Ar", "Adverb root combining with suffix ran2"},
    {14, "A+", "Adverbial stem A+"},
    {16, "+A", "Adverbial stem +A"},
    {15, "AJ", "Adjective"},
    {18, "AS", "Adverb Stative"},
    {20, "CV", "Coverb"},
    {23, "Cp", "Coverb-Passive"},
    {22, "Cb", "Coverb Ba3"},
    {25, "D+", "Combining descriptive form D+"},
    {26, "+D", "Combining descriptive form +D"},
    {28, "IN", "Interjection/onomatopoeia"},
    {30, "MA", "Moveable Adverb (Conjunction)"},
    {35, "ME", "Measure"},
    {40, "NO", "Noun"},
    {42, "Np", "Noun-proper"},
    {41, "Na", "Noun-Nom. of Address"},
    {44, "Nz", "Noun root combining with suffix zi"},
    {46, "N+", "Nominal root N+"},
    {47, "+N", "Nominal root +N"},
    {50, "NU", "Number word"},
    {52, "PA", "Particle"},
    {53, "Ps", "Particle-noun subordinating"},
    {37, "Pt", "Particle-preverb subordinating"},
    {38, "Pu", "Particle-postverb subordinating"},
    {54, "Pa", "Particle-aspect"},
    {55, "Pm", "Particle-modal"},
    {56, "Pq", "Particle-question"},
    {58, "PH", "Phrase"},
    {60, "Pn", "Prefix-nominal"},
    {61, "Po", "Prefix-ordinalizing"},
    {62, "Pv", "Prefix-verbal"},
    {65, "PR", "Pronoun"},
    {67, "PW", "Placeword"},
    {70, "SP", "Specifier"},
    {72, "Sa", "Suffix-adverbial"},
    {74, "Sd", "Suffix-descriptive"},
    {76, "Sn", "Suffix-nominal"},
    {78, "Sv", "Suffix-verbal"},
    {80, "TW", "Timeword"},
    {82, "VE", "Verb"},
    {84, "Va", "Verb-auxiliary"},
    {86, "Ve", "Verb-equational"},
    {88, "Vi", "Verb-intransitive"},
    {90, "Vr", "Verb-resultative"},
    {92, "Vs", "Verb-stative"},
    {94, "Vt", "Verb-transitive"},
    {96, "V+", "Verb stem V+"},
    {97, "+V", "Verb stem +V"},
    {98, "VC", "Verb+complement compound"},
    {99, "VO", "Verb+object compound"},
};

// The row of a class code; row 0 for a code not in the table.
inline const WordClass& WordClassOf(uint8_t code) {
    // Scans every row because the codes are not sorted (16 stands before 15, 37 after 53), which
    // rules out a binary search.
    for (const WordClass& c : kWordClasses)
        if (c.code == code) return c;
    // Code 101, for example, matches no row and ends here; the returned row then has code 0, not
    // the code asked for.
    return kWordClasses[0];
}

}  // namespace ovchn
