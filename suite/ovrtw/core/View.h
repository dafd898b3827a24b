// How a document is laid out in a window: line heights and baselines, the x position of every cell, the first
// line shown, and the answers about the client area built on them (the line or cell under a point, the box of
// an item, the caret's box). Only the lines asked about are laid out, so the cost of painting a window does not
// grow with the length of its document.
#pragma once

#include "suite/ovrtw/core/Document.h"
#include "suite/ovrtw/core/TextMeasurer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ovrtw {

constexpr int kLeftMargin = 3;
constexpr int kMaxItemExtent = 4096;  // pixels, either way

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A line that holds right-to-left text is shown in visual order: its cells stand left to right in the order of
// `visual`, a right-to-left paragraph against the right side of the window. Cells keep their logical numbers.
struct LineLayout {
    int height = 0;      // pixels
    int ascent = 0;      // baseline from the line's top
    std::vector<int> x;  // x[i]: left edge of cell i in client pixels; x[cells] is the line's right end
    int textWidth = 0;   // of all cells

    bool bidi = false;            // the fields below are filled
    int paragraphLevel = 0;
    std::vector<int> w;           // width of cell i (vowel marks and controls: 0)
    std::vector<uint8_t> rtl;     // cell i stands at a right-to-left level
    std::vector<uint32_t> visual; // the cell shown k-th from the left
    std::u16string shown;         // what each cell draws: joined Arabic forms, mirrored brackets
    std::vector<uint16_t> marks;  // a vowel mark's placement code (low byte percent of the line height, high
                                  // byte non-zero below the baseline), else 0

    int CellRight(size_t i) const { return bidi ? x[i] + w[i] : x[i + 1]; }
    // The x where the caret stands before cell i (i = cells: after the last one).
    int CaretX(size_t i) const;
};

// What a window's text needs beyond widths to be shown in visual order: the joined forms of Arabic letters and
// the placement of their vowel marks. Windows without one show letters as written and marks on the baseline.
class TextShaper {
public:
    virtual ~TextShaper() = default;
    // Replaces the Arabic letters of a line by their joined forms.
    virtual void Join(std::u16string& text) = 0;
    // Placement codes of the vowel marks of a line into `codes` (as many as the text has, zero-filled).
    virtual void PlaceMarks(std::u16string_view text, std::vector<uint16_t>& codes) = 0;
};

class View {
public:
    View(const Document& document, TextMeasurer& measurer);
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    void SetClientSize(int width, int height);
    void SetShaper(TextShaper* shaper) { shaper_ = shaper; }
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

    uint32_t TopLine() const;  // kept within [1, max(1, line count)]
    void SetTopLine(int64_t line);
    // Makes the caret's line shown, scrolling as little as possible.
    void ScrollToCaret();
    // Brings back lines scrolled out above while they fit with the lines below them (the caret's included): a
    // window that grew shows as much of its text as it has room for.
    void ShowLinesThatFit();

    // The layout of a line; lines without cells have the base format's height. Valid until the next call.
    const LineLayout& Layout(uint32_t line);
    int LineHeight(uint32_t line);
    // The line's height in the high half and its baseline in the low half.
    uint64_t LineMetric(int64_t line);
    // Sum of the heights of lines first..last (either order; lines from 1; lines past the text count with the
    // base format's height), at most INT32_MAX.
    int32_t LinesHeight(int64_t first, int64_t last);
    // The widest line's width in pixels, measuring at most `columns` cells of each line.
    int32_t TextWidth(int64_t columns);
    // Lines from the top line that fit whole in the client area; at least 1.
    uint32_t ShownLineCount();
    int ColumnStepWidth();

    // Top of a line in client pixels; false when the line is above the top line or starts below the client area.
    bool LineTop(uint32_t line, int* top);
    // The line under a client y (lines past the text included); false above the client area.
    bool LineAt(int y, uint32_t* line, int* top);
    // The caret position nearest a point: the column before the cell whose right half or after the cell whose
    // left half holds x; past the end of the line, the column after its last cell.
    Position PositionFromPoint(int x, int y);
    // The cell under the point; false when there is none.
    bool CellAt(int x, int y, Position* cell);
    // True when the point lies on a cell of [from, to) (the ends in either order).
    bool SpanHit(Position from, Position to, int x, int y);
    // The box of an item that is shown; false when it is scrolled out or hidden.
    bool ItemBox(const InlineItem& item, Box* box);
    // The item under a point (hidden items excluded).
    const InlineItem* ItemAt(int x, int y);
    Box CaretBox();

    // The size an item takes in a line whose cell has `format`.
    void ItemSize(const InlineItem& item, const CellFormat& format, int* width, int* height);

private:
    void Refresh();
    // The x at which each column step of `line` ends (empty for a line without column steps). A lone line's
    // steps go to the next column stop past their text, as tabs do; in a run of adjacent lines that hold column
    // steps, the k-th step of every line ends on the same stop, the first one past the text before that step in
    // each of them, so that the run's cells form columns.
    std::shared_ptr<const std::vector<int64_t>> ColumnStops(uint32_t line);
    // The width of cell i of a line; an item's height goes to `itemHeight` when it is given.
    int CellWidth(uint32_t line, std::span<const Cell> cells, size_t i, int* itemHeight = nullptr);
    void OrderBidi(uint32_t line, LineLayout& layout, std::u16string_view text);

    const Document& doc_;
    TextMeasurer& measurer_;
    TextShaper* shaper_ = nullptr;
    int width_ = 0, height_ = 0;
    uint32_t top_ = 1;
    uint64_t revision_ = ~uint64_t(0);
    std::unordered_map<uint32_t, LineLayout> cache_;  // a few recent lines
    std::unordered_map<uint32_t, std::shared_ptr<const std::vector<int64_t>>> stops_;  // by line, runs shared
    LineLayout empty_;                                // every line without cells
    bool emptyValid_ = false;
};

}  // namespace ovrtw
