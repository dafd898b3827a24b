// The block and page names of the Unicode browser, and the page arithmetic, hexadecimal entry and keyboard
// movement of its grid. Platform-neutral; the browser window in win/UnicodeBrowser.cpp draws what these say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovkey {

// A range of code points (or, in the page table, of page starts) and the OVRES string that names it.
struct UnicodeRange {
    uint16_t first;
    uint16_t last;
    uint32_t nameId;
};

inline constexpr size_t kUnicodeBlockCount = 104;
inline constexpr size_t kUnicodePageCount = 86;
extern const UnicodeRange kUnicodeBlocks[kUnicodeBlockCount];
extern const UnicodeRange kUnicodePages[kUnicodePageCount];

// The index in kUnicodeBlocks of the block that holds a code point (the tables cover U+0000-U+FFFF).
size_t BlockIndexOf(uint16_t codePoint);
// The OVRES string naming the block of a code point, and the one naming the page that starts at `pageStart`.
uint32_t BlockNameId(uint16_t codePoint);
uint32_t PageNameId(uint16_t pageStart);

// --- The grid: 16 columns and 8 rows of cells right of a 40-pixel label column; one page = 128 code points.
inline constexpr int kGridLabelWidth = 40;
inline constexpr int kGridColumns = 16;
inline constexpr int kGridRows = 8;
inline constexpr int kGridPageSize = 128;
inline constexpr int kGridPageCount = 512;  // the whole Basic Multilingual Plane

constexpr uint16_t PageStartOf(uint32_t codePoint) { return uint16_t(codePoint & 0xFF80u); }
constexpr int PageOf(uint32_t codePoint) { return int((codePoint & 0xFFFFu) / kGridPageSize); }
constexpr int ClampPage(int page) { return page < 0 ? 0 : page >= kGridPageCount ? kGridPageCount - 1 : page; }

// Left edge of a column and top edge of a row for a client area of `width` x `height` pixels.
int GridColumnLeft(int column, int width);
int GridRowTop(int row, int height);
// The cell under a point; false outside the 16 x 8 cells (and for an area too small to hold any).
bool GridHitTest(int x, int y, int width, int height, int* column, int* row);

// Keyboard movement of the selection. A move that would leave U+0000-U+FFFF leaves the selection where it is.
enum class GridKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };
uint16_t MoveSelection(uint16_t selected, GridKey key, bool ctrl);

// Scroll requests of the grid's vertical bar: lines move one page, pages two; the result is clamped to 0-511.
enum class GridScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, None };
int ScrollTargetPage(int page, GridScroll request, int thumbPage);

// What the hexadecimal entry asks for once its text changed: 2 digits scroll to the page of value x 256, 3 digits
// to the page of value x 16, 4 digits select the value (and scroll to its page). Anything else: nothing.
struct HexEntryAction {
    enum Kind { None, ScrollTo, Select } kind = None;
    uint16_t codePoint = 0;  // the code point whose page is shown, or the one selected
};
HexEntryAction HexEntryChanged(std::u16string_view text);

constexpr bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

}  // namespace ovkey
