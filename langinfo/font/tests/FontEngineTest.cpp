// The font engine under Wine with the system's real fonts: which face each character gets, widths against GDI's
// own, the middle dot for what nothing covers, legacy fonts and their slots, the font cache, render tables and
// the files the engine reads and writes.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace ovkeytest {
namespace {

#define FONT_EXPORTS(X)                                                                                         \
    X(Fnt_ClearCache, 11) X(CreateWinOrvFont, 34) X(Fnt_DrawFaceChar, 49) X(Fnt_MeasureFaceChar, 55)            \
    X(Fnt_SelectFace, 56) X(Fnt_Create, 62) X(Fnt_Destroy, 63) X(Fnt_EnumFontsProc, 64) X(Fnt_EnumerateFonts, 65) \
    X(Fnt_DrawCharBoth, 71) X(RTW_GetRenderCode, 74) X(Fnt_SelectFont, 75) X(Fnt_DrawChar, 76)                  \
    X(Fnt_MeasureChar, 77)

struct FontApi {
#define FONT_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    FONT_EXPORTS(FONT_MEMBER)
#undef FONT_MEMBER
    explicit FontApi(HMODULE module) {
#define FONT_BIND(name, ordinal) \
    name = reinterpret_cast<decltype(&::name)>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
        FONT_EXPORTS(FONT_BIND)
#undef FONT_BIND
    }
};

constexpr int kMediumHeight = 21;        // ovfnt32.inf, size class Medium, every face
constexpr int kLegacyMediumHeight = 16;  // latin1.ini Fontsize Medium (the language with LanguageID 0)

CharFontSpec Spec(const char* face = "", uint16_t sizeClass = CharSizeMedium, uint16_t style = 0) {
    CharFontSpec spec{};
    std::strncpy(spec.face, face, sizeof spec.face - 1);
    spec.sizeClass = sizeClass;
    spec.style = style;
    return spec;
}

std::wstring Hex(wchar_t ch) {
    wchar_t text[8];
    swprintf(text, 8, L"U+%04X", unsigned(ch));
    return text;
}

void CopyInto(const std::wstring& from, const std::wstring& to) {
    EXPECT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << base::NarrowAnsi(from);
}

// A 24-bit white bitmap in a memory context, for drawing and reading pixels back.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        Clear();
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    void Clear() {
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        RECT r{0, 0, width_, height_};
        FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB(0, 0, 0));
    }
    std::vector<uint32_t> Pixels() const {
        GdiFlush();
        std::vector<uint32_t> pixels(size_t(width_) * size_t(height_));
        if (bits_) std::memcpy(pixels.data(), bits_, pixels.size() * sizeof(uint32_t));
        return pixels;
    }
    size_t Ink() const {
        const auto p = Pixels();
        return size_t(std::count_if(p.begin(), p.end(), [](uint32_t v) { return (v & 0xFFFFFF) != 0xFFFFFF; }));
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

std::string FaceOf(HDC dc) {
    char face[LF_FACESIZE + 1] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    return face;
}

LOGFONTA LogFontOf(HFONT font) {
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    return lf;
}

// A test's own copy of the library with the sample data: languages, keyboards, font lists, render tables.
class FontEngine : public ::testing::Test {
protected:
    void SetUp() override {
        CopySampleData(data_);
        const std::wstring source = ovtest::SourcePath(L"data\\");
        for (const wchar_t* f : {L"ovfnt32.inf", L"ovfnt.inf"}) CopyInto(source + f, data_.File(f));
        for (int n = 1; n <= 7; ++n) {
            const std::wstring table = L"uni2fnt" + std::to_wstring(n) + L".ovf";
            CopyInto(ovtest::DataPath(table), data_.File(table));
        }
    }
    void Load() {
        library_ = std::make_unique<Ovkey>(data_.Path(), folder_.Path());
        ASSERT_NE(library_->Module(), nullptr);
        api_ = std::make_unique<FontApi>(library_->Module());
    }
    const FontApi& Api() const { return *api_; }
    std::string DataFile(const wchar_t* name) const { return base::NarrowAnsi(data_.File(name)); }
    void SetIni(const wchar_t* file, const char* section, const char* key, const char* value) {
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, DataFile(file).c_str()));
    }
    // Changes one entry of a render table in the data folder.
    void SetRenderCode(int table, size_t entry, uint16_t code) {
        const std::wstring name = L"uni2fnt" + std::to_wstring(table) + L".ovf";
        std::string bytes = ReadFileBytes(data_.File(name));
        ASSERT_GT(bytes.size(), entry * 2 + 1);
        bytes[entry * 2] = char(code & 0xFF);
        bytes[entry * 2 + 1] = char(code >> 8);
        ASSERT_TRUE(data_.Write(name, bytes));
    }
    // The face and height of the font the engine selects for `ch`.
    std::pair<std::string, int> Chosen(wchar_t ch, const CharFontSpec& spec, bool face = false) {
        Canvas canvas(8, 8);
        HFONT font = face ? Api().Fnt_SelectFace(canvas.Dc(), ch, &spec) : Api().Fnt_SelectFont(canvas.Dc(), ch, &spec);
        EXPECT_NE(font, nullptr) << base::NarrowAnsi(Hex(ch));
        std::pair<std::string, int> chosen{FaceOf(canvas.Dc()), int(LogFontOf(font).lfHeight)};
        canvas.Clear();
        return chosen;
    }

    ovtest::TempFolder data_, folder_;
    std::unique_ptr<Ovkey> library_;
    std::unique_ptr<FontApi> api_;
};

TEST_F(FontEngine, EveryOrdinalResolvesToItsName) {
    Load();
    const struct {
        const char* name;
        int ordinal;
    } kExports[] = {
#define FONT_ROW(name, ordinal) {#name, ordinal},
        FONT_EXPORTS(FONT_ROW)
#undef FONT_ROW
    };
    for (const auto& e : kExports) {
        const FARPROC byOrdinal = GetProcAddress(library_->Module(), MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byOrdinal, nullptr) << e.name;
        EXPECT_EQ(byOrdinal, GetProcAddress(library_->Module(), e.name)) << e.name;
    }
}

// One line of eight scripts and a character that no installed font has.
struct Sample {
    wchar_t ch;
    const char* face;  // the first face of ovfnt32.inf that covers it
};
const Sample kMixedLine[] = {
    {L'A', "Liberation Serif"},     {0x00E9, "Liberation Serif"},  // Latin
    {0x03A9, "Liberation Serif"},   {0x03BB, "Liberation Serif"},  // Greek
    {0x0416, "Liberation Serif"},   {0x0434, "Liberation Serif"},  // Cyrillic
    {0x05E9, "DejaVu Sans"},        {0x05DC, "DejaVu Sans"},       // Hebrew
    {0x0639, "DejaVu Sans"},        {0x0628, "DejaVu Sans"},       // Arabic
    {0x4E2D, "Noto Sans CJK SC"},   {0x6587, "Noto Sans CJK SC"},  // Chinese
    {0x304B, "Noto Sans CJK SC"},   {0x30AB, "Noto Sans CJK SC"},  // kana
    {0xD55C, "Noto Sans CJK SC"},   {0xAE00, "Noto Sans CJK SC"},  // Hangul
    {0x0F40, nullptr},                                             // Tibetan: no listed face has it
};

bool FontHas(HDC dc, wchar_t ch) {
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (!size) return false;
    std::vector<uint8_t> buffer(size);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    if (!GetFontUnicodeRanges(dc, set)) return false;
    for (DWORD i = 0; i < set->cRanges; ++i) {
        const WCRANGE& r = set->ranges[i];
        if (ch >= r.wcLow && ch < r.wcLow + r.cGlyphs) return true;
    }
    return false;
}

TEST_F(FontEngine, EachCharacterGetsAFaceThatHasItAndGdiWidths) {
    Load();
    Canvas canvas(64, 64);
    for (const Sample& s : kMixedLine) {
        if (!s.face) continue;
        const CharFontSpec spec = Spec();
        SCOPED_TRACE(base::NarrowAnsi(Hex(s.ch)));
        HFONT font = Api().Fnt_SelectFont(canvas.Dc(), s.ch, &spec);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(FaceOf(canvas.Dc()), s.face);
        EXPECT_TRUE(FontHas(canvas.Dc(), s.ch)) << "the system's own coverage of the chosen face";
        canvas.Clear();

        // The same face and height made here, measured by GDI itself.
        LOGFONTA lf{};
        lf.lfHeight = kMediumHeight;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(lf.lfFaceName, s.face);
        HFONT own = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(canvas.Dc(), own);
        SIZE expected{};
        GetTextExtentPoint32W(canvas.Dc(), &s.ch, 1, &expected);
        SelectObject(canvas.Dc(), old);
        DeleteObject(own);

        SIZE measured{-1, -1}, drawn{-1, -1};
        EXPECT_NE(Api().Fnt_MeasureChar(canvas.Dc(), s.ch, &spec, &measured), 0);
        EXPECT_NE(Api().Fnt_DrawChar(canvas.Dc(), s.ch, &spec, 4, 4, &drawn), 0);
        EXPECT_EQ(measured.cx, expected.cx);
        EXPECT_EQ(measured.cy, expected.cy);
        EXPECT_EQ(drawn.cx, expected.cx);
        EXPECT_GT(canvas.Ink(), 0u) << "the glyph left ink";
        canvas.Clear();
    }
}

// Bold and italic forms of a family are faces of their own, and may lack a script the upright face has (no
// italic face here has Arabic): a character is then shown in the nearest form that has it, never as a box.
TEST_F(FontEngine, BoldAndItalicCharactersGetAFormOfTheFaceThatHasThem) {
    Load();
    Canvas canvas(64, 64);
    for (const Sample& s : kMixedLine) {
        if (!s.face) continue;
        for (const uint16_t style : {uint16_t(CharStyleBold), uint16_t(CharStyleItalic),
                                     uint16_t(CharStyleBold | CharStyleItalic | CharStyleUnderline)}) {
            SCOPED_TRACE(base::NarrowAnsi(Hex(s.ch)) + " style " + std::to_string(style));
            const CharFontSpec spec = Spec("", CharSizeMedium, style);
            ASSERT_NE(Api().Fnt_SelectFont(canvas.Dc(), s.ch, &spec), nullptr);
            EXPECT_EQ(FaceOf(canvas.Dc()), s.face);
            EXPECT_TRUE(FontHas(canvas.Dc(), s.ch));
            TEXTMETRICW tm{};
            GetTextMetricsW(canvas.Dc(), &tm);
            if (style & CharStyleUnderline) {
                EXPECT_TRUE(tm.tmUnderlined) << "the underline stays whatever form is taken";
            }
        }
    }
}

// Which columns of a canvas hold ink, as '#' and '.'.
std::string InkColumns(const Canvas& canvas, int width, int height) {
    const std::vector<uint32_t> p = canvas.Pixels();
    std::string columns(size_t(width), '.');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = p[size_t(y) * size_t(width) + size_t(x)];
            if ((v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF) < 3 * 128) columns[size_t(x)] = '#';
        }
    return columns;
}

// A word drawn a character at a time at the widths the engine measures looks as the system draws the word in
// one go: no gap after a letter whose glyph is narrower than its scaled width (a "v" of the serif face in the
// small size classes), no overlap either. Every size class, plain, bold and italic.
TEST_F(FontEngine, CharactersDrawnOneByOneStandAsInTheSystemsOwnWord) {
    Load();
    const std::wstring word = L"vivid wave over xvx Avery";
    constexpr int kWidth = 700, kHeight = 90;
    for (uint16_t size = 0; size < 7; ++size) {
        for (uint16_t style : {uint16_t(0), uint16_t(CharStyleBold), uint16_t(CharStyleItalic)}) {
            SCOPED_TRACE("size class " + std::to_string(size) + " style " + std::to_string(style));
            const CharFontSpec spec = Spec("", size, style);
            Canvas ours(kWidth, kHeight), system(kWidth, kHeight);
            int x = 4;
            for (wchar_t ch : word) {
                SIZE advance{}, drawn{};
                ASSERT_NE(Api().Fnt_MeasureChar(ours.Dc(), ch, &spec, &advance), 0);
                ASSERT_NE(Api().Fnt_DrawChar(ours.Dc(), ch, &spec, x, 4, &drawn), 0);
                x += advance.cx;
            }
            // the system's drawing of the word in the font the engine chose for it
            ASSERT_NE(Api().Fnt_SelectFont(system.Dc(), L'v', &spec), nullptr);
            SetBkMode(system.Dc(), TRANSPARENT);
            ExtTextOutW(system.Dc(), 4, 4, 0, nullptr, word.c_str(), UINT(word.size()), nullptr);
            EXPECT_EQ(InkColumns(ours, kWidth, kHeight), InkColumns(system, kWidth, kHeight));
            ours.Clear();
            system.Clear();
        }
    }
}

TEST_F(FontEngine, ACharacterNoFontHasDrawsAsAMiddleDot) {
    Load();
    const CharFontSpec spec = Spec();
    Canvas uncovered(64, 64), dot(64, 64);
    SIZE size{};
    ASSERT_NE(Api().Fnt_DrawChar(uncovered.Dc(), 0x0F40, &spec, 8, 8, &size), 0);

    // The middle dot in the legacy font of index 0, as the legacy path draws it.
    CharFontSpec legacy = Spec();
    HFONT font = Api().Fnt_Create(dot.Dc(), &legacy, 0, 0);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dot.Dc(), font);
    TextOutA(dot.Dc(), 8, 8, "\xB7", 1);
    SIZE expected{};
    GetTextExtentPoint32A(dot.Dc(), "\xB7", 1, &expected);
    EXPECT_EQ(FaceOf(dot.Dc()), "Liberation Serif");
    EXPECT_EQ(LogFontOf(font).lfHeight, kLegacyMediumHeight);
    SelectObject(dot.Dc(), old);

    EXPECT_GT(dot.Ink(), 0u);
    EXPECT_EQ(uncovered.Pixels(), dot.Pixels());
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

// Paints the mixed line at three size classes, for a person to look at.
struct LinePainter {
    const FontApi* api;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
        auto* self = reinterpret_cast<LinePainter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        int y = 6;
        for (uint16_t sizeClass : {CharSizeSmall, CharSizeLarge, CharSizeHuge}) {
            const CharFontSpec spec = Spec("", sizeClass);
            int x = 6, height = 0;
            for (const Sample& s : kMixedLine) {
                SIZE size{};
                if (self && self->api->Fnt_DrawChar(dc, s.ch, &spec, x, y, &size)) {
                    x += size.cx + 2;
                    height = std::max(height, int(size.cy));
                }
            }
            y += height + 8;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
};

TEST_F(FontEngine, MixedLineAtThreeSizesIsCaptured) {
    Load();
    WNDCLASSW wc{};
    wc.lpfnWndProc = LinePainter::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FontEngineLine";
    RegisterClassW(&wc);
    LinePainter painter{api_.get()};
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"FontEngineLine", L"", WS_POPUP | WS_BORDER, 0, 0, 1000, 170,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&painter));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(window, L"font_engine_mixed_line").empty());
    DestroyWindow(window);
}

TEST_F(FontEngine, RenderCodesOfTheGeneratedTables) {
    Load();
    const struct {
        wchar_t ch;
        uint16_t code;
    } kCases[] = {
        {L'A', 0x0041},   {0x00E9, 0x00E9}, {0x20AC, 0x0080}, {0x2019, 0x0092}, {0x0085, 0x00B7},
        {0x0F40, 0x0F40}, {0x4E2D, 0x4E2D}, {0xD800, 0xD800}, {0xFFFF, 0xFFFF},
    };
    for (const auto& c : kCases) EXPECT_EQ(Api().RTW_GetRenderCode(c.ch), c.code) << base::NarrowAnsi(Hex(c.ch));
}

TEST_F(FontEngine, RenderTablesAreReadWithinTheirSize) {
    std::string last(2, '\0');
    last[0] = 0x34, last[1] = 0x12;  // one entry only: U+D800
    ASSERT_TRUE(data_.Write(L"uni2fnt7.ovf", last));
    Load();
    EXPECT_EQ(Api().RTW_GetRenderCode(0xD800), 0x1234);
    EXPECT_EQ(Api().RTW_GetRenderCode(0xD801), 0xD801) << "past a short table's end: the character itself";
    EXPECT_EQ(Api().RTW_GetRenderCode(0xFFFD), 0xFFFD);
}

TEST_F(FontEngine, MissingRenderTableIsReportedOnce) {
    ASSERT_TRUE(DeleteFileW(data_.File(L"uni2fnt3.ovf").c_str()));
    Load();
    {
        ovtest::DialogWatcher box;
        EXPECT_EQ(Api().RTW_GetRenderCode(0x20AC), 0x20AC) << "without tables a character is its own code";
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(base::NarrowAnsi(box.Caption()), "OVKEY.DLL");
        EXPECT_EQ(base::NarrowAnsi(box.Text()),
                  "Failed to load rendering tables.\r\nFiles uni2fnt1.ovf, uni2fnt2.ovf, uni2fnt3.ovf, uni2fnt4.ovf, "
                  "uni2fnt5.ovf, uni2fnt6.ovf, or uni2fnt7.ovf might be missing");
    }
    ovtest::DialogWatcher none(IDOK, 800);
    EXPECT_EQ(Api().RTW_GetRenderCode(0x0085), 0x0085);
    EXPECT_FALSE(none.WaitHandled()) << "the load is not tried again";
}

TEST_F(FontEngine, CjkExtensionAIsDrawnThroughItsRenderCodeByThePlainExports) {
    SetRenderCode(3, 0x3400 - 0x3000, 0x4E2D);
    Load();
    const CharFontSpec spec = Spec();
    Canvas plain(64, 64), mapped(64, 64), face(64, 64);
    SIZE size{};
    ASSERT_NE(Api().Fnt_DrawChar(plain.Dc(), 0x3400, &spec, 8, 8, &size), 0);
    ASSERT_NE(Api().Fnt_DrawChar(mapped.Dc(), 0x4E2D, &spec, 8, 8, &size), 0);
    ASSERT_NE(Api().Fnt_DrawFaceChar(face.Dc(), 0x3400, &spec, 8, 8, &size), 0);
    EXPECT_EQ(plain.Pixels(), mapped.Pixels());
    EXPECT_NE(face.Pixels(), mapped.Pixels()) << "the Face variants draw the character itself";
}

TEST_F(FontEngine, PreferredFaceAndUseOldFontsFirst) {
    SetRenderCode(1, 0x05D0, 0x0041);  // Hebrew alef: glyph 'A' of legacy font 0 (which is installed)
    Load();
    const CharFontSpec face = Spec("Liberation Serif");
    const struct {
        wchar_t ch;
        const char* useOld;
        const char* face;
        int height;
    } kCases[] = {
        {0x05D0, "No", "DejaVu Sans", kMediumHeight},            // the face lacks it: the first that has it
        {L'B', "Yes", "Liberation Serif", kMediumHeight},        // the face has it
        {0x05D0, "Yes", "Liberation Serif", kLegacyMediumHeight},  // the legacy font, though DejaVu Sans has it
        {0x05D1, "Yes", "DejaVu Sans", kMediumHeight},           // its legacy font is not installed: Unicode again
        {0x0F40, "Yes", "Liberation Serif", kLegacyMediumHeight},  // nothing has it: the middle dot
        {0x05D0, "yes", "Liberation Serif", kLegacyMediumHeight},
    };
    for (const auto& c : kCases) {
        SetIni(L"winorvan.ini", "WinOrvan", "UseOldFontsFirst", c.useOld);
        EXPECT_EQ(Api().Fnt_EnumerateFonts(), 1);
        EXPECT_EQ(Chosen(c.ch, face, true), std::make_pair(std::string(c.face), c.height))
            << base::NarrowAnsi(Hex(c.ch)) << " UseOldFontsFirst=" << c.useOld;
    }
    // The setting is read again when its file changes, without a rebuild of the lists.
    SetIni(L"winorvan.ini", "WinOrvan", "UseOldFontsFirst", "No");
    EXPECT_TRUE(ovtest::PumpUntil([&] { return Chosen(0x05D0, face, true).first == "DejaVu Sans"; }, 4000));
}

// A Chinese, Japanese or Korean character in a line of a Latin face is drawn by a face of its own; it stands at
// the character height of the line's letters (their cell height less the face's leading), not at the same cell
// height, which the CJK faces fill with a much taller line and so draw a quarter smaller and thinner.
TEST_F(FontEngine, ACjkCharacterInALatinLineStandsAtTheLinesCharacterHeight) {
    Load();
    const auto emOf = [&](wchar_t ch, const CharFontSpec& spec, std::string* face) {
        Canvas canvas(8, 8);
        EXPECT_NE(Api().Fnt_SelectFace(canvas.Dc(), ch, &spec), nullptr);
        TEXTMETRICW tm{};
        GetTextMetricsW(canvas.Dc(), &tm);
        *face = FaceOf(canvas.Dc());
        canvas.Clear();
        return int(tm.tmHeight - tm.tmInternalLeading);
    };
    for (const char* lineFace : {"Liberation Serif", "DejaVu Sans"}) {
        for (uint16_t sizeClass : {CharSizeSmall, CharSizeMedium, CharSizeHuge}) {
            for (uint16_t style : {uint16_t(0), uint16_t(CharStyleBold)}) {
                const CharFontSpec spec = Spec(lineFace, sizeClass, style);
                std::string latinFace;
                const int line = emOf(L'x', spec, &latinFace);
                EXPECT_EQ(latinFace, lineFace);
                for (wchar_t ch : {wchar_t(0x4E2D), wchar_t(0x304B), wchar_t(0xD55C)}) {
                    std::string face;
                    const int em = emOf(ch, spec, &face);
                    EXPECT_NE(face, lineFace);
                    EXPECT_NEAR(em, line, 1) << lineFace << " size " << sizeClass << " style " << style << " "
                                             << base::NarrowAnsi(Hex(ch)) << " in " << face;
                }
            }
        }
    }
    // A line as a lesson shows it, for a person to look at: "Korean: 안녕 is a greeting, 中文 and かな too."
    Canvas canvas(560, 40);
    const CharFontSpec spec = Spec("Liberation Serif", CharSizeMedium);
    const std::wstring text = L"Korean: \xC548\xB155 is a greeting, \x4E2D\x6587 and \x304B\x306A too.";
    int x = 4;
    for (wchar_t ch : text) {
        SIZE size{};
        Api().Fnt_DrawFaceChar(canvas.Dc(), ch, &spec, x, 4, &size);
        x += size.cx;
    }
    ovtest::WindowPixels shot;
    shot.width = 560;
    shot.height = 40;
    for (uint32_t v : canvas.Pixels()) shot.rgb.insert(shot.rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    EXPECT_FALSE(ovtest::SaveCapture(shot, L"font_engine_cjk_in_latin_line").empty());
    canvas.Clear();
}

TEST_F(FontEngine, LegacyFontHeights) {
    const struct {
        const char* name;
        const char* latinId;   // LanguageID of latin1.ini, the default language
        const char* hebrewId;  // LanguageID of hebrew.ini (Medium 18)
        const char* scale;     // ovfnt.inf [00] Liberation Serif
        uint16_t sizeClass;
        int height;
    } kCases[] = {
        {"language 0, Medium", "0", "3", "100", CharSizeMedium, 16},
        {"language 0, Tiny", "0", "3", "100", CharSizeTiny, 10},
        {"class 8 counts as Medium", "0", "3", "100", 8, 16},
        {"scaled by ovfnt.inf", "0", "3", "150", CharSizeMedium, 24},
        {"another language is 0", "3", "0", "0", CharSizeMedium, 18},
        {"no language 0: the current one", "9", "3", "", CharSizeMedium, 16},
    };
    for (const auto& c : kCases) {
        SetIni(L"latin1.ini", "Language", "LanguageID", c.latinId);
        SetIni(L"hebrew.ini", "Language", "LanguageID", c.hebrewId);
        SetIni(L"ovfnt.inf", "00", "Liberation Serif", c.scale);
        Load();
        const CharFontSpec spec = Spec("Liberation Serif", c.sizeClass);
        HFONT font = Api().CreateWinOrvFont(&spec, 0);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(LogFontOf(font).lfHeight, c.height) << c.name;
        EXPECT_STREQ(LogFontOf(font).lfFaceName, "Liberation Serif") << c.name;
        DeleteObject(font);
        library_.reset();
    }
    Load();
    const CharFontSpec telAviv = Spec("Tel Aviv", CharSizeMedium, CharStyleBold | CharStyleItalic);
    HFONT font = Api().CreateWinOrvFont(&telAviv, 5);
    ASSERT_NE(font, nullptr);
    const LOGFONTA lf = LogFontOf(font);
    EXPECT_STREQ(lf.lfFaceName, "Tel Aviv_05");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_FALSE(lf.lfUnderline);
    DeleteObject(font);
    EXPECT_EQ(Api().CreateWinOrvFont(&telAviv, 256), nullptr);
}

TEST_F(FontEngine, LegacyFontSlots) {
    Load();
    Canvas canvas(8, 8);
    CharFontSpec empty = Spec();
    HFONT table = Api().Fnt_Create(canvas.Dc(), &empty, 0, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(empty.face, "") << "the caller's face comes back";
    EXPECT_EQ(Api().Fnt_Create(canvas.Dc(), &empty, 0, 1), table);
    EXPECT_STREQ(empty.face, "Liberation Serif") << "kept: the face used";
    CharFontSpec folded = Spec("LIBERATION SERIF");
    EXPECT_EQ(Api().Fnt_Create(canvas.Dc(), &folded, 0, 0), table);
    CharFontSpec bold = Spec("", CharSizeMedium, CharStyleBold);
    HFONT boldFont = Api().Fnt_Create(canvas.Dc(), &bold, 0, 0);
    EXPECT_NE(boldFont, table);

    // A face the system lacks gives way to the table's face, and asking again finds the same font.
    CharFontSpec missing = Spec("No Such Face");
    HFONT fallback = Api().Fnt_Create(canvas.Dc(), &missing, 0, 0);
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(LogFontOf(fallback).lfFaceName, "Liberation Serif");
    EXPECT_STREQ(missing.face, "No Such Face");
    EXPECT_EQ(Api().Fnt_Create(canvas.Dc(), &missing, 0, 0), fallback);
    CharFontSpec kept = Spec("No Such Face");
    EXPECT_EQ(Api().Fnt_Create(canvas.Dc(), &kept, 0, 1), fallback);
    EXPECT_STREQ(kept.face, "Liberation Serif") << "kept: the face used";

    EXPECT_EQ(Api().Fnt_Destroy(table), 1);
    EXPECT_EQ(GetObjectType(table), 0u);
    HFONT again = Api().Fnt_Create(canvas.Dc(), &empty, 0, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(Api().Fnt_Destroy(nullptr), 1);
    EXPECT_EQ(GetObjectType(fallback), 0u);
    EXPECT_EQ(GetObjectType(boldFont), 0u);
}

TEST_F(FontEngine, CacheKeepsScreenAndMetafileFontsApartAndEvicts) {
    Load();
    Canvas screen(8, 8), other(8, 8);
    const CharFontSpec medium = Spec();
    HFONT first = Api().Fnt_SelectFont(screen.Dc(), L'A', &medium);
    ASSERT_NE(first, nullptr);
    HDC metafile = CreateMetaFileW(nullptr);
    ASSERT_EQ(GetDeviceCaps(metafile, TECHNOLOGY), DT_METAFILE);
    HFONT forMetafile = Api().Fnt_SelectFont(metafile, L'A', &medium);
    EXPECT_NE(forMetafile, nullptr);
    EXPECT_NE(forMetafile, first);
    DeleteMetaFile(CloseMetaFile(metafile));
    EXPECT_EQ(Api().Fnt_SelectFont(other.Dc(), L'A', &medium), first) << "same technology: the cached font";

    // `first` stays selected in `screen`: pushed out of the cache, it must live on until released.
    other.Clear();
    for (uint16_t sizeClass : {CharSizeTiny, CharSizeFine, CharSizeSmall, CharSizeLarge, CharSizeExtraLarge}) {
        const CharFontSpec spec = Spec("", sizeClass);
        SIZE size{};
        EXPECT_NE(Api().Fnt_MeasureChar(other.Dc(), L'A', &spec, &size), 0);
    }
    EXPECT_EQ(GetObjectType(first), DWORD(OBJ_FONT));
    EXPECT_EQ(GetCurrentObject(screen.Dc(), OBJ_FONT), first);
    EXPECT_EQ(FaceOf(screen.Dc()), "Liberation Serif");

    screen.Clear();  // released; the next miss deletes it
    const CharFontSpec huge = Spec("", CharSizeHuge);
    SIZE size{};
    EXPECT_NE(Api().Fnt_MeasureChar(other.Dc(), L'A', &huge, &size), 0);
    EXPECT_EQ(GetObjectType(first), 0u);

    // A font pushed out while nothing holds it goes at once; Fnt_ClearCache lets go of all five.
    const CharFontSpec bold = Spec("", CharSizeHuge, CharStyleBold);
    HFONT boldFont = Api().Fnt_SelectFont(other.Dc(), L'A', &bold);
    other.Clear();
    Api().Fnt_ClearCache();
    EXPECT_EQ(GetObjectType(boldFont), 0u);
    EXPECT_NE(Api().Fnt_SelectFont(other.Dc(), L'A', &bold), nullptr);
    other.Clear();
}

TEST_F(FontEngine, FontListFiles) {
    // A listed face that is not installed never takes a character (the system would stand another in for it).
    ASSERT_TRUE(data_.Write(L"ovfnt32.inf", "[Fonts]\r\nNo Such Face=30,30,30,30,30,30,30,30\r\n"
                                            "Liberation Serif=12,16,19,21,32,48,66,21\r\n"));
    Load();
    EXPECT_EQ(Chosen(L'A', Spec()), std::make_pair(std::string("Liberation Serif"), kMediumHeight));
    library_.reset();

    // Without ovfnt32.inf there are no Unicode fonts; the first legacy font writes the default list.
    ASSERT_TRUE(DeleteFileW(data_.File(L"ovfnt32.inf").c_str()));
    Load();
    EXPECT_EQ(Chosen(L'A', Spec()), std::make_pair(std::string("Liberation Serif"), kLegacyMediumHeight));
    const std::string written = ReadFileBytes(data_.File(L"ovfnt32.inf"));
    EXPECT_EQ(written.rfind("[Fonts]\r\nTimes New Roman=12,16,19,21,32,48,66,21\r\n", 0), 0u) << written;
    EXPECT_NE(written.find("Bitstream Cyberbit=12,16,19,21,32,48,66,21\r\n"), std::string::npos) << written;
    library_.reset();

    ASSERT_TRUE(DeleteFileW(data_.File(L"ovfnt.inf").c_str()));
    Load();
    ovtest::DialogWatcher box;
    Canvas canvas(8, 8);
    const CharFontSpec spec = Spec();
    EXPECT_NE(Api().Fnt_SelectFont(canvas.Dc(), 0x0F40, &spec), nullptr);
    canvas.Clear();
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_EQ(base::NarrowAnsi(box.Caption()), "OVKEY");
    EXPECT_EQ(base::NarrowAnsi(box.Text()), "Unable to find ovfnt.inf.");
}

}  // namespace
}  // namespace ovkeytest
