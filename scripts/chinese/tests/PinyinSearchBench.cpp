// The pinyin dictionary's searches, timed one by one: one search for each of 1,000 real readings taken from the
// dictionary itself, side by side with a walk through every memory and disk record as the reference; and the
// keystrokes of a student who types pinyin: every syllable of the table alone, and every prefix of 2,000
// readings as they are typed letter by letter, each parsed and searched as the library does when asked to
// convert. A test run's brief pass takes a tenth of the readings. Besides Google Benchmark's mean, the median
// and worst of the searches' warm times are reported as counters (microseconds), and the slowest keystroke by
// its text.
#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/core/PinyinParser.h"
#include "scripts/chinese/tests/PinyinFolder.h"
#include "scripts/chinese/tests/PinyinKeyboard.h"
#include "testing/paths/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ovchn;

struct Data {
    PinyinFolder folder;
    std::vector<ParsedPinyin> readings;
    std::vector<std::u16string> keystrokes;  // the text typed so far, after each key
    base::Bytes memory, pointers;
};

// The plain pinyin of a record, as a student types it: an apostrophe before a syllable that starts with a, e
// or o after another.
std::u16string Typed(const WordRecord& rec, const SyllableTable& syllables, bool apostrophes) {
    std::u16string typed;
    for (int i = 0; i < rec.Count(); ++i) {
        const std::string_view name = syllables.Name(SyllableIndexOf(rec.Code(i)));
        if (i && (apostrophes || (!name.empty() && (name[0] == 'a' || name[0] == 'e' || name[0] == 'o'))))
            typed += u'\'';
        for (char c : name) typed += char16_t(c);
    }
    return typed;
}

Data& Load() {
    static Data d;
    static bool done = false;
    if (done) return d;
    done = true;
    const std::filesystem::path data = ovtest::EnvPath("OV_DATA_DIR");
    if (!d.folder.Load(data)) return d;
    base::ReadFileBytes(data / "ovchnmem.dic", SIZE_MAX, &d.memory);
    base::ReadFileBytes(data / "ovchnptr.dic", SIZE_MAX, &d.pointers);
    const bool brief = std::getenv("OV_BENCH_BRIEF") != nullptr;
    const SyllableTable& syllables = d.folder.syllables;
    std::vector<std::u16string> words;  // every disk word's typed pinyin, in the file's order
    for (size_t at = 0; at < d.folder.disk.size();) {
        const auto rec = WordRecord::At(base::ByteSpan(d.folder.disk).subspan(at));
        if (!rec) break;
        at += rec->Size();
        words.push_back(Typed(*rec, syllables, false));
        // Every 97th disk word's reading, parsed as the library parses it.
        if ((words.size() - 1) % 97 || d.readings.size() >= (brief ? 100u : 1000u)) continue;
        ParsedPinyin p;
        if (ParsePinyin(Typed(*rec, syllables, true), PinyinKeyboard(), syllables, nullptr, &p)) d.readings.push_back(p);
    }
    for (size_t i = 0; i < syllables.Size(); ++i) {
        const std::string_view name = syllables.Name(int(i));
        d.keystrokes.emplace_back(name.begin(), name.end());
    }
    // 2,000 readings spread over the whole dictionary, typed a letter at a time.
    const size_t typedReadings = brief ? 200 : 2000;
    const size_t step = std::max<size_t>(1, words.size() / typedReadings);
    for (size_t k = 0; k < words.size() && k / step < typedReadings; k += step)
        for (size_t len = 1; len <= words[k].size(); ++len) d.keystrokes.push_back(words[k].substr(0, len));
    return d;
}

struct Timed {
    std::vector<double> times;  // each item's fastest search over the passes
    size_t worstAt = 0;
};

// Times `search` for every item, pass after pass, and reports the median and worst of each item's fastest
// search: the warm time, without the moments another process took the processor.
template <class Item, class Search>
Timed TimeEach(benchmark::State& state, const std::vector<Item>& items, Search&& search) {
    Timed t;
    t.times.assign(items.size(), 1e300);
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(search(items[i]));
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            t.times[i] = std::min(t.times[i], us);
        }
    }
    if (items.empty()) return t;
    t.worstAt = size_t(std::max_element(t.times.begin(), t.times.end()) - t.times.begin());
    std::vector<double> sorted = t.times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["worst_us"] = sorted.back();
    state.counters["searches"] = double(sorted.size());
    return t;
}

void BM_SearchFullDictionary(benchmark::State& state) {
    Data& d = Load();
    TimeEach(state, d.readings, [&](const ParsedPinyin& p) { return d.folder.dictionary.Search(p, 0, d.folder.zi); });
}
BENCHMARK(BM_SearchFullDictionary)->Unit(benchmark::kMillisecond);

// The reference: every record of both dictionaries compared with the reading.
void BM_LinearScan(benchmark::State& state) {
    Data& d = Load();
    TimeEach(state, d.readings, [&](const ParsedPinyin& p) {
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

// A keystroke: the text typed so far parsed and, when it is pinyin, searched. The argument is the search mode.
void BM_Keystroke(benchmark::State& state) {
    Data& d = Load();
    const uint16_t mode = uint16_t(state.range(0));
    const Timed t = TimeEach(state, d.keystrokes, [&](const std::u16string& typed) {
        ParsedPinyin p;
        if (!ParsePinyin(typed, PinyinKeyboard(), d.folder.syllables, nullptr, &p)) return -1;
        return d.folder.dictionary.Search(p, mode, d.folder.zi);
    });
    if (t.times.empty()) return;
    const std::u16string& worst = d.keystrokes[t.worstAt];
    state.SetLabel("slowest " + std::string(worst.begin(), worst.end()));
}
// Plain pinyin, and with the first form shown (simplified) as many users set it.
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(0x8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
