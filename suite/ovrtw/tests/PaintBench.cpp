// Painting benchmark: a full window of a 100-line document against the same window over a 100,000-line
// document, painted alternately in one run. Painting lays out only the lines shown, so the median of the
// ratios of each pair of paints must stay under 2 (pairs, so that a moment of load elsewhere weighs on both).
//   ovrtw_bench [repetitions]   (default 50); exits 1 when the ratio is 2 or more.
#include "suite/ovrtw/tests/RtwLibrary.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using rtwtest::Host;
using rtwtest::Library;

// Lines of mixed formats: a coloured bold word, plain text, an italic tail.
void Fill(HWND w, int lines) {
    const auto& r = Library();
    std::wstring plain;
    for (int i = 1; i <= lines; ++i) {
        r.RTW_SetAttributes(w, 1);
        r.RTW_SetTextColor(w, RGB(180, 0, 0));
        const std::wstring number = L"Line " + std::to_wstring(i) + L": ";
        r.RTW_InsertText(w, number.c_str(), 0);
        r.RTW_SetAttributes(w, 0);
        r.RTW_SetTextColor(w, RGB(0, 0, 0));
        r.RTW_InsertText(w, L"the quick brown fox jumps over the lazy dog ", 0);
        r.RTW_SetAttributes(w, 2);
        r.RTW_InsertText(w, L"\x03B1\x03B2\x03B3 \x0430\x0431\x0432\n", 0);
    }
}

double PaintMilliseconds(HWND w) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    if (!Library().module) {
        std::fprintf(stderr, "ovrtw.dll did not load\n");
        return 2;
    }
    Host shortDoc(800, 600, 3, true), longDoc(800, 600, 3, true);
    Fill(shortDoc.Rtw(), 100);
    Fill(longDoc.Rtw(), 100000);
    Library().RTW_SetTopLine(shortDoc.Rtw(), 1);
    Library().RTW_SetTopLine(longDoc.Rtw(), 50000);  // the middle of the long document
    ovtest::PumpPending();
    std::printf("lines shown: %d and %d; line count %d and %d\n", Library().RTW_GetShownLineCount(shortDoc.Rtw()),
                Library().RTW_GetShownLineCount(longDoc.Rtw()), Library().RTW_GetLineCount(shortDoc.Rtw()),
                Library().RTW_GetLineCount(longDoc.Rtw()));

    std::vector<double> shortTimes, longTimes, ratios;
    PaintMilliseconds(shortDoc.Rtw());  // warm the font caches of both
    PaintMilliseconds(longDoc.Rtw());
    for (int i = 0; i < repetitions; ++i) {
        shortTimes.push_back(PaintMilliseconds(shortDoc.Rtw()));
        longTimes.push_back(PaintMilliseconds(longDoc.Rtw()));
        ratios.push_back(longTimes.back() / std::max(shortTimes.back(), 1e-6));
        ovtest::PumpPending();
    }
    const double a = Median(shortTimes), b = Median(longTimes);
    const double ratio = Median(ratios);
    std::printf("paint, median of %d: 100 lines %.3f ms, 100000 lines %.3f ms; median ratio %.2f\n", repetitions, a,
                b, ratio);
    return ratio < 2.0 ? 0 : 1;
}
