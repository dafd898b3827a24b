// The plain GDI painter: per-character font choice among the installed faces, widths cached per font.
#include "suite/ovrtw/win/GlyphPainter.h"

#include "base/core/AnsiText.h"
#include "compat/win/GlyphAdvance.h"
#include "compat/win/Guards.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovrtw {

// Measures and draws text through GDI, picking for a character a font that has its glyph. A format
// is resolved to a face name and then to a cached Font keyed by face, size class and style bits;
// Choose replaces that font with a fallback where the glyph is absent. Measuring selects fonts
// into a private memory DC, while DrawRun draws into the caller's DC with fonts from the same
// Choose, so measured and drawn faces agree. The face, font, glyph and width caches fill on first
// use and last as long as the painter.
int SizeClassHeight(uint16_t sizeClass) {
    static const int kHeights[kSizeClassCount] = {12, 16, 19, 21, 32, 48, 66, 21};
    return kHeights[ClampSizeClass(sizeClass)];
}

namespace {

using ovw::SelectGuard;
// Faces tried, in order, for a format without an installed face of its own, and for characters it lacks.
const wchar_t* const kDefaultFaces[] = {L"Times New Roman", L"Liberation Serif", L"DejaVu Serif", L"FreeSerif"};
const wchar_t* const kFallbackFaces[] = {L"DejaVu Sans", L"FreeSerif", L"Noto Sans CJK SC", L"Droid Sans Fallback"};

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough to know that the face is installed.
    return 0;
}

struct Font {
    HFONT handle = nullptr;
    int height = 0, ascent = 0;
    std::unordered_map<char16_t, int> widths;
    std::unordered_map<char16_t, bool> has;  // glyph present
};

class GdiPainter final : public GlyphPainter {
public:
    GdiPainter() : dc_(nullptr) {}
    ~GdiPainter() override {
        // The map is the owner of these handles. A stock font that stood in for a failed creation
        // can be among them, and DeleteObject tolerates stock objects.
        for (auto& [key, font] : fonts_) DeleteObject(font.handle);
    }
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    FontMetrics Metrics(const CellFormat& format) override {
        // The line metrics come from the format's own font, even where a fallback font draws some
        // of the characters.
        Font& f = Primary(format);
        return {f.height, f.ascent};
    }

    int Width(char16_t ch, const CellFormat& format) override {
        Font& f = Choose(ch, format);
        auto it = f.widths.find(ch);
        if (it != f.widths.end()) return it->second;
        int w = 0;
        {
            SelectGuard select(dc_, f.handle);
            SIZE size{};
            // A failed measurement leaves the width at 0, and that 0 is cached like a measured
            // one.
            if (ovw::DrawnAdvance(dc_, UINT(ch), false, &size)) w = size.cx;
        }
        f.widths.emplace(ch, w);
        return w;
    }

    int InkCentre(char16_t ch, const CellFormat& format) override {
        // Width selects and releases the font itself, so it is called before the guard below
        // selects the font again for the ink measurement.
        const int advance = Width(ch, format);
        Font& f = Choose(ch, format);
        SelectGuard select(dc_, f.handle);
        return InkCentreOf(dc_, ch, advance);
    }

    int PointLeft(char16_t letter, int letterWidth, char16_t point, const CellFormat& format) override {
        Font& f = Choose(point, format);
        SelectGuard select(dc_, f.handle);
        return PointLeftOf(dc_, letter, letterWidth, point);
    }

    void DrawRun(HDC dc, const char16_t* text, const int* x, size_t count, int baseline,
                 const CellFormat& format) override {
        const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        std::vector<INT> dx;
        size_t i = 0;
        while (i < count) {
            Font& font = Choose(text[i], format);
            size_t j = i + 1;
            while (j < count && &Choose(text[j], format) == &font) ++j;
            dx.assign(j - i, 0);
            // The advances come from the caller's positions, not from the font, and the last one
            // reads x[count]. With x = {10, 18, 18, 25} and three characters in one font, dx is
            // {8, 0, 7}.
            for (size_t k = i; k < j; ++k) dx[k - i] = x[k + 1] - x[k];
            SelectGuard select(dc, font.handle);
            // Each character stands in its own cell in the order it was written: no reordering by the system.
            ExtTextOutW(dc, x[i], baseline, ETO_IGNORELANGUAGE, nullptr, reinterpret_cast<const wchar_t*>(text + i),
                        UINT(j - i), dx.data());
            i = j;
        }
        SetBkMode(dc, oldMode);
        SetTextAlign(dc, oldAlign);
    }

private:
    bool Installed(const std::wstring& face) {
        auto it = installed_.find(face);
        if (it != installed_.end()) return it->second;
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        // The name is cut to the LF_FACESIZE buffer, terminator included, while the cache key
        // below keeps the full name.
        lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
        bool found = false;
        if (dc_) EnumFontFamiliesExW(dc_, &lf, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
        installed_.emplace(face, found);
        return found;
    }

    std::wstring FaceOf(const CellFormat& format) {
        std::wstring face = base::WidenAnsi(format.face);
        if (face.empty() || _wcsicmp(face.c_str(), L"English") == 0) face = kDefaultFaces[0];
        if (Installed(face)) return face;
        for (const wchar_t* f : kDefaultFaces)
            if (Installed(f)) return f;
        return face;  // the system's own substitute
    }

    Font& Get(const std::wstring& face, const CellFormat& format) {
        // Formats that differ in colour or in style bits above the low four share one font.
        const auto key = std::make_tuple(face, format.sizeClass, uint16_t(format.style & 15));
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        LOGFONTW lf{};
        // A positive lfHeight asks GDI for a cell height; a negative one would mean the character
        // height without internal leading.
        lf.lfHeight = SizeClassHeight(format.sizeClass);
        lf.lfWeight = (format.style & kBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (format.style & kItalic) ? TRUE : FALSE;
        lf.lfUnderline = (format.style & kUnderline) ? TRUE : FALSE;
        lf.lfStrikeOut = (format.style & kStrikeOut) ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = ANTIALIASED_QUALITY;
        lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
        Font font;
        font.handle = CreateFontIndirectW(&lf);
        if (!font.handle) font.handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm{};
        {
            SelectGuard select(dc_, font.handle);
            GetTextMetricsW(dc_, &tm);
        }
        font.height = tm.tmHeight > 0 ? tm.tmHeight : lf.lfHeight;
        // When the metrics can't be read, the ascent is taken as four fifths of the height: 21
        // gives 16.
        font.ascent = tm.tmAscent > 0 ? tm.tmAscent : font.height * 4 / 5;
        return fonts_.emplace(key, std::move(font)).first->second;
    }

    Font& Primary(const CellFormat& format) { return Get(FaceOf(format), format); }

    bool Has(Font& font, char16_t ch) {
        auto it = font.has.find(ch);
        if (it != font.has.end()) return it->second;
        // 0xFFFF is the index GDI reports for a missing glyph under the flag used below, so a
        // failed call counts as missing too.
        WORD glyph = 0xFFFF;
        const wchar_t unit = wchar_t(ch);
        {
            SelectGuard select(dc_, font.handle);
            if (GetGlyphIndicesW(dc_, &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) glyph = 0xFFFF;
        }
        const bool has = glyph != 0xFFFF;
        font.has.emplace(ch, has);
        return has;
    }

    Font& Choose(char16_t ch, const CellFormat& format) {
        Font& primary = Primary(format);
        // ASCII goes to the primary font without a glyph lookup. Other characters try the
        // installed fallbacks in table order, and return to the primary font when none has the
        // glyph.
        if (ch < 0x80 || Has(primary, ch)) return primary;
        for (const wchar_t* face : kFallbackFaces) {
            if (!Installed(face)) continue;
            Font& f = Get(face, format);
            if (Has(f, ch)) return f;
        }
        return primary;
    }

    ovw::MemoryDC dc_;  // measures; no font stays selected in it
    // A std::map keeps its nodes in place, so a Font& stays valid while later calls add fonts.
    // DrawRun relies on this when it holds one font and compares others with it by address.
    std::map<std::tuple<std::wstring, uint16_t, uint16_t>, Font> fonts_;
    std::map<std::wstring, bool> installed_;
};

}  // namespace

std::unique_ptr<GlyphPainter> MakeGdiPainter() { return std::make_unique<GdiPainter>(); }

}  // namespace ovrtw
