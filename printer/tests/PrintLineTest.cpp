// The printable line over a fake glyph device where every character is 10 units wide (marks and line ends
// take none): direction, row breaks, tabs, kerning, and where each character is drawn in left-to-right and
// right-to-left rows.
#include "printer/core/PrintLine.h"
#include "testing/text/ArabicJoiningCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using printer::LineBox;
using printer::PrintLine;

struct FakeGlyphs : printer::GlyphDevice {
    std::vector<std::tuple<char16_t, int, int>> drawn;  // character, x, baseline
    int tall = 0;                                        // height given to U+4E2D
    size_t measured = 0;                                 // characters measured
    Glyph Measure(char16_t ch) override {
        ++measured;
        if (ch == 0x4E2D && tall) return {10, tall, 7};
        return {10, 18, 4};
    }
    bool Draw(char16_t ch, int x, int y) override {
        drawn.emplace_back(ch, x, y);
        return true;
    }
};

PrintLine Line(std::u16string text) {
    PrintLine l;
    l.text = std::move(text);
    return l;
}

TEST(PrintLine, MeasuresDirectionHeightAndBreaks) {
    struct Case {
        std::u16string text;
        int width;
        uint16_t direction;
        std::vector<uint32_t> breaks;
    } cases[] = {
        {u"   \n", 1000, printer::kDirectionUnknown, {}},       // blanks keep the direction unknown
        {u"\u202Babc", 1000, 1, {}},                             // RLE first: right to left
        {u"12 \u05D0\u05D1", 1000, 1, {}},                       // digits are neutral, Hebrew decides
        {u"abcdefghij", 100, 0, {}},                             // exactly the width: one row
        {u"abcdefghij", 95, 0, {8}},                             // no blank: breaks before the last fitting
        {u"abcdefghijklmnopqrstuvwxyz", 100, 0, {9, 18}},      // no blank: each row breaks before its last fit
        {u"abc defghijklm", 100, 0, {4}},                        // a blank near the end: the row breaks after it
        {u"abcdefghijklmnop qrstu", 40, 0, {3, 6, 9, 12, 15, 17, 20}},
        {u"abcd\r\n", 40, 0, {}},                                // line ends take no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        PrintLine l = Line(c.text);
        LineBox box;
        FakeGlyphs dev;
        printer::MeasureLine(l, box, dev, 0, c.width);
        EXPECT_EQ(l.direction, c.direction);
        EXPECT_EQ(l.breaks, c.breaks);
        EXPECT_EQ(box.breaks, int(c.breaks.size()));
        EXPECT_EQ(box.height, 21);  // the glyphs are lower than a line starts
    }
}

TEST(PrintLine, ARowAlwaysTakesACharacterEvenWhenNoneFits) {
    PrintLine l = Line(u"abc");
    LineBox box;
    FakeGlyphs dev;
    printer::MeasureLine(l, box, dev, 0, 5);
    EXPECT_EQ(l.breaks, (std::vector<uint32_t>{1, 2}));
}

TEST(PrintLine, TallerFontsRaiseTheLineAndKerningWidensEveryCharacter) {
    PrintLine l = Line(u"a\u4E2D\u064E\n");
    LineBox box;
    FakeGlyphs dev;
    dev.tall = 30;
    printer::MeasureLine(l, box, dev, 0.05f, 1000);
    EXPECT_EQ(box.height, 30);
    EXPECT_EQ(box.descent, 7);
    EXPECT_EQ(l.widths, (std::vector<uint16_t>{15, 15, 0, 0}));  // the mark and the LF take no room
}

TEST(PrintLine, TabsGoToTheNextStop) {
    PrintLine l = Line(u"abcd\tx");
    LineBox box;
    FakeGlyphs dev;
    printer::MeasureLine(l, box, dev, 0, 1000);
    EXPECT_EQ(printer::TextWidth(l), 90);  // 40, then to 80, then x
    printer::DrawPrintLine(l, box, dev, 100, 500, 50, 0);
    EXPECT_EQ(std::get<1>(dev.drawn.back()), 180);
}

TEST(PrintLine, DrawsRowsInVisualOrderFromTheirEdge) {
    // Hebrew with an embedded Latin word, right to left from the right edge; a mark over its letter.
    PrintLine l = Line(u"\u05D0\u05B8\u05D1 ab\n");
    LineBox box;
    FakeGlyphs dev;
    printer::MeasureLine(l, box, dev, 0, 1000);
    ASSERT_EQ(l.direction, 1);
    const int last = printer::DrawPrintLine(l, box, dev, 100, 500, 50, 0);
    EXPECT_EQ(last, 50);
    // From the left: "ab", the blank, bet, alef; the row ends at 500.
    std::vector<std::tuple<char16_t, int, int>> want = {{u'a', 450, 50},    {u'b', 460, 50},    {u' ', 470, 50},
                                                        {0x05D1, 480, 50}, {0x05D0, 490, 50}, {0x05B8, 495, 50}};
    std::vector<std::tuple<char16_t, int, int>> got = dev.drawn;
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return std::get<1>(a) < std::get<1>(b); });
    EXPECT_EQ(got, want);
}

TEST(PrintLine, EmbeddingControlsMoveThePenByAnEighthOfTheHeight) {
    // The line is 21 high, so each control leaves 2 units; each case names a character and its x.
    struct Case {
        std::u16string text;
        char16_t ch;
        int x;
    } cases[] = {
        {u"a\u202B\u05D0\u202Cb", u'b', 24},       // left to right from 0: a, RLE, alef, PDF, b
        {u"a\u202B\u05D0\u202Cb", 0x05D0, 12},     // alef after a and the RLE
        {u"\u05D0\u202Aab\u202C\u05D1", 0x05D0, 490},  // right to left ending at 500: alef stays at the edge
        {u"\u05D0\u202Aab\u202C\u05D1", 0x05D1, 456},  // the row is four letters and two controls wide
    };
    for (const Case& c : cases) {
        PrintLine l = Line(c.text);
        LineBox box;
        FakeGlyphs dev;
        printer::MeasureLine(l, box, dev, 0, 1000);
        ASSERT_EQ(box.height, 21);
        printer::DrawPrintLine(l, box, dev, 0, 500, 50, 0);
        auto it = std::find_if(dev.drawn.begin(), dev.drawn.end(), [&](auto& d) { return std::get<0>(d) == c.ch; });
        ASSERT_NE(it, dev.drawn.end());
        EXPECT_EQ(std::get<1>(*it), c.x) << int(c.ch);
    }
}

TEST(PrintLine, VowelMarksStandAtTheirTablesHeight) {
    // Beh with fatha (above, 40 %) and kasra (below, 20 %) of a 21-high line; without a table both stay on the
    // baseline.
    struct Placed : FakeGlyphs {
        bool table = true;
        bool MarkPlacements(const char16_t* text, uint16_t n, uint16_t* out) override {
            if (!table) return false;
            for (uint16_t i = 0; i < n; ++i) out[i] = text[i] == 0x064E ? 40 : text[i] == 0x0650 ? 0x0100 | 20 : 0;
            return true;
        }
    };
    for (bool table : {true, false}) {
        PrintLine l = Line(u"\u0628\u064E \u0628\u0650");
        LineBox box;
        Placed dev;
        dev.table = table;
        printer::MeasureLine(l, box, dev, 0, 1000);
        printer::DrawPrintLine(l, box, dev, 0, 500, 50, 0);
        auto y = [&](char16_t ch) {
            auto it = std::find_if(dev.drawn.begin(), dev.drawn.end(), [&](auto& d) { return std::get<0>(d) == ch; });
            return it == dev.drawn.end() ? -1 : std::get<2>(*it);
        };
        EXPECT_EQ(y(0x0628), 50);
        EXPECT_EQ(y(0x064E), table ? 50 - 21 * 40 / 100 : 50) << table;
        EXPECT_EQ(y(0x0650), table ? 50 + 21 * 20 / 100 : 50) << table;
    }
}

TEST(PrintLine, EachRowStepsByHeightAndSpacing) {
    PrintLine l = Line(u"abcdefghijklmno");
    LineBox box;
    FakeGlyphs dev;
    printer::MeasureLine(l, box, dev, 0, 60);
    ASSERT_EQ(box.breaks, 2);
    const int last = printer::DrawPrintLine(l, box, dev, 0, 60, 100, 0.1f);
    EXPECT_EQ(last, 100 + 2 * (21 + 10));
    EXPECT_EQ(dev.drawn.front(), std::make_tuple(u'a', 0, 100));
    EXPECT_EQ(std::get<1>(dev.drawn[5]), 0);  // the second row starts at the left again
    EXPECT_EQ(std::get<2>(dev.drawn[5]), 131);
}

TEST(PrintLine, ArabicLettersTakeTheirJoinedForms) {
    // "salaam" (seen, lam, alef, meem): seen initial, the lam-alef ligature in its final form after seen, its
    // alef's place a zero-width space, meem isolated; Latin and the blank stay.
    std::u16string text = u"x \u0633\u0644\u0627\u0645";
    printer::JoinArabicLetters(text);
    EXPECT_EQ(text, u"x \uFEB3\uFEFC\u200B\uFEE1");
}

// A letter joins only the characters that join it: before punctuation, digits, blanks or another script it ends,
// after them it begins; vowel marks between letters break nothing.
TEST(PrintLine, ArabicLettersJoinOnlyWhatJoinsThem) {
    for (const ovtest::JoiningCase& c : ovtest::ArabicJoiningCases()) {
        std::u16string text = c.text;
        printer::JoinArabicLetters(text);
        EXPECT_EQ(ovtest::JoinedCodes(text, c), ovtest::Codes(c.joined)) << ovtest::Codes(c.text);
    }
}

// A line laid out in slices of any size ends as MeasureLine leaves it, each character measured once, and the
// rows settled along the way are never taken back.
TEST(PrintLine, ALineLaidOutInSlicesEndsAsOneLaidOutWhole) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"abcdefg hij\u4E2Dklmnopqrstu ";
    text += u"\r\n";
    PrintLine whole = Line(text);
    LineBox wholeBox;
    FakeGlyphs reference;
    reference.tall = 30;
    printer::MeasureLine(whole, wholeBox, reference, 0, 95);
    ASSERT_GT(whole.breaks.size(), 10u);
    for (const size_t budget : {size_t(1), size_t(7), size_t(64), text.size()}) {
        SCOPED_TRACE(budget);
        PrintLine l = Line(text);
        LineBox box;
        FakeGlyphs dev;
        dev.tall = 30;
        size_t slices = 0;
        std::vector<uint32_t> settled;
        while (!printer::MeasureLineSlice(l, box, dev, 0, 95, budget)) {
            ++slices;
            ASSERT_LT(slices, text.size() + 1);
            // Rows settled earlier stay as they were.
            ASSERT_GE(l.breaks.size(), settled.size());
            EXPECT_TRUE(std::equal(settled.begin(), settled.end(), l.breaks.begin()));
            settled = l.breaks;
        }
        EXPECT_EQ(slices + 1, (text.size() + budget - 1) / budget);
        EXPECT_EQ(dev.measured, text.size() - 2);   // the line end is not measured
        EXPECT_EQ(l.breaks, whole.breaks);
        EXPECT_EQ(l.widths, whole.widths);
        EXPECT_EQ(box.breaks, wholeBox.breaks);
        EXPECT_EQ(box.height, wholeBox.height);
        EXPECT_EQ(box.descent, wholeBox.descent);
    }
}

// Rows of a line longer than 65535 characters break where they should, and drawing a clip draws only its rows.
TEST(PrintLine, AVeryLongLineBreaksPastSixteenBitsAndDrawsOnlyTheClip) {
    PrintLine l = Line(std::u16string(70000, u'a'));
    LineBox box;
    FakeGlyphs dev;
    printer::MeasureLine(l, box, dev, 0, 1000);   // 100 characters a row, the last breaking before its last fit
    ASSERT_EQ(l.breaks.size(), 70000u / 99);
    for (size_t r = 0; r < l.breaks.size(); ++r) ASSERT_EQ(l.breaks[r], 99u * (r + 1)) << r;
    // Rows are 21 units apart; a clip from 1000 to 1050 holds rows 48 to 50 (baselines 1008, 1029, 1050).
    const int last = printer::DrawPrintLine(l, box, dev, 0, 1000, 0, 0, 1000, 1050);
    EXPECT_EQ(last, 21 * int(l.breaks.size()));
    ASSERT_FALSE(dev.drawn.empty());
    EXPECT_EQ(dev.drawn.size(), 3u * 99);
    EXPECT_EQ(std::get<2>(dev.drawn.front()), 21 * 48);
    EXPECT_EQ(std::get<2>(dev.drawn.back()), 21 * 50);
    // Only the rows asked for.
    dev.drawn.clear();
    printer::DrawPrintLine(l, box, dev, 0, 1000, 0, 0, INT_MIN, INT_MAX, 2);
    EXPECT_EQ(dev.drawn.size(), 2u * 99);
}

}  // namespace

// A pane's or a selection's text: split at each LF, the LF not kept, and always the empty line that ends it.
TEST(PrintLine, LinesOfTextSplitAtEachLineFeed) {
    const struct {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", {u"", u""}},
        {u"one", {u"one", u""}},
        {u"one\n", {u"one", u"", u""}},
        {u"a\n\nb\r\nc", {u"a", u"", u"b\r", u"c", u""}},
        {u"\u05E9\u05DC\u05D5\u05DD\nabc", {u"\u05E9\u05DC\u05D5\u05DD", u"abc", u""}},
    };
    for (const auto& c : cases) {
        const std::vector<PrintLine> lines = printer::LinesOfText(c.text);
        std::vector<std::u16string> texts;
        for (const PrintLine& l : lines) {
            texts.push_back(l.text);
            EXPECT_EQ(l.direction, printer::kDirectionUnknown);
        }
        EXPECT_EQ(texts, c.lines);
    }
}
