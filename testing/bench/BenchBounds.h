// Bounds that a benchmark's figures keep in a run by hand: a figure past its bound is marked (the counter
// "over_bound") and said on the error stream, and the program ends with 1. A brief run (OV_BENCH_BRIEF, as the
// test command runs the benchmarks on a machine busy with other tests) checks none.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace ovtest {

inline bool& BenchBoundPassed() {
    static bool passed = false;
    return passed;
}

// Checks `figure` against `bound` (what the figure is, for the message).
inline void CheckBenchBound(benchmark::State& state, double figure, double bound, const char* what) {
    if (std::getenv("OV_BENCH_BRIEF") || figure <= bound) return;
    BenchBoundPassed() = true;
    state.counters["over_bound"] = 1;
    std::fprintf(stderr, "%s: %g passes the bound of %g\n", what, figure, bound);
}

// The main of a benchmark program with bounds.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchBoundPassed() ? 1 : 0;
}

}  // namespace ovtest
