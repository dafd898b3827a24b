// Drawing, measuring and selecting one character at a time in a font that can show it: a Unicode font that
// covers the character when there is one, otherwise the legacy 8-bit font of its render code, and a middle dot
// when that font is not installed either. The chosen font stays selected in the caller's context; the engine
// remembers where it left each font and deletes none that a context still holds.
#include "langinfo/font/win/FontEngine.h"

#include "compat/win/FailureLog.h"
#include "compat/win/GlyphAdvance.h"
#include "base/core/PathNames.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ovkey::font {
namespace {

constexpr wchar_t kMiddleDot = 0x00B7;
constexpr wchar_t kRemappedFirst = 0x3400;  // CJK Extension A: drawn through its render code by the plain
constexpr wchar_t kRemappedLast = 0x4DFF;   // draw and measure exports
constexpr char kEnglishFace[] = "English";
constexpr char kEnglishStandsFor[] = "Times New Roman";
constexpr ULONGLONG kSettingRecheckMs = 1000;

// The fonts that the engine left selected in callers' device contexts, so that none is deleted while selected.
std::vector<std::pair<HFONT, HDC>> g_leftSelected;

bool StillHolds(HDC dc, HFONT font) {
    return GetObjectType(dc) != 0 && GetCurrentObject(dc, OBJ_FONT) == font;
}

class GdiFonts final : public FontSystem {
public:
    bool IsSelected(FontHandle handle) override {
        const HFONT font = reinterpret_cast<HFONT>(handle);
        for (const auto& [f, dc] : g_leftSelected) {
            if (f == font && StillHolds(dc, font)) return true;
        }
        return false;
    }
    void Delete(FontHandle handle) override {
        const HFONT font = reinterpret_cast<HFONT>(handle);
        std::erase_if(g_leftSelected, [font](const auto& p) { return p.first == font; });
        DeleteObject(font);
    }
};

GdiFonts g_gdi;
FontCache g_cache;
RetiredFonts g_retired;

struct OldFontsSetting {
    bool known = false;
    bool value = false;
    ULONGLONG checkedAt = 0;
    std::string source;
    FILETIME written{};
};
OldFontsSetting g_oldFonts;

// The file UseOldFontsFirst is read from: WINORVAN.INI in the Windows folder when that exists, else the data
// file winorvan.ini. False when there is neither.
bool OldFontsSource(std::string* path, FILETIME* written) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    char windows[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        std::string candidate = base::JoinPath(std::string_view(windows, n), "WINORVAN.INI");
        if (GetFileAttributesExA(candidate.c_str(), GetFileExInfoStandard, &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *path = std::move(candidate);
            *written = data.ftLastWriteTime;
            return true;
        }
    }
    if (!FindData("winorvan.ini", DataKind::File, path)) return false;
    if (!GetFileAttributesExA(path->c_str(), GetFileExInfoStandard, &data)) return false;
    *written = data.ftLastWriteTime;
    return true;
}

// The cached font for a Unicode face at a size class and style, made on a miss. A negative `emHeight` asks
// for that character height (the em, without the face's leading) instead of the size class's cell height.
HFONT UnicodeFont(HDC dc, const UnicodeFontEntry& entry, unsigned sizeClass, unsigned style, int emHeight = 0) {
    FontRequest request;
    request.technology = GetDeviceCaps(dc, TECHNOLOGY);
    request.height = emHeight < 0 ? emHeight : entry.heights[size_t(SizeSlot(sizeClass))];
    request.weight = (style & CharStyleBold) ? FW_BOLD : FW_NORMAL;
    request.italic = (style & CharStyleItalic) != 0;
    request.underline = (style & CharStyleUnderline) != 0;
    request.strikeOut = (style & CharStyleStrikeOut) != 0;
    std::memcpy(request.face, entry.face, sizeof request.face);
    if (const FontHandle cached = g_cache.Find(request)) return reinterpret_cast<HFONT>(cached);

    LOGFONTW lf{};
    lf.lfHeight = request.height;
    lf.lfWeight = request.weight;
    lf.lfItalic = request.italic;
    lf.lfUnderline = request.underline;
    lf.lfStrikeOut = request.strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DRAFT_QUALITY;
    const std::wstring face = base::WidenAnsi(std::string(FaceField(entry.face)));
    if (face.size() >= LF_FACESIZE) return nullptr;
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(wchar_t));
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return nullptr;
    g_retired.Sweep(g_gdi);
    g_retired.Retire(g_cache.Insert(request, reinterpret_cast<FontHandle>(font)), g_gdi);
    return font;
}

// Chinese, Japanese and Korean letters: their faces keep a much taller line than a Latin face of the same cell
// height, so that their characters come out a quarter smaller, and thinner, than the letters around them.
bool IsCjk(wchar_t ch) {
    return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xA960 && ch <= 0xA97F) ||
           (ch >= 0xAC00 && ch <= 0xD7FF) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) ||
           (ch >= 0xFF00 && ch <= 0xFFEF);
}

// The character height (cell height less internal leading) of the font `entry` makes at a size class, as a
// negative font height; 0 when it cannot be measured. Measured once per face, size class and style.
int EmHeight(HDC dc, const UnicodeFontEntry& entry, unsigned sizeClass, unsigned style) {
    static std::map<std::tuple<std::string, int, unsigned, int>, int> measured;
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    const auto key = std::make_tuple(std::string(FaceField(entry.face)), entry.heights[size_t(SizeSlot(sizeClass))],
                                     style & (CharStyleBold | CharStyleItalic), technology);
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
    const HFONT font = UnicodeFont(dc, entry, sizeClass, style);
    HDC probe = CreateCompatibleDC(nullptr);
    int em = 0;
    if (font && probe) {
        const HGDIOBJ old = SelectObject(probe, font);
        TEXTMETRICW tm{};
        if (old && old != HGDI_ERROR && GetTextMetricsW(probe, &tm) && tm.tmHeight > tm.tmInternalLeading)
            em = -int(tm.tmHeight - tm.tmInternalLeading);
        if (old && old != HGDI_ERROR) SelectObject(probe, old);
    }
    if (probe) DeleteDC(probe);
    measured.emplace(key, em);
    return em;
}

enum class Action { Draw, Measure, Select };

struct CharRequest {
    HDC dc;
    wchar_t ch;
    unsigned sizeClass;
    unsigned style;
    const char* face;  // preferred face or null
    Action action;
    int x, y;
    SIZE* size;  // measure into this when not null
};

// Draws and/or measures in the font already selected: the result of the measuring, 0 when not asked.
int Act(const CharRequest& r, const wchar_t* wide, const char* narrow) {
    if (r.action == Action::Draw) {
        if (wide) {
            ExtTextOutW(r.dc, r.x, r.y, 0, nullptr, wide, 1, nullptr);
        } else {
            ExtTextOutA(r.dc, r.x, r.y, 0, nullptr, narrow, 1, nullptr);
        }
    }
    if (!r.size) return 0;
    return ovw::DrawnAdvance(r.dc, wide ? UINT(*wide) : UINT(uint8_t(*narrow)), wide == nullptr, r.size) ? 1 : 0;
}

// Selects `font` into the request's context, where it stays (selecting is by far the dearest step of drawing a
// character, so a run of characters in one face selects it once), and acts.
LRESULT UseFont(const CharRequest& r, HFONT font, const wchar_t* wide, const char* narrow) {
    if (!font) return 0;
    if (GetCurrentObject(r.dc, OBJ_FONT) != font) {
        const HGDIOBJ old = SelectObject(r.dc, font);
        if (!old || old == HGDI_ERROR) return 0;
    }
    NoteLeftSelected(font, r.dc);
    if (r.action == Action::Select) return reinterpret_cast<LRESULT>(font);
    return Act(r, wide, narrow);
}

LRESULT Render(const CharRequest& r) {
    if (!r.dc) return 0;
    std::string preferred;
    if (r.face && r.face[0]) {
        preferred = FaceField(r.face);
        if (base::EqualNoCase(preferred, kEnglishFace)) preferred = kEnglishStandsFor;
    }

    EnsureUnicodeList();
    const UnicodeFontEntry* entry = nullptr;
    bool skipUnicode = false;
    if (!preferred.empty() && !UnicodeListEmpty()) {
        const UnicodeFontEntry* pref = PreferredFont(preferred);
        if (pref && pref->Covers(r.ch)) {
            entry = pref;
        } else if (UseOldFontsFirst()) {
            skipUnicode = true;
        }
    }
    if (!entry && !skipUnicode) entry = FirstCovering(r.ch);

    uint16_t code = 0;
    if (!entry) {
        code = RTW_GetRenderCode(r.ch);
        if (!LegacyAvailable(code >> 8)) {
            code = RTW_GetRenderCode(kMiddleDot);
            if (!preferred.empty() && UseOldFontsFirst()) entry = FirstCovering(r.ch);
        }
    }
    if (entry) {
        const wchar_t wide = r.ch;
        const unsigned style = ShownFaceStyle(*entry, r.style, r.ch);
        // A Chinese, Japanese or Korean character in a line of another face stands at the line's character
        // height, so that it is as large and as dark as the letters around it.
        int emHeight = 0;
        if (!preferred.empty() && IsCjk(r.ch)) {
            const UnicodeFontEntry* pref = PreferredFont(preferred);
            const UnicodeFontEntry* line = pref && pref->Covers(L'x') ? pref : FirstCovering(L'x');
            if (line && line != entry) emHeight = EmHeight(r.dc, *line, r.sizeClass, r.style);
        }
        return UseFont(r, UnicodeFont(r.dc, *entry, r.sizeClass, style, emHeight), &wide, nullptr);
    }

    CharFontSpec spec{};
    std::memcpy(spec.face, preferred.c_str(), std::min(preferred.size(), sizeof spec.face - 1));
    spec.sizeClass = uint16_t(r.sizeClass);
    spec.style = uint16_t(r.style);
    const char glyph = char(code & 0xFF);
    return UseFont(r, Fnt_Create(r.dc, &spec, code >> 8, 0), nullptr, &glyph);
}

wchar_t Remapped(wchar_t ch) {
    return ch >= kRemappedFirst && ch <= kRemappedLast ? wchar_t(RTW_GetRenderCode(ch)) : ch;
}

LRESULT Guarded(const CharRequest& r) {
    try {
        return Render(r);
    } catch (...) {
        return 0;
    }
}

CharRequest FromSpec(HDC dc, wchar_t ch, const CharFontSpec* spec, bool withFace, Action action, int x, int y,
                     SIZE* size) {
    return {dc, ch, spec->sizeClass, spec->style, withFace ? spec->face : nullptr, action, x, y, size};
}

}  // namespace

void NoteLeftSelected(HFONT font, HDC dc) {
    if (!g_leftSelected.empty() && g_leftSelected.back() == std::make_pair(font, dc)) return;
    for (auto& pair : g_leftSelected) {
        if (pair.first == font && pair.second == dc) {
            std::swap(pair, g_leftSelected.back());  // the most recent pair is found first next time
            return;
        }
    }
    // Forget contexts that no longer hold what was left in them before the list grows.
    if (g_leftSelected.size() >= 16) {
        std::erase_if(g_leftSelected, [](const auto& p) { return !StillHolds(p.second, p.first); });
    }
    g_leftSelected.emplace_back(font, dc);
}

void RetireFont(HFONT font) {
    g_retired.Sweep(g_gdi);
    g_retired.Retire(reinterpret_cast<FontHandle>(font), g_gdi);
}

bool UseOldFontsFirst() {
    const ULONGLONG now = GetTickCount64();
    if (g_oldFonts.known && now - g_oldFonts.checkedAt < kSettingRecheckMs) return g_oldFonts.value;
    g_oldFonts.checkedAt = now;
    std::string path;
    FILETIME written{};
    if (!OldFontsSource(&path, &written)) {
        g_oldFonts.known = true;
        g_oldFonts.value = false;
        g_oldFonts.source.clear();
        return false;
    }
    if (g_oldFonts.known && path == g_oldFonts.source && CompareFileTime(&written, &g_oldFonts.written) == 0) {
        return g_oldFonts.value;
    }
    const std::string value = ReadIni(kWinOrvanSection, "UseOldFontsFirst", path, "No");
    g_oldFonts.known = true;
    g_oldFonts.value = lstrcmpiA(value.c_str(), "Yes") == 0;
    g_oldFonts.source = std::move(path);
    g_oldFonts.written = written;
    return g_oldFonts.value;
}

void ClearFontCache() {
    for (FontHandle font : g_cache.Clear()) g_retired.Retire(font, g_gdi);
}

void DestroyAllFonts() {
    ClearFontCache();
    DropUnicodeList();
    DropLegacySlots();
    g_oldFonts = OldFontsSetting{};
}

}  // namespace ovkey::font

namespace ovkey {

void ShutDownFonts() {
    font::DestroyAllFonts();
    font::g_retired.DeleteAll(font::g_gdi);
    font::g_leftSelected.clear();
    font::FreeLegacyFaceTable();
    font::FreeRenderTables();
}

}  // namespace ovkey

using ovkey::font::Action;
using ovkey::font::CharRequest;

extern "C" {

int WINAPI Fnt_MeasureChar(HDC dc, WCHAR ch, const CharFontSpec* spec, SIZE* size) {
    if (!spec || !size) return 0;
    const wchar_t c = ovkey::font::Remapped(ch);
    return int(ovkey::font::Guarded(ovkey::font::FromSpec(dc, c, spec, false, Action::Measure, 0, 0, size)));
}

int WINAPI Fnt_MeasureFaceChar(HDC dc, WCHAR ch, const CharFontSpec* spec, SIZE* size) {
    if (!spec || !size) return 0;
    return int(ovkey::font::Guarded(ovkey::font::FromSpec(dc, ch, spec, true, Action::Measure, 0, 0, size)));
}

int WINAPI Fnt_DrawChar(HDC dc, WCHAR ch, const CharFontSpec* spec, int x, int y, SIZE* size) {
    if (!spec) return 0;
    const wchar_t c = ovkey::font::Remapped(ch);
    return int(ovkey::font::Guarded(ovkey::font::FromSpec(dc, c, spec, false, Action::Draw, x, y, size)));
}

int WINAPI Fnt_DrawFaceChar(HDC dc, WCHAR ch, const CharFontSpec* spec, int x, int y, SIZE* size) {
    if (!spec) return 0;
    return int(ovkey::font::Guarded(ovkey::font::FromSpec(dc, ch, spec, true, Action::Draw, x, y, size)));
}

int WINAPI Fnt_DrawCharBoth(HDC dc, WCHAR ch, int sizeClass, int style, const char* face, int x, int y,
                            SIZE* size) {
    const CharRequest r{dc, ch, unsigned(sizeClass), unsigned(style), face, Action::Draw, x, y, size};
    return int(ovkey::font::Guarded(r));
}

HFONT WINAPI Fnt_SelectFont(HDC dc, WCHAR ch, const CharFontSpec* spec) {
    if (!spec) return nullptr;
    return reinterpret_cast<HFONT>(
        ovkey::font::Guarded(ovkey::font::FromSpec(dc, ch, spec, false, Action::Select, 0, 0, nullptr)));
}

HFONT WINAPI Fnt_SelectFace(HDC dc, WCHAR ch, const CharFontSpec* spec) {
    if (!spec) return nullptr;
    return reinterpret_cast<HFONT>(
        ovkey::font::Guarded(ovkey::font::FromSpec(dc, ch, spec, true, Action::Select, 0, 0, nullptr)));
}

int WINAPI Fnt_Destroy(HFONT font) {
    try {
        if (!font) {
            ovkey::font::DestroyAllFonts();
        } else if (!ovkey::font::DestroyLegacyFont(font) && !ovkey::font::g_cache.Holds(
                                                                 reinterpret_cast<ovkey::font::FontHandle>(font))) {
            // A font the caller owns (from CreateWinOrvFont); a cached Unicode font stays with the cache.
            if (GetObjectType(font) == OBJ_FONT) ovkey::font::RetireFont(font);
        }
    } catch (...) {
        ovw::LogFailure("Fnt_Destroy");
    }
    return 1;
}

int WINAPI Fnt_EnumerateFonts(void) { return Fnt_Destroy(nullptr); }

void WINAPI Fnt_ClearCache(void) {
    try {
        ovkey::font::ClearFontCache();
    } catch (...) {
        ovw::LogFailure("Fnt_ClearCache");
    }
}

int CALLBACK Fnt_EnumFontsProc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM flag) {
    if (flag) *reinterpret_cast<BYTE*>(flag) = 1;
    return 0;
}

}  // extern "C"
