// Where the printer puts the document's lines on paper: pagination assigns each line a page, and a page is
// drawn line by line below an optional header "Document: %s  Page: %d". Lines are measured and drawn through
// LineDevice, so the layout is the same for the printer, the preview and a fake in the tests. Coordinates are
// the device context's logical units, growing downwards.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace printer {

// What the layout keeps of each printable line.
struct LineBox {
    int page = 0;          // 0 until pagination puts the line on a page
    int breaks = 0;        // the line takes breaks + 1 rows
    int height = 21;       // of one row
    int descent = 0;       // the largest below the baseline
    bool measured = false;
    size_t laidOut = 0;    // characters measured so far by a layout in slices that has not ended
};

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct PageSetup {
    PageRect rect;              // the printable rectangle; drawing is clipped to it
    float lineSpacing = 0;      // extra inches after each row; 100 times it is added in logical units
    bool header = false;        // whether the header line is printed (never in a hidden start)
    bool preview = false;       // measuring keeps the widths
};

class LineDevice {
public:
    virtual ~LineDevice() = default;
    // Lays line `index` out: sets its breaks, height and descent. `emptyWidths` asks for the character
    // widths to be measured afresh.
    virtual void Measure(size_t index, LineBox& box, bool emptyWidths) = 0;
    // Draws line `index` with its first row's baseline at `baseline`; returns its last row's baseline.
    virtual int DrawLine(size_t index, int baseline) = 0;
    virtual void DrawHeader(std::u16string_view text, int x, int baseline) = 0;
    // The current font's text height and external leading.
    virtual int TextHeight() = 0;
    virtual int ExternalLeading() = 0;
};

inline constexpr size_t kMaxHeader = 255;  // characters of the header line

// The printable rectangle in device pixels: the margins (inches) taken in from the paper's edges.
PageRect PageRectFromMargins(int logPixelsX, int logPixelsY, int horzRes, int vertRes, double left, double right,
                             double top, double bottom);

// "Document: <title>  Page: <page>", cut to kMaxHeader characters.
std::u16string HeaderText(std::u16string_view title, int page);

// Puts every line but the last (the empty line that ends every document read) on a page, starting at page 1,
// measuring lines not yet measured; a line that does not fit below the lines already on a page begins the
// next. A line taller than the page stands alone on its page and is clipped. Returns the number of pages: 0
// when there is nothing to print.
int Paginate(std::span<LineBox> lines, const PageSetup& setup, LineDevice& device);

// Draws the header (when set up) and the lines of page `page` as paginated. Returns whether pages follow it.
bool PrintPage(std::span<LineBox> lines, int page, int pageCount, std::u16string_view title, const PageSetup& setup,
               LineDevice& device);

// Idle layout: one call of the program's idle handler with the framework's idle count. Counts 0, 10 and 100
// only ask for more idle time; any other lays out (through `measure`) lines not yet measured, from the head,
// up to kIdleLines lines or kIdleChars characters, and marks the lines it finished measured. `measure` lays
// out at most its budget of characters more of a line (advancing box.laidOut) and says whether the line is
// done; a long line thus takes several calls, and the program paints and takes input between them. Asks for
// more time exactly when it stopped at one of the two limits.
inline constexpr int kIdleLines = 10;
inline constexpr size_t kIdleChars = 4000;
bool IdleLayout(long count, std::span<LineBox> lines,
                const std::function<bool(size_t, LineBox&, size_t budget)>& measure);

// The settings changed or the printer did: every line is measured again before it is placed or drawn.
void ResetLayout(std::span<LineBox> lines);

}  // namespace printer
