// Pagination and page printing over a fake device whose lines have the heights and rows given in each case:
// page breaks, line spacing reserved and drawn alike, a line taller than the page, an empty document, the
// header on and off, in print and in preview.
#include "printer/core/PageLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using printer::LineBox;
using printer::PageSetup;

struct Row {
    int height, breaks, descent;
};

// Measures line i as rows[i]; drawing steps from row to row by height + the line spacing, as the line layout
// does, and records each line's first baseline and the header.
struct FakeDevice : printer::LineDevice {
    std::vector<Row> rows;
    int spacing = 0;
    std::vector<std::pair<size_t, bool>> measured;  // line, widths emptied
    std::vector<std::pair<size_t, int>> drawn;      // line, first baseline
    std::vector<std::pair<std::u16string, int>> headers;

    void Measure(size_t i, LineBox& box, bool emptyWidths) override {
        box.height = rows[i].height;
        box.breaks = rows[i].breaks;
        box.descent = rows[i].descent;
        measured.emplace_back(i, emptyWidths);
    }
    int DrawLine(size_t i, int baseline) override {
        drawn.emplace_back(i, baseline);
        return baseline + rows[i].breaks * (rows[i].height + spacing);
    }
    void DrawHeader(std::u16string_view text, int x, int baseline) override {
        EXPECT_EQ(x, 72);
        headers.emplace_back(std::u16string(text), baseline);
    }
    int TextHeight() override { return 12; }
    int ExternalLeading() override { return 2; }
};

// A document of these lines plus the empty line every document read ends with.
std::vector<LineBox> Document(FakeDevice& dc, std::vector<Row> rows) {
    rows.push_back({21, 0, 0});
    dc.rows = rows;
    return std::vector<LineBox>(rows.size());
}

std::vector<int> Pages(const std::vector<LineBox>& lines) {
    std::vector<int> pages;
    for (const LineBox& b : lines) pages.push_back(b.page);
    return pages;
}

PageSetup PageOf(int top, int bottom, bool header = false, float spacing = 0) {
    PageSetup s;
    s.rect = {72, top, 540, bottom};
    s.header = header;
    s.lineSpacing = spacing;
    return s;
}

TEST(Pagination, BreaksPagesWhereTheNextLineNoLongerFits) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        PageSetup setup;
        std::vector<int> pages;  // of every line, the trailing empty one last
    };
    const Case cases[] = {
        {"one page", {{20, 0, 4}, {20, 0, 4}}, PageOf(0, 100), {1, 1, 0}},
        {"exactly full", {{50, 0, 0}, {50, 0, 0}, {10, 0, 0}}, PageOf(0, 100), {1, 1, 2, 0}},
        {"rows count", {{20, 2, 0}, {21, 1, 0}, {20, 0, 0}}, PageOf(10, 110), {1, 2, 2, 0}},
        // 3 rows of 20 with 0.1 inch spacing reserve 3 * 30 = 90; the next line of 20 overflows 100.
        {"spacing", {{20, 2, 0}, {20, 0, 0}}, PageOf(0, 100, false, 0.1f), {1, 2, 0}},
        // the header takes 2 * (12 + 2) = 28: two lines of 40 no longer fit in 100.
        {"header space", {{40, 0, 0}, {40, 0, 0}}, PageOf(0, 100, true), {1, 2, 0}},
        {"no header", {{40, 0, 0}, {40, 0, 0}}, PageOf(0, 100, false), {1, 1, 0}},
        {"tall line alone", {{20, 0, 0}, {30, 9, 0}, {20, 0, 0}, {20, 0, 0}}, PageOf(0, 100), {1, 2, 3, 3, 0}},
        {"tall first line", {{300, 0, 0}, {20, 0, 0}}, PageOf(0, 100), {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dc;
        auto lines = Document(dc, c.rows);
        const int pageCount = printer::Paginate(lines, c.setup, dc);
        EXPECT_EQ(Pages(lines), c.pages);
        EXPECT_EQ(pageCount, c.pages[c.pages.size() - 2]);
    }
}

TEST(Pagination, NothingToPrintGivesNoPage) {
    FakeDevice dc;
    std::vector<LineBox> none;
    EXPECT_EQ(printer::Paginate(none, PageOf(0, 100), dc), 0);
    auto onlyTheEmptyLine = Document(dc, {});
    EXPECT_EQ(printer::Paginate(onlyTheEmptyLine, PageOf(0, 100), dc), 0);
    EXPECT_TRUE(dc.measured.empty());
    EXPECT_FALSE(printer::PrintPage(onlyTheEmptyLine, 1, 0, u"t", PageOf(0, 100), dc));
    EXPECT_TRUE(dc.drawn.empty());
}

TEST(Pagination, MeasuresOnlyUnmeasuredLinesAndKeepsWidthsInPreview) {
    FakeDevice dc;
    auto lines = Document(dc, {{20, 0, 0}, {20, 0, 0}, {20, 0, 0}});
    lines[1].measured = true;
    lines[1].height = 20;
    printer::Paginate(lines, PageOf(0, 100), dc);
    EXPECT_EQ(dc.measured, (std::vector<std::pair<size_t, bool>>{{0, true}, {2, true}}));
    printer::ResetLayout(lines);
    dc.measured.clear();
    PageSetup preview = PageOf(0, 100);
    preview.preview = true;
    printer::Paginate(lines, preview, dc);
    EXPECT_EQ(dc.measured, (std::vector<std::pair<size_t, bool>>{{0, false}, {1, false}, {2, false}}));
}

TEST(PrintPage, DrawsEachPagesLinesAtTheirBaselinesBelowTheHeader) {
    FakeDevice dc;
    dc.spacing = 10;
    // 3 rows of 20 with spacing 10 take 90 on paper in pagination and in drawing alike.
    auto lines = Document(dc, {{20, 2, 5}, {20, 0, 5}, {20, 0, 5}, {20, 0, 5}});
    const PageSetup setup = PageOf(100, 228, true, 0.1f);  // 128 - header 28 = 100 for lines
    ASSERT_EQ(printer::Paginate(lines, setup, dc), 2);
    ASSERT_EQ(Pages(lines), (std::vector<int>{1, 2, 2, 2, 0}));

    EXPECT_TRUE(printer::PrintPage(lines, 1, 2, u"name.mle", setup, dc));
    EXPECT_FALSE(printer::PrintPage(lines, 2, 2, u"name.mle", setup, dc));
    // page 2: the first line's baseline at 128 + 20 - 5; each next one 30 lower.
    const std::vector<std::pair<size_t, int>> drawn = {{0, 143}, {1, 143}, {2, 173}, {3, 203}};
    EXPECT_EQ(dc.drawn, drawn);
    // The header's baseline one text height below the top, inside the printable rectangle.
    const std::vector<std::pair<std::u16string, int>> headers = {{u"Document: name.mle  Page: 1", 112},
                                                                 {u"Document: name.mle  Page: 2", 112}};
    EXPECT_EQ(dc.headers, headers);
}

TEST(PrintPage, HeaderOffInHiddenStartsAndTheSameInPreview) {
    FakeDevice dc;
    auto lines = Document(dc, {{20, 0, 4}});
    PageSetup setup = PageOf(50, 500);
    printer::Paginate(lines, setup, dc);
    printer::PrintPage(lines, 1, 1, u"a", setup, dc);
    EXPECT_TRUE(dc.headers.empty());
    EXPECT_EQ(dc.drawn, (std::vector<std::pair<size_t, int>>{{0, 66}}));

    setup.header = true;
    setup.preview = true;
    printer::PrintPage(lines, 1, 1, u"a", setup, dc);
    ASSERT_EQ(dc.headers.size(), 1u);
    EXPECT_EQ(dc.headers[0].second, 62);                     // one text height lower, as on paper
    EXPECT_EQ(dc.drawn.back(), (std::pair<size_t, int>{0, 94}));  // 50 + 28 + 20 - 4
}

TEST(PrintPage, HeaderIsCutAtItsRoom) {
    const std::u16string title(400, u'x');
    const std::u16string header = printer::HeaderText(title, 7);
    EXPECT_EQ(header.size(), printer::kMaxHeader);
    EXPECT_EQ(header.substr(0, 12), u"Document: xx");
    EXPECT_EQ(printer::HeaderText(u"\u0391.mle", 12), u"Document: \u0391.mle  Page: 12");
}

TEST(PrintPage, RectangleFromMargins) {
    const printer::PageRect r = printer::PageRectFromMargins(600, 300, 5100, 3300, 0.75, 1.0, 0.5, 0.333);
    EXPECT_EQ(r.left, 450);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right, 4500);
    EXPECT_EQ(r.bottom, 3300 - 99);
}

}  // namespace

namespace {

TEST(IdleLayout, MeasuresTenLinesACallAndAsksForMoreOnlyWhenItDidTen) {
    std::vector<LineBox> lines(27);
    std::vector<size_t> order;
    auto measure = [&](size_t i, LineBox&, size_t) {
        order.push_back(i);
        return true;
    };
    struct Step {
        long count;
        bool more;
        size_t measuredSoFar;
    } steps[] = {{0, true, 0}, {1, true, 10}, {2, true, 20}, {10, true, 20}, {3, false, 27}, {4, false, 27}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.count);
        EXPECT_EQ(printer::IdleLayout(s.count, lines, measure), s.more);
        EXPECT_EQ(order.size(), s.measuredSoFar);
    }
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    printer::ResetLayout(lines);
    EXPECT_TRUE(printer::IdleLayout(5, lines, measure));  // after a reset the lines are measured again
    EXPECT_EQ(order.size(), 37u);
}

// A line longer than a step's characters takes several steps; the program gets control between them.
TEST(IdleLayout, ALongLineTakesSeveralStepsAndTheLinesAfterItFollow) {
    std::vector<LineBox> lines(3);
    const std::vector<size_t> lengths = {5, printer::kIdleChars * 2 + 10, 5};
    std::vector<size_t> calls(3, 0);
    auto measure = [&](size_t i, LineBox& box, size_t budget) {
        ++calls[i];
        box.laidOut += std::min(budget, lengths[i] - box.laidOut);
        return box.laidOut == lengths[i];
    };
    EXPECT_TRUE(printer::IdleLayout(1, lines, measure));   // the first line, and a step's worth of the second
    EXPECT_TRUE(lines[0].measured);
    EXPECT_FALSE(lines[1].measured);
    EXPECT_TRUE(printer::IdleLayout(2, lines, measure));
    EXPECT_FALSE(lines[1].measured);
    EXPECT_FALSE(printer::IdleLayout(3, lines, measure));  // the rest of it, and the last line
    EXPECT_TRUE(lines[1].measured);
    EXPECT_TRUE(lines[2].measured);
    EXPECT_EQ(calls, (std::vector<size_t>{1, 3, 1}));
    printer::ResetLayout(lines);
    EXPECT_EQ(lines[1].laidOut, 0u);
}

}  // namespace
