// How the window measures and draws its characters: a measurer for the layout that can also draw a run of
// cells of one format. The plain implementation chooses for each character a font of the system that has it.
#pragma once

#include "suite/ovrtw/core/TextMeasurer.h"

#include <windows.h>

#include <memory>

namespace ovrtw {

class GlyphPainter : public TextMeasurer {
public:
    // Draws `count` characters of one format, character i with its left edge at x[i] (x[count] is the run's
    // right end), on the baseline `baseline`, in the text colour already chosen in `dc`.
    virtual void DrawRun(HDC dc, const char16_t* text, const int* x, size_t count, int baseline,
                         const CellFormat& format) = 0;
    // How far right of where a character is drawn the middle of its ink lies: a vowel mark is drawn so that its
    // ink stands centred over its letter, wherever the font puts it beside its (often zero) advance.
    virtual int InkCentre(char16_t ch, const CellFormat& format) = 0;
    // Where a Hebrew point is drawn, from the left edge of the letter it sits on (`letterWidth` wide). Fonts
    // place each point inside the box of its letter drawn at the same origin (a shin dot over the right arm, a
    // sin dot over the left, a dagesh in the middle), so the point goes where its font puts it, spread to the
    // letter's width when the letter was drawn in a face of another width.
    virtual int PointLeft(char16_t letter, int letterWidth, char16_t point, const CellFormat& format) = 0;

protected:
    // The ink's middle from the ABC widths of the font selected in `dc`; half the advance when it has none.
    static int InkCentreOf(HDC dc, char16_t ch, int advance) {
        ABC abc{};
        if (GetCharABCWidthsW(dc, ch, ch, &abc)) return abc.abcA + int(abc.abcB) / 2;
        return advance / 2;
    }
    // PointLeft in the font selected in `dc`, the point's: its ink where the font puts it over the letter as
    // that font draws it, and centred over the letter when that font has no such letter.
    static int PointLeftOf(HDC dc, char16_t letter, int letterWidth, char16_t point) {
        ABC ink{};
        if (!GetCharABCWidthsW(dc, point, point, &ink)) return 0;
        const int centre = ink.abcA + int(ink.abcB) / 2;
        wchar_t unit = wchar_t(letter);
        WORD glyph = 0xFFFF;
        ABC own{};
        if (GetGlyphIndicesW(dc, &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || glyph == 0xFFFF ||
            !GetCharABCWidthsW(dc, letter, letter, &own))
            return letterWidth / 2 - centre;
        const int designed = own.abcA + int(own.abcB) + own.abcC;
        if (designed <= 0) return letterWidth / 2 - centre;
        return MulDiv(centre, letterWidth, designed) - centre;
    }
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
