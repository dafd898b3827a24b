// One search over the whole pinyin dictionary, for 1,000 real readings taken from the dictionary itself (100 in
// a test run's brief pass),
// side by side with a walk through every memory and disk record as the reference. Besides Google Benchmark's
// mean, the median and worst search of one pass are reported as counters (microseconds).
#include "PinyinDictionary.h"
#include "PinyinParser.h"
#include "tests/PinyinFolder.h"
#include "tests/PinyinKeyboard.h"
#include "paths/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using namespace ovchn;

struct Data {
    PinyinFolder folder;
    std::vector<ParsedPinyin> readings;
    base::Bytes memory, pointers;
};

Data& Load() {
    static Data d;
    static bool done = false;
    if (done) return d;
    done = true;
    const std::filesystem::path data = ovtest::EnvPath("OV_DATA_DIR");
    if (!d.folder.Load(data)) return d;
    base::ReadFileBytes(data / "ovchnmem.dic", SIZE_MAX, &d.memory);
    base::ReadFileBytes(data / "ovchnptr.dic", SIZE_MAX, &d.pointers);
    // Every 97th disk word's reading, typed as plain pinyin and parsed as the library parses it.
    const size_t readings = std::getenv("OV_BENCH_BRIEF") ? 100 : 1000;
    size_t k = 0;
    for (size_t at = 0; at < d.folder.disk.size() && d.readings.size() < readings; ++k) {
        const auto rec = WordRecord::At(base::ByteSpan(d.folder.disk).subspan(at));
        if (!rec) break;
        at += rec->Size();
        if (k % 97) continue;
        std::u16string typed;
        for (int i = 0; i < rec->Count(); ++i) {
            if (i) typed += u'\'';
            for (char c : d.folder.syllables.Name(SyllableIndexOf(rec->Code(i)))) typed += char16_t(c);
        }
        ParsedPinyin p;
        if (ParsePinyin(typed, PinyinKeyboard(), d.folder.syllables, nullptr, &p)) d.readings.push_back(p);
    }
    return d;
}

// Times `search` for every reading, pass after pass, and reports the last pass's median and worst.
template <class Search>
void TimeEachReading(benchmark::State& state, const std::vector<ParsedPinyin>& readings, Search&& search) {
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const ParsedPinyin& p : readings) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(search(p));
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(times.begin(), times.end());
    if (times.empty()) return;
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["worst_us"] = times.back();
    state.counters["readings"] = double(times.size());
}

void BM_SearchFullDictionary(benchmark::State& state) {
    Data& d = Load();
    TimeEachReading(state, d.readings, [&](const ParsedPinyin& p) { return d.folder.dictionary.Search(p, 0, d.folder.zi); });
}
BENCHMARK(BM_SearchFullDictionary)->Unit(benchmark::kMillisecond);

// The reference: every record of both dictionaries compared with the reading.
void BM_LinearScan(benchmark::State& state) {
    Data& d = Load();
    TimeEachReading(state, d.readings, [&](const ParsedPinyin& p) {
            int found = 0;
            for (const base::Bytes* file : {&d.memory, &d.folder.disk}) {
                const size_t skip = file == &d.memory ? 4 : 0;
                for (size_t at = 0; at + skip < file->size();) {
                    const auto rec = WordRecord::At(base::ByteSpan(*file).subspan(at + skip));
                    if (!rec) break;
                    found += CompareCodes(p.codes, p.count, 0, *rec, kSyllableMask) == 0;
                    at += skip + rec->Size();
                }
            }
            return found;
    });
}
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
