// Layout and geometry of a document in a window; see View.h.
#include "suite/ovrtw/core/View.h"

#include "scripts/rtl/core/BidiLevels.h"
#include "scripts/rtl/core/BidiOrder.h"

#include <algorithm>
#include <climits>

namespace ovrtw {

namespace {

// Turns the cells of a document into pixel positions and answers questions about the client area
// from them. Layout is the centre: it calls Refresh, then returns a kept layout or builds one from
// cell widths, ColumnStops and, for lines that are not plain left to right, OrderBidi. LineTop and
// LineAt add up line heights from the top line to tie a client y to a line, and the hit tests,
// item boxes and caret combine that with the line's x positions. These calls share the caches, so
// a layout reference must be used up before another line is laid out.
constexpr size_t kCachedLines = 512;
constexpr uint32_t kMaxRunReach = 200;  // lines on either side of a line that may share its column stops

bool HasColumnStep(std::span<const Cell> cells) {
    return std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.ch == kColumnStep; });
}

int ClampExtent(int64_t v) { return int(std::clamp<int64_t>(v, 0, kMaxItemExtent)); }

}  // namespace

View::View(const Document& document, TextMeasurer& measurer) : doc_(document), measurer_(measurer) {}

int LineLayout::CaretX(size_t i) const {
    const size_t cells = x.size() - 1;
    if (!bidi) return x[std::min(i, cells)];
    // Embedding controls and zero-width characters take no room and stand wherever the ordering left them, so
    // the caret goes by the cells that show: before a cell is its leading edge; with none but controls after
    // it, the trailing edge of the last cell before it.
    const auto hidden = [this](size_t k) {
        // Zero width alone does not hide a cell: a done item can also have width 0 and still keeps
        // its own place, so the character must be a control or zero-width one as well.
        return w[k] == 0 && (ovr2l::ClassOf(shown[k]) == ovr2l::BidiClass::BN || ovr2l::IsZeroWidthChar(shown[k]));
    };
    size_t next = std::min(i, cells);
    while (next < cells && hidden(next)) ++next;
    // The leading edge of a right-to-left cell is its right one: a cell at x 40 that is 10 wide
    // puts the caret at 50, a left-to-right one at 40.
    if (next < cells) return rtl[next] ? x[next] + w[next] : x[next];
    // The walk back stops at the first cell even when that cell is hidden, so last - 1 below is a
    // valid index unless the caret stands before cell 0.
    size_t last = std::min(i, cells);
    while (last > 1 && hidden(last - 1)) --last;
    if (last == 0) return x[0];
    return rtl[last - 1] ? x[last - 1] : x[last - 1] + w[last - 1];
}

void View::SetClientSize(int width, int height) {
    // The impossible revision makes the next Refresh see a difference. The comparison must come
    // before width_ is overwritten; a change of height alone keeps the layouts, since none of them
    // depends on it.
    if (std::max(width, 0) != width_) revision_ = ~uint64_t(0);  // right-to-left lines stand against the right
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

// Brings the caches up to the document's revision. Layout calls it before it looks anything up, so
// the other queries get it through Layout.
void View::Refresh() {
    if (revision_ == doc_.Revision()) return;
    // Cells written over in a few lines (typing, an answer echoed) lay out those lines again, not the rest.
    uint32_t first = 0, last = 0;
    // first > last means that no cells changed and only the revision is taken over; testing it
    // first also keeps the unsigned difference from wrapping. A range of kCachedLines or more is
    // not worth erasing line by line, so it falls through to the full clear.
    if (doc_.LinesChangedSince(revision_, &first, &last) && (first > last || last - first < kCachedLines)) {
        for (uint32_t l = first; l <= last; ++l) cache_.erase(l);
        revision_ = doc_.Revision();
        return;
    }
    cache_.clear();
    stops_.clear();
    emptyValid_ = false;
    revision_ = doc_.Revision();
}

// Clamps on reading because the document can shrink after top_ was set. top_ itself stays: 40 in a
// document cut to 10 lines reads as 10, and as 40 again once the lines are back.
uint32_t View::TopLine() const { return std::clamp<uint32_t>(top_, 1, std::max<uint32_t>(doc_.LineCount(), 1)); }

void View::SetTopLine(int64_t line) {
    top_ = uint32_t(std::clamp<int64_t>(line, 1, std::max<uint32_t>(doc_.LineCount(), 1)));
}

// Eight digits of the base format, and at least 8 pixels, so ColumnStops can divide by it even if
// the measurer reports no width.
int View::ColumnStepWidth() { return std::max(8 * measurer_.Width(u'0', doc_.BaseFormat()), 8); }

void View::ItemSize(const InlineItem& item, const CellFormat& format, int* width, int* height) {
    const FontMetrics m = measurer_.Metrics(format);
    const int digit = std::max(measurer_.Width(u'0', format), 1);
    // Widths are summed in 64 bits and brought into 0..kMaxItemExtent only at the end, so a long
    // text or a huge given size cannot overflow on the way.
    int64_t textWidth = 0;
    for (char16_t ch : item.text) textWidth += measurer_.Width(ch, format);
    int64_t w = 0, h = 0;
    switch (item.kind) {
    case ItemKind::Picture:
        w = item.width;
        h = item.height;
        break;
    case ItemKind::Field:
        if (item.style == kCheckBox || item.style == kRadioButton) {
            // Without a given width the mark takes ascent + 4 and a caption adds its width + 4:
            // with ascent 12 and a caption of 30 that is 50, without a caption 16.
            w = item.value1 > 0 ? item.value1 : m.ascent + 4 + textWidth + (item.text.empty() ? 0 : 4);
            h = item.value2 > 0 ? item.value2 : m.height;
        } else if (item.IsButtonField()) {
            // A graphic button's text is its file: fitted, it is as large as the picture shown in it.
            w = item.value1 > 0 ? item.value1 : item.style == kGraphicButton ? item.width + 6 : textWidth + 12;
            h = item.value2 > 0 ? item.value2 : item.style == kGraphicButton ? item.height + 6 : m.height + 6;
        } else if (item.style == kBlankBox) {
            w = int64_t(std::clamp(item.value1, 1, 400)) * digit;
            h = int64_t(std::clamp(item.value2, 1, 100)) * m.height;
        } else {
            // The text can widen the field beyond its given width but not narrow it: text of 40
            // pixels, value1 10 and digits 8 wide give max(40, 80) + 6 = 86.
            w = std::max<int64_t>(textWidth, int64_t(std::clamp(item.value1, 0, 400)) * digit) + 6;
            h = m.height + 2;
        }
        break;
    case ItemKind::Object:
        // A hidden item keeps its cell but measures 0 x 0, so the columns of the cells after it do
        // not change.
        if (item.IsHidden()) break;
        if (item.IsShape()) {
            // A shape is never thinner than its pen, or a level line would have no room: 100 x 0
            // with a pen of 3 takes 100 x 3.
            w = std::max(item.width, item.PenWidth());
            h = std::max(item.height, item.PenWidth());
            break;
        }
        w = item.width > 0 ? item.width : textWidth + 12;
        h = item.height > 0 ? item.height : m.height + 6;
        break;
    }
    *width = ClampExtent(w);
    *height = ClampExtent(h);
}

const LineLayout& View::Layout(uint32_t line) {
    Refresh();
    const auto cells = doc_.Cells(line);
    // All lines without cells share one layout, those past the end of the text included, so they
    // take no room in the cache.
    if (cells.empty() && emptyValid_) return empty_;
    if (auto it = cache_.find(line); it != cache_.end()) return it->second;
    // The whole cache is dropped when full rather than its oldest entry, which ends the life of
    // the references handed out before.
    if (cache_.size() >= kCachedLines) cache_.clear();

    LineLayout layout;
    const FontMetrics base = measurer_.Metrics(doc_.BaseFormat());
    // A line with cells starts from 0, so one written wholly in a small font is not padded to the
    // base format's height.
    int ascent = cells.empty() ? base.ascent : 0;
    int descent = cells.empty() ? base.height - base.ascent : 0;
    const std::shared_ptr<const std::vector<int64_t>> stops = ColumnStops(line);
    size_t step = 0;
    layout.x.reserve(cells.size() + 1);
    int64_t x = kLeftMargin;
    for (size_t i = 0; i < cells.size(); ++i) {
        // x runs in 64 bits and is stored at no more than half of INT_MAX, which leaves callers
        // room to add a cell's width to it in int.
        layout.x.push_back(int(std::min<int64_t>(x, INT_MAX / 2)));
        const Cell& c = cells[i];
        if (c.ch == kItemChar) {
            int h = 0;
            x += CellWidth(line, cells, i, &h);
            ascent = std::max(ascent, h);  // items stand on the baseline
            descent = std::max(descent, 0);
            continue;
        }
        const FontMetrics m = measurer_.Metrics(doc_.FormatOf(c));
        ascent = std::max(ascent, m.ascent);
        descent = std::max(descent, m.height - m.ascent);
        // Steps are matched to stops by their order in the line. The max keeps a step from moving
        // the following cells back to the left.
        if (c.ch == kColumnStep && step < stops->size()) x = std::max(x, (*stops)[step++]);
        else x += CellWidth(line, cells, i);
    }
    layout.x.push_back(int(std::min<int64_t>(x, INT_MAX / 2)));
    layout.textWidth = layout.x.back() - kLeftMargin;
    if (!cells.empty()) {
        std::u16string text(cells.size(), u' ');
        for (size_t i = 0; i < cells.size(); ++i) text[i] = cells[i].ch;
        // x must already be filled in written order here: OrderBidi takes the widths of items and
        // column steps from it before replacing it with visual positions.
        if (!ovr2l::IsPlainLeftToRight(text)) OrderBidi(line, layout, text);
    }
    layout.ascent = ascent;
    layout.height = std::max(ascent + descent, 1);
    if (cells.empty()) {
        empty_ = std::move(layout);
        emptyValid_ = true;
        return empty_;
    }
    return cache_.emplace(line, std::move(layout)).first->second;
}

int View::CellWidth(uint32_t line, std::span<const Cell> cells, size_t i, int* itemHeight) {
    const Cell& c = cells[i];
    const CellFormat& f = doc_.FormatOf(c);
    if (c.ch != kItemChar) return measurer_.Width(c.ch, f);
    int w = 0, h = 0;
    // Positions count from 1, cell indexes from 0. An item cell for which the document has no item
    // measures 0.
    if (const InlineItem* item = doc_.ItemAt(Position{line, uint32_t(i + 1)})) ItemSize(*item, f, &w, &h);
    if (itemHeight) *itemHeight = h;
    return w;
}

// Finds the run of adjacent lines with column steps around `line`, measures the text between their
// steps and stores one shared list of stops under each line of the run, so asking for a neighbour
// costs only a lookup.
std::shared_ptr<const std::vector<int64_t>> View::ColumnStops(uint32_t line) {
    static const auto none = std::make_shared<const std::vector<int64_t>>();
    if (auto it = stops_.find(line); it != stops_.end()) return it->second;
    // Lines without steps share one empty list and are not stored, so stops_ holds only lines that
    // belong to a run.
    if (!HasColumnStep(doc_.Cells(line))) return none;
    uint32_t first = line, last = line;
    while (first > 1 && line - first < kMaxRunReach && HasColumnStep(doc_.Cells(first - 1))) --first;
    while (last < doc_.LineCount() && last - line < kMaxRunReach && HasColumnStep(doc_.Cells(last + 1))) ++last;

    // The width of each line's text between its steps: runs[l][k] lies before step k + 1.
    std::vector<std::vector<int64_t>> runs;
    runs.reserve(last - first + 1);
    for (uint32_t l = first; l <= last; ++l) {
        const auto cells = doc_.Cells(l);
        std::vector<int64_t>& widths = runs.emplace_back(1, 0);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].ch == kColumnStep) widths.push_back(0);
            else widths.back() += CellWidth(l, cells, i);
        }
        widths.pop_back();  // the text after the last step ends no step
    }
    // A step ends on the first stop at least a blank past the furthest text before it, so that no cell
    // touches the next one.
    const int64_t width = ColumnStepWidth();
    const int64_t gap = std::max(measurer_.Width(u' ', doc_.BaseFormat()), 1);
    auto stops = std::make_shared<std::vector<int64_t>>();
    int64_t from = kLeftMargin;
    // Each round settles the k-th step for the whole run. Lines with fewer steps drop out, and the
    // loop ends once no line has a k-th step, which leaves end at -1.
    for (size_t k = 0;; ++k) {
        int64_t end = -1;
        for (const auto& widths : runs)
            if (k < widths.size()) end = std::max(end, from + widths[k]);
        if (end < 0) break;
        // Rounds up to a whole number of step widths from the margin. With margin 3, step 64 and
        // gap 5, text of 40 ends at 43 and stops at 67; text of 60 leaves less than the gap before
        // 67 and goes on to 131.
        from = kLeftMargin + (end + gap - kLeftMargin + width - 1) / width * width;
        stops->push_back(std::min<int64_t>(from, INT_MAX / 2));
    }
    // Clearing the map drops only its own shares: a list that Layout is still reading lives on
    // through its shared_ptr.
    if (stops_.size() >= 8 * kCachedLines) stops_.clear();
    for (uint32_t l = first; l <= last; ++l) stops_[l] = stops;
    return stops;
}

void View::OrderBidi(uint32_t line, LineLayout& layout, std::u16string_view text) {
    const size_t n = text.size();
    const ovr2l::LineOrder order = ovr2l::OrderLine(text);
    layout.bidi = true;
    layout.paragraphLevel = order.paragraphLevel;
    layout.visual = order.visual;
    layout.rtl.resize(n);
    layout.shown.assign(text);
    // Joining comes before mirroring and must keep one unit per cell, since shown is indexed by
    // cell number below.
    if (shaper_ && ovr2l::HasArabicLetters(text)) shaper_->Join(layout.shown);
    layout.marks.assign(n, 0);
    if (shaper_) shaper_->PlaceMarks(text, layout.marks);
    layout.marks.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // Odd embedding levels run right to left, even ones left to right.
        layout.rtl[i] = order.levels[i] % 2;
        if (layout.rtl[i]) layout.shown[i] = ovr2l::Mirrored(layout.shown[i]);
    }
    // Widths of what is drawn; marks and controls take no room.
    const auto cells = doc_.Cells(line);
    layout.w.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const ovr2l::BidiClass c = ovr2l::ClassOf(text[i]);
        if (c == ovr2l::BidiClass::NSM || c == ovr2l::BidiClass::BN || ovr2l::IsZeroWidthChar(layout.shown[i]))
            continue;
        if (text[i] == kItemChar || text[i] == kColumnStep) {  // as wide as in written order
            layout.w[i] = layout.x[i + 1] - layout.x[i];
            continue;
        }
        // Measures the joined or mirrored character, not the written one, as that is what gets
        // drawn and its width may differ.
        layout.w[i] = measurer_.Width(layout.shown[i], doc_.FormatOf(cells[i]));
    }
    int64_t total = 0;
    for (int w : layout.w) total += w;
    int64_t left = kLeftMargin;
    // In a window 200 wide, a right-to-left line of 50 starts at 200 - 3 - 50 = 147. One too wide
    // for the window, or laid out before a width is known, starts at the left margin.
    if (layout.paragraphLevel % 2 && width_ > 0) left = std::max<int64_t>(kLeftMargin, width_ - kLeftMargin - total);
    int64_t x = left;
    for (uint32_t i : layout.visual) {
        // From here on x no longer grows with i, so code that searches x or takes x[i + 1] as a
        // right edge must test bidi first.
        layout.x[i] = int(std::min<int64_t>(x, INT_MAX / 2));
        x += layout.w[i];
    }
    layout.x[n] = int(std::min<int64_t>(x, INT_MAX / 2));
    layout.textWidth = int(std::min<int64_t>(total, INT_MAX / 2));
}

int View::LineHeight(uint32_t line) { return Layout(line).height; }

uint64_t View::LineMetric(int64_t line) {
    const LineLayout& l = Layout(uint32_t(std::clamp<int64_t>(line, 1, kMaxLines)));
    // Height 16 with baseline 12 packs to 0x100000000C.
    return uint64_t(uint32_t(l.height)) << 32 | uint32_t(l.ascent);
}

int32_t View::LinesHeight(int64_t first, int64_t last) {
    if (last < first) std::swap(first, last);
    first = std::clamp<int64_t>(first, 1, kMaxLines);
    last = std::clamp<int64_t>(last, 1, kMaxLines);
    const int64_t count = doc_.LineCount();
    int64_t sum = 0;
    // Stops adding once the sum reaches the cap, so a huge range does not lay out lines that
    // cannot change the answer.
    for (int64_t l = first; l <= std::min(last, count) && sum < INT32_MAX; ++l) sum += LineHeight(uint32_t(l));
    const int64_t beyond = last - std::max(first, count + 1) + 1;
    if (beyond > 0) sum += beyond * Layout(uint32_t(count + 1 <= kMaxLines ? count + 1 : kMaxLines)).height;
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

int32_t View::TextWidth(int64_t columns) {
    columns = std::clamp<int64_t>(columns, 0, kMaxColumns);
    int widest = 0;
    // Lays out every line of the document, so unlike the window queries its cost grows with the
    // text.
    for (uint32_t l = 1; l <= doc_.LineCount(); ++l) {
        const LineLayout& layout = Layout(l);
        const size_t n = std::min<size_t>(size_t(columns), layout.x.size() - 1);
        // The first n cells of a bidi line need not stand side by side on screen, so such a line
        // counts with its full width whatever `columns` says.
        widest = std::max(widest, layout.bidi ? layout.textWidth : layout.x[n] - kLeftMargin);
    }
    return widest;
}

uint32_t View::ShownLineCount() {
    uint32_t shown = 0;
    int64_t y = 0;
    for (uint32_t l = TopLine(); l <= kMaxLines; ++l) {
        y += LineHeight(l);
        // A line that ends exactly at the bottom edge still counts. Heights are at least 1, so the
        // loop ends after at most height_ + 1 lines.
        if (y > height_) break;
        ++shown;
    }
    return std::max<uint32_t>(shown, 1);
}

bool View::LineTop(uint32_t line, int* top) {
    const uint32_t first = TopLine();
    if (line < first) return false;
    int64_t y = 0;
    for (uint32_t l = first; l < line; ++l) {
        y += LineHeight(l);
        if (y >= height_) return false;
    }
    // The top line is reported even in a client area of height 0; any other line must start above
    // the bottom edge.
    if (y >= height_ && line != first) return false;
    *top = int(y);
    return true;
}

bool View::LineAt(int y, uint32_t* line, int* top) {
    if (y < 0) return false;
    int64_t lineTop = 0;
    uint32_t l = TopLine();
    for (; l <= doc_.LineCount(); ++l) {
        const int h = LineHeight(l);
        if (y < lineTop + h) {
            *line = l;
            *top = int(lineTop);
            return true;
        }
        lineTop += h;
    }
    // Below the text every line has the base height: no need to walk them.
    const int64_t h = std::max(LineHeight(l), 1);
    const int64_t skip = std::min<int64_t>((y - lineTop) / h, int64_t(kMaxLines) - l);
    *line = uint32_t(l + skip);
    *top = int(lineTop + skip * h);
    return true;
}

Position View::PositionFromPoint(int x, int y) {
    uint32_t line = TopLine();
    int top = 0;
    if (!LineAt(std::max(y, 0), &line, &top)) line = TopLine();
    const LineLayout& layout = Layout(line);
    const size_t cells = layout.x.size() - 1;
    uint32_t column = uint32_t(cells) + 1;
    if (layout.bidi) {
        // The cell under x, or the nearest one at either end; its half under x says which side of it the caret
        // takes, in the direction the cell is read.
        size_t k = 0;
        while (k + 1 < cells && x >= layout.CellRight(layout.visual[k])) ++k;
        // A bidi layout has at least one cell, because Layout orders only lines with cells, so
        // visual[k] exists.
        const size_t i = layout.visual[k];
        const bool leftHalf = x < layout.x[i] + layout.w[i] / 2;
        // For cell 4, which is column 5, the left half gives column 5 when read left to right and
        // 6 when read right to left; the right half gives the opposite.
        return Position{line, uint32_t(i + (leftHalf == bool(layout.rtl[i]) ? 2 : 1))};
    }
    for (size_t i = 0; i < cells; ++i) {
        if (x < (layout.x[i] + layout.x[i + 1]) / 2) {
            column = uint32_t(i) + 1;
            break;
        }
    }
    return Position{line, column};
}

bool View::CellAt(int x, int y, Position* cell) {
    uint32_t line = 0;
    int top = 0;
    if (!LineAt(y, &line, &top)) return false;
    const LineLayout& layout = Layout(line);
    if (layout.bidi) {
        // Visual order leaves x unsorted, so each cell is tried in turn; cells of width 0 cannot
        // be hit.
        for (size_t i = 0; i + 1 < layout.x.size(); ++i) {
            if (layout.w[i] > 0 && x >= layout.x[i] && x < layout.x[i] + layout.w[i]) {
                *cell = Position{line, uint32_t(i + 1)};
                return true;
            }
        }
        return false;
    }
    if (x < layout.x.front() || x >= layout.x.back()) return false;
    // The first edge beyond x has the index that equals the column of the cell before it, counted
    // from 1: edges 3, 11, 19 and x 11 find index 2, so column 2. Cells of width 0 share an edge
    // and are passed over.
    const auto next = std::upper_bound(layout.x.begin(), layout.x.end(), x);
    *cell = Position{line, uint32_t(next - layout.x.begin())};
    return true;
}

bool View::SpanHit(Position from, Position to, int x, int y) {
    if (to < from) std::swap(from, to);
    Position cell;
    return CellAt(x, y, &cell) && !(cell < from) && cell < to;
}

bool View::ItemBox(const InlineItem& item, Box* box) {
    if (item.IsHidden()) return false;
    int top = 0;
    // LineTop lays out other lines and may drop the cache, so it runs before the reference to this
    // line's layout is taken.
    if (!LineTop(item.at.line, &top)) return false;
    const LineLayout& layout = Layout(item.at.line);
    if (item.at.column >= layout.x.size()) return false;
    const auto cells = doc_.Cells(item.at.line);
    int w = 0, h = 0;
    ItemSize(item, doc_.FormatOf(cells[item.at.column - 1]), &w, &h);
    box->left = layout.x[item.at.column - 1];
    box->right = box->left + w;
    box->bottom = top + layout.ascent;
    box->top = box->bottom - h;
    return true;
}

const InlineItem* View::ItemAt(int x, int y) {
    Position cell;
    if (!CellAt(x, y, &cell)) return nullptr;
    const InlineItem* item = doc_.ItemAt(cell);
    Box box;
    // A cell is hit over the full height of its line, but an item may be lower than that; the box
    // check leaves out the space above it.
    return item && ItemBox(*item, &box) && box.Contains(x, y) ? item : nullptr;
}

Box View::CaretBox() {
    const Position caret = doc_.Caret();
    Box box;
    int top = 0;
    if (!LineTop(caret.line, &top)) return box;  // empty: not shown
    const LineLayout& layout = Layout(caret.line);
    const size_t cells = layout.x.size() - 1;
    int64_t x = 0;
    if (caret.column <= cells + 1) {
        x = layout.CaretX(caret.column - 1);
    } else {
        // The caret may stand past the last cell. Each missing column counts as a blank in the
        // document's current format: with 5 cells and blanks 4 wide, column 8 stands 2 blanks, or
        // 8 pixels, after the line's end.
        x = int64_t(layout.x.back()) + int64_t(caret.column - cells - 1) * measurer_.Width(u' ', doc_.Format());
    }
    const int height = layout.height;
    box.left = int(std::min<int64_t>(x, INT_MAX / 2));
    box.right = box.left + 2;
    box.top = top;
    box.bottom = top + height;
    return box;
}

void View::ScrollToCaret() {
    const uint32_t line = doc_.Caret().line;
    if (line < TopLine()) {
        top_ = line;
        return;
    }
    // Walk up from the caret's line while the lines still fit.
    int64_t used = LineHeight(line);
    // The caret's line itself is not tested against the height, so when it is taller than the
    // window it becomes the top line.
    uint32_t first = line;
    while (first > TopLine() && used + LineHeight(first - 1) <= height_) used += LineHeight(--first);
    if (first > TopLine()) top_ = first;
}

void View::ShowLinesThatFit() {
    const uint32_t top = TopLine();
    if (top <= 1) return;
    // The caret or the top line may lie below the last line of text; starting from the lowest of
    // them keeps both in the window.
    const uint32_t last = std::max({doc_.LineCount(), doc_.Caret().line, top});
    // Walk up from the last line while the lines still fit: only as many lines as the window can hold.
    int64_t used = 0;
    uint32_t first = last + 1;
    while (first > 1 && used + LineHeight(first - 1) <= height_) used += LineHeight(--first);
    // Moves the view up only. When not even the last line fits, first stays at last + 1 and
    // nothing changes.
    if (first < top) top_ = first;
}

}  // namespace ovrtw
