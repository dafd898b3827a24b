// One printable line: its characters, their measured widths, the places where it breaks into rows to fit the
// printable width, its paragraph direction; measured and drawn character by character through a GlyphDevice,
// right-to-left paragraphs from the right edge, left-to-right ones from the left, each row in visual order.
#pragma once

#include "printer/core/PageLayout.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printer {

inline constexpr uint16_t kDirectionUnknown = 0xFFFF;
inline constexpr int kTabStop = 40;
inline constexpr int kFirstHeight = 21;  // a line's height before any character raises it

class GlyphDevice {
public:
    virtual ~GlyphDevice() = default;
    struct Glyph {
        int width = 0;
        int height = 0;   // ascent + descent + external leading of the font the character is shown in
        int descent = 0;
    };
    // The character's advance and the metrics of the font chosen for it.
    virtual Glyph Measure(char16_t ch) = 0;
    // Draws the character with its origin at (x, baseline); false when it could not be drawn.
    virtual bool Draw(char16_t ch, int x, int baseline) = 0;
    // Placement codes of the vowel marks of text[0..count) (low byte a percentage of the line height, high byte
    // non-zero for below the baseline); false, out untouched, when no placement table is at hand.
    virtual bool MarkPlacements(const char16_t* /*text*/, uint16_t /*count*/, uint16_t* /*out*/) { return false; }
};

struct PrintLine {
    std::u16string text;            // in file order, with the LF (and CR) that ended it
    std::vector<uint16_t> widths;   // one per character; CR, LF, vowel marks and zero-width characters 0
    std::vector<uint32_t> breaks;   // character indexes at which a new row begins
    uint16_t direction = kDirectionUnknown;  // 0 left to right, 1 right to left
};

// The lines of a text split at each LF, without their LFs (consecutive LFs give empty lines; an empty text is
// one empty line), and after them the empty line that ends every printed text.
std::vector<PrintLine> LinesOfText(std::u16string_view text);

// Arabic letters in their joined forms (each between the neighbours it joins), as the printer shows them; lam
// and alef become their ligature, the alef's place a zero-width space. The length stays.
void JoinArabicLetters(std::u16string& text);

// Measures the line: its direction, widths, height and descent (into `box`) and its breaks for a printable
// width. `kerning` inches are added to every character (100 units an inch).
void MeasureLine(PrintLine& line, LineBox& box, GlyphDevice& device, float kerning, int printableWidth);

// Lays the line out in slices, for a view that stays responsive with a very long line: measures up to
// `budget` characters more from box.laidOut (the first slice, at 0, also takes the direction) and breaks the
// rows whose end the measured characters settle, so that every row in `line.breaks` is final. Returns true
// once the whole line is measured and broken, as MeasureLine leaves it; the box's height and descent are
// those of the characters measured so far until then. The time is linear in the line's length over all
// slices.
bool MeasureLineSlice(PrintLine& line, LineBox& box, GlyphDevice& device, float kerning, int printableWidth,
                      size_t budget);

// The sum of the widths, a TAB going on to the next multiple of kTabStop.
int TextWidth(const PrintLine& line);

// Draws the line between `left` and `right`, its first row's baseline at `baseline`, each further row
// height + 100 × lineSpacing lower. Returns the last row's baseline. Drawing stops at a character the device
// cannot draw.
// Only the rows whose band reaches into clipTop..clipBottom are drawn (the others are passed over), and only
// the first `rows` rows when that is given (a line still being laid out: its rows settled so far).
int DrawPrintLine(const PrintLine& line, const LineBox& box, GlyphDevice& device, int left, int right,
                  int baseline, float lineSpacing, int clipTop = INT_MIN, int clipBottom = INT_MAX,
                  size_t rows = SIZE_MAX);

}  // namespace printer
