// Searching, replacing, sorting and the context word over the engine's text.
#include "MleFind.h"
#include "MleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace mle;
using mletest::Engine;

namespace {

// Lower case of the basic Latin, Greek and Cyrillic capitals, as the language library's tables give it.
char16_t Fold(char16_t ch) {
    if (ch >= u'A' && ch <= u'Z') return char16_t(ch + 0x20);
    if (ch >= 0x0391 && ch <= 0x03A9 && ch != 0x03A2) return char16_t(ch + 0x20);
    if (ch >= 0x0410 && ch <= 0x042F) return char16_t(ch + 0x20);
    if (ch >= 0x0400 && ch <= 0x040F) return char16_t(ch + 0x50);
    return ch;
}

struct FindCase {
    const char* name;
    std::u16string text, find;
    uint32_t flags;
    int32_t col, line;         // where the search starts
    int found, atLine, atCol;  // the result and the match's start
};

TEST(MleFind, SearchesFromTheCaretWithFoldingWholeWordsAndDirection) {
    const uint32_t down = kFindDown, cs = kFindMatchCase, ww = kFindWholeWord;
    const FindCase cases[] = {
        {"greek folded", u"x \u03b1\u03b2\u03b3", u"\u0391\u0392\u0393", down, 0, 0, 1, 0, 2},
        {"greek with match case", u"x \u03b1\u03b2\u03b3", u"\u0391\u0392\u0393", down | cs, 0, 0, 0, 0, 0},
        {"cyrillic folded", u"\u043c\u0438\u0440\r\n\u0451\u0436", u"\u0401\u0416", down, 0, 0, 1, 1, 0},
        {"exact units with match case", u"\u041c\u0438\u0440", u"\u041c\u0438", down | cs, 0, 0, 1, 0, 0},
        {"caret inside the only word", u"ab", u"ab", down, 1, 0, 0, 0, 0},
        {"not across a line end", u"a\r\nb", u"ab", down, 0, 0, 0, 0, 0},
        {"later line from its start", u"xab\r\nab", u"ab", down, 2, 0, 1, 1, 0},
        {"whole word not inside a word", u"concatenate", u"cat", down | ww, 0, 0, 0, 0, 0},
        {"whole word after a longer one", u"concatenate cat", u"cat", down | ww, 0, 0, 1, 0, 12},
        {"whole word between brackets", u"x[cat]", u"cat", down | ww, 0, 0, 1, 0, 2},
        {"whole word folded", u"the Cat.", u"cAT", down | ww, 0, 0, 1, 0, 4},
        {"up: the nearest before the caret", u"ab ab ab", u"ab", 0, 7, 0, 1, 0, 3},
        {"up: a match ending at the caret", u"ab ab", u"ab", 0, 5, 0, 1, 0, 3},
        {"up: into earlier lines", u"ab\r\nxx", u"AB", 0, 1, 1, 1, 0, 0},
        {"up: nothing before", u"xab", u"ab", 0, 2, 0, 0, 0, 0},
    };
    for (const FindCase& c : cases) {
        Engine t;
        t.Load(c.text);
        MleMatch m{-1, -1, -1};
        const int r = Mle_FindFrom(&t.e, c.col, c.line, c.find.data(), uint32_t(c.find.size()), c.flags, Fold, &m);
        EXPECT_EQ(r, c.found) << c.name;
        if (r == 1) {
            EXPECT_EQ(m.line, c.atLine) << c.name;
            EXPECT_EQ(m.col, c.atCol) << c.name;
            EXPECT_EQ(m.endCol, c.atCol + int32_t(c.find.size())) << c.name;
        }
        EXPECT_TRUE(t.errors.empty()) << c.name;
    }
}

TEST(MleFind, EmbeddingControlsBoundWholeWords) {
    Engine t;
    t.Load(u"a\u202bcat\u202c");
    MleMatch m{};
    ASSERT_EQ(Mle_FindFrom(&t.e, 0, 0, u"cat", 3, kFindDown | kFindWholeWord, Fold, &m), 1);
    ASSERT_GT(m.col, 0);
    EXPECT_TRUE(Mle_IsBidiControl(t.e.d.lineTable[0].cells[m.col - 1].ch));
}

TEST(MleFind, FieldTextsDropALeadingEmbeddingControlAndStopAt255) {
    EXPECT_EQ(Mle_FieldText(u"\u202bab", 3, true), u"ab");
    EXPECT_EQ(Mle_FieldText(u"\u202bab", 3, false), u"\u202bab");
    const std::u16string longText(300, u'q');
    EXPECT_EQ(Mle_FieldText(longText.data(), longText.size(), true).size(), 255u);
    EXPECT_EQ(Mle_FieldText(nullptr, 5, true), u"");
}

TEST(MleFind, EmptyTextFindsNothingAndAMissingTableIsReported) {
    Engine t;
    t.Load(u"abc");
    MleMatch m{};
    EXPECT_EQ(Mle_FindFrom(&t.e, 0, 0, u"", 0, kFindDown, Fold, &m), 0);
    MleLine* table = t.e.d.lineTable;
    t.e.d.lineTable = nullptr;
    EXPECT_EQ(Mle_FindFrom(&t.e, 0, 0, u"a", 1, kFindDown, Fold, &m), -1);
    t.e.d.lineTable = table;
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0], "FindUStr #2");
}

TEST(MleFind, ReplaceAllWithTheFindTextInsideTheReplacementEnds) {
    Engine t;
    t.Load(u"x x\r\nx");
    int32_t col = 0, line = 0;
    int64_t limit = -1;
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"X", 1, u"xx", 2, 0, Fold, &limit), 3);
    EXPECT_EQ(t.Text(), u"xx xx\r\nxx");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 2);
}

TEST(MleFind, ReplaceAllAfterAWrapStopsWhereItStarted) {
    Engine t;
    t.Load(u"x x x");
    // From before the second x to the end, then from the start up to where it began.
    int32_t col = 2, line = 0;
    int64_t limit = -1;
    const int64_t start = int64_t(Mle_PosToOffset(&t.e, col, line));
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"x", 1, u"xx", 2, 0, nullptr, &limit), 2);
    col = 0, line = 0, limit = start;
    EXPECT_EQ(Mle_ReplaceAllFrom(&t.e, &col, &line, u"x", 1, u"xx", 2, 0, nullptr, &limit), 1);
    EXPECT_EQ(t.Text(), u"xx xx xx");
}

TEST(MleFind, SortingOrdersByCodeUnitAndKeepsTheLineBreaksInPlace) {
    Engine t;
    t.Load(u"b\r\na\r\nB");
    t.SetCaret(1, 2);
    t.e.d.undoPos = t.e.d.undoCount = 3;
    ASSERT_EQ(Mle_SortLines(&t.e), 1);
    EXPECT_EQ(t.Text(), u"B\r\na\r\nb");
    EXPECT_EQ(t.e.d.caretLine, 0);
    EXPECT_EQ(t.e.d.caretCol, 0);
    EXPECT_EQ(t.e.d.undoCount, 0);
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");

    Engine p;
    p.Load(u"ab\r\na\r\n\u00e9\r\nz");
    ASSERT_EQ(Mle_SortLines(&p.e), 1);
    EXPECT_EQ(p.Text(), u"a\r\nab\r\nz\r\n\u00e9");
}

TEST(MleFind, ContextWordStopsAtBoundariesAndCommandBrackets) {
    Engine t;
    t.Load(u"<b>word</b> next");
    int32_t s = -1, e = -1;
    t.SetCaret(5, 0);
    Mle_ContextWord(&t.e, &s, &e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 7);
    t.SetCaret(16, 0);
    Mle_ContextWord(&t.e, &s, &e);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(e, 16);
}

}  // namespace
