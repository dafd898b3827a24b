// Loading a 5,000-task compiled lesson (read, check every part, hand on the task table's material) against
// only reading the file's bytes into memory. Both run in one process; the ratio is printed at the end.
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonLoad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace lessonfile;

class NullHost : public LessonHost {
public:
    void ShowMessage(uint16_t, const std::string&, const std::string&) override { std::abort(); }
    void QuitLesson() override { std::abort(); }
    TranscriptStart StartScoreTranscript() override { return TranscriptStart::Started; }
    void CompileScript(const std::string&) override {}
    void RunCommandGroup(ByteSpan) override {}
    std::filesystem::path LessonFolder() override { return {}; }
};

const std::string& LessonPath() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "lessonfile-bench-5000.ovl";
        const Bytes bytes = *WriteLesson(fixtures::FullLesson(5000), nullptr);
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }();
    return path;
}

void ReadBytesOnly(benchmark::State& state) {
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = ReadCompiledFile(LessonPath());
        size = bytes->size();
        benchmark::DoNotOptimize(bytes->data());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(ReadBytesOnly)->Unit(benchmark::kMicrosecond);

void LoadLesson5000(benchmark::State& state) {
    NullHost host;
    for (auto _ : state) {
        LoadedLesson lesson;
        if (!LoadLesson(LessonPath(), host, &lesson)) std::abort();
        benchmark::DoNotOptimize(lesson.tasks.data());
    }
}
BENCHMARK(LoadLesson5000)->Unit(benchmark::kMicrosecond);

// Prints what the console reporter prints, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto read = times_.find("ReadBytesOnly"), load = times_.find("LoadLesson5000");
        if (read != times_.end() && load != times_.end() && read->second > 0)
            std::printf("load / read-only ratio: %.2f\n", load->second / read->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    (void)LessonPath();   // the lesson is written before anything is timed
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ec;
    std::filesystem::remove(LessonPath(), ec);
    benchmark::Shutdown();
    return 0;
}
