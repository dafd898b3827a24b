#include "compat/hapi/core/DecoderHapi.h"

#include "base/core/FileIO.h"
#include "base/core/TextHelpers.h"
#include "compat/hapi/core/Wave.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace hapi {

namespace {

constexpr float kDisabledScore = -100000.0f;   // an arc scored this low or lower is no path
constexpr int kMaxDepth = 32;                  // sub-lattices nested deeper are refused
constexpr int kMaxRoutes = 10;
constexpr double kTimeUnits = 1e7;            // result times count in 100 ns
constexpr int kDefaultRate = 16000;           // live input and output before a model says otherwise
constexpr int kMinRate = 1000, kMaxRate = 192000;

bool IsSentenceMark(const std::string& w) { return w == "<s>" || w == "</s>" || w == "<p>"; }

bool ReadLines(const std::string& file, std::vector<std::string>& out) {
    base::Bytes bytes;
    if (file.empty() || !base::ReadFileBytes(file, 1u << 20, &bytes)) return false;
    std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        auto line = base::Trim(std::string_view(text).substr(at, end - at));
        if (!line.empty() && line.front() != '#') out.emplace_back(line);
        at = end + 1;
    }
    return !out.empty();
}

// A file recorded below the model's rate leaves the model's upper filters with no energy at all after its
// conversion, and the logarithms of those empty bands throw the features far from anything the model was
// trained on: narrow-band speech then goes unheard. A faint noise floor (about -53 dB of full scale, far
// below any recording's own) gives them the level of a quiet room. Seeded alike every time, so that a file
// is always heard the same way.
void AddNoiseFloor(std::vector<int16_t>& samples) {
    uint32_t state = 0x2545F491u;
    for (int16_t& s : samples) {
        state = state * 1664525u + 1013904223u;
        int noise = int(state >> 24) - 128;   // uniform in -128..127
        s = int16_t(std::clamp(int(s) + noise, -32768, 32767));
    }
}

// The decoder's log lines go to the file DECODERLOG names, else nowhere; its logging is process-wide.
void SetDecoderLog(const std::optional<std::string>& file) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    if (file) err_set_logfile(file->c_str());
    else err_set_logfp(nullptr);
}

}  // namespace

struct DecoderHapi::Model {
    std::string folder;                 // the acoustic model
    std::string phoneList;
    bool background = false;
    float backgroundScore = -60.0f;     // log probability of entering the background path
    std::vector<std::string> phones;
    ps_decoder_t* ps = nullptr;
    int rate = 16000;
    int frameRate = 100;
    // Every pronunciation given to the decoder: its word there, and back.
    struct Pron {
        HapiHandle dict;
        int wordId;
        std::string pron;
    };
    std::map<std::string, std::string> decoderWords;   // "dict wordId pron" to the decoder's word
    std::map<std::string, Pron> prons;                 // the decoder's word to the pronunciation
    HapiHandle busy = 0;                               // the recogniser in an utterance
    bool phoneWords = false;                           // the words "bg<phone>" were given
    // The one-phone words "bg<phone>" of every phone of the list, which the background path and the phone
    // alignment are made of. Each fills the decoder's table of its phone's contexts, a good part of a model's
    // loading, so they are given when something first needs them.
    bool AddPhoneWords() {
        if (phoneWords) return true;
        for (auto& p : phones)
            if (ps_add_word(ps, ("bg" + p).c_str(), p.c_str(), FALSE) < 0) return false;
        phoneWords = true;
        return true;
    }
    ~Model() {
        if (ps) ps_free(ps);
    }
};

struct DecoderHapi::Source {
    int kind = 0;
    std::string file;
    int rate = kDefaultRate;   // an output source's, set by its sample period
    bool initialised = false;
    bool started = false;
    bool stopped = false;      // stopped since it last started: live input is heard no further
};

// A coder keeps an utterance as it was heard or read, at its own rate, for playing, saving and reading back;
// the decoder and the pitch tracker take it at the model's rate.
struct DecoderHapi::Coder {
    HapiHandle source = 0;
    Model* model = nullptr;
    HapiHandle hmmSet = 0;
    int rate = kDefaultRate;   // of `samples`: the wave file's, or the model's for live input
    bool prepared = false;
    bool live = false;
    std::vector<int16_t> samples;
    std::vector<int16_t> converted;   // `samples` at the model's rate, when the rates differ
    const std::vector<int16_t>& Decoded() const { return rate == model->rate ? samples : converted; }
    int Advance() const { return model->rate / model->frameRate; }   // model samples a frame
};

struct DecoderHapi::Net {
    HapiHandle hmmSet = 0;
    HapiHandle dict = 0;
    std::string mark;        // the sentence mark the lattice holds, which opens and closes its results
    std::string search;      // the decoder's name of its grammar
    fsg_model_t* fsg = nullptr;
    bool installed = false;  // handed to the decoder
};

struct ResultPhone {
    std::string name;
    double start = 0, end = 0;
    float score = 0;
};

struct ResultWord {
    std::string name, outSym, pron;
    double start = 0, end = 0;
    float score = 0, confidence = 0;
    bool mark = false;
    std::vector<ResultPhone> phones;
};

struct DecoderHapi::Rec {
    HapiHandle hmmSet = 0;
    bool initialised = false;
    int silenceFrames = 100;
    int nbest = kMaxRoutes;   // sentences kept for the alternatives (NBEST)
    double liveSeconds = 30;  // the longest live utterance, in samples heard and in time waited for them
    std::chrono::steady_clock::time_point started;
    HapiHandle coder = 0, net = 0;
    HapiHandle dict = 0;     // the network's, which its words come from
    size_t position = 0;     // samples given to the decoder
    bool inUtterance = false, speechSeen = false, done = false, failed = false;
    int silent = 0;
    std::vector<ResultWord> words;
    std::vector<std::vector<std::string>> routes;
};

struct DecoderHapi::Result {
    HapiHandle rec = 0;
    HapiHandle dict = 0;
    HapiHandle hmmSet = 0;
    std::vector<ResultWord> words;
    std::vector<std::vector<std::string>> routes;
    std::vector<int16_t> samples;   // the utterance, for the phone alignment
    bool aligned = false;
};

DecoderHapi::DecoderHapi(std::unique_ptr<AudioDevice> audio) : audio_(std::move(audio)) {}

DecoderHapi::~DecoderHapi() {
    for (auto& [h, net] : nets_)
        if (net->fsg) fsg_model_free(net->fsg);
}

template <class T>
HapiHandle DecoderHapi::Add(std::map<HapiHandle, std::unique_ptr<T>>& objects, std::unique_ptr<T> object) {
    HapiHandle h = next_++;
    objects[h] = std::move(object);
    return h;
}

template <class T>
T* DecoderHapi::Find(std::map<HapiHandle, std::unique_ptr<T>>& objects, HapiHandle h) {
    auto it = objects.find(h);
    return it == objects.end() ? nullptr : it->second.get();
}

namespace {

// A wave file is normalised by its own cepstral mean over all its frames, as a whole utterance is when a model
// is trained. The decoder's running mean would otherwise carry over from whatever it heard before (other files,
// live speech, alignments): the same file would be heard differently each time, and the first file after start,
// measured against the model's initial mean, often not at all (a quieter or duller microphone than the model's).
cmn_t* Cmn(ps_decoder_t* ps) {
    feat_t* feat = ps_get_feat(ps);
    return feat ? feat->cmn_struct : nullptr;
}

void UseOwnCepstralMean(ps_decoder_t* ps, const std::vector<int16_t>& samples) {
    fe_t* fe = ps_get_fe(ps);
    cmn_t* cmn = Cmn(ps);
    if (!fe || !cmn || samples.empty()) return;
    const int width = fe_get_output_size(fe);
    if (width < cmn->veclen) return;
    // Stretches of digital silence (a file padded with zeros) are left out: their energy is no room's, and
    // would drag the mean far below anything the model was trained on.
    std::vector<int16_t> sounding;
    sounding.reserve(samples.size());
    constexpr size_t kSilentRun = 160;
    for (size_t i = 0; i < samples.size();) {
        size_t j = i;
        while (j < samples.size() && std::abs(samples[j]) <= 1) ++j;
        if (j - i < kSilentRun) sounding.insert(sounding.end(), samples.begin() + long(i), samples.begin() + long(j));
        if (j == samples.size()) break;
        sounding.push_back(samples[j]);
        i = j + 1;
    }
    fe_start_stream(fe);
    fe_start_utt(fe);
    mfcc_t** cep = nullptr;
    int32 frames = 0;
    if (fe_process_utt(fe, sounding.data(), sounding.size(), &cep, &frames) >= 0 && frames > 0) {
        std::vector<mfcc_t> mean(size_t(cmn->veclen), 0);
        for (int32 f = 0; f < frames; ++f)
            for (int32 i = 0; i < cmn->veclen; ++i) mean[size_t(i)] += cep[f][i];
        for (mfcc_t& v : mean) v /= mfcc_t(frames);
        cmn_live_set(cmn, mean.data());
    }
    if (cep) fe_free_2d(cep);
    std::vector<mfcc_t> last(size_t(width), 0);
    int32 left = 0;
    fe_end_utt(fe, last.data(), &left);
}

}  // namespace

// ---- HMM sets ------------------------------------------------------------------------------------------

HapiHandle DecoderHapi::CreateHMMSetObject() {
    auto m = std::make_unique<Model>();
    std::filesystem::path mmf(ConfValue("MMF").value_or(""));
    m->folder = base::PathString(mmf.parent_path());
    m->phoneList = ConfValue("HMMLIST").value_or("");
    m->background = ConfValue("BKHMMNAME").has_value();
    if (auto v = ConfValue("BKLOGPROB")) m->backgroundScore = std::strtof(v->c_str(), nullptr);
    if (mmf.empty()) return -1;
    return Add(models_, std::move(m));
}

int DecoderHapi::HMMSetInitialise(HapiHandle hmm) {
    Model* m = Find(models_, hmm);
    if (!m || m->ps) return -1;
    if (!ReadLines(m->phoneList, m->phones)) return -1;
    SetDecoderLog(ConfValue("DECODERLOG"));
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", m->folder.c_str(), "-bestpath", "yes", nullptr);
    if (!config) return -1;
    m->ps = ps_init(config);
    if (m->ps) {
        m->rate = int(cmd_ln_float32_r(config, "-samprate"));
        m->frameRate = int(cmd_ln_int32_r(config, "-frate"));
    }
    cmd_ln_free_r(config);
    if (!m->ps || m->rate <= 0 || m->frameRate <= 0) return -1;
    // Every phone of the list must be one of the model's: a word spelt with all of them is refused otherwise.
    // (A word of several phones costs the decoder little, unlike the one-phone words.)
    std::string all;
    for (auto& p : m->phones) all += p + " ";
    if (ps_add_word(m->ps, "bgphones", all.c_str(), FALSE) < 0) return -1;
    if (m->background && !m->AddPhoneWords()) return -1;
    return 1;
}

// ---- sources and coders --------------------------------------------------------------------------------

HapiHandle DecoderHapi::CreateSourceObject(int kind) {
    if (kind != kSourceWave && kind != kSourceOutput && kind != kSourceLive) return -1;
    auto s = std::make_unique<Source>();
    s->kind = kind;
    return Add(sources_, std::move(s));
}

int DecoderHapi::SourceOverrideFilename(HapiHandle src, const std::string& file) {
    Source* s = Find(sources_, src);
    if (!s || s->kind != kSourceWave) return -1;
    s->file = file;
    return 1;
}

int DecoderHapi::SourceInitialise(HapiHandle src) {
    Source* s = Find(sources_, src);
    if (!s || (s->kind == kSourceWave && s->file.empty()) || (s->kind != kSourceWave && !audio_)) return -1;
    s->initialised = true;
    return 1;
}

int DecoderHapi::SourceStart(HapiHandle src) {
    Source* s = Find(sources_, src);
    if (!s || !s->initialised) return -1;
    s->started = true;
    s->stopped = false;
    return 1;
}

int DecoderHapi::SourceStop(HapiHandle src) {
    Source* s = Find(sources_, src);
    if (!s || !s->initialised) return -1;
    s->started = false;
    s->stopped = true;
    return 1;
}

// A wave file's period is its own: that of the samples its prepared coder read, else the one its header
// gives. Live input runs at the model's rate, output at the rate it was given.
double DecoderHapi::SourceSamplePeriod(HapiHandle src) {
    Source* s = Find(sources_, src);
    if (!s) return -1;
    if (s->kind == kSourceOutput) return kTimeUnits / s->rate;
    for (auto& [h, c] : coders_)
        if (c->source == src && c->model && (c->prepared || s->kind == kSourceLive)) return kTimeUnits / c->rate;
    if (s->kind == kSourceLive) return kTimeUnits / kDefaultRate;
    Wave wave;
    std::string error;
    if (!ReadWaveFile(s->file, wave, error)) return -1;
    return kTimeUnits / wave.rate;
}

double DecoderHapi::SourceSetSamplePeriod(HapiHandle src, double period) {
    Source* s = Find(sources_, src);
    if (!s || s->kind != kSourceOutput || !(period > 0)) return -1;
    double rate = std::round(kTimeUnits / period);
    if (rate < kMinRate || rate > kMaxRate) return -1;
    s->rate = int(rate);
    return period;
}

int DecoderHapi::SourcePlayWave(HapiHandle src, const int16_t* samples, int count) {
    Source* s = Find(sources_, src);
    if (!s || s->kind != kSourceOutput || !s->initialised || !audio_ || !samples || count < 0) return -1;
    return audio_->Play(samples, count, s->rate) ? 1 : -1;
}

int DecoderHapi::SourceCalibrateSpeech(HapiHandle src, float* levels) {
    Source* s = Find(sources_, src);
    if (!s || s->kind != kSourceLive || !s->initialised || !audio_) return -1;
    if (!levels) return 0;
    // A second and a half of input; a device that delivers nothing for five seconds has failed.
    const int rate = 16000;
    std::vector<int16_t> heard;
    if (!audio_->StartInput(rate)) return -1;
    for (int reads = 0; heard.size() < size_t(rate) * 3 / 2 && reads < 100; ++reads)
        if (!audio_->ReadInput(heard)) break;
    audio_->StopInput();
    if (heard.size() < size_t(rate) / 2) return -1;
    Levels l = MeasureLevels(heard, rate);
    levels[0] = l.speech;
    levels[1] = l.background;
    levels[2] = l.signalToNoise;
    levels[3] = l.peakToPeak;
    return 1;
}

int DecoderHapi::DeleteSourceObject(HapiHandle src) {
    for (auto& [h, c] : coders_)
        if (c->source == src) return -1;   // a coder still reads it
    return sources_.erase(src) ? 1 : -1;
}

HapiHandle DecoderHapi::CreateCoderObject(HapiHandle src) {
    Source* s = Find(sources_, src);
    if (!s || s->kind == kSourceOutput || !s->initialised) return -1;
    auto c = std::make_unique<Coder>();
    c->source = src;
    c->live = s->kind == kSourceLive;
    return Add(coders_, std::move(c));
}

int DecoderHapi::CoderInitialise(HapiHandle coder, HapiHandle hmmSet) {
    Coder* c = Find(coders_, coder);
    Model* m = Find(models_, hmmSet);
    if (!c || !m || !m->ps) return -1;
    c->model = m;
    c->hmmSet = hmmSet;
    c->rate = m->rate;
    return 1;
}

int DecoderHapi::CoderPrepare(HapiHandle coder) {
    Coder* c = Find(coders_, coder);
    if (!c || !c->model) return -1;
    Source* s = Find(sources_, c->source);
    if (!s) return -1;
    c->samples.clear();
    c->converted.clear();
    c->rate = c->model->rate;
    if (c->live) {
        if (!audio_ || !audio_->StartInput(c->rate)) return -1;
    } else {
        Wave wave;
        std::string error;
        if (!ReadWaveFile(s->file, wave, error)) return -1;
        if (wave.rate != c->model->rate) {
            c->converted = Resample(wave.samples, wave.rate, c->model->rate);
            if (c->converted.empty() && !wave.samples.empty()) return -1;
            if (wave.rate < c->model->rate) AddNoiseFloor(c->converted);
        }
        c->rate = wave.rate;
        c->samples = std::move(wave.samples);
    }
    c->prepared = true;
    return 1;
}

int DecoderHapi::CoderComplete(HapiHandle coder) {
    Coder* c = Find(coders_, coder);
    if (!c || !c->prepared) return -1;
    if (c->live && audio_) {
        audio_->ReadInput(c->samples);
        audio_->StopInput();
    }
    c->prepared = false;
    return 1;
}

double DecoderHapi::CoderObservationWindowAdvance(HapiHandle coder) {
    Coder* c = Find(coders_, coder);
    if (!c || !c->model) return -1;
    return kTimeUnits / c->model->frameRate;
}

int DecoderHapi::CoderAccessWave(HapiHandle coder, int first, int last, int16_t* buf) {
    Coder* c = Find(coders_, coder);
    if (!c) return -1;
    int n = int(std::min<size_t>(c->samples.size(), INT32_MAX));
    if (last < 0 || last >= n) last = n - 1;
    if (first < 0 || first > last) return first == last + 1 ? 0 : -1;
    if (buf) std::copy(c->samples.begin() + first, c->samples.begin() + last + 1, buf);
    return last - first + 1;
}

int DecoderHapi::CoderGetF0Track(HapiHandle coder, std::vector<float>& f0) {
    Coder* c = Find(coders_, coder);
    if (!c || !c->model) return -1;
    // Over the model's samples, so that the track has a value for every frame the recogniser heard.
    f0 = TrackPitch(c->Decoded(), c->model->rate, c->Advance());
    return int(f0.size());
}

int DecoderHapi::CoderSaveSource(HapiHandle coder, const std::string& file) {
    Coder* c = Find(coders_, coder);
    if (!c || file.empty()) return -1;
    Wave w;
    w.rate = c->rate;
    w.samples = c->samples;
    return WriteWaveFile(file, w) ? 1 : -1;
}

int DecoderHapi::DeleteCoderObject(HapiHandle coder) {
    for (auto& [h, r] : recs_)
        if (r->coder == coder && r->inUtterance) return -1;
    Coder* c = Find(coders_, coder);
    if (c && c->prepared && c->live && audio_) audio_->StopInput();
    return coders_.erase(coder) ? 1 : -1;
}

// ---- networks ------------------------------------------------------------------------------------------

// Gives the decoder a word for every pronunciation of every word the lattice (with its sub-lattices) holds.
bool DecoderHapi::AddNetWords(Model& m, Net& net, HapiHandle dict, HapiHandle lat, int depth) {
    const Lattice* l = FindLat(lat);
    const Dict* d = FindDict(dict);
    if (!l || !d || depth > kMaxDepth) return false;
    for (auto& node : l->nodes) {
        if (!node.live) continue;
        if (node.sublat) {
            if (!AddNetWords(m, net, dict, node.sublat, depth + 1)) return false;
            continue;
        }
        if (node.wordId <= 1) continue;
        if (size_t(node.wordId) > d->words.size()) return false;
        const Word& w = d->words[node.wordId - 1];
        if (IsSentenceMark(w.name)) {
            net.mark = w.name;
            continue;
        }
        if (w.prons.empty()) return false;
        for (auto& [pron, sym] : w.prons) {
            std::string key = std::to_string(dict) + " " + std::to_string(node.wordId) + " " + pron;
            if (m.decoderWords.count(key)) continue;
            std::string name = "w" + std::to_string(m.prons.size() + 1);
            if (ps_add_word(m.ps, name.c_str(), pron.c_str(), FALSE) < 0) return false;
            m.decoderWords[key] = name;
            m.prons[name] = Model::Pron{dict, node.wordId, pron};
        }
    }
    return true;
}

namespace {

// The grammar as it is gathered: states, word transitions and null transitions.
struct Grammar {
    struct Trans {
        int from, to;
        float score;
        std::string word;   // empty for a null transition
    };
    int states = 0;
    std::vector<Trans> trans;
};

// Folds together the states that a free null transition joins where it offers no choice: its source has no
// other way on (and is not the end), or its target no other way in (and is not the start). The sentences are
// the same; the decoder, which puts silence and noise loops on every state and takes a step through every
// null transition, has half the work in each frame. Each pass folds a state at most once, so that two folds
// never join states that were each free of the other's ways.
void FoldNullChains(Grammar& g, int& start, int& final) {
    for (;;) {
        std::vector<int> in(size_t(g.states), 0), out(size_t(g.states), 0), into(size_t(g.states), -1);
        std::vector<bool> touched(size_t(g.states), false);
        for (auto& t : g.trans) ++out[size_t(t.from)], ++in[size_t(t.to)];
        bool folded = false;
        for (auto& t : g.trans) {
            if (!t.word.empty() || t.score != 0.0f || t.from == t.to || touched[size_t(t.from)] || touched[size_t(t.to)])
                continue;
            if (out[size_t(t.from)] == 1 && t.from != final) into[size_t(t.from)] = t.to;
            else if (in[size_t(t.to)] == 1 && t.to != start) into[size_t(t.to)] = t.from;
            else continue;
            touched[size_t(t.from)] = touched[size_t(t.to)] = folded = true;
        }
        if (!folded) break;
        auto map = [&](int s) { return into[size_t(s)] >= 0 ? into[size_t(s)] : s; };
        std::vector<Grammar::Trans> kept;
        for (auto& t : g.trans) {
            t.from = map(t.from);
            t.to = map(t.to);
            if (!t.word.empty() || t.from != t.to) kept.push_back(std::move(t));
        }
        g.trans = std::move(kept);
        start = map(start);
        final = map(final);
    }
    // The states left, numbered anew.
    std::vector<int> number(size_t(g.states), -1);
    int n = 0;
    auto renumber = [&](int s) { return number[size_t(s)] < 0 ? number[size_t(s)] = n++ : number[size_t(s)]; };
    start = renumber(start);
    final = renumber(final);
    for (auto& t : g.trans) {
        t.from = renumber(t.from);
        t.to = renumber(t.to);
    }
    g.states = n;
}

}  // namespace

HapiHandle DecoderHapi::BuildNetObject(HapiHandle hmmSet, HapiHandle dict, HapiHandle lat) {
    Model* m = Find(models_, hmmSet);
    if (!m || !m->ps || !FindDict(dict) || !FindLat(lat)) return -1;
    auto net = std::make_unique<Net>();
    net->hmmSet = hmmSet;
    net->dict = dict;
    if (!AddNetWords(*m, *net, dict, lat, 0)) return -1;

    // Each node is a pair of states, in and out: a word node joins them by its word (one transition per
    // pronunciation), a null node by a null transition, a sub-lattice node by that lattice's grammar. Arcs
    // join one node's out state to the next's in state.
    Grammar g;
    bool ok = true;
    std::function<void(HapiHandle, int, int, int)> expand = [&](HapiHandle h, int in, int out, int depth) {
        const Lattice* l = FindLat(h);
        if (!l || depth > kMaxDepth) {
            ok = false;
            return;
        }
        std::vector<int> first(l->nodes.size() + 1, -1);
        for (size_t i = 0; i < l->nodes.size(); ++i) {
            const Node& n = l->nodes[i];
            if (!n.live) continue;
            int a = g.states++, b = g.states++;
            first[i + 1] = a;
            if (n.sublat) {
                expand(n.sublat, a, b, depth + 1);
            } else if (n.wordId <= 1 || IsSentenceMark(FindDict(dict)->words[n.wordId - 1].name)) {
                g.trans.push_back({a, b, 0.0f, {}});
            } else {
                const Word& w = FindDict(dict)->words[n.wordId - 1];
                for (auto& [pron, sym] : w.prons) {
                    std::string key = std::to_string(dict) + " " + std::to_string(n.wordId) + " " + pron;
                    g.trans.push_back({a, b, 0.0f, m->decoderWords[key]});
                }
            }
        }
        std::vector<bool> hasPred(l->nodes.size() + 1, false), hasFoll(l->nodes.size() + 1, false);
        for (auto& arc : l->arcs) {
            if (!arc.live) continue;
            hasFoll[arc.from] = hasPred[arc.to] = true;
            if (arc.score <= kDisabledScore) continue;
            g.trans.push_back({first[arc.from] + 1, first[arc.to], std::min(arc.score, 0.0f), {}});
        }
        for (size_t i = 1; i <= l->nodes.size(); ++i) {
            if (first[i] < 0) continue;
            if (!hasPred[i]) g.trans.push_back({in, first[i], 0.0f, {}});
            if (!hasFoll[i]) g.trans.push_back({first[i] + 1, out, 0.0f, {}});
        }
    };
    int start = g.states++, final = g.states++;
    expand(lat, start, final, 0);
    if (!ok) return -1;
    if (m->background) {
        // Any phones, one after another, entered at a cost: what the grammar does not hold takes this path.
        int a = g.states++, b = g.states++;
        g.trans.push_back({start, a, m->backgroundScore, {}});
        for (auto& p : m->phones) g.trans.push_back({a, b, -std::log(float(m->phones.size())), "bg" + p});
        g.trans.push_back({b, a, 0.0f, {}});
        g.trans.push_back({b, final, 0.0f, {}});
    }

    FoldNullChains(g, start, final);

    HapiHandle h = next_++;
    net->search = "net" + std::to_string(h);
    logmath_t* lmath = ps_get_logmath(m->ps);
    net->fsg = fsg_model_init(net->search.c_str(), lmath, 1.0f, g.states);
    net->fsg->start_state = start;
    net->fsg->final_state = final;
    for (auto& t : g.trans) {
        int32 logp = logmath_ln_to_log(lmath, t.score);
        if (t.word.empty()) {
            if (t.from != t.to) fsg_model_null_trans_add(net->fsg, t.from, t.to, logp);
        } else {
            fsg_model_trans_add(net->fsg, t.from, t.to, logp, fsg_model_word_add(net->fsg, t.word.c_str()));
        }
    }
    glist_t nulls = fsg_model_null_trans_closure(net->fsg, nullptr);
    glist_free(nulls);
    nets_[h] = std::move(net);
    return h;
}

int DecoderHapi::DeleteNetObject(HapiHandle net) {
    Net* n = Find(nets_, net);
    if (!n) return -1;
    for (auto& [h, r] : recs_)
        if (r->net == net && r->inUtterance) return -1;
    Model* m = Find(models_, n->hmmSet);
    if (n->installed && m && m->ps) ps_unset_search(m->ps, n->search.c_str());
    fsg_model_free(n->fsg);
    for (auto& [h, r] : recs_)
        if (r->net == net) r->net = 0;
    nets_.erase(net);
    return 1;
}

// ---- recognisers ---------------------------------------------------------------------------------------

HapiHandle DecoderHapi::CreateRecObject(HapiHandle hmmSet) {
    Model* m = Find(models_, hmmSet);
    if (!m || !m->ps) return -1;
    auto r = std::make_unique<Rec>();
    r->hmmSet = hmmSet;
    return Add(recs_, std::move(r));
}

int DecoderHapi::RecInitialise(HapiHandle rec) {
    Rec* r = Find(recs_, rec);
    if (!r) return -1;
    if (auto v = ConfValue("SILSEQCOUNT")) {
        int n = std::atoi(v->c_str());
        if (n > 0) r->silenceFrames = n;
    }
    if (auto v = ConfValue("NBEST")) r->nbest = std::clamp(std::atoi(v->c_str()), 1, kMaxRoutes);
    if (auto v = ConfValue("LIVEMAXSECONDS")) {
        double s = std::atof(v->c_str());
        if (s > 0) r->liveSeconds = s;
    }
    r->initialised = true;
    return 1;
}

int DecoderHapi::RecPrepare(HapiHandle rec, HapiHandle coder, HapiHandle net) {
    Rec* r = Find(recs_, rec);
    Coder* c = Find(coders_, coder);
    Net* n = Find(nets_, net);
    if (!r || !r->initialised || r->inUtterance || !c || !c->prepared || !n || n->hmmSet != r->hmmSet ||
        c->hmmSet != r->hmmSet)
        return -1;
    Model* m = Find(models_, r->hmmSet);
    if (m->busy && m->busy != rec) return -1;
    if (!n->installed) {
        if (ps_set_fsg(m->ps, n->search.c_str(), n->fsg) < 0) return -1;
        n->installed = true;
    }
    if (!c->live) UseOwnCepstralMean(m->ps, c->Decoded());
    if (Source* s = Find(sources_, c->source)) s->stopped = false;
    // A stream of its own for every utterance, so that its times count from its start.
    if (ps_set_search(m->ps, n->search.c_str()) < 0 || ps_start_stream(m->ps) < 0 || ps_start_utt(m->ps) < 0)
        return -1;
    m->busy = rec;
    r->coder = coder;
    r->net = net;
    r->dict = n->dict;
    r->position = 0;
    r->inUtterance = true;
    r->started = std::chrono::steady_clock::now();
    r->speechSeen = r->done = r->failed = false;
    r->silent = 0;
    r->words.clear();
    r->routes.clear();
    return 1;
}

uint32_t DecoderHapi::RecRemaining(HapiHandle rec) {
    Rec* r = Find(recs_, rec);
    if (!r || r->failed) return kRecFailed;
    if (r->done || !r->inUtterance) return 0;
    Coder* c = Find(coders_, r->coder);
    if (!c) return kRecFailed;
    if (c->live) return 1;
    const auto& samples = c->Decoded();
    size_t left = (samples.size() - std::min(r->position, samples.size())) / size_t(c->Advance());
    return uint32_t(std::max<size_t>(left, 1));
}

bool DecoderHapi::Finish(Rec& r) {
    Model* m = Find(models_, r.hmmSet);
    Net* n = Find(nets_, r.net);
    r.inUtterance = false;
    r.done = true;
    m->busy = 0;
    if (ps_end_utt(m->ps) < 0) return false;
    const Dict* d = n ? FindDict(n->dict) : nullptr;
    logmath_t* lmath = ps_get_logmath(m->ps);
    // A decoder word back to the dictionary's word; false for the background path.
    auto wordOf = [&](const char* w, std::string* name, std::string* sym, std::string* pron = nullptr) {
        auto it = m->prons.find(w);
        if (it == m->prons.end() || !d || it->second.dict != n->dict) return false;
        const Word& word = d->words[it->second.wordId - 1];
        *name = word.name;
        if (pron) *pron = it->second.pron;
        if (sym) {
            for (auto& [p, s] : word.prons)
                if (p == it->second.pron) *sym = s;
        }
        return true;
    };
    // Silence, noises, and the null transitions the grammar passed through.
    auto filler = [](const char* w) { return w[0] == '<' || w[0] == '[' || w[0] == '+' || w[0] == '('; };
    bool rejected = false;
    for (ps_seg_t* seg = ps_seg_iter(m->ps); seg; seg = ps_seg_next(seg)) {
        const char* w = ps_seg_word(seg);
        if (filler(w)) continue;
        ResultWord rw;
        if (!wordOf(w, &rw.name, &rw.outSym, &rw.pron)) {
            rejected = true;
            continue;
        }
        int sf = 0, ef = 0;
        ps_seg_frames(seg, &sf, &ef);
        int32 ascr = 0, lscr = 0, lback = 0;
        int32 posterior = ps_seg_prob(seg, &ascr, &lscr, &lback);
        rw.start = kTimeUnits * sf / m->frameRate;
        rw.end = kTimeUnits * (ef + 1) / m->frameRate;
        rw.score = float(logmath_log_to_ln(lmath, ascr));
        rw.confidence = std::clamp(float(logmath_exp(lmath, posterior)), 0.0f, 1.0f);
        r.words.push_back(std::move(rw));
    }
    if (rejected) r.words.clear();
    if (n && !n->mark.empty()) {
        // The sentence mark stands for the silence before the words and after them.
        Coder* c = Find(coders_, r.coder);
        double length = c ? kTimeUnits * double(std::min(r.position, c->Decoded().size())) / m->rate : 0;
        ResultWord lead, tail;
        lead.name = tail.name = n->mark;
        lead.mark = tail.mark = true;
        lead.pron = tail.pron = m->phones.empty() ? "" : m->phones.front();
        lead.end = r.words.empty() ? length : r.words.front().start;
        tail.start = r.words.empty() ? length : r.words.back().end;
        tail.end = std::max(tail.start, length);
        lead.confidence = tail.confidence = 1.0f;
        bool any = !r.words.empty();
        r.words.insert(r.words.begin(), lead);
        if (any) r.words.push_back(tail);
    }
    if (!rejected && std::any_of(r.words.begin(), r.words.end(), [](const ResultWord& w) { return !w.mark; })) {
        // The best sentence leads, then the decoder's next best that differ from it.
        r.routes.emplace_back();
        for (auto& w : r.words)
            if (!w.mark) r.routes.back().push_back(w.name);
        int count = 1;
        for (ps_nbest_t* nb = r.nbest > 1 ? ps_nbest(m->ps) : nullptr; nb && count < r.nbest; nb = ps_nbest_next(nb)) {
            std::vector<std::string> route;
            bool bad = false;
            for (ps_seg_t* seg = ps_nbest_seg(nb); seg; seg = ps_seg_next(seg)) {
                const char* w = ps_seg_word(seg);
                std::string name;
                if (filler(w)) continue;
                if (!wordOf(w, &name, nullptr)) bad = true;
                else route.push_back(name);
            }
            if (!bad && !route.empty() && std::find(r.routes.begin(), r.routes.end(), route) == r.routes.end()) {
                r.routes.push_back(std::move(route));
                if (++count == r.nbest) {
                    ps_nbest_free(nb);
                    break;
                }
            }
        }
    }
    return true;
}

int DecoderHapi::RecProcess(HapiHandle rec, int frames, HapiHandle res) {
    Rec* r = Find(recs_, rec);
    if (!r || r->failed) return -1;
    if (r->done) return 0;
    if (!r->inUtterance) return -1;
    Coder* c = Find(coders_, r->coder);
    Model* m = Find(models_, r->hmmSet);
    if (!c || !Find(nets_, r->net)) {
        r->failed = true;
        return -1;
    }
    // Live input whose source was stopped (the student pressed Escape, the program is closing) is heard no
    // further: what it gave so far is the utterance, as a file's samples are.
    const Source* source = Find(sources_, c->source);
    const bool stopped = c->live && source && source->stopped;
    if (c->live && !stopped && !audio_->ReadInput(c->samples)) {
        r->failed = true;
        return -1;
    }
    size_t budget = frames > 0 ? size_t(frames) : SIZE_MAX;
    // A device that stops delivering ends the utterance too, a little after its longest time.
    bool over = c->live && std::chrono::steady_clock::now() - r->started >
                               std::chrono::duration<double>(r->liveSeconds + 2);
    const std::vector<int16_t>& samples = c->Decoded();
    const size_t advance = size_t(c->Advance());
    while (!over && budget-- > 0) {
        size_t n = std::min(samples.size() - std::min(r->position, samples.size()), advance);
        if (n < advance && (!c->live || stopped || n == 0)) {
            if (!c->live || stopped) over = true;
            if (n == 0) break;
        }
        if (ps_process_raw(m->ps, samples.data() + r->position, n, FALSE, FALSE) < 0) {
            r->failed = true;
            ps_end_utt(m->ps);
            m->busy = 0;
            r->inUtterance = false;
            return -1;
        }
        r->position += n;
        if (c->live && double(r->position) >= r->liveSeconds * m->rate) {
            over = true;
            break;
        }
        if (ps_get_in_speech(m->ps)) {
            r->speechSeen = true;
            r->silent = 0;
        } else if (r->speechSeen && ++r->silent >= r->silenceFrames) {
            over = true;
            break;
        }
        if (over) break;
    }
    if (over && !Finish(*r)) {
        r->failed = true;
        return -1;
    }
    CopyToResult(*r, res);
    return r->done ? 0 : 1;
}

// Hands what the recogniser has found so far to the result object, when there is one.
void DecoderHapi::CopyToResult(const Rec& rec, HapiHandle res) {
    if (Result* out = Find(results_, res)) {
        out->words = rec.words;
        out->routes = rec.routes;
        out->dict = rec.dict;
        out->hmmSet = rec.hmmSet;
        out->aligned = false;
        out->samples.clear();
        const Coder* c = rec.done ? Find(coders_, rec.coder) : nullptr;
        if (c) {
            const auto& samples = c->Decoded();
            out->samples.assign(samples.begin(), samples.begin() + long(std::min(rec.position, samples.size())));
        }
    }
}

int DecoderHapi::RecComplete(HapiHandle rec, HapiHandle res) {
    Rec* r = Find(recs_, rec);
    if (!r) return -1;
    if (r->inUtterance && !Finish(*r)) {
        r->failed = true;
        return -1;
    }
    CopyToResult(*r, res);
    return r->failed ? -1 : 1;
}

int DecoderHapi::DeleteRecObject(HapiHandle rec) {
    Rec* r = Find(recs_, rec);
    if (!r) return -1;
    if (r->inUtterance) {
        Model* m = Find(models_, r->hmmSet);
        ps_end_utt(m->ps);
        m->busy = 0;
    }
    for (auto& [h, res] : results_)
        if (res->rec == rec) res->rec = 0;
    recs_.erase(rec);
    return 1;
}

// ---- results -------------------------------------------------------------------------------------------

HapiHandle DecoderHapi::CreateResObject(HapiHandle rec, int info) {
    Rec* r = Find(recs_, rec);
    if (!r || (info & 0x800) == 0) return -1;
    auto res = std::make_unique<Result>();
    res->rec = rec;
    return Add(results_, std::move(res));
}

int DecoderHapi::ResClear(HapiHandle res) {
    Result* r = Find(results_, res);
    if (!r) return -1;
    r->words.clear();
    r->routes.clear();
    r->samples.clear();
    r->aligned = false;
    return 1;
}

int DecoderHapi::ResWordCount(HapiHandle res) {
    Result* r = Find(results_, res);
    return r ? int(r->words.size()) : -1;
}

std::optional<std::string> DecoderHapi::ResWordName(HapiHandle res, int word) {
    Result* r = Find(results_, res);
    if (!r || word < 1 || size_t(word) > r->words.size()) return std::nullopt;
    return r->words[word - 1].name;
}

int DecoderHapi::ResWordTimes(HapiHandle res, int word, double* start, double* end) {
    Result* r = Find(results_, res);
    if (!r || word < 1 || size_t(word) > r->words.size()) return -1;
    if (start) *start = r->words[word - 1].start;
    if (end) *end = r->words[word - 1].end;
    return 1;
}

float DecoderHapi::ResWordScore(HapiHandle res, int word, int kind) {
    Result* r = Find(results_, res);
    if (!r || word < 1 || size_t(word) > r->words.size()) return -FLT_MAX;
    if (kind == kScoreAcoustic) return r->words[word - 1].score;
    if (kind == kScoreConfidence) return r->words[word - 1].confidence;
    return -FLT_MAX;
}

// Aligns the utterance with the pronunciations of its words: a grammar of the phones one after another, as
// the one-phone words the model was given, decoded over the same samples. A sentence mark keeps its silence
// as one phone over its own time.
bool DecoderHapi::AlignPhones(Result& res) {
    Model* m = Find(models_, res.hmmSet);
    if (!m || !m->ps || m->busy || res.samples.empty() || !m->AddPhoneWords()) return false;
    std::vector<ResultPhone*> order;
    for (auto& w : res.words) {
        w.phones.clear();
        std::istringstream phones(w.pron);
        for (std::string p; phones >> p;) w.phones.push_back({p, w.start, w.end, 0.0f});
        if (!w.mark)
            for (auto& p : w.phones) order.push_back(&p);
    }
    if (order.empty()) return true;
    logmath_t* lmath = ps_get_logmath(m->ps);
    const char* search = "phone-alignment";
    fsg_model_t* fsg = fsg_model_init(search, lmath, 1.0f, int(order.size()) + 1);
    fsg->start_state = 0;
    fsg->final_state = int(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        fsg_model_trans_add(fsg, int(i), int(i + 1), 0, fsg_model_word_add(fsg, ("bg" + order[i]->name).c_str()));
    bool ok = ps_set_fsg(m->ps, search, fsg) >= 0 && ps_set_search(m->ps, search) >= 0 &&
              ps_start_stream(m->ps) >= 0 && ps_start_utt(m->ps) >= 0 &&
              ps_process_raw(m->ps, res.samples.data(), res.samples.size(), FALSE, TRUE) >= 0 && ps_end_utt(m->ps) >= 0;
    size_t next = 0;
    for (ps_seg_t* seg = ok ? ps_seg_iter(m->ps) : nullptr; seg; seg = ps_seg_next(seg)) {
        const char* w = ps_seg_word(seg);
        if (std::strncmp(w, "bg", 2) != 0) continue;
        if (next == order.size() || order[next]->name != w + 2) {
            ok = false;
            ps_seg_free(seg);
            break;
        }
        int sf = 0, ef = 0;
        int32 ascr = 0, lscr = 0, lback = 0;
        ps_seg_frames(seg, &sf, &ef);
        ps_seg_prob(seg, &ascr, &lscr, &lback);
        ResultPhone& p = *order[next++];
        p.start = kTimeUnits * sf / m->frameRate;
        p.end = kTimeUnits * (ef + 1) / m->frameRate;
        p.score = float(logmath_log_to_ln(lmath, ascr));
    }
    ps_unset_search(m->ps, search);
    fsg_model_free(fsg);
    return ok && next == order.size();
}

DecoderHapi::Result* DecoderHapi::PhonesOf(HapiHandle res, int word, int phone) {
    Result* r = Find(results_, res);
    if (!r || word < 1 || size_t(word) > r->words.size()) return nullptr;
    if (!r->aligned) {
        if (!AlignPhones(*r)) return nullptr;
        r->aligned = true;
    }
    if (phone >= 0 && size_t(phone) >= r->words[word - 1].phones.size()) return nullptr;
    return r;
}

int DecoderHapi::ResPhoneCount(HapiHandle res, int word) {
    Result* r = PhonesOf(res, word, -1);
    return r ? int(r->words[word - 1].phones.size()) : -1;
}

int DecoderHapi::ResPhoneId(HapiHandle res, int word, int phone) {
    Result* r = PhonesOf(res, word, phone);
    if (!r) return -1;
    auto names = DictAllPhoneNames(r->dict);
    auto it = std::find(names.begin(), names.end(), r->words[word - 1].phones[phone].name);
    return it == names.end() ? -1 : int(it - names.begin()) + 1;
}

int DecoderHapi::ResPhoneTimes(HapiHandle res, int word, int phone, double* start, double* end) {
    Result* r = PhonesOf(res, word, phone);
    if (!r) return -1;
    if (start) *start = r->words[word - 1].phones[phone].start;
    if (end) *end = r->words[word - 1].phones[phone].end;
    return 1;
}

float DecoderHapi::ResPhoneScore(HapiHandle res, int word, int phone) {
    Result* r = PhonesOf(res, word, phone);
    return r ? r->words[word - 1].phones[phone].score : -FLT_MAX;
}

std::optional<std::string> DecoderHapi::ResOutSym(HapiHandle res, int word) {
    Result* r = Find(results_, res);
    if (!r || word < 1 || size_t(word) > r->words.size()) return std::nullopt;
    return r->words[word - 1].outSym;
}

HapiHandle DecoderHapi::ResLatGenerate(HapiHandle res, int routes) {
    Result* r = Find(results_, res);
    if (!r || routes < 1) return -1;
    HapiHandle dict = r->dict;
    HapiHandle lat = CreateLatObject(dict, "alternatives");
    if (lat <= 0) return -1;
    LatModify(lat);
    int start = LatAddNode(lat, 1, 0), end = LatAddNode(lat, 1, 0);
    int n = 0;
    for (auto& route : r->routes) {
        if (n++ == routes) break;
        int prev = start;
        for (auto& w : route) {
            int node = LatAddNode(lat, DictWordId(dict, w), 0);
            LatAddArc(lat, prev, node);
            prev = node;
        }
        LatAddArc(lat, prev, end);
    }
    LatFinalise(lat);
    return lat;
}

int DecoderHapi::DeleteResObject(HapiHandle res) { return results_.erase(res) ? 1 : -1; }

std::vector<std::string> DecoderHapi::LatRouteWordNames(HapiHandle lat, int route) {
    std::vector<std::string> words;
    const Lattice* l = FindLat(lat);
    if (!l || route < 1) return words;
    int node = 0;
    for (size_t i = 1; i <= l->nodes.size() && !node; ++i)
        if (LatNodeLive(lat, int(i)) && LatNodePredArc(lat, int(i), 1) == 0) node = int(i);
    int arc = node ? LatNodeFollArc(lat, node, route) : 0;
    for (size_t steps = 0; arc > 0 && steps <= l->nodes.size(); ++steps) {
        node = LatArcEnd(lat, arc);
        int id = LatNodeWordId(lat, node);
        if (id > 1) words.push_back(DictWordName(l->dict, id).value_or(""));
        arc = LatNodeFollArc(lat, node, 1);
    }
    return words;
}

}  // namespace hapi
