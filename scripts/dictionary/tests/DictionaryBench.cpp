// Indexing the hanja dictionary beside reading it once, and single look-ups in the largest dictionary.
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySearch.h"
#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Hanja() { return ovtest::EnvPath("OV_DATA_DIR") + "/ovkrn.dic"; }

void BM_ReadHanjaDictionaryOnce(benchmark::State& state) {
    const std::string hanja = Hanja();
    for (auto _ : state) {
        base::Bytes bytes;
        if (!base::ReadFileBytes(hanja, SIZE_MAX, &bytes)) state.SkipWithError("no ovkrn.dic");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadHanjaDictionaryOnce)->Unit(benchmark::kMillisecond);

void BM_IndexHanjaDictionary(benchmark::State& state) {
    const fs::path index = fs::temp_directory_path() / ("ovdct_bench_" + std::to_string(::getpid()) + ".idx");
    const std::string hanja = Hanja();
    for (auto _ : state)
        if (ovdct::BuildDictionaryIndex(hanja, index) != ovdct::IndexResult::Ok) state.SkipWithError("not built");
    fs::remove(index);
}
BENCHMARK(BM_IndexHanjaDictionary)->Unit(benchmark::kMillisecond);

// The hanja of a reading (the run of its first syllable walked), and the whole-word look-up of a word that
// many definitions hold.
void BM_LookUp(benchmark::State& state) {
    base::Bytes text, index;
    const std::string base = ovtest::EnvPath("OV_DATA_DIR") + "/ovkrn";
    if (!base::ReadFileBytes(base + ".dic", SIZE_MAX, &text) || !base::ReadFileBytes(base + ".idx", SIZE_MAX, &index))
        state.SkipWithError("no ovkrn.dic");
    const ovdct::DictionaryView dict{text, index};
    for (auto _ : state) {
        const ovdct::SearchResult r = state.range(0) == 0 ? ovdct::SelectionLookup(dict, u"가", 0x20802)
                                                          : ovdct::OnlineSearch(dict, u"대한민국", 0x10201);
        benchmark::DoNotOptimize(r.count);
    }
}
BENCHMARK(BM_LookUp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
