// Real-time factor of the recogniser: a three-second utterance of nine digits recognised against a syntax of
// fifty nine-digit options, in the steps a caller takes. Prints the time per run over the utterance's length.
// Then, without the background path, a model loaded and one utterance recognised from nothing, as a program
// run once does. Where the decoder's own command-line program is installed, both sides run the same way:
// each as a new process started directly (no shell between), this program with --once against the decoder's
// program given the same model, syntax (as a JSGF grammar), pronunciations and wave, by turns (ours, then
// theirs) so that both meet the same load; each side's time runs from the start of its process to its end,
// its processor time is what the system counts for the finished process, and the ratio is taken pair by pair
// (the median of the pairs' ratios). Without the decoder's program (and under Windows) ours is timed inside
// this process.
//   hapi_bench [runs]
//   hapi_bench --once      (one load and utterance; prints the words heard)
#include "compat/hapi/core/DecoderHapi.h"
#include "compat/hapi/core/Wave.h"
#include "testing/paths/TestPaths.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

using namespace hapi;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDigits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char* const kExpected = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE";

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Lower(std::string w) {
    for (auto& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

// The syntax's options: fifty sequences of nine digits, the first of them one to nine.
std::vector<std::vector<int>> Options() {
    std::vector<std::vector<int>> options;
    for (int option = 0; option < 50; ++option) {
        options.emplace_back();
        for (int d = 1; d <= 9; ++d) options.back().push_back(option == 0 ? d : (d * 7 + option * 3 + d * option) % 10);
    }
    return options;
}

// A recogniser ready for utterances: model and dictionary loaded, the syntax built into a network.
struct Ready {
    std::unique_ptr<DecoderHapi> h = std::make_unique<DecoderHapi>();
    HapiHandle hmm = 0, dict = 0, net = 0;
};

bool Load(const std::string& data, bool background, Ready& r) {
    DecoderHapi& h = *r.h;
    h.OverrideConf("MMF", data + "/en-us/mdef");
    h.OverrideConf("HMMLIST", data + "/en-us.phones");
    h.OverrideConf("BKHMMNAME", background ? "bckgrd" : "");
    h.OverrideConf("NBEST", "1");   // as a recogniser without further-best sentences
    r.hmm = h.CreateHMMSetObject();
    r.dict = h.CreateDictObject();
    h.DictOverrideFileName(r.dict, data + "/english.dic");
    if (h.HMMSetInitialise(r.hmm) < 0 || h.DictInitialise(r.dict) < 0) {
        std::fprintf(stderr, "cannot load the model or the dictionary from %s\n", data.c_str());
        return false;
    }
    HapiHandle lat = h.CreateLatObject(r.dict, "BENCH");
    h.LatModify(lat);
    int start = h.LatAddNode(lat, 1, 0), end = h.LatAddNode(lat, 1, 0);
    for (auto& option : Options()) {
        int prev = start;
        for (int digit : option) {
            int node = h.LatAddNode(lat, h.DictWordId(r.dict, kDigits[digit]), 0);
            h.LatAddArc(lat, prev, node);
            prev = node;
        }
        h.LatAddArc(lat, prev, end);
    }
    h.LatFinalise(lat);
    r.net = h.BuildNetObject(r.hmm, r.dict, lat);
    return r.net > 0;
}

// One utterance from the wave file, in steps of ten frames; its words.
std::string Recognise(Ready& r, const std::string& wave) {
    DecoderHapi& h = *r.h;
    HapiHandle src = h.CreateSourceObject(Hapi::kSourceWave);
    h.SourceOverrideFilename(src, wave);
    h.SourceInitialise(src);
    HapiHandle coder = h.CreateCoderObject(src);
    h.CoderInitialise(coder, r.hmm);
    h.CoderPrepare(coder);
    HapiHandle rec = h.CreateRecObject(r.hmm);
    h.RecInitialise(rec);
    HapiHandle res = h.CreateResObject(rec, 0x801);
    h.RecPrepare(rec, coder, r.net);
    while (h.RecProcess(rec, 10, res) > 0) {
    }
    h.RecComplete(rec, res);
    std::string heard;
    for (int i = 1; i <= h.ResWordCount(res); ++i) heard += (i > 1 ? " " : "") + h.ResWordName(res, i).value_or("");
    h.DeleteResObject(res);
    h.DeleteRecObject(rec);
    h.DeleteCoderObject(coder);
    h.DeleteSourceObject(src);
    return heard;
}

bool SteadyState(const std::string& data, const std::string& wave, double length, bool background, int runs) {
    Ready r;
    if (!Load(data, background, r)) return false;
    double best = 1e9;
    std::string heard;
    for (int run = 0; run < runs; ++run) {
        auto t0 = Clock::now();
        heard = Recognise(r, wave);
        best = std::min(best, Seconds(t0));
    }
    std::printf("%s background path: utterance %.2f s, best of %d runs %.3f s, real-time factor %.4f\nheard: %s\n",
                background ? "with" : "without", length, runs, best, best / length, heard.c_str());
    return heard == kExpected;
}

#ifndef _WIN32
// A process started directly with `args`, its output to `out` and its messages to nothing: the time from its
// start to its end, and the processor time the system counts for it; false when it could not run or failed.
bool TimeProcess(const std::vector<std::string>& args, const std::string& out, double& seconds, double& cpu) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage u{};
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    if (started) wait4(pid, &status, 0, &u);
    seconds = Seconds(t0);
    posix_spawn_file_actions_destroy(&actions);
    cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The arguments of the decoder's own program over the same model, syntax and wave, with the digits'
// pronunciations of the dictionary; empty where it is not installed.
std::vector<std::string> ReferenceArgs(const std::string& data, const std::string& wave, const std::filesystem::path& dir) {
    if (std::system("command -v pocketsphinx_continuous >/dev/null 2>&1") != 0) return {};
    std::ostringstream jsgf;
    jsgf << "#JSGF V1.0;\ngrammar bench;\npublic <s> = ";
    bool first = true;
    for (auto& option : Options()) {
        jsgf << (first ? "" : " | ");
        first = false;
        for (size_t i = 0; i < option.size(); ++i) jsgf << (i ? " " : "") << Lower(kDigits[option[i]]);
    }
    jsgf << ";\n";
    std::ofstream(dir / "bench.gram") << jsgf.str();
    std::ifstream in(data + "/english.dic");
    std::ofstream dict(dir / "bench.dict");
    std::map<std::string, int> seen;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, pron, phone;
        words >> word;
        if (std::find(std::begin(kDigits), std::end(kDigits), word) == std::end(kDigits)) continue;
        while (words >> phone) pron += " " + phone;
        int n = ++seen[word];
        dict << Lower(word) << (n > 1 ? "(" + std::to_string(n) + ")" : "") << pron << "\n";
    }
    return {"pocketsphinx_continuous", "-hmm", data + "/en-us", "-dict", (dir / "bench.dict").string(),
            "-jsgf", (dir / "bench.gram").string(), "-infile", wave, "-bestpath", "yes", "-logfn", "/dev/null"};
}
#endif

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--once") once = true;
        else if (argv[i][0] != '-') runs = std::max(1, std::atoi(argv[i]));
    }
    const std::string data = ovtest::EnvPath("OV_SPEECH_DATA"), wave = ovtest::EnvPath("OV_UTTERANCES") + "/long.wav";
    if (once) {
        Ready r;
        if (!Load(data, false, r)) return 1;
        std::printf("%s\n", Recognise(r, wave).c_str());
        return 0;
    }
    Wave w;
    std::string error;
    if (!ReadWaveFile(wave, w, error)) {
        std::fprintf(stderr, "%s: %s\n", wave.c_str(), error.c_str());
        return 1;
    }
    const double length = double(w.samples.size()) / w.rate;
    bool ok = SteadyState(data, wave, length, true, runs);
    ok = SteadyState(data, wave, length, false, runs) && ok;

    // From nothing: the model loaded and one utterance recognised, as a program run once does.
    std::vector<double> times, cpus, refTimes, refCpus, ratios, cpuRatios;
    std::string heard, refHeard;
#ifndef _WIN32
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hapi-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::string> reference = ReferenceArgs(data, wave, dir);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string ourOut = (dir / "ours.txt").string(), refOut = (dir / "heard.txt").string();
    for (int run = 0; !reference.empty() && run < runs; ++run) {
        double t = 0, c = 0;
        if (!TimeProcess({self, "--once"}, ourOut, t, c)) return 1;
        times.push_back(t);
        cpus.push_back(c);
        heard = FirstLine(ourOut);
        if (!TimeProcess(reference, refOut, t, c)) return 1;
        refTimes.push_back(t);
        refCpus.push_back(c);
        refHeard = FirstLine(refOut);
        ratios.push_back(times.back() / refTimes.back());
        cpuRatios.push_back(cpus.back() / std::max(refCpus.back(), 1e-6));
    }
    std::filesystem::remove_all(dir);
#endif
    if (times.empty()) {
        // No reference to compare with: ours inside this process.
        for (int run = 0; run < runs; ++run) {
            auto t0 = Clock::now();
            std::clock_t c0 = std::clock();
            {
                Ready r;
                if (!Load(data, false, r)) return 1;
                heard = Recognise(r, wave);
            }
            cpus.push_back(double(std::clock() - c0) / CLOCKS_PER_SEC);
            times.push_back(Seconds(t0));
        }
    }
    ok = heard == kExpected && ok;
    const double ours = Median(times), ourCpu = Median(cpus);
    std::printf("model load and one utterance, %s: median of %d runs %.3f s (processor %.3f s), real-time factor "
                "%.4f\n",
                refTimes.empty() ? "inside this process" : "as a process of its own", runs, ours, ourCpu,
                ours / length);
    if (refTimes.empty()) {
#ifndef _WIN32
        std::printf("reference: pocketsphinx_continuous is not installed (tools/setup-machine.sh installs it)\n");
#endif
    } else {
        ok = refHeard == Lower(kExpected) && ok;
        const double refTime = Median(refTimes), refCpu = Median(refCpus);
        std::printf("the decoder's own program, as a process of its own: median of %d runs %.3f s (processor %.3f s), "
                    "real-time factor %.4f\n"
                    "ours over the decoder's own, process against process, median of the pairs' ratios: %.2fx in time, "
                    "%.2fx in processor time\n",
                    runs, refTime, refCpu, refTime / length, Median(ratios), Median(cpuRatios));
    }
    return ok ? 0 : 1;
}
