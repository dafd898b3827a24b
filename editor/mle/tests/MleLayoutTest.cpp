// Word wrap, new lines, loading, caret positions, hit tests and scrolling over the fixed-width measurer.
#include "editor/mle/tests/MleTestSupport.h"

#include <gtest/gtest.h>

using namespace mle;
using mletest::Engine;
using Lines = std::vector<std::string>;

namespace {

// Lines put in as given, each with its end cell.
void PutLines(Engine& t, const std::vector<std::pair<std::u16string, uint16_t>>& lines) {
    // The lines are joined with single breaks and loaded as one text, then each end is
    // overwritten, because loading gives every paragraph a hard end (13) and a soft one (10) has
    // to be put in by hand. The list must hold at least one line, and no line may contain a break
    // of its own, or table index i would no longer match lines[i].
    std::u16string text;
    for (const auto& [s, end] : lines) text += s + u"\r";
    text.pop_back();
    t.Load(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        MleLine& ln = t.e.d.lineTable[i];
        // The end cell sits one past the text, at index length, and is not counted in it.
        ln.cells[ln.length].ch = lines[i].second;
    }
}

}  // namespace

TEST(MleWrap, BreaksAtTheMargin) {
    struct Case {
        const char* what;
        int32_t margin;
        std::vector<std::pair<std::u16string, uint16_t>> in;
        Lines out;
    };
    // Characters are 8 wide, so ten fit in a margin of 80. In "abcdefghijklmn" the 'k' overflows,
    // and the break goes before the 'j', leaving nine. At 160 twenty fit, which by the same rule
    // leaves "a " and 17 x's. In the cascade "cccc " moves in front of "dddd", whose line then
    // overflows in its turn.
    const Case cases[] = {
        {"a blank within an inch takes the break", 80, {{u"aaaa bbbbbbbbb", 13}}, {"aaaa |10", "bbbbbbbbb|13"}},
        {"a long word breaks before the character preceding the overflow", 80, {{u"abcdefghijklmn", 13}},
         {"abcdefghi|10", "jklmn|13"}},
        {"a blank more than an inch back is not taken", 160, {{u"a " + std::u16string(25, u'x'), 13}},
         {"a " + std::string(17, 'x') + "|10", std::string(8, 'x') + "|13"}},
        {"a soft end passes the overflow on, which cascades", 80,
         {{u"aaaa bbbb cccc ", 10}, {u"dddd eeee ffff", 13}},
         {"aaaa bbbb |10", "cccc dddd |10", "eeee ffff|13"}},
        {"a character wider than the margin keeps its line", 80, {{u"\uE000abc", 13}}, {"<E000>|10", "abc|13"}},
    };
    for (const Case& c : cases) {
        Engine t;
        PutLines(t, c.in);
        // The margin is set once the lines are in, so the call below does the wrapping being
        // checked.
        t.e.d.rightMargin = c.margin;
        EXPECT_EQ(Mle_WrapLine(&t.e, 0), 1);
        EXPECT_EQ(t.Lines(), c.out) << c.what;
        EXPECT_EQ(mletest::CheckInvariants(&t.e), "") << c.what;
    }
}

TEST(MleWrap, TypingPastTheMarginWrapsAndCarriesTheCaret) {
    Engine t;
    Globals().wordWrap = true;
    t.e.d.rightMargin = 80;
    const std::u16string words = u"one two three four five six seven eight";
    for (char16_t ch : words) t.Type(ch);
    // Every line but the last must end softly, since no Enter was typed.
    for (int32_t l = 0; l + 1 < t.e.d.numLines; ++l) EXPECT_EQ(Mle_GetLnEnd(&t.e, l), 10);
    // Without this the loop above would pass on a single line, having checked nothing.
    EXPECT_GT(t.e.d.numLines, 1);
    // Text(2) leaves line ends out, so the wrapped lines must join up to exactly what was typed.
    EXPECT_EQ(t.Text(2), words);
    EXPECT_EQ(t.e.d.caretLine, t.e.d.numLines - 1);
    EXPECT_EQ(t.e.d.caretCol, int32_t(Mle_GetLnLen(&t.e, t.e.d.caretLine)));
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
}

// Turning word wrap on or off lays the text out again at once, the caret staying at its character.
TEST(MleWrap, TurningWrapOnOrOffRewrapsAtOnce) {
    Engine t;
    t.e.d.rightMargin = 80;
    const std::u16string words = u"one two three four five six seven eight";
    t.Load(words + u"\r\nlast");
    t.SetCaret(19, 0);  // at the 'f' of "five"
    ASSERT_EQ(t.e.d.numLines, 2);
    Globals().wordWrap = true;
    ASSERT_TRUE(Mle_Rewrap(&t.e));
    EXPECT_GT(t.e.d.numLines, 3);
    EXPECT_EQ(t.Text(2), words + u"last");
    // Wrapping changes both the line and the column, so the caret is checked by the character it
    // stands at.
    EXPECT_EQ(t.e.d.lineTable[t.e.d.caretLine].cells[t.e.d.caretCol].ch, u'f');
    Globals().wordWrap = false;
    ASSERT_TRUE(Mle_Rewrap(&t.e));
    // Only the soft ends disappear; the hard end between the two paragraphs stays.
    EXPECT_EQ(t.Lines(), (Lines{"one two three four five six seven eight|13", "last|13"}));
    EXPECT_EQ(t.e.d.caretLine, 0);
    EXPECT_EQ(t.e.d.caretCol, 19);
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
}

// Laid out in slices of any size, a text ends as one laid out at once; the first line on screen keeps its text
// while paragraphs above it change, and text typed between slices stays where it was typed.
TEST(MleWrap, ARewrapInSlicesEndsAsOneAtOnce) {
    std::u16string text;
    // Paragraphs hold 3 to 11 six-character words, so at ten characters to a line they all wrap,
    // each into a different number of lines than its neighbour. Every fifth one ends with a Hebrew
    // word, to bring in mixed direction.
    for (int p = 0; p < 40; ++p) {
        for (int w = 0; w < 3 + p % 9; ++w) text += u"word" + std::u16string(1, char16_t(u'a' + p % 26)) + u" ";
        text += p % 5 == 4 ? u"\u05e9\u05dc\u05d5\u05dd one\r\n" : u"end\r\n";
    }
    auto lineText = [](Engine& t, int32_t l) {
        const MleLine& ln = t.e.d.lineTable[l];
        std::u16string out;
        for (uint32_t i = 0; i < ln.length; ++i) out += char16_t(ln.cells[i].ch);
        return out;
    };
    // The text loaded, and wrapped at once when `wrapped`.
    auto laidOut = [](Engine& t, const std::u16string& s, bool wrapped) {
        // Wrap is off during the load so that paragraphs go in whole. The ASSERT returns only from
        // this lambda, which is why it must return nothing.
        t.e.d.rightMargin = 80;
        Globals().wordWrap = false;
        t.Load(s);
        Globals().wordWrap = wrapped;
        if (wrapped) ASSERT_TRUE(Mle_Rewrap(&t.e));
    };
    // Each round starts from the opposite layout, so both wrapping and joining are done in slices.
    // The flag has to be set again after laidOut, which leaves it at the old state.
    for (const bool on : {true, false}) {
        Engine whole;
        laidOut(whole, text, !on);
        Globals().wordWrap = on;
        ASSERT_TRUE(Mle_Rewrap(&whole.e));
        for (const uint32_t budget : {1u, 7u, 100u}) {
            Engine t;
            laidOut(t, text, !on);
            Globals().wordWrap = on;
            // Chosen before the rewrap begins, so that the slices have a line on screen to hold in
            // place.
            t.e.d.topLine = 20;
            const std::u16string shown = lineText(t, 20);
            Mle_BeginRewrap(&t.e);
            // The count is capped so that a rewrap which never finishes fails instead of hanging.
            int slices = 0;
            while (!Mle_RewrapSlice(&t.e, budget)) ASSERT_LT(++slices, 10000);
            // At least one call must have stopped early, even with the largest budget, or nothing
            // was really sliced.
            EXPECT_GT(slices, 0);
            EXPECT_EQ(t.Lines(), whole.Lines()) << "on " << on << ", budget " << budget;
            EXPECT_EQ(lineText(t, t.e.d.topLine).substr(0, 4), shown.substr(0, 4))
                << "on " << on << ", budget " << budget;
            EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
        }
    }
    // Typed at the end of the text while the slices are still above it.
    Engine t, whole;
    laidOut(t, text, false);
    Globals().wordWrap = true;
    Mle_BeginRewrap(&t.e);
    // Must still be unfinished, or the typing below would not fall between slices.
    ASSERT_FALSE(Mle_RewrapSlice(&t.e, 50));
    const int32_t last = t.e.d.numLines - 1;
    t.SetCaret(int32_t(Mle_GetLnLen(&t.e, last)), last);
    for (char16_t ch : std::u16string(u" typed")) t.Type(ch);
    while (!Mle_RewrapSlice(&t.e, 50)) {
    }
    // A closing break starts no further line, so the typing went to the end of the last paragraph.
    // The expected text therefore gets it before the final two-character break.
    laidOut(whole, text.substr(0, text.size() - 2) + u" typed\r\n", true);
    EXPECT_EQ(t.Lines(), whole.Lines());
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
    Globals().wordWrap = false;
}

TEST(MleNewLine, EnterSplitsOrHardensTheLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, uint16_t>> in;
        int32_t col, line;
        Lines out;
        size_t undoRecords;
    };
    // The caret in the first case stands after the blank, at the soft end. The text already
    // continues on the next line there, so no line is added and no undo record is made.
    const Case cases[] = {
        {"at a soft end only the end becomes hard", {{u"aaaa ", 10}, {u"bbbb", 13}}, 5, 0, {"aaaa |13", "bbbb|13"}, 0},
        {"in the middle the rest moves down", {{u"abcd", 13}}, 2, 0, {"ab|13", "cd|13"}, 1},
        {"at the end an empty line follows", {{u"abcd", 13}}, 4, 0, {"abcd|13", "|13"}, 1},
    };
    for (const Case& c : cases) {
        Engine t;
        PutLines(t, c.in);
        t.SetCaret(c.col, c.line);
        EXPECT_EQ(Mle_NewLnCreate(&t.e, 13, 0), 1);
        EXPECT_EQ(t.Lines(), c.out) << c.what;
        EXPECT_EQ(t.undo.records.size(), c.undoRecords) << c.what;
        if (c.undoRecords) {
            EXPECT_EQ(t.undo.records[0].kind, 4);
            EXPECT_EQ(t.e.d.caretLine, 1);
            EXPECT_EQ(t.e.d.caretCol, 0);
        }
    }
}

TEST(MleLoad, EveryEndIsHardAndLfOnlyBlankLinesAreShort) {
    Engine t;
    t.Load(u"a\n\nb\r\n\r\nc\u2028d");
    EXPECT_EQ(t.Lines(), (Lines{"a|13", "|13", "b|13", "|13", "c|13", "d|13"}));
    EXPECT_EQ(Mle_GetLnHt(&t.e, 1), 18);
    EXPECT_EQ(Mle_GetLnHt(&t.e, 3), 16);
    // The scroll range ends at the index of the last of the six lines.
    EXPECT_EQ(t.view.range[1], 5);
    EXPECT_EQ(t.e.d.caretLine, 0);

    // A line longer than a line can hold is cut at soft ends, which the text keeps as one paragraph.
    const std::u16string big = std::u16string(70000, u'q') + u"\r\nz";
    t.Load(big);
    EXPECT_EQ(t.Lines().size(), 3u);
    EXPECT_EQ(Mle_GetLnEnd(&t.e, 0), 10);
    // Text(1) writes a soft end as \n and a hard one as \r\n. The cut falls after 65535
    // characters, leaving 70000 - 65535 = 4465.
    EXPECT_EQ(t.Text(1), std::u16string(65535, u'q') + u"\n" + std::u16string(4465, u'q') + u"\r\nz");

    t.Load(u"");
    EXPECT_EQ(Mle_IsWindowEmpty(&t.e), 1);
}

TEST(MleLoad, FontChangeRemeasuresInPlace) {
    Engine t;
    Globals().wordWrap = true;
    t.Load(u"aaaa bbbb cccc");
    t.e.d.rightMargin = 80;
    Mle_WrapLine(&t.e, 0);
    ASSERT_EQ(t.Lines(), (Lines{"aaaa bbbb |10", "cccc|13"}));
    t.SetCaret(2, 1);
    // At 16 a character only five fit in 80, so "aaaa bbbb " has to split again.
    t.measure.wide = 16;
    EXPECT_EQ(Mle_Remeasure(&t.e), 1);
    EXPECT_EQ(t.Lines(), (Lines{"aaaa |10", "bbbb |10", "cccc|13"})) << "soft ends stay soft and wrap anew";
    // The caret stays two characters into "cccc", which has moved down a line.
    EXPECT_EQ(t.e.d.caretLine, 2);
    EXPECT_EQ(t.e.d.caretCol, 2);
    EXPECT_TRUE(t.undo.records.empty());
}

TEST(MleCaret, PositionsAndHitsInEachDirection) {
    struct Case {
        std::u16string text;
        std::vector<int32_t> x;  // caret x of each column 0..length
    };
    const char16_t rle = 0x202B, lre = 0x202A, alef = 0x05D0, bet = 0x05D1;
    // Left-to-right lines start at 3, right-to-left ones at the margin. In a run against the
    // line's direction the caret stands at a letter's far edge: alef and bet fill 19 to 35, so the
    // column of alef is at 35 and the run's end is back at 19. Tab stops are multiples of 40.
    const Case cases[] = {
        {u"abc", {3, 11, 19, 27}},
        {{u'a', u'b', rle, alef, bet}, {3, 11, 19, 35, 27, 19}},              // a b [bet alef]
        {{rle, alef, bet, lre, u'c', u'd'}, {500, 500, 492, 484, 468, 476, 484}},  // [c d] bet alef, from 500
        {{u'\t', u'a'}, {3, 40, 48}},
    };
    for (const Case& c : cases) {
        Engine t;
        t.Load(c.text);
        t.e.d.rightMargin = 500;
        for (size_t col = 0; col < c.x.size(); ++col)
            EXPECT_EQ(Mle_GetCharPos(&t.e, int32_t(col), 0), c.x[col]) << mletest::Show(c.text) << " column " << col;
    }

    Engine t;
    t.Load(u"abc");
    struct Hit {
        int32_t x, col, caretX;
    };
    // The nearer edge wins: 'b' covers 11 to 19 with its middle at 15, so 14 goes before it and 16
    // after it. Clicks outside the text go to its nearest end.
    for (const Hit& h : {Hit{14, 1, 11}, Hit{16, 2, 19}, Hit{200, 3, 27}, Hit{0, 0, 3}}) {
        const CharHit got = Mle_SearchChar(&t.e, h.x, 0);
        EXPECT_EQ(got.col, h.col) << "x " << h.x;
        EXPECT_EQ(got.x, h.caretX) << "x " << h.x;
    }
    Engine r;
    r.Load(std::u16string{rle, alef, bet});
    r.e.d.rightMargin = 500;
    // The mirror case: alef covers 492 to 500. A click at 497 gives column 1 rather than 0, past
    // the embedding mark that shares the same x.
    for (const Hit& h : {Hit{497, 1, 500}, Hit{493, 2, 492}, Hit{485, 3, 484}, Hit{100, 3, 484}}) {
        const CharHit got = Mle_SearchChar(&r.e, h.x, 0);
        EXPECT_EQ(got.col, h.col) << "x " << h.x;
        EXPECT_EQ(got.x, h.caretX) << "x " << h.x;
    }
}

TEST(MleCaret, RightToLeftLineWiderThanTheMarginWidensIt) {
    Engine t;
    t.Load(std::u16string(80, char16_t(0x05D0)));
    t.e.d.rightMargin = 500;
    // Cleared so that only an invalidation caused by the position query counts.
    t.view.invalidated.clear();
    // Eighty letters take 640, so from a margin of 500 the line's end would fall at -140. The
    // query itself must widen the margin to keep the caret in view.
    const int32_t x = Mle_GetCharPos(&t.e, 80, 0);
    EXPECT_GE(x, 1);
    EXPECT_GE(t.e.d.rightMargin, 572);
    EXPECT_FALSE(t.view.invalidated.empty());
}

TEST(MleScroll, LinesPagesAndClicks) {
    Engine t;
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    t.Load(text);
    t.view.height = 160;
    Mle_CalcScreenLns(&t.e, 0);
    EXPECT_EQ(t.e.d.screenLines, 10);

    struct Step {
        int code;
        int32_t pos;
        int32_t top;
    };
    const Step steps[] = {
        {0, 0, 0}, {3, 0, 10}, {2, 0, 0}, {5, 40, 0}, {4, 40, 40}, {4, -3, 40}, {1, 0, 41},
        {7, 0, 99}, {3, 0, 99}, {4, 85, 85}, {3, 0, 95}, {3, 0, 95}, {6, 0, 0},
    };
    for (const Step& s : steps) {
        Mle_VScroll(&t.e, s.code, s.pos);
        EXPECT_EQ(t.e.d.topLine, s.top) << "code " << s.code << " position " << s.pos;
    }
    Mle_VScroll(&t.e, 4, 1);
    EXPECT_EQ(Mle_GetLnPos(&t.e, 0), 0);
    EXPECT_EQ(Mle_GetLnPos(&t.e, 1), 0);
    EXPECT_EQ(Mle_GetLnPos(&t.e, 3), 32);
    // A click below the last visible line lands in it.
    const LineHit below = Mle_SearchLine(&t.e, 1000);
    EXPECT_EQ(below.line, 10);
    Mle_LButtonDown(&t.e, 14, 40);
    EXPECT_EQ(t.e.d.caretLine, 3);
    EXPECT_EQ(t.e.d.caretCol, 1);
    EXPECT_EQ(t.view.caret.x, 11);
    EXPECT_EQ(t.view.caret.y, 32);
}
