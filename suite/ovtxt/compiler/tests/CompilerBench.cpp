// The command-line compiler on large scripts, run as a process as authors run it: a script of 80,000 tasks,
// which it must refuse, and one of 65,000, which it compiles (its time is the reference for the refusal's).
// Each run's peak memory (the process's maximum resident set) is reported against the script's size. The
// compiler is the one of the build (OV_ORVANC): figures mean something from the optimised build without the
// sanitizers (build/hostfast). A run by hand ends with an error where the refusal takes longer than 0.2 s.
#include "testing/bench/BenchBounds.h"
#include "testing/paths/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A script of `tasks` tasks, each a question with a right answer and a catch-all answer with feedback, as a
// lesson of single words is written.
std::string Script(size_t tasks) {
    std::u16string text = u"@<TRIES 3,1>\r\n!Type the word each task asks for, then press Enter.\r\n";
    for (size_t i = 0; i < tasks; ++i) {
        const std::string n = std::to_string(i);
        const std::u16string number(n.begin(), n.end());
        text += u"#t" + number + u"\r\n?Question " + number +
                u": how do you say <BO>good morning<BO> in French?\r\n+{Bonjour|Bon matin};<GREEN>Très bien !<GREEN>"
                u"\r\n-&;Not quite. The word begins with B.\r\n";
    }
    std::string bytes = "\xFF\xFEO";
    bytes += '\0';
    bytes += 'V';
    bytes += '\0';
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

struct Fixture {
    fs::path root;
    // The script is made by a child process: the compiler started from this one would count this one's peak
    // memory as its own (the high-water mark of the memory it replaces is kept across the start).
    fs::path Make(size_t tasks) {
        const fs::path p = root / ("t" + std::to_string(tasks) + ".zel");
        if (fs::exists(p)) return p;
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream(p, std::ios::binary) << Script(tasks);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return p;
    }
    Fixture() {
        root = fs::temp_directory_path() / ("ovscript_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "out");
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

struct Run {
    double seconds = 0;
    double peakBytes = 0;
    int exitCode = -1;
};

// orvanc on one script, its messages to /dev/null; the wall-clock time, peak memory and exit code.
Run Orvanc(const fs::path& script) {
    const std::string compiler = ovtest::EnvPath("OV_ORVANC");
    const std::string out = (Files().root / "out").string(), source = script.string();
    char* argv[] = {const_cast<char*>(compiler.c_str()), const_cast<char*>("--out-dir"), const_cast<char*>(out.c_str()),
                    const_cast<char*>(source.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, compiler.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        r.peakBytes = double(usage.ru_maxrss) * 1024;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

constexpr double kMostToRefuse = 0.2;  // seconds

void Compile(benchmark::State& state) {
    // A test run's brief pass refuses the smallest script it must and compiles a tenth.
    size_t tasks = size_t(state.range(0));
    if (std::getenv("OV_BENCH_BRIEF")) tasks = tasks > 65533 ? 65534 : tasks / 10;
    const fs::path script = Files().Make(tasks);
    const double scriptBytes = double(fs::file_size(script));
    Run last;
    std::vector<double> times;
    for (auto _ : state) {
        last = Orvanc(script);
        state.SetIterationTime(last.seconds);
        times.push_back(last.seconds);
    }
    // 65,533 tasks and the opening task are as many as the player indexes.
    const int expected = tasks > 65533 ? 1 : 0;
    if (last.exitCode != expected) state.SkipWithError("orvanc did not end as expected");
    state.counters["script_MB"] = scriptBytes / 1e6;
    state.counters["peak_MB"] = last.peakBytes / 1e6;
    state.counters["peak_per_script"] = last.peakBytes / scriptBytes;
    state.SetLabel(expected ? "refused" : "compiled");
    // A script of too many tasks is refused within kMostToRefuse (the median of the runs, checked in a run by
    // hand of the optimised build).
    std::sort(times.begin(), times.end());
    if (expected) ovtest::CheckBenchBound(state, times[times.size() / 2], kMostToRefuse, "seconds to refuse");
}

}  // namespace

BENCHMARK(Compile)->Arg(80000)->Arg(65000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return ovtest::RunBenchmarks(argc, argv); }
