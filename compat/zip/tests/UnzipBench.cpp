// Unpacking an archive of lessons with our reader and with the system's unzip, side by side in one run. The
// archive holds ZIP_BENCH_MB megabytes of lesson-like files (default 5), made by zip. Besides the wall-clock
// times, the processor time each side spent (user + system) is counted: on a shared machine the wall clock
// mostly measures the other programs.
#include "base/core/PathNames.h"
#include "compat/zip/core/Unpack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path root, archive;
    Fixture() {
        root = fs::temp_directory_path() / ("zip_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "src");
        const char* mb = std::getenv("ZIP_BENCH_MB");
        const size_t total = size_t(mb ? std::atoi(mb) : 5) << 20;
        // Compiled lessons compress about as well as text with some binary tables: half words, half noise.
        uint32_t seed = 12345;
        size_t made = 0;
        for (int n = 0; made < total; ++n) {
            std::string bytes;
            const size_t size = 20000 + (seed % 200000);
            while (bytes.size() < size) {
                seed = seed * 1103515245 + 12345;
                if (seed >> 31) bytes += "Bonjour, comment allez-vous? " + std::to_string(seed % 997) + "\r\n";
                else for (int k = 0; k < 48; ++k) bytes += char((seed = seed * 1103515245 + 12345) >> 24);
            }
            std::ofstream(root / "src" / ("lesson" + std::to_string(n) + ".ovl"), std::ios::binary) << bytes;
            made += bytes.size();
        }
        archive = root / "lessons.zip";
        if (std::system(("cd " + base::ShellQuote((root / "src").string()) + " && zip -q -r ../lessons.zip .").c_str()) != 0) std::abort();
    }
    ~Fixture() { fs::remove_all(root); }
};

// Processor seconds, user and system, of this process or of its finished children.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_UnpackVsUnzip(benchmark::State& state) {
    static Fixture fx;
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    for (auto _ : state) {
        const fs::path a = fx.root / "ours", b = fx.root / "theirs";
        fs::remove_all(a), fs::remove_all(b);
        fs::create_directories(a);
        const double self0 = CpuSeconds(RUSAGE_SELF);
        ours += Seconds([&] {
            if (!zip::UnpackArchive(fx.archive, a, zip::Existing::Refuse).ok) std::abort();
        });
        oursCpu += CpuSeconds(RUSAGE_SELF) - self0;
        const double children0 = CpuSeconds(RUSAGE_CHILDREN);
        const std::string cmd = "unzip -q " + base::ShellQuote(fx.archive.string()) + " -d " + base::ShellQuote(b.string());
        theirs += Seconds([&] {
            if (std::system(cmd.c_str()) != 0) std::abort();
        });
        theirsCpu += CpuSeconds(RUSAGE_CHILDREN) - children0;
    }
    state.counters["archive_MB"] = double(fs::file_size(fx.archive)) / (1 << 20);
    state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
    state.counters["unzip_ms"] = 1000 * theirs / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
    state.counters["ours_cpu_ms"] = 1000 * oursCpu / double(state.iterations());
    state.counters["unzip_cpu_ms"] = 1000 * theirsCpu / double(state.iterations());
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
}
BENCHMARK(BM_UnpackVsUnzip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
