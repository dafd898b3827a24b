// Answer matching: notation, folding switches, and the cost of patterns built to defeat backtracking.
#include "player/answers/core/AnswerMatcher.h"
#include "base/core/TextHelpers.h"
#include "testing/time/TimeBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace ovanswers;

namespace {

using base::Narrow;

struct MatchCase {
    const char16_t* pattern;
    const char16_t* response;
    uint32_t flags;
    bool match;
};

void RunTable(const MatchCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const MatchCase& c = cases[i];
        EXPECT_EQ(AnsMatch(c.pattern, c.response, c.flags), c.match)
            << "row " << i << ": pattern \"" << Narrow(c.pattern) << "\" response \"" << Narrow(c.response)
            << "\" flags 0x" << std::hex << c.flags;
    }
}

constexpr uint32_t kStrict = kMatchCase | kMatchAccents | kMatchPunctuation;

}  // namespace

TEST(AnswerMatcher, AlternativesAndOptionalParts) {
    const MatchCase cases[] = {
        {u"colo{u|}r", u"colour", 0, true},
        {u"colo{u|}r", u"color", 0, true},
        {u"colo{u|}r", u"colouur", 0, false},
        {u"{the |}cat", u"cat", 0, true},
        {u"{the |}cat", u"the cat", 0, true},
        {u"{the |}cat", u"a cat", 0, false},
        {u"cat|dog", u"dog", 0, true},
        {u"cat|dog", u"cow", 0, false},
        {u"{a|b}{c|d}{e|f}", u"bcf", 0, true},
        {u"{a|b}{c|d}{e|f}", u"bcg", 0, false},
        {u"x{a{1|2}|b}y", u"xa2y", 0, true},     // nested groups
        {u"x{a{1|2}|b}y", u"xby", 0, true},
        {u"x{a{1|2}|b}y", u"xay", 0, false},
        {u"cats{s|}", u"cats", 0, true},           // an optional group at the very end may be left out
        {u"go{ing|}", u"going", 0, true},
        {u"a}b", u"ab", 0, true},                  // a stray "}" ends the alternatives; its tail follows
        {u"x|a}b", u"xb", 0, true},
        {u"x|a}b", u"x", 0, false},
        {u"a\\|b", u"a|b", kMatchPunctuation, true},  // an escaped bar is a character
        {u"a\\{b", u"a{b", kMatchPunctuation, true},
        {u"{a|b", u"b", 0, true},                  // an unclosed group runs to the end
    };
    RunTable(cases, std::size(cases));
}

TEST(AnswerMatcher, Folding) {
    const MatchCase cases[] = {
        {u"Paris", u"paris", 0, true},
        {u"Paris", u"paris", kMatchCase, false},
        {u"caf\u00e9", u"cafe", 0, true},
        {u"caf\u00e9", u"cafe", kMatchAccents, false},
        {u"\u00c9t\u00e9", u"ete", 0, true},       // upper-case accented against plain lower-case
        {u"\u00c9t\u00e9", u"ete", kMatchAccents, false},
        {u"\u00c9t\u00e9", u"\u00e9t\u00e9", kMatchAccents, true},
        {u"Yes, I do.", u"yes I do", 0, true},
        {u"Yes, I do.", u"yes i do!!!", 0, true},
        {u"Yes, I do.", u"yes I do", kMatchPunctuation, false},
        {u"Yes, I do.", u"Yes, I do.", kStrict, true},
        {u"Yes, I do.", u"yes, I do.", kStrict, false},
        {u"two  words", u"two words", 0, true},    // any run of spaces matches any other
        {u"two words", u"  two     words  ", 0, true},
        {u"twowords", u"two words", 0, false},
        {u"abc", u"\u202babc\u202c", 0, true},     // marks at either end never decide
        {u"\u202aabc", u"abc\u202c", kStrict, true},
        {u"ab", u"a\u202bb", kMatchCase, true},    // a mark inside is passed over when case counts
    };
    RunTable(cases, std::size(cases));
}

// Texts that differ only in how their letters are encoded judge alike, whichever side holds which form, even
// where accents count; so do texts with direction controls anywhere in them, as the answer field writes them
// where the direction changes. Different letters still differ.
TEST(AnswerMatcher, CanonicallyEquivalentTextsAndDirectionControls) {
    const MatchCase cases[] = {
        {u"caf\u00e9", u"cafe\u0301", kStrict, true},                    // composed lesson, decomposed answer
        {u"cafe\u0301", u"caf\u00e9", kStrict, true},
        {u"cafe\u0301", u"caf\u00e8", kStrict, false},                   // another accent
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\uFB2A\u05DC\u05D5\u05DD", kStrict, true},  // shin dot: letters / form
        {u"\uFB2A\u05DC\u05D5\u05DD", u"\u05E9\u05C1\u05DC\u05D5\u05DD", kStrict, true},
        {u"\u05E9\u05C1", u"\uFB2B", kStrict, false},                   // the sin dot is another point
        {u"\u05E9\u05BC\u05C1", u"\u05E9\u05C1\u05BC", kStrict, true},  // points typed in either order
        {u"\uFB2C", u"\u05E9\u05C1\u05BC", kStrict, true},
        {u"\u0645\u064E\u0651", u"\u0645\u0651\u064E", kStrict, true},  // fatha and shadda in either order
        {u"\u0633\u064E\u0644\u0627\u0645", u"\u0633\u064E\u0644\u0627\u0645", kStrict, true},
        {u"\u0633\u064E\u0644\u0627\u0645", u"\u0633\u064F\u0644\u0627\u0645", kStrict, false},  // damma
        {u"\u0623", u"\u0627\u0654", kStrict, true},                     // alef with hamza, one or two characters
        // Where accents do not count, points and vowel marks count no more than a precomposed accent does.
        {u"\uFB2A\u05DC\u05D5\u05DD", u"\u05E9\u05DC\u05D5\u05DD", 0, true},
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\u05E9\u05DC\u05D5\u05DD", 0, true},
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\u05E9\u05DC\u05D5\u05DD", kMatchAccents, false},
        {u"\u0633\u064E\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645", 0, true},
        {u"\u0633\u064E\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645", kMatchAccents, false},
        // Hebrew, then Latin, as the field stores them: an embedding opened before each change of direction.
        {u"\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 Paris",
         u"\u202B\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 \u202AParis", 0, true},
        {u"\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 Paris",
         u"\u202B\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 \u202AParis", kStrict, true},
        {u"\u0633\u0644\u0627\u0645 OK", u"\u202B\u0633\u0644\u0627\u0645 \u202AOK", 0, true},
        {u"\u202B\u0633\u0644\u0627\u0645 \u202AOK\u202C\u202C", u"\u0633\u0644\u0627\u0645 OK", kStrict, true},
        {u"abc", u"a\u200Eb\u200Fc", 0, true},                           // marks that steer without embedding
        {u"a\u200Fb\u202Cc", u"abc", kStrict, true},
        {u"\u00E9", u"e\u202A\u0301", kStrict, true},                    // a control between a letter and its mark
        {u"ab", u"a\u202Bc", 0, false},                                   // controls make no wrong answer right
        {u"\u05D0\u05E0\u05D9 Paris", u"\u202B\u05D0\u05E0\u05D9 \u202AParis \u202Bx", 0, false},
    };
    RunTable(cases, std::size(cases));
}

TEST(AnswerMatcher, Wildcards) {
    const MatchCase cases[] = {
        {u"a&z", u"az", 0, true},
        {u"a&z", u"a z", 0, true},
        {u"a&z", u"abc xyz", 0, true},
        {u"a&z", u"abc xy", 0, false},
        {u"a*z", u"abz", 0, true},
        {u"a*z", u"ab z", 0, true},
        {u"a*z", u"abc xz", 0, false},
        {u"go*", u"going", 0, true},
        {u"go*", u"go", 0, true},
        {u"go* home", u"going home", 0, true},
        {u"go* home", u"going far home", 0, false},
        {u"^at", u"cat", 0, true},
        {u"^at", u"at", 0, false},
        {u"[a-c]at", u"bat", 0, true},
        {u"[a-c]at", u"cat", 0, true},
        {u"[a-c]at", u"aat", 0, true},
        {u"[a-c]at", u"dat", 0, false},
        {u"x[\\-]y", u"x-y", kMatchPunctuation, true},
        {u"x[-]y", u"x-y", kMatchPunctuation, true},
        {u"[xyz]", u"Y", 0, true},                 // class members fold as characters do
        {u"[xyz]", u"Y", kMatchCase, false},
        {u"a\\*b", u"a*b", kMatchPunctuation, true},
        {u"a\\*b", u"axb", kMatchPunctuation, false},
    };
    RunTable(cases, std::size(cases));
}

// A class is read on to its "]" across the ends of alternatives, so alternatives that start inside a class
// share the rest of it, a range's lower end included.
TEST(AnswerMatcher, ClassesReadThroughAlternatives) {
    const MatchCase cases[] = {
        {u"{[x|[a-c}]d", u"xd", kMatchPunctuation, true},
        {u"{[x|[a-c}]d", u"bd", kMatchPunctuation, true},
        {u"{[x|[a-c}]d", u"dd", kMatchPunctuation, false},
        {u"{[pq|[rs]}t", u"st", kMatchPunctuation, true},
        {u"{[pq|[rs]}t", u"pt", kMatchPunctuation, false},
        {u"[\\]x]y", u"]y", kMatchPunctuation, true},
        {u"[\\]x]y", u"xy", kMatchPunctuation, true},
        {u"[\\]x]y", u"\\y", kMatchPunctuation, false},
    };
    RunTable(cases, std::size(cases));
}

// Patterns that make a backtracking matcher try every way of splitting the response: each must be decided at
// once. A response of 99 characters is the field's maximum.
TEST(AnswerMatcher, AdversarialPatternsStayFast) {
    std::u16string aaa(98, u'a');
    std::u16string ampersands;
    for (int i = 0; i < 40; ++i) ampersands += u"&a";
    std::u16string stars;
    for (int i = 0; i < 40; ++i) stars += u"*a";
    std::u16string groups;
    for (int i = 0; i < 33; ++i) groups += u"{a|aa|}";
    std::u16string alternatives;
    for (int i = 0; i < 33; ++i) alternatives += u"{&a|" ;
    const std::u16string p1 = ampersands + u"b", p2 = ampersands + u"a", p3 = stars + u"b", p4 = groups + u"b";
    const MatchCase cases[] = {
        {p1.c_str(), aaa.c_str(), 0, false},
        {p2.c_str(), aaa.c_str(), 0, true},
        {p3.c_str(), aaa.c_str(), 0, false},
        {p4.c_str(), aaa.c_str(), 0, false},
        {alternatives.c_str(), aaa.c_str(), 0, true},
    };
    auto start = std::chrono::steady_clock::now();
    RunTable(cases, std::size(cases));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), int64_t(ovtest::Bound(2000))) << "sanitizer build; the benchmark measures the real figure";
}

// Many one-character choices that all lead into one long tail: the tail is walked once per response
// position, not once per choice. The wrong answer's time is the fastest of three runs, so that a busy machine
// does not decide the figure.
TEST(AnswerMatcher, ManyChoicesIntoALongTailStayFast) {
    std::u16string pattern = u"&{" + std::u16string(97 * 2, u'.') + u".}";
    for (size_t i = 3; i < 2 + 97 * 2; i += 2) pattern[i] = u'|';
    pattern += std::u16string(999 - pattern.size(), u'.') + u"b";
    const std::u16string wrong(99, u'a'), right = std::u16string(98, u'a') + u"b";
    ASSERT_EQ(pattern.size(), 1000u);
    const MatchCase cases[] = {
        {pattern.c_str(), wrong.c_str(), 0, false},
        {pattern.c_str(), right.c_str(), 0, true},
        {pattern.c_str(), u"b", 0, true},
        {pattern.c_str(), wrong.c_str(), kStrict, false},
    };
    RunTable(cases, std::size(cases));
    double fastest = 1e9;
    for (int k = 0; k < 3; ++k) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(AnsMatch(pattern, wrong, 0));
        auto elapsed = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, std::chrono::duration<double, std::milli>(elapsed).count());
    }
    // Unoptimised with the sanitizers this takes about 15 ms on a quiet machine and up to 90 ms on a busy one;
    // walking the tail once per choice takes over a second. The benchmark measures the real figure.
    EXPECT_LT(fastest, 400.0) << "milliseconds for the wrong answer, sanitizer build";
}

// Patterns beyond the compiler's limits never match, however they would read: one choice too many, one
// character too long.
TEST(AnswerMatcher, PatternsBeyondTheLimitsNeverMatch) {
    std::u16string choices = u"a";
    for (int i = 0; i < 100; ++i) choices += u"|b";
    std::u16string longest = u"a" + std::u16string(999, u' ');
    EXPECT_TRUE(AnsMatch(choices, u"a", 0));
    EXPECT_TRUE(AnsMatch(longest, u"a", 0));
    EXPECT_FALSE(AnsMatch(choices + u"|c", u"a", 0));
    EXPECT_FALSE(AnsMatch(longest + u" ", u"a", 0));
}

// The player remembers the library's classes for one judging: the same verdicts, each character asked once.
TEST(AnswerMatcher, RememberedClassesAskEachCharacterOnce) {
    struct Counting : BasicCharClasses {
        mutable int asked[0x10000] = {};
        bool IsSpace(char16_t ch) const override {
            ++asked[ch];
            return BasicCharClasses::IsSpace(ch);
        }
    };
    static Counting library;
    const CachedCharClasses remembered(library);
    const struct {
        const char16_t *pattern, *response;
    } cases[] = {{u"Caf\u00E9, s'il vous pla\u00EEt", u"cafe sil vous plait"}, {u"colo{u|}r", u"COLOR"},
                 {u"[a-c]at&", u"Bat !"}};
    for (const auto& c : cases) {
        for (uint32_t flags : {0u, kStrict}) {
            EXPECT_EQ(AnsMatch(c.pattern, c.response, flags, remembered),
                      AnsMatch(c.pattern, c.response, flags, BasicCharClasses::Instance()))
                << Narrow(c.pattern) << " / " << Narrow(c.response) << " flags " << flags;
        }
    }
    EXPECT_EQ(*std::max_element(std::begin(library.asked), std::end(library.asked)), 1);
}
