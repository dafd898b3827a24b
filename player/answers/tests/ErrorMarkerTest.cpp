// Error marking: the weighted character alignment, pattern expansion, and a check of the distance against an
// independent computation.
#include "player/answers/core/ErrorMarker.h"
#include "base/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace ovanswers;

namespace {

using base::Narrow;

// A pair of texts and their alignment: its operations (nullptr: rejected) and its distance.
struct Case {
    const char16_t* expected;
    const char16_t* response;
    const char16_t* ops;
    uint16_t distance;
};

template <size_t N, class Align>
void CheckAlignments(const Case (&cases)[N], Align align) {
    for (size_t i = 0; i < N; ++i) {
        const Case& c = cases[i];
        auto a = align(c.expected, c.response);
        if (!c.ops) {
            EXPECT_FALSE(a.has_value()) << "row " << i << ": " << Narrow(a ? a->ops : u"");
            continue;
        }
        ASSERT_TRUE(a.has_value()) << "row " << i;
        EXPECT_EQ(Narrow(a->ops), Narrow(c.ops)) << "row " << i << ": " << Narrow(c.expected) << " / "
                                                  << Narrow(c.response);
        EXPECT_EQ(a->distance, c.distance) << "row " << i;
    }
}

}  // namespace

TEST(ErrorMarker, AlignmentTable) {
    const Case cases[] = {
        {u"house", u"house", u".....", 0},
        {u"house", u"huose", u".T..", 1},      // one T for two swapped letters
        {u"cat", u"cart", u"..D.", 2},         // superfluous response letter
        {u"cart", u"cat", u"..I.", 2},         // missing letter
        {u"dog", u"dig", u".S.", 3},
        {u"ab", u"", u"II", 4},                // blank answer: everything missing
        {u"abc", u"", u"III", 6},
        {u"ab", u"ba", u"T", 1},
        {u"abab", u"baba", u"TT", 2},
        {u"abc", u"xyc", u"SS.", 6},
        {u"a", u"xyz", nullptr, 0},            // 6 > 1 + 3: too far to mark
        {u"abcd", u"wxyz", nullptr, 0},        // 12 > 7
        {u"why?", u"why", u"...?", 2},         // a missing final separator shows as itself
        {u"yes.", u"yes", u"....", 2},         // ... and a missing full stop reads as a match
        {u"ab", u"ab!", u"..D", 2},
        {u"ax", u"ay", u".S", 3},              // one substitution is cheaper than a drop and an insert
        {u"ab", u"b", u"I.", 2},
        {u"ab", u"ca", u"D.I", 4},
    };
    CheckAlignments(cases, AlignChars);
}

TEST(ErrorMarker, RejectionBounds) {
    // A distance of exactly the expected length + 3 is still shown; beyond it nothing is.
    auto edge = AlignChars(u"a", u"axy");     // 4 = 1 + 3
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(Narrow(edge->ops), ".DD");
    EXPECT_FALSE(AlignChars(u"a", u"axyz").has_value());  // 6
    // More than 118 operations is never shown, however close the texts are.
    std::u16string longText(119, u'a');
    EXPECT_FALSE(AlignChars(longText, longText).has_value());
    EXPECT_TRUE(AlignChars(longText.substr(0, 118), longText.substr(0, 118)).has_value());
}

TEST(ErrorMarker, PatternsExpandEveryChoiceInOrder) {
    ErrorMarker m;
    m.Reset();
    ASSERT_TRUE(m.MarkAnswer(u"colo{u|}r", u"colr", 0));
    EXPECT_EQ(Narrow(m.Hint()), "colour");      // the first expansion is the hint
    EXPECT_EQ(m.Best().distance, 2);            // color beats colour (4)
    EXPECT_EQ(Narrow(m.Best().ops), "...I.");

    // Of equal distances the first stays: "cat" and "cut" both differ from "cot" by one substitution.
    m.Reset();
    ASSERT_TRUE(m.MarkAnswer(u"c{a|u}t", u"cot", 0));
    EXPECT_EQ(m.Best().distance, 3);
    EXPECT_EQ(Narrow(m.Hint()), "cat");

    // Alternatives of several calls keep the strictly best; the hint is only taken once.
    m.Reset();
    ASSERT_TRUE(m.MarkAnswer(u"dog", u"dig", 0));
    ASSERT_TRUE(m.MarkAnswer(u"big|dug", u"dig", 0));
    EXPECT_EQ(m.Best().distance, 3);
    EXPECT_EQ(Narrow(m.Hint()), "dog");

    // Wildcard patterns are not marked in either mode and leave no hint.
    for (const char16_t* p : {u"a&b", u"a*", u"[ab]", u"^a", u"a\\b", u"<a>"}) {
        for (uint32_t mode : {0u, 1u}) {
            m.Reset();
            EXPECT_FALSE(m.MarkAnswer(p, u"ab", mode)) << Narrow(p);
            EXPECT_TRUE(m.Hint().empty());
            EXPECT_EQ(m.Best(mode).distance, kNoDistance);
        }
    }
    EXPECT_FALSE(m.MarkAnswer(u"dog", u"dig", 2));
}

TEST(ErrorMarker, WordAlignmentTable) {
    const Case cases[] = {
        {u"the cat sat", u"the cat sat", u"...B...B...", 0},
        {u"the cat sat", u"the sat", u"...BIIIB...", 6},   // a missing word, its letters marked missing
        {u"the cat", u"the big cat", u"...BDDDB...", 6},    // an extra word: the expected words lead
        {u"house", u"huose", u".T..", 1},                    // one word: as the character alignment
        {u"yes, sir", u"yes sir", u"...,B...", 2},           // a missing separator inside shows as itself
        {u"why?", u"why", u"...?", 2},
        {u"ab", u"a", u".I", 2},                             // a one-character response: one pairing only
        {u"ab", u"aab", u".D.", 2},                          // a doubled letter: the second one is superfluous
        {u"aab", u"ab", u".I.", 2},                          // ... and the second one is missing
        {u"ab", u"xyz qrs", nullptr, 0},                     // 14 > 2 + 5
        {u"abc", u"", nullptr, 0},                           // no word to pair
    };
    CheckAlignments(cases, AlignWords);

    // Both modes over one pattern: each keeps its own best, the hint is the first expansion.
    ErrorMarker m;
    m.Reset();
    ASSERT_TRUE(m.MarkAnswer(u"the {big |}cat", u"the cat", 0));
    ASSERT_TRUE(m.MarkAnswer(u"the {big |}cat", u"the cat", 1));
    EXPECT_EQ(Narrow(m.Hint()), "the big cat");
    EXPECT_EQ(m.Best(0).distance, 0);
    EXPECT_EQ(m.Best(1).distance, 0);
    EXPECT_EQ(Narrow(m.Best(1).ops), "...B...");
}

// Thirty-three optional groups, as many as the compiler accepts, stand for 3^33 expansions. The search skips
// what cannot win and stops at its work budget; responses that a short prefix of choices explains are still
// marked exactly, and the first expansion is the hint in every case. A pattern beyond the compiler's limits
// is not marked at all.
TEST(ErrorMarker, ManyOptionalGroupsStayBounded) {
    std::u16string pattern;
    for (int i = 0; i < 33; ++i) pattern += u"{a|b|}";
    {
        ErrorMarker m;
        m.Reset();
        EXPECT_FALSE(m.MarkAnswer(pattern + u"{a|b|}", u"aaaa", 0));
        EXPECT_FALSE(m.MarkAnswer(pattern + u"{a|b|}", u"aaaa", 1));
        EXPECT_EQ(m.Best().distance, kNoDistance);
    }
    struct Case {
        const char16_t* response;
        bool exact;
        uint16_t distance;
    };
    const Case cases[] = {{u"aaaa", true, 0}, {u"a", true, 0}, {u"abba", false, 0}, {u"zzzzzz", false, 0}};
    for (const Case& c : cases) {
        ErrorMarker m;
        m.Reset();
        ASSERT_TRUE(m.MarkAnswer(pattern, c.response, 0));
        EXPECT_EQ(m.Hint(), std::u16string(33, u'a'));
        if (c.exact) {
            EXPECT_EQ(m.Best().distance, c.distance) << Narrow(c.response);
            EXPECT_FALSE(m.BudgetExhausted()) << Narrow(c.response);
        } else if (m.Best().distance != kNoDistance) {
            // Whatever was found is a true alignment of one expansion.
            EXPECT_LE(m.Best().ops.size(), kMaxOperations);
        }
        // The word alignment keeps to its own budget, without the pruning (it may find nothing here, and the
        // display then takes the character alignment); what it finds is the alignment of its expansion.
        ASSERT_TRUE(m.MarkAnswer(pattern, c.response, 1));
        if (m.Best(1).distance != kNoDistance) {
            auto again = AlignWords(m.Best(1).expected, c.response);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->ops, m.Best(1).ops);
        }
        EXPECT_LE(m.Best(1).ops.size(), kMaxOperations);
    }
}

// Against a plain enumeration of every expansion, on patterns small enough to enumerate.
TEST(ErrorMarker, PruningKeepsTheResultsOfFullEnumeration) {
    const char16_t* patterns[] = {u"{a|b|}{c|a|}{b|}x{y|}", u"{the |a |}{big |}cat{s|}", u"{ab|ba}{ab|ba}{ab|ba}"};
    const char16_t* responses[] = {u"ax", u"bcx", u"x", u"the cats", u"a bgi cat", u"baab", u"abab", u"", u"zzzz"};
    auto expansions = [](std::u16string_view p) {
        // Groups here do not nest: expand left to right.
        std::vector<std::u16string> out{u""};
        for (size_t i = 0; i < p.size();) {
            if (p[i] != u'{') {
                for (auto& e : out) e += p[i];
                ++i;
                continue;
            }
            size_t close = p.find(u'}', i);
            std::vector<std::u16string> alts;
            std::u16string cur;
            for (size_t k = i + 1; k < close; ++k) {
                if (p[k] == u'|') alts.push_back(cur), cur.clear();
                else cur += p[k];
            }
            alts.push_back(cur);
            std::vector<std::u16string> next;
            for (auto& e : out)
                for (auto& a : alts) next.push_back(e + a);
            out = next;
            i = close + 1;
        }
        return out;
    };
    for (const char16_t* p : patterns) {
        for (const char16_t* r : responses) {
            Alignment best;
            for (const auto& e : expansions(p)) {
                if (auto a = AlignChars(e, r); a && a->distance < best.distance) best = *a;
            }
            ErrorMarker m;
            m.Reset();
            ASSERT_TRUE(m.MarkAnswer(p, r, 0));
            EXPECT_EQ(m.Best().distance, best.distance) << Narrow(p) << " / " << Narrow(r);
            EXPECT_EQ(Narrow(m.Best().ops), Narrow(best.ops)) << Narrow(p) << " / " << Narrow(r);
        }
    }
}

// Weighted distance by a top-down recursion over suffixes: the cheapest way to turn the response into the
// expected text by keeping (0), substituting (3), dropping an expected character (2), dropping a response
// character (2) or swapping an adjacent pair (1).
namespace {

int ReferenceDistance(const std::u16string& e, const std::u16string& r) {
    const size_t n = e.size(), m = r.size();
    std::vector<int> memo((n + 1) * (m + 1), -1);
    auto d = [&](auto&& self, size_t i, size_t j) -> int {
        if (i == n) return int(2 * (m - j));
        if (j == m) return int(2 * (n - i));
        int& slot = memo[i * (m + 1) + j];
        if (slot >= 0) return slot;
        int best = self(self, i + 1, j + 1) + (e[i] == r[j] ? 0 : 3);
        best = std::min(best, self(self, i + 1, j) + 2);
        best = std::min(best, self(self, i, j + 1) + 2);
        if (i + 1 < n && j + 1 < m && e[i] == r[j + 1] && e[i + 1] == r[j])
            best = std::min(best, self(self, i + 2, j + 2) + 1);
        return slot = best;
    };
    return d(d, 0, 0);
}

int OpsCost(std::u16string_view ops) {
    int c = 0;
    for (char16_t o : ops) c += o == u'S' ? 3 : o == u'T' ? 1 : o == u'I' || o == u'D' ? 2 : o == u'.' ? 0 : 2;
    return c;
}

}  // namespace

TEST(ErrorMarker, DistanceAgreesWithIndependentReference) {
    std::mt19937 rng(20261216);
    const char16_t alphabet[] = u"abcd ";
    auto randomText = [&](size_t maxLen) {
        std::u16string s(rng() % (maxLen + 1), u'a');
        for (auto& ch : s) ch = alphabet[rng() % 5];
        return s;
    };
    int shown = 0;
    for (int k = 0; k < 5000; ++k) {
        std::u16string e = randomText(k % 4 == 0 ? 99 : 12);
        // Half the responses are edits of the expected text, so that most pairs are close enough to be shown.
        std::u16string r = e;
        if (k % 2 == 0) {
            r = randomText(k % 4 == 0 ? 99 : 12);
        } else {
            for (int edits = int(rng() % 4); edits-- > 0 && !r.empty();) {
                size_t at = rng() % r.size();
                switch (rng() % 4) {
                case 0: r.erase(at, 1); break;
                case 1: r.insert(r.begin() + at, alphabet[rng() % 5]); break;
                case 2: r[at] = alphabet[rng() % 5]; break;
                default: if (at + 1 < r.size()) std::swap(r[at], r[at + 1]);
                }
            }
        }
        int ref = ReferenceDistance(e, r);
        auto a = AlignChars(e, r);
        bool expectShown = ref <= int(e.size()) + 3;
        if (!expectShown) {
            EXPECT_FALSE(a.has_value()) << Narrow(e) << " / " << Narrow(r);
            continue;
        }
        if (!a) {
            // Only the operation bound may refuse a close pair.
            EXPECT_GT(std::max(e.size(), r.size()), kMaxOperations / 2) << Narrow(e) << " / " << Narrow(r);
            continue;
        }
        ++shown;
        ASSERT_EQ(a->distance, ref) << Narrow(e) << " / " << Narrow(r);
        // The operations account for the distance and for both texts.
        EXPECT_EQ(OpsCost(a->ops), ref) << Narrow(e) << " / " << Narrow(r);
    }
    EXPECT_GT(shown, 2000);
}

namespace {

// A marked answer in a notation: plain text as it is, other styles in braces with their letter (I missing,
// S substituted, D superfluous, T swapped); characters beyond ASCII as <XXXX>.
std::string Notation(const std::vector<MarkedPiece>& pieces) {
    std::string out;
    for (const MarkedPiece& p : pieces) {
        static const char kLetter[] = {0, 'I', 'S', 'D', 'T'};
        const char letter = kLetter[size_t(p.style)];
        if (letter) out += std::string("{") + letter + ":";
        for (char16_t c : p.text) {
            char b[8];
            if (c < 0x80) out += char(c);
            else std::snprintf(b, sizeof b, "<%04X>", unsigned(c)), out += b;
        }
        if (letter) out += "}";
    }
    return out;
}

}  // namespace

// The marker aligns the judged forms, and the display shows its findings on the answer as typed: a letter typed
// as a presentation form, or with its marks, is one piece that is right or wrong as a whole; direction controls
// stand where they were typed; a missing point is marked after its letter.
TEST(ErrorMarker, MarksShownOnTheAnswerAsTyped) {
    struct MarkCase {
        const char16_t* pattern;
        const char16_t* typed;
        uint32_t mode;
        const char* shown;
    };
    const MarkCase cases[] = {
        {u"house", u"huose", 0, "h{T:uo}se"},
        {u"caf\u00e9", u"cafe\u0301", 0, "cafe<0301>"},                 // decomposed: all right
        {u"caf\u00e9", u"cafe\u0300", 0, "caf{S:e<0300>}"},             // the wrong accent: its letter with it
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\u202B\uFB2A\u05DC\u05D5\u05DD", 0, "<202B><FB2A><05DC><05D5><05DD>"},
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\u202B\uFB2B\u05DC\u05D5\u05DD", 0,
         "<202B>{S:<FB2B>}<05DC><05D5><05DD>"},                            // sin dot for shin dot
        {u"\u05E9\u05C1\u05DC\u05D5\u05DD", u"\u05E9\u05DC\u05D5\u05DD", 0, "<05E9>{I:*}<05DC><05D5><05DD>"},
        {u"\uFB2C", u"\uFB2A", 0, "<FB2A>{I:*}"},                          // the dagesh missing inside the form
        {u"\u05D0\u05E0\u05D9 Paris", u"\u202B\u05D0\u05E0\u05D9 \u202AParisx", 0,
         "<202B><05D0><05E0><05D9> <202A>Paris{D:x}"},
        {u"\u05D0\u05E0\u05D9 Paris", u"\u202B\u05D0\u05E0\u05D9 \u202APariss", 1,
         "<202B><05D0><05E0><05D9> <202A>Paris{D:s}"},
        {u"\u0633\u064E\u0644\u0627\u0645 OK", u"\u202B\u0633\u064E\u0644\u0627\u0645 \u202AOK", 1,
         "<202B><0633><064E><0644><0627><0645> <202A>OK"},
        {u"\u00E9t\u00E9", u"e\u202A\u0301t\u00E8", 0, "e<202A><0301>t{S:<00E8>}"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const MarkCase& c = cases[i];
        ErrorMarker m;
        m.Reset();
        ASSERT_TRUE(m.MarkAnswer(c.pattern, c.typed, c.mode)) << "row " << i;
        ASSERT_NE(m.Best(c.mode).distance, kNoDistance) << "row " << i;
        EXPECT_EQ(Notation(MarkTyped(c.typed, m.Best(c.mode), c.mode == 0)), c.shown) << "row " << i;
    }
    // Every unit of the answer is written once, in order, whatever the alignment.
    ErrorMarker m;
    m.Reset();
    const std::u16string typed = u"\u202B\uFB2C\u200F\u05DC\u202A x\u0301y";
    ASSERT_TRUE(m.MarkAnswer(u"\u05E9\u05DC xy", typed, 0));
    std::u16string written;
    for (const MarkedPiece& p : MarkTyped(typed, m.Best(0), true))
        if (p.style != MarkStyle::Missing) written += p.text;
    EXPECT_EQ(Notation({{written, MarkStyle::Plain}}), Notation({{typed, MarkStyle::Plain}}));
}
