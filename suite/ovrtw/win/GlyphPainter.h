// How the window measures and draws its characters: a measurer for the layout that can also draw a run of
// cells of one format. The plain implementation chooses for each character a font of the system that has it.
#pragma once

#include "core/TextMeasurer.h"

#include <windows.h>

#include <memory>

namespace ovrtw {

class GlyphPainter : public TextMeasurer {
public:
    // Draws `count` characters of one format, character i with its left edge at x[i] (x[count] is the run's
    // right end), on the baseline `baseline`, in the text colour already chosen in `dc`.
    virtual void DrawRun(HDC dc, const char16_t* text, const int* x, size_t count, int baseline,
                         const CellFormat& format) = 0;
};

// Over GDI fonts: the face of the format ("English" and an empty face stand for the default serif face), and for
// a character that face lacks, the first fallback face that has it. Heights by size class.
std::unique_ptr<GlyphPainter> MakeGdiPainter();

// Through the language library's font engine when the library, its font exports and its font data are there;
// otherwise over plain GDI.
std::unique_ptr<GlyphPainter> MakePainter();

// The cell height in pixels of a size class (classes past the table count as medium).
int SizeClassHeight(uint16_t sizeClass);

}  // namespace ovrtw
