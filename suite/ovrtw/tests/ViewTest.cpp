// Layout and geometry over a fixed-width measurer: cell positions, line heights, points to positions, spans,
// items and scrolling.
#include "suite/ovrtw/core/View.h"

#include <gtest/gtest.h>

namespace ovrtw {
namespace {

// Every character is 8 pixels wide; a line of size class s is 10 + 2s high with its baseline 4 above the bottom.
struct FixedMeasurer : TextMeasurer {
    FontMetrics Metrics(const CellFormat& f) override { return {10 + 2 * f.sizeClass, 6 + 2 * f.sizeClass}; }
    int Width(char16_t, const CellFormat&) override { return 8; }
};

class ViewTest : public testing::Test {
protected:
    ViewTest() { view.SetClientSize(400, 100); }
    Document doc;
    FixedMeasurer measurer;
    View view{doc, measurer};
};

TEST_F(ViewTest, CellsFollowTheirWidthsColumnStepsAndItems) {
    doc.Write(u"ab\tc");
    InlineItem picture;
    picture.kind = ItemKind::Picture;
    picture.name = "pic";
    picture.width = 30;
    picture.height = 40;
    doc.InsertItem(picture);
    doc.Write(u"d");
    const LineLayout& l = view.Layout(1);
    // The column step (8 digit widths = 64) runs from 19 to the stop at 3 + 64.
    EXPECT_EQ(l.x, (std::vector<int>{3, 11, 19, 67, 75, 105, 113}));
    EXPECT_EQ(l.ascent, 40);      // the picture stands on the baseline
    EXPECT_EQ(l.height, 40 + 4);  // ... and the text's descent is below it
    EXPECT_EQ(view.LineMetric(1), uint64_t(44) << 32 | 40);
}

TEST_F(ViewTest, ColumnStepsOfAdjacentLinesLineUp) {
    // 8-pixel cells, stops every 64 pixels from 3, each at least a blank (8) past the text before it. Lines 1-2
    // share their stops: the second ends past line 1's 9 cells, the third past line 2's 8. Line 4, after a line
    // without steps, keeps its own until that line gets steps around a long first column too.
    doc.Write(u"\tabcdefghi\tx\ty\n\t1\tabcdefgh\tz\nplain\n\tabcdefghi\tx");
    auto StepEnds = [&](uint32_t line) {
        std::vector<int> ends;
        const auto cells = doc.Cells(line);
        const LineLayout& l = view.Layout(line);
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].ch == kColumnStep) ends.push_back(l.x[i + 1]);
        return ends;
    };
    EXPECT_EQ(StepEnds(1), (std::vector<int>{67, 195, 323}));
    EXPECT_EQ(StepEnds(2), (std::vector<int>{67, 195, 323}));
    EXPECT_EQ(StepEnds(4), (std::vector<int>{67, 195}));
    doc.SetCaret(3, 1);
    doc.Write(u"\tabcdefghijklmnopqrst\t");  // 67 + 20 * 8 = 227, + a blank: the stop at 259
    EXPECT_EQ(StepEnds(1), (std::vector<int>{67, 259, 387}));
    EXPECT_EQ(StepEnds(4), (std::vector<int>{67, 259}));
}

TEST_F(ViewTest, LineHeightsAndWidths) {
    doc.Write(u"abc\n");
    doc.SetSizeClass(6);
    doc.Write(u"de\n\nfghijk");
    EXPECT_EQ(view.LineHeight(1), 16);
    EXPECT_EQ(view.LineHeight(2), 22);
    EXPECT_EQ(view.LineHeight(3), 16);  // no cells: the base format's height
    struct Case {
        int64_t first, last;
        int32_t height;
    } cases[] = {
        {1, 1, 16}, {1, 4, 16 + 22 + 16 + 22}, {4, 1, 76}, {0, 2, 38},
        {4, 6, 22 + 16 + 16},                          // lines past the text at the base height
        {1, 4 + 1000000000ll, 76 + (1000000 - 4) * 16},  // kept within the last line there can be
        {INT64_MIN, INT64_MAX, 76 + (1000000 - 4) * 16},
    };
    for (const Case& c : cases) EXPECT_EQ(view.LinesHeight(c.first, c.last), c.height) << c.first << ".." << c.last;
    EXPECT_EQ(view.TextWidth(1000), 6 * 8);
    EXPECT_EQ(view.TextWidth(2), 2 * 8);
    EXPECT_EQ(view.TextWidth(-3), 0);
}

TEST_F(ViewTest, PointsGiveTheNearestPositionAndTheCellUnderThem) {
    doc.Write(u"abcd\nef");  // line 1 at y 0-15, line 2 at 16-31; cells from x = 3, 8 wide
    struct Case {
        int x, y;
        Position nearest;
        bool onCell;
        Position cell;
    } cases[] = {
        {3, 0, {1, 1}, true, {1, 1}},
        {6, 5, {1, 1}, true, {1, 1}},
        {7, 5, {1, 2}, true, {1, 1}},       // right half of "a": the position after it
        {34, 15, {1, 5}, true, {1, 4}},
        {35, 15, {1, 5}, false, {}},        // past the last cell
        {0, 16, {2, 1}, false, {}},         // in the margin
        {12, 20, {2, 2}, true, {2, 2}},
        {12, 40, {3, 1}, false, {}},        // below the text
        {12, -1, {1, 2}, false, {}},
        {-100000, 100000, {6251, 1}, false, {}},  // (100000 - 32) / 16 lines below line 3
        {5, INT32_MAX, {kMaxLines, 1}, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.PositionFromPoint(c.x, c.y), c.nearest) << c.x << "," << c.y;
        Position cell;
        EXPECT_EQ(view.CellAt(c.x, c.y, &cell), c.onCell) << c.x << "," << c.y;
        if (c.onCell) EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
    }
    // A span covers the cells from its first position up to its second.
    EXPECT_TRUE(view.SpanHit({1, 2}, {1, 4}, 12, 4));
    EXPECT_TRUE(view.SpanHit({1, 4}, {1, 2}, 26, 4));
    EXPECT_FALSE(view.SpanHit({1, 2}, {1, 4}, 28, 4));  // cell 4 is past the span
    EXPECT_FALSE(view.SpanHit({1, 2}, {1, 4}, 10, 4));
    EXPECT_TRUE(view.SpanHit({1, 3}, {2, 2}, 5, 20));   // across lines
    EXPECT_FALSE(view.SpanHit({1, 3}, {2, 2}, 12, 20));
    EXPECT_FALSE(view.SpanHit({1, 3}, {1, 3}, 20, 4));
}

TEST_F(ViewTest, ItemsAreFoundWhereTheyAreDrawn) {
    doc.Write(u"xy");
    InlineItem button;
    button.kind = ItemKind::Object;
    button.name = "ok";
    button.text = u"OK";
    button.value2 = 1;  // hidden once done
    doc.InsertItem(button);
    Box box;
    ASSERT_TRUE(view.ItemBox(*doc.FindItem("ok"), &box));
    // Fitted to its caption (2 x 8 + 12) and the text height + 6, on the baseline at 12.
    EXPECT_EQ(box.left, 19);
    EXPECT_EQ(box.right, 19 + 28);
    EXPECT_EQ(box.bottom, 22);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(view.ItemAt(20, 10), doc.FindItem("ok"));
    EXPECT_EQ(view.ItemAt(10, 10), nullptr);
    doc.FindItem("ok")->done = true;
    doc.Touch();
    EXPECT_EQ(view.ItemAt(20, 10), nullptr);
    EXPECT_FALSE(view.ItemBox(*doc.FindItem("ok"), &box));

    InlineItem box2;
    box2.kind = ItemKind::Field;
    box2.style = kBlankBox;
    box2.value1 = 1000000;  // kept within its limits
    box2.value2 = -4;
    doc.InsertItem(box2);
    int w = 0, h = 0;
    view.ItemSize(*doc.ItemAt({1, 4}), doc.Format(), &w, &h);
    EXPECT_EQ(w, 400 * 8);
    EXPECT_EQ(h, 16);
}

TEST_F(ViewTest, ScrollingKeepsTheTopLineWithinTheText) {
    for (int i = 0; i < 50; ++i) doc.Write(u"line\n");
    EXPECT_EQ(view.ShownLineCount(), 6u);  // 100 / 16
    view.SetTopLine(10);
    EXPECT_EQ(view.TopLine(), 10u);
    int top = -1;
    EXPECT_FALSE(view.LineTop(9, &top));
    ASSERT_TRUE(view.LineTop(12, &top));
    EXPECT_EQ(top, 32);
    EXPECT_FALSE(view.LineTop(17, &top));  // starts below the client area
    view.SetTopLine(-3);
    EXPECT_EQ(view.TopLine(), 1u);
    view.SetTopLine(INT64_MAX);
    EXPECT_EQ(view.TopLine(), 50u);

    doc.SetCaret(30, 1);
    view.SetTopLine(1);
    view.ScrollToCaret();
    EXPECT_EQ(view.TopLine(), 25u);  // the caret's line is the last one shown
    doc.SetCaret(3, 1);
    view.ScrollToCaret();
    EXPECT_EQ(view.TopLine(), 3u);
    view.ScrollToCaret();
    EXPECT_EQ(view.TopLine(), 3u);
    const Box caret = view.CaretBox();
    EXPECT_EQ(caret.top, 0);
    EXPECT_EQ(caret.left, 3);

    doc.Clear();
    EXPECT_EQ(view.TopLine(), 1u);
}

TEST_F(ViewTest, AWindowThatGrowsShowsTheLinesScrolledOutAbove) {
    for (int i = 0; i < 10; ++i) doc.Write(u"line\n");
    doc.SetCaret(10, 1);
    view.ScrollToCaret();
    EXPECT_EQ(view.TopLine(), 5u);   // 6 lines of 16 pixels in 100
    struct Case { int height; uint32_t top; };
    for (const Case& c : {Case{100, 5}, Case{130, 3}, Case{200, 1}, Case{60, 1}}) {
        view.SetClientSize(400, c.height);
        view.ShowLinesThatFit();
        EXPECT_EQ(view.TopLine(), c.top) << c.height;
    }
}

}  // namespace
}  // namespace ovrtw

namespace ovrtw {
namespace {

// Joins by adding 0x100 to a letter with a joining neighbour; a fatha gets placement 0x0105.
struct FakeShaper : TextShaper {
    void Join(std::u16string& text) override {
        for (char16_t& ch : text) {
            if (ch >= 0x0620 && ch <= 0x064A) ch = char16_t(ch + 0x100);
        }
    }
    void PlaceMarks(std::u16string_view text, std::vector<uint16_t>& codes) override {
        for (size_t i = 0; i < text.size(); ++i) codes[i] = text[i] == 0x064E ? 0x0105 : 0;
    }
};

// Right-to-left lines: cells in visual order, a right-to-left paragraph against the right side, the caret and
// hit tests by the cells' reading direction. Cells are 8 pixels wide in a window 400 wide.
TEST_F(ViewTest, RightToLeftLinesInVisualOrder) {
    doc.Write(u"\u05D0\u05D1 12 (x)\nab \u05D2\u05D3 cd\n\u0628\u064E\u0627");
    FakeShaper shaper;
    view.SetShaper(&shaper);

    // Line 1, a Hebrew paragraph: from the right alef, bet, blank, 12, blank, (x) -- shown "(x) 12 בא".
    const LineLayout& l1 = view.Layout(1);
    ASSERT_TRUE(l1.bidi);
    EXPECT_EQ(l1.paragraphLevel, 1);
    const int right = 400 - 3;
    EXPECT_EQ(l1.x[0], right - 8);   // alef, rightmost
    EXPECT_EQ(l1.x[1], right - 16);
    EXPECT_EQ(l1.x[3], right - 40);  // "1" left of "2"
    EXPECT_EQ(l1.x[4], right - 32);
    EXPECT_EQ(l1.x[6], right - 56);  // "(" left of the blank, shown as ")"
    EXPECT_EQ(l1.shown[6], u')');
    EXPECT_EQ(l1.x[8], right - 72);  // ")" at the far end
    EXPECT_EQ(l1.shown[8], u'(');
    EXPECT_EQ(view.TextWidth(1000), 72);

    // The caret before alef stands at its right edge, after bet at bet's left edge; past the end at the
    // trailing edge of the last cell.
    doc.SetCaret(1, 1);
    EXPECT_EQ(view.CaretBox().left, right);
    doc.SetCaret(1, 3);
    EXPECT_EQ(view.CaretBox().left, right - 16);
    doc.SetCaret(1, 4);  // before "1", a left-to-right cell: its left edge
    EXPECT_EQ(view.CaretBox().left, right - 40);

    // Points to positions and cells.
    EXPECT_EQ(view.PositionFromPoint(right - 2, 2), (Position{1, 1}));   // right half of alef: before it
    EXPECT_EQ(view.PositionFromPoint(right - 7, 2), (Position{1, 2}));   // left half: after it
    EXPECT_EQ(view.PositionFromPoint(399, 2), (Position{1, 1}));
    EXPECT_EQ(view.PositionFromPoint(0, 2), (Position{1, 10}));          // beyond the left end: the end
    EXPECT_EQ(view.PositionFromPoint(right - 39, 2), (Position{1, 4}));  // left half of "1"
    Position cell;
    ASSERT_TRUE(view.CellAt(right - 12, 2, &cell));
    EXPECT_EQ(cell, (Position{1, 2}));
    EXPECT_FALSE(view.CellAt(10, 2, &cell));
    EXPECT_TRUE(view.SpanHit(Position{1, 1}, Position{1, 3}, right - 12, 2));
    EXPECT_FALSE(view.SpanHit(Position{1, 1}, Position{1, 3}, right - 20, 2));

    // Line 2, a Latin paragraph with a Hebrew word: from the left margin, the word reversed in its place.
    const LineLayout& l2 = view.Layout(2);
    EXPECT_EQ(l2.paragraphLevel, 0);
    EXPECT_EQ(l2.x[3], 3 + 32);  // gimel right of dalet
    EXPECT_EQ(l2.x[4], 3 + 24);

    // Line 3, Arabic: joined forms, the mark without width, over its letter, with its placement.
    const LineLayout& l3 = view.Layout(3);
    EXPECT_EQ(l3.shown, u"\u0728\u064E\u0727");
    EXPECT_EQ(l3.w[1], 0);
    EXPECT_EQ(l3.marks[1], 0x0105);
    EXPECT_EQ(l3.x[0], right - 8);
    EXPECT_EQ(l3.x[2], right - 16);

    // A narrower window moves the right-to-left lines with its right side.
    view.SetClientSize(200, 100);
    EXPECT_EQ(view.Layout(1).x[0], 200 - 3 - 8);
}

// An answer that turns direction is held in embedding controls, which take no room and stand wherever the
// ordering leaves them: the caret at its end stands by its last letter, where the next one goes.
TEST_F(ViewTest, CaretAtTheEndOfAnEmbeddedRunStandsByItsLastLetter) {
    // Latin, then a Hebrew word embedded right to left; a Hebrew line ending in a Latin word.
    doc.Write(u"ab \u202B\u05D2\u05D3\u202C\n\u202B\u05D2\u05D3 ab\u202C");
    const int right = 400 - 3;
    ASSERT_EQ(view.Layout(1).x[5], 3 + 24);  // dalet, left of gimel
    for (uint32_t column : {7u, 8u}) {       // before the closing control and after it
        doc.SetCaret(1, column);
        EXPECT_EQ(view.CaretBox().left, 3 + 24) << column;
    }
    ASSERT_EQ(view.Layout(2).x[5], right - 32);  // b, right of a
    for (uint32_t column : {7u, 8u}) {
        doc.SetCaret(2, column);
        EXPECT_EQ(view.CaretBox().left, right - 24) << column;
    }
}

}  // namespace
}  // namespace ovrtw
