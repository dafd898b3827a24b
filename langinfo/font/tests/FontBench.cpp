// Timing of the font engine under Wine: drawing mixed text one character at a time through Fnt_DrawChar (which
// chooses each character's face, takes the font from its cache and measures the character to advance), against
// the same text drawn with one ExtTextOutW per run of one face in fonts made once beforehand. Both are measured
// in one run, several times each, alternating; the medians and their ratio are printed.
//
//   font_bench [characters (default 100000)] [repetitions (default 7)]
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 1200, kLineHeight = 28;

// Words of eight scripts, repeated to the length asked for.
const wchar_t kSample[] =
    L"The quick brown fox jumps over the lazy dog. \x039a\x03b1\x03bb\x03b7\x03bc\x03ad\x03c1\x03b1 "
    L"\x03ba\x03cc\x03c3\x03bc\x03b5. \x041f\x0440\x0438\x0432\x0435\x0442 \x043c\x0438\x0440. "
    L"\x05e9\x05dc\x05d5\x05dd \x05e2\x05d5\x05dc\x05dd. \x0645\x0631\x062d\x0628\x0627 "
    L"\x0628\x0627\x0644\x0639\x0627\x0644\x0645. \x4f60\x597d\x4e16\x754c\x3002 "
    L"\x3053\x3093\x306b\x3061\x306f\x3001\x30ab\x30bf\x30ab\x30ca\x3002 \xc548\xb155\xd558\xc138\xc694 "
    L"\xc138\xacc4. Caf\x00e9 na\x00efve r\x00e9sum\x00e9. ";

using Clock = LARGE_INTEGER;
double Seconds(const Clock& a, const Clock& b) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    return double(b.QuadPart - a.QuadPart) / frequency;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Run {
    size_t start, length;
    HFONT font;
};

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? size_t(std::strtoul(argv[1], nullptr, 10)) : 100000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    // The library reads its data from the current folder at start: the build's data folder.
    SetCurrentDirectoryW(ovtest::DataPath(L"").c_str());
    HMODULE ovkey = LoadLibraryW(L"ovkey.dll");
    if (!ovkey) {
        std::fprintf(stderr, "font_bench: cannot load ovkey.dll\n");
        return 1;
    }
    auto drawChar = reinterpret_cast<decltype(&Fnt_DrawChar)>(
        reinterpret_cast<void*>(GetProcAddress(ovkey, MAKEINTRESOURCEA(76))));
    auto selectFont = reinterpret_cast<decltype(&Fnt_SelectFont)>(
        reinterpret_cast<void*>(GetProcAddress(ovkey, MAKEINTRESOURCEA(75))));

    std::wstring text;
    while (text.size() < count) text += kSample;
    text.resize(count);

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
    SetBkMode(dc, TRANSPARENT);
    CharFontSpec spec{};
    spec.sizeClass = CharSizeMedium;

    // The reference: the face the engine picks for each character, as fonts of our own, cut into runs.
    std::map<std::wstring, HFONT> fonts;
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size(); ++i) {
        HFONT chosen = selectFont(dc, text[i], &spec);
        LOGFONTW lf{};
        GetObjectW(chosen, sizeof lf, &lf);
        SelectObject(dc, systemFont);
        const std::wstring key = std::wstring(lf.lfFaceName) + L"/" + std::to_wstring(lf.lfHeight);
        HFONT& own = fonts[key];
        if (!own) own = CreateFontIndirectW(&lf);
        if (!runs.empty() && runs.back().font == own && runs.back().start + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1, own});
        }
    }

    size_t failures = 0;
    auto engine = [&] {
        int x = 0, y = 0;
        for (wchar_t ch : text) {
            SIZE size{};
            if (!drawChar(dc, ch, &spec, x, y, &size)) ++failures;
            x += size.cx;
            if (x > kWidth - 40) {
                x = 0;
                y = (y + kLineHeight) % (kHeight - kLineHeight);
            }
        }
    };
    auto reference = [&] {
        int x = 0, y = 0;
        for (const Run& run : runs) {
            SelectObject(dc, run.font);
            ExtTextOutW(dc, x, y, 0, nullptr, text.data() + run.start, UINT(run.length), nullptr);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.data() + run.start, int(run.length), &size);
            x += size.cx;
            if (x > kWidth - 40) {
                x = 0;
                y = (y + kLineHeight) % (kHeight - kLineHeight);
            }
        }
        SelectObject(dc, systemFont);
    };

    // What drawing one character at a time costs the system by itself: the same calls as the engine makes
    // (a select on each change of face, one ExtTextOutW and one measure per character), without its choices.
    std::vector<HFONT> fontOf(text.size());
    for (const Run& run : runs) std::fill_n(fontOf.begin() + ptrdiff_t(run.start), run.length, run.font);
    auto perCharacter = [&] {
        int x = 0, y = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (GetCurrentObject(dc, OBJ_FONT) != fontOf[i]) SelectObject(dc, fontOf[i]);
            ExtTextOutW(dc, x, y, 0, nullptr, &text[i], 1, nullptr);
            SIZE size{};
            GetTextExtentPoint32W(dc, &text[i], 1, &size);
            x += size.cx;
            if (x > kWidth - 40) {
                x = 0;
                y = (y + kLineHeight) % (kHeight - kLineHeight);
            }
        }
        SelectObject(dc, systemFont);
    };

    engine();  // warm both: the font lists, the cache and the system's glyph caches
    reference();
    failures = 0;
    std::vector<double> engineTimes, referenceTimes, perCharacterTimes;
    for (int r = 0; r < repetitions; ++r) {
        Clock a, b, c, d;
        QueryPerformanceCounter(&a);
        engine();
        GdiFlush();
        QueryPerformanceCounter(&b);
        reference();
        GdiFlush();
        QueryPerformanceCounter(&c);
        perCharacter();
        GdiFlush();
        QueryPerformanceCounter(&d);
        engineTimes.push_back(Seconds(a, b));
        referenceTimes.push_back(Seconds(b, c));
        perCharacterTimes.push_back(Seconds(c, d));
    }
    const double e = Median(engineTimes), ref = Median(referenceTimes), one = Median(perCharacterTimes);
    std::printf("characters %zu in %zu runs of %zu faces, %d repetitions\n", text.size(), runs.size(), fonts.size(),
                repetitions);
    std::printf("engine (Fnt_DrawChar per character): %.1f ms (%.0f ns per character)\n", e * 1e3,
                e * 1e9 / double(text.size()));
    std::printf("reference (ExtTextOutW per run):     %.1f ms (%.0f ns per character)\n", ref * 1e3,
                ref * 1e9 / double(text.size()));
    std::printf("per character, no engine:            %.1f ms (%.0f ns per character)\n", one * 1e3,
                one * 1e9 / double(text.size()));
    std::printf("ratio engine / reference: %.2f\n", e / ref);

    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    for (auto& [key, font] : fonts) DeleteObject(font);
    FreeLibrary(ovkey);
    if (failures) {
        std::fprintf(stderr, "font_bench: %zu characters failed to draw\n", failures);
        return 1;
    }
    return 0;
}
