// The recogniser layer over the speech decoder: the in-memory objects (configuration, dictionaries,
// lattices) with acoustic models, wave-file sources, coders, networks turned into the decoder's
// finite-state grammars, step-wise recognisers and their results.
//
// An HMM set is an acoustic model folder: its MMF setting names the model's definition file ("mdef") in that
// folder, its HMMLIST setting a file of the model's phone names, one a line. Its BKHMMNAME setting, when not
// empty, adds a background path of any phones beside every grammar: an utterance that takes it is heard
// as no sentence. Sources read 16-bit wave files at any rate, mono or with several channels mixed down; a
// coder keeps the file's samples at its rate and hands the decoder them converted to the model's. Output
// plays at the rate its sample period sets (16 kHz unless set). Live input and output are
// reached through an audio device the platform gives, and fail without one. A recogniser ends an utterance
// at its end, or after SILSEQCOUNT silent frames (default 100) once speech has been heard; live input ends
// after LIVEMAXSECONDS (default 30) when no speech ends it. A sentence mark ("<s>", "</s>", "<p>") in a
// lattice stands for the silence around a sentence: the result opens with it and closes with it after the
// words. The phones of a result's words are found when first asked for, by aligning the utterance with the
// words' pronunciations.
#pragma once

#include "compat/hapi/core/MemoryHapi.h"

#include <functional>
#include <map>
#include <memory>

namespace hapi {

// Live input and sound output of the platform.
struct AudioDevice {
    virtual ~AudioDevice() = default;
    virtual bool StartInput(int rate) = 0;
    // Moves the samples recorded since the last call into `out`; false once input has failed.
    virtual bool ReadInput(std::vector<int16_t>& out) = 0;
    virtual void StopInput() = 0;
    virtual bool Play(const int16_t* samples, int count, int rate) = 0;
};

class DecoderHapi final : public MemoryHapi {
public:
    explicit DecoderHapi(std::unique_ptr<AudioDevice> audio = nullptr);
    ~DecoderHapi() override;

    HapiHandle CreateHMMSetObject() override;
    int HMMSetInitialise(HapiHandle hmm) override;

    HapiHandle CreateSourceObject(int kind) override;
    int SourceOverrideFilename(HapiHandle src, const std::string& file) override;
    int SourceInitialise(HapiHandle src) override;
    int SourceStart(HapiHandle src) override;
    int SourceStop(HapiHandle src) override;
    double SourceSamplePeriod(HapiHandle src) override;
    double SourceSetSamplePeriod(HapiHandle src, double period) override;
    int SourcePlayWave(HapiHandle src, const int16_t* samples, int count) override;
    int DeleteSourceObject(HapiHandle src) override;
    int SourceCalibrateSpeech(HapiHandle src, float* levels) override;

    HapiHandle CreateCoderObject(HapiHandle src) override;
    int CoderInitialise(HapiHandle coder, HapiHandle hmmSet) override;
    int CoderPrepare(HapiHandle coder) override;
    int CoderComplete(HapiHandle coder) override;
    double CoderObservationWindowAdvance(HapiHandle coder) override;
    int CoderAccessWave(HapiHandle coder, int first, int last, int16_t* buf) override;
    int CoderGetF0Track(HapiHandle coder, std::vector<float>& f0) override;
    int CoderSaveSource(HapiHandle coder, const std::string& file) override;
    int DeleteCoderObject(HapiHandle coder) override;

    HapiHandle BuildNetObject(HapiHandle hmmSet, HapiHandle dict, HapiHandle lat) override;
    int DeleteNetObject(HapiHandle net) override;
    HapiHandle CreateRecObject(HapiHandle hmmSet) override;
    int RecInitialise(HapiHandle rec) override;
    int RecPrepare(HapiHandle rec, HapiHandle coder, HapiHandle net) override;
    uint32_t RecRemaining(HapiHandle rec) override;
    int RecProcess(HapiHandle rec, int frames, HapiHandle res) override;
    int RecComplete(HapiHandle rec, HapiHandle res) override;
    int DeleteRecObject(HapiHandle rec) override;

    HapiHandle CreateResObject(HapiHandle rec, int info) override;
    int ResClear(HapiHandle res) override;
    int ResWordCount(HapiHandle res) override;
    std::optional<std::string> ResWordName(HapiHandle res, int word) override;
    int ResWordTimes(HapiHandle res, int word, double* start, double* end) override;
    float ResWordScore(HapiHandle res, int word, int kind) override;
    int ResPhoneCount(HapiHandle res, int word) override;
    int ResPhoneId(HapiHandle res, int word, int phone) override;
    int ResPhoneTimes(HapiHandle res, int word, int phone, double* start, double* end) override;
    float ResPhoneScore(HapiHandle res, int word, int phone) override;
    std::optional<std::string> ResOutSym(HapiHandle res, int word) override;
    HapiHandle ResLatGenerate(HapiHandle res, int routes) override;
    int DeleteResObject(HapiHandle res) override;
    std::vector<std::string> LatRouteWordNames(HapiHandle lat, int route) override;

    struct Model;
    struct Source;
    struct Coder;
    struct Net;
    struct Rec;
    struct Result;

private:
    template <class T> HapiHandle Add(std::map<HapiHandle, std::unique_ptr<T>>& objects, std::unique_ptr<T> object);
    template <class T> T* Find(std::map<HapiHandle, std::unique_ptr<T>>& objects, HapiHandle h);
    bool AddNetWords(Model& model, Net& net, HapiHandle dict, HapiHandle lat, int depth);
    bool Finish(Rec& rec);
    void CopyToResult(const Rec& rec, HapiHandle res);
    struct Result* PhonesOf(HapiHandle res, int word, int phone);
    bool AlignPhones(Result& res);

    std::unique_ptr<AudioDevice> audio_;
    std::map<HapiHandle, std::unique_ptr<Model>> models_;
    std::map<HapiHandle, std::unique_ptr<Source>> sources_;
    std::map<HapiHandle, std::unique_ptr<Coder>> coders_;
    std::map<HapiHandle, std::unique_ptr<Net>> nets_;
    std::map<HapiHandle, std::unique_ptr<Rec>> recs_;
    std::map<HapiHandle, std::unique_ptr<Result>> results_;
};

}  // namespace hapi
