// Real-time factor of the recogniser: a three-second utterance of nine digits recognised against a syntax of
// fifty nine-digit options, in the steps a caller takes. Prints the time per run over the utterance's length,
// and writes the same syntax as a JSGF grammar for the decoder's own command-line program:
//   hapi_bench [runs]
#include "DecoderHapi.h"
#include "Wave.h"
#include "paths/TestPaths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace hapi;

namespace {

bool Run(bool background, int runs) {
    const std::string data = ovtest::EnvPath("OV_SPEECH_DATA"), wave = ovtest::EnvPath("OV_UTTERANCES") + "/long.wav";
    DecoderHapi h;
    h.OverrideConf("MMF", data + "/en-us/mdef");
    h.OverrideConf("HMMLIST", data + "/en-us.phones");
    h.OverrideConf("BKHMMNAME", background ? "bckgrd" : "");
    h.OverrideConf("NBEST", "1");   // as a recogniser without further-best sentences
    HapiHandle hmm = h.CreateHMMSetObject();
    HapiHandle dict = h.CreateDictObject();
    h.DictOverrideFileName(dict, data + "/english.dic");
    if (h.HMMSetInitialise(hmm) < 0 || h.DictInitialise(dict) < 0) {
        std::fprintf(stderr, "cannot load the model or the dictionary from %s\n", data.c_str());
        return false;
    }
    const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    HapiHandle lat = h.CreateLatObject(dict, "BENCH");
    h.LatModify(lat);
    int start = h.LatAddNode(lat, 1, 0), end = h.LatAddNode(lat, 1, 0);
    std::string jsgf = "#JSGF V1.0;\ngrammar bench;\npublic <s> = ";
    for (int option = 0; option < 50; ++option) {
        int prev = start;
        if (option) jsgf += " | ";
        for (int d = 1; d <= 9; ++d) {
            int digit = option == 0 ? d : (d * 7 + option * 3 + d * option) % 10;
            int node = h.LatAddNode(lat, h.DictWordId(dict, digits[digit]), 0);
            h.LatAddArc(lat, prev, node);
            prev = node;
            std::string w = digits[digit];
            for (auto& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
            jsgf += (d > 1 ? " " : "") + w;
        }
        h.LatAddArc(lat, prev, end);
    }
    jsgf += ";\n";
    h.LatFinalise(lat);
    std::ofstream(std::filesystem::temp_directory_path() / "hapi-bench.gram") << jsgf;

    Wave w;
    std::string error;
    if (!ReadWaveFile(wave, w, error)) {
        std::fprintf(stderr, "%s: %s\n", wave.c_str(), error.c_str());
        return false;
    }
    double length = double(w.samples.size()) / w.rate;
    HapiHandle net = h.BuildNetObject(hmm, dict, lat);
    double best = 1e9;
    std::string heard;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        HapiHandle src = h.CreateSourceObject(Hapi::kSourceWave);
        h.SourceOverrideFilename(src, wave);
        h.SourceInitialise(src);
        HapiHandle coder = h.CreateCoderObject(src);
        h.CoderInitialise(coder, hmm);
        h.CoderPrepare(coder);
        HapiHandle rec = h.CreateRecObject(hmm);
        h.RecInitialise(rec);
        HapiHandle res = h.CreateResObject(rec, 0x801);
        h.RecPrepare(rec, coder, net);
        while (h.RecProcess(rec, 10, res) > 0) {
        }
        h.RecComplete(rec, res);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, t);
        heard.clear();
        for (int i = 1; i <= h.ResWordCount(res); ++i) heard += (i > 1 ? " " : "") + h.ResWordName(res, i).value_or("");
        h.DeleteResObject(res);
        h.DeleteRecObject(rec);
        h.DeleteCoderObject(coder);
        h.DeleteSourceObject(src);
    }
    std::printf("%s background path: utterance %.2f s, best of %d runs %.3f s, real-time factor %.4f\nheard: %s\n",
                background ? "with" : "without", length, runs, best, best / length, heard.c_str());
    return heard == "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') runs = std::max(1, std::atoi(argv[i]));
    bool ok = Run(true, runs);
    return Run(false, runs) && ok ? 0 : 1;
}
