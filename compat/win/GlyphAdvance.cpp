#include "compat/win/GlyphAdvance.h"

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <vector>

namespace ovw {
namespace {

constexpr DWORD kGaspTable = 0x70736167;  // 'gasp', 'head' and 'OS/2', as the system names font tables
constexpr DWORD kHeadTable = 0x64616568;
constexpr DWORD kOs2Table = 0x322F534F;
constexpr uint16_t kGaspGrey = 0x0002;      // the sizes of the range are drawn with grey levels

// A font table of the selected font, at most `limit` bytes; empty when it has none.
std::vector<uint8_t> FontTable(HDC dc, DWORD table, DWORD limit) {
    const DWORD size = GetFontData(dc, table, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0 || size > limit) return {};
    std::vector<uint8_t> bytes(size);
    if (GetFontData(dc, table, 0, bytes.data(), size) != size) return {};
    return bytes;
}

// The size in pixels of the selected font's em, as the system scales its glyphs: a font asked for by the height
// of its cell fits the em into that cell in the proportion of the font's own ascent and descent.
long PixelsPerEm(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const long fromMetrics = tm.tmHeight - tm.tmInternalLeading;
    LOGFONTW lf{};
    if (!GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) || lf.lfHeight == 0) return fromMetrics;
    if (lf.lfHeight < 0) return -lf.lfHeight;
    const std::vector<uint8_t> head = FontTable(dc, kHeadTable, 1024), os2 = FontTable(dc, kOs2Table, 1024);
    if (head.size() < 20 || os2.size() < 78) return fromMetrics;
    const int unitsPerEm = base::BeU16At(head, 18), cell = base::BeU16At(os2, 74) + base::BeU16At(os2, 76);
    if (unitsPerEm == 0 || cell == 0) return fromMetrics;
    return MulDiv(unitsPerEm, lf.lfHeight, cell);
}

// Whether the system draws the selected font in grey levels at its present size, or as plain black and white
// glyphs fitted to the pixel grid. The font's own table of sizes decides where it has one; smoothing that the
// user turned off draws every font in black and white.
bool DrawnInGrey(HDC dc) {
    BOOL smoothing = TRUE;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0) && !smoothing) return false;
    const std::vector<uint8_t> gasp = FontTable(dc, kGaspTable, 4096);
    if (gasp.size() < 4) return true;
    const long ppem = PixelsPerEm(dc);
    const size_t ranges = base::BeU16At(gasp, 2);
    for (size_t i = 0; i < ranges && 4 + 4 * i + 4 <= gasp.size(); ++i) {
        if (ppem <= base::BeU16At(gasp, 4 + 4 * i)) return (base::BeU16At(gasp, 4 + 4 * i + 2) & kGaspGrey) != 0;
    }
    return true;
}

}  // namespace

bool DrawnAdvance(HDC dc, UINT ch, bool narrow, SIZE* size) {
    const wchar_t wide = wchar_t(ch);
    const char byte = char(ch);
    const BOOL measured = narrow ? GetTextExtentPoint32A(dc, &byte, 1, size) : GetTextExtentPoint32W(dc, &wide, 1, size);
    if (!measured) return false;
    // A printer's glyphs, or any drawn in logical units other than pixels, keep the scaled width: the grid
    // fitting below answers in device pixels.
    if (GetMapMode(dc) != MM_TEXT || GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY) return true;
    // Drawn in grey, a glyph keeps the font's scaled width, which the extent gives. Fitted to the pixel grid in
    // black and white (the small sizes of many fonts), it takes a width of its own, often a pixel or two less:
    // stepping by the extent there leaves gaps after such letters.
    if (DrawnInGrey(dc)) return true;
    static const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS glyph{};
    const DWORD got = narrow ? GetGlyphOutlineA(dc, UINT(uint8_t(byte)), GGO_BITMAP, &glyph, 0, nullptr, &kIdentity)
                             : GetGlyphOutlineW(dc, ch, GGO_BITMAP, &glyph, 0, nullptr, &kIdentity);
    if (got != GDI_ERROR && glyph.gmCellIncX > 0) size->cx = glyph.gmCellIncX;
    return true;
}

}  // namespace ovw
