// The recogniser library the speech library stands on: configuration, HMM sets, pronunciation
// dictionaries, word lattices, audio sources, coders, recognition networks, recognisers and their results.
// Objects are handles (0 none); failures are negative results. The speech library reaches the recogniser
// only through this interface: the in-memory layer (no decoder: it refuses every audio and recognition
// call) and the decoder-backed layer take each other's place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hapi {

using HapiHandle = int;

struct Hapi {
    virtual ~Hapi() = default;

    // Configuration: the file is read once; a value absent or empty counts as not set.
    virtual int InitHAPI(const std::string& configFile) = 0;
    virtual std::optional<std::string> ConfValue(const std::string& name) const = 0;
    virtual void OverrideConf(const std::string& name, const std::string& value) = 0;

    // HMM set from the MMF and HMMLIST settings of the moment.
    virtual HapiHandle CreateHMMSetObject() = 0;
    virtual int HMMSetInitialise(HapiHandle hmm) = 0;

    // Dictionaries. Word ids count from 1; id 1 is "!NULL". Pronunciations count from 1.
    virtual HapiHandle CreateDictObject() = 0;
    virtual int DictOverrideFileName(HapiHandle dict, const std::string& file) = 0;
    virtual int DictInitialise(HapiHandle dict) = 0;                 // loads the file
    virtual HapiHandle EmptyDictObject(HapiHandle phoneSetOf) = 0;  // empty, with that phone set
    virtual int DeleteDictObject(HapiHandle dict) = 0;
    virtual int DictModify(HapiHandle dict) = 0;
    virtual int DictFinalise(HapiHandle dict) = 0;
    virtual int DictSave(HapiHandle dict, const std::string& file) = 0;
    virtual int DictWordId(HapiHandle dict, const std::string& word) const = 0;  // 0 absent
    virtual std::optional<std::string> DictWordName(HapiHandle dict, int wordId) const = 0;
    virtual int DictWordCount(HapiHandle dict) const = 0;
    virtual int DictWordPronCount(HapiHandle dict, int wordId) const = 0;
    virtual std::optional<std::string> DictWordPron(HapiHandle dict, int wordId, int pron) const = 0;
    virtual std::optional<std::string> DictPronOutSym(HapiHandle dict, int wordId, int pron) const = 0;
    virtual int DictAddItem(HapiHandle dict, const std::string& word, const std::string& pron,
                            const std::string& outSym) = 0;
    virtual int DictSetOutSym(HapiHandle dict, int wordId, int pron, const std::string& outSym) = 0;
    virtual std::vector<std::string> DictAllPhoneNames(HapiHandle dict) const = 0;

    // Lattices: nodes and arcs count from 1; a node holds a word id or a sub-lattice.
    virtual HapiHandle CreateLatObject(HapiHandle dict, const std::string& name) = 0;
    virtual int DeleteLatObject(HapiHandle lat) = 0;
    virtual int LatModify(HapiHandle lat) = 0;
    virtual int LatFinalise(HapiHandle lat) = 0;
    virtual std::optional<std::string> LatName(HapiHandle lat) const = 0;
    virtual HapiHandle LatDictObject(HapiHandle lat) const = 0;
    virtual int LatSize(HapiHandle lat, int* arcs) const = 0;   // node count, -1 bad lattice
    virtual int LatAddNode(HapiHandle lat, int wordId, int flag) = 0;
    virtual int LatAddSublatNode(HapiHandle lat, HapiHandle sublat) = 0;
    virtual int LatDeleteNode(HapiHandle lat, int node) = 0;
    virtual int LatNodeWordId(HapiHandle lat, int node) const = 0;        // 0 for a sub-lattice node
    virtual HapiHandle LatNodeSublatObject(HapiHandle lat, int node) const = 0;
    virtual int LatNodePredArc(HapiHandle lat, int node, int index) const = 0;  // 0 past the last
    virtual int LatNodeFollArc(HapiHandle lat, int node, int index) const = 0;
    virtual int LatAddArc(HapiHandle lat, int from, int to) = 0;
    virtual int LatArcStart(HapiHandle lat, int arc) const = 0;
    virtual int LatArcEnd(HapiHandle lat, int arc) const = 0;
    // Score of kind 1: gives the old score and sets *newScore when it is given; -FLT_MAX on failure.
    virtual float LatArcScore(HapiHandle lat, int arc, const float* newScore) = 0;

    // Lattice files: a lattice with the sub-lattices it holds, each under its name, sub-lattices first.
    // Loading makes a lattice object of each and gives the top one, renamed `name` when one is given; every
    // word must be in `dict`.
    virtual int LatSave(HapiHandle lat, const std::string& file) = 0;
    virtual HapiHandle LoadLatObject(HapiHandle dict, const std::string& file, const std::string& name) = 0;

    // Audio sources: a wave file (kind 1), the output device (3) or live input (5).
    enum SourceKind { kSourceWave = 1, kSourceOutput = 3, kSourceLive = 5 };
    virtual HapiHandle CreateSourceObject(int kind) { (void)kind; return -1; }
    virtual int SourceOverrideFilename(HapiHandle src, const std::string& file) { (void)src; (void)file; return -1; }
    virtual int SourceInitialise(HapiHandle src) { (void)src; return -1; }
    virtual int SourceStart(HapiHandle src) { (void)src; return -1; }
    virtual int SourceStop(HapiHandle src) { (void)src; return -1; }
    virtual double SourceSamplePeriod(HapiHandle src) { (void)src; return -1; }   // in 100 ns units
    // Sets the period an output source plays its samples at: the period, or below 0 when refused.
    virtual double SourceSetSamplePeriod(HapiHandle src, double period) { (void)src; (void)period; return -1; }
    virtual int SourcePlayWave(HapiHandle src, const int16_t* samples, int count) {
        (void)src; (void)samples; (void)count;
        return -1;
    }
    virtual int DeleteSourceObject(HapiHandle src) { (void)src; return -1; }
    // Measures the input's levels into `levels` (mean speech level dB, background dB, signal to noise dB,
    // peak to peak): 1. Without `levels` nothing is measured and 0 says no calibration is needed.
    virtual int SourceCalibrateSpeech(HapiHandle src, float* levels) { (void)src; (void)levels; return -1; }

    // Coders: the samples of one utterance from a source, in frames of the model's window advance.
    virtual HapiHandle CreateCoderObject(HapiHandle src) { (void)src; return -1; }
    virtual int CoderInitialise(HapiHandle coder, HapiHandle hmmSet) { (void)coder; (void)hmmSet; return -1; }
    virtual int CoderPrepare(HapiHandle coder) { (void)coder; return -1; }
    virtual int CoderComplete(HapiHandle coder) { (void)coder; return -1; }
    virtual double CoderObservationWindowAdvance(HapiHandle coder) { (void)coder; return -1; }   // 100 ns
    // Samples first..last (counted from 0; last -1 for the end) into `buf` when it is given; the count.
    virtual int CoderAccessWave(HapiHandle coder, int first, int last, int16_t* buf) {
        (void)coder; (void)first; (void)last; (void)buf;
        return -1;
    }
    // The pitch of every frame in Hz, 0 where unvoiced.
    virtual int CoderGetF0Track(HapiHandle coder, std::vector<float>& f0) { (void)coder; (void)f0; return -1; }
    virtual int CoderSaveSource(HapiHandle coder, const std::string& file) { (void)coder; (void)file; return -1; }
    virtual int DeleteCoderObject(HapiHandle coder) { (void)coder; return -1; }

    // Recognition: a network from a lattice over a dictionary, a recogniser run on a coder's frames.
    virtual HapiHandle BuildNetObject(HapiHandle hmmSet, HapiHandle dict, HapiHandle lat) {
        (void)hmmSet; (void)dict; (void)lat;
        return -1;
    }
    virtual int DeleteNetObject(HapiHandle net) { (void)net; return -1; }
    virtual HapiHandle CreateRecObject(HapiHandle hmmSet) { (void)hmmSet; return -1; }
    virtual int RecInitialise(HapiHandle rec) { (void)rec; return -1; }
    virtual int RecPrepare(HapiHandle rec, HapiHandle coder, HapiHandle net) {
        (void)rec; (void)coder; (void)net;
        return -1;
    }
    static constexpr uint32_t kRecFailed = 0x80000000u;
    // Frames left to recognise: 0 when done, kRecFailed on failure.
    virtual uint32_t RecRemaining(HapiHandle rec) { (void)rec; return kRecFailed; }
    // Recognises up to `frames` frames (all that are left when 0): above 0 while more remain, 0 once the
    // utterance is over (its end, or the configured silent frames after speech), negative on failure.
    virtual int RecProcess(HapiHandle rec, int frames, HapiHandle res) { (void)rec; (void)frames; (void)res; return -1; }
    virtual int RecComplete(HapiHandle rec, HapiHandle res) { (void)rec; (void)res; return -1; }
    virtual int DeleteRecObject(HapiHandle rec) { (void)rec; return -1; }

    // Results: the best word sequence (words counted from 1, times in 100 ns units, scores as log likelihoods),
    // and the alternative sentences as a lattice of parallel routes.
    virtual HapiHandle CreateResObject(HapiHandle rec, int info) { (void)rec; (void)info; return -1; }
    virtual int ResClear(HapiHandle res) { (void)res; return -1; }
    virtual int ResWordCount(HapiHandle res) { (void)res; return -1; }
    virtual std::optional<std::string> ResWordName(HapiHandle res, int word) { (void)res; (void)word; return {}; }
    virtual int ResWordTimes(HapiHandle res, int word, double* start, double* end) {
        (void)res; (void)word; (void)start; (void)end;
        return -1;
    }
    // Score kinds: the acoustic log likelihood, and the confidence (the word's posterior, 0 to 1).
    enum ScoreKind { kScoreAcoustic = 3, kScoreConfidence = 5 };
    virtual float ResWordScore(HapiHandle res, int word, int kind) {
        (void)res; (void)word; (void)kind;
        return -3.402823466e38f;
    }
    // The phones of a word (counted from 0): their count, their ids in the phone set of the network's
    // dictionary (from 1, as DictAllPhoneNames lists them), times and acoustic scores.
    virtual int ResPhoneCount(HapiHandle res, int word) { (void)res; (void)word; return -1; }
    virtual int ResPhoneId(HapiHandle res, int word, int phone) { (void)res; (void)word; (void)phone; return -1; }
    virtual int ResPhoneTimes(HapiHandle res, int word, int phone, double* start, double* end) {
        (void)res; (void)word; (void)phone; (void)start; (void)end;
        return -1;
    }
    virtual float ResPhoneScore(HapiHandle res, int word, int phone) {
        (void)res; (void)word; (void)phone;
        return -3.402823466e38f;
    }
    virtual std::optional<std::string> ResOutSym(HapiHandle res, int word) { (void)res; (void)word; return {}; }
    virtual HapiHandle ResLatGenerate(HapiHandle res, int routes) { (void)res; (void)routes; return -1; }
    virtual int DeleteResObject(HapiHandle res) { (void)res; return -1; }
    // The words of route `route` (from 1) of a generated lattice; empty past the last.
    virtual std::vector<std::string> LatRouteWordNames(HapiHandle lat, int route) {
        (void)lat; (void)route;
        return {};
    }
};

}  // namespace hapi
