// Layout and geometry over a fixed-width measurer: cell positions, line heights, points to positions, spans,
// items and scrolling.
#include "core/View.h"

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
