/*
 * Lays lines out on pages in two passes that share the LineBox array: Paginate measures the
 * printable lines and stores a page number in each, and PrintPage later draws the lines that carry
 * the number asked for. Paginate must therefore run first, with the same setup, or the two passes
 * place lines differently. IdleLayout measures lines ahead of time and sets the same measured
 * flag, so Paginate can skip them; ResetLayout clears it.
 */
#include "printer/core/PageLayout.h"

#include <algorithm>

namespace printer {

namespace {

int Rows(const LineBox& box) { return box.breaks + 1; }

int SpacingUnits(float lineSpacing) { return int(100 * lineSpacing); }

int HeaderSpace(const PageSetup& setup, LineDevice& device) {
    return setup.header ? 2 * (device.TextHeight() + device.ExternalLeading()) : 0;
}

void MeasureIfNeeded(std::span<LineBox> lines, size_t i, const PageSetup& setup, LineDevice& device) {
    if (lines[i].measured) return;
    device.Measure(i, lines[i], !setup.preview);
    lines[i].measured = true;
}

// The lines that are printed: all but the last.
size_t PrintedLines(std::span<LineBox> lines) { return lines.empty() ? 0 : lines.size() - 1; }

}  // namespace

// At 600 pixels per inch and horzRes 4800, side margins of 0.5 give left 300 and right 4500.
PageRect PageRectFromMargins(int logPixelsX, int logPixelsY, int horzRes, int vertRes, double left, double right,
                             double top, double bottom) {
    return {int(logPixelsX * left), int(logPixelsY * top), horzRes - int(logPixelsX * right),
            vertRes - int(logPixelsY * bottom)};
}

std::u16string HeaderText(std::u16string_view title, int page) {
    std::u16string text = u"Document: ";
    text += title;
    text += u"  Page: ";
    for (char c : std::to_string(page)) text.push_back(char16_t(c));
    if (text.size() > kMaxHeader) text.resize(kMaxHeader);
    return text;
}

int Paginate(std::span<LineBox> lines, const PageSetup& setup, LineDevice& device) {
    const int top = setup.rect.top + HeaderSpace(setup, device);
    const size_t count = PrintedLines(lines);
    int page = 0;
    int y = 0;
    for (size_t i = 0; i < count; ++i) {
        MeasureIfNeeded(lines, i, setup, device);
        LineBox& box = lines[i];
        // A line that overflows the page begins the next; one taller than a whole page stands there alone, clipped.
        if (page == 0 || y + box.height * Rows(box) > setup.rect.bottom) {
            ++page;
            y = top;
        }
        // Two rows of height 21 with spacing 0.5 advance y by (50 + 21) * 2 = 142.
        y += int((100.0 * setup.lineSpacing + box.height) * Rows(box));
        box.page = page;
    }
    if (count < lines.size()) lines[count].page = 0;
    return page;
}

bool PrintPage(std::span<LineBox> lines, int page, int pageCount, std::u16string_view title, const PageSetup& setup,
               LineDevice& device) {
    int y = setup.rect.top;
    if (setup.header) {
        // One text height below the top, so that the header stands inside the rectangle that clips the page.
        const int baseline = y + device.TextHeight();
        device.DrawHeader(HeaderText(title, page), setup.rect.left, baseline);
        y += HeaderSpace(setup, device);
    }
    const size_t count = PrintedLines(lines);
    for (size_t i = 0; i < count; ++i) {
        if (lines[i].page != page) continue;
        MeasureIfNeeded(lines, i, setup, device);
        const LineBox& box = lines[i];
        // With y 100, height 21 and descent 5 the baseline is 116; a single row returns 116, so
        // the next line starts at 121 plus spacing.
        const int last = device.DrawLine(i, y + box.height - box.descent);
        y = last + box.descent + SpacingUnits(setup.lineSpacing);
    }
    return page < pageCount;
}

bool IdleLayout(long count, std::span<LineBox> lines,
                const std::function<bool(size_t, LineBox&, size_t budget)>& measure) {
    if (count == 0 || count == 10 || count == 100) return true;
    int finished = 0;
    size_t budget = kIdleChars;
    for (size_t i = 0; i < lines.size(); ++i) {
        LineBox& box = lines[i];
        if (box.measured) continue;
        // Tested only once another unmeasured line turns up, so finishing the last line as the
        // tenth returns false.
        if (finished == kIdleLines || budget == 0) return true;
        const size_t before = box.laidOut;
        const bool done = measure(i, box, budget);
        // A measurer that restarts a line can leave laidOut below its old value; the unsigned
        // difference would then wrap and use up the budget.
        const size_t used = box.laidOut > before ? box.laidOut - before : 0;
        budget -= std::min(budget, used);
        if (!done) return true;
        box.measured = true;
        ++finished;
    }
    return false;
}

// Page numbers stay as they were, so Paginate has to run again before PrintPage.
void ResetLayout(std::span<LineBox> lines) {
    for (LineBox& box : lines) {
        box.measured = false;
        box.laidOut = 0;
    }
}

}  // namespace printer
