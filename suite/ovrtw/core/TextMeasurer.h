// What the layout needs to know about fonts; the window supplies it over the system's fonts and tests supply a
// fixed-width fake.
#pragma once

#include "suite/ovrtw/core/CellFormat.h"

namespace ovrtw {

struct FontMetrics {
    int height = 0;  // line height of text in the format, in pixels
    int ascent = 0;  // baseline from the top of the line
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics Metrics(const CellFormat& format) = 0;
    // Advance width in pixels of one character cell in the format.
    virtual int Width(char16_t ch, const CellFormat& format) = 0;
};

}  // namespace ovrtw
