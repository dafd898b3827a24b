// The speech library's state and its exports, free of the platform: the one system record, models,
// exercises, dictionaries, syntaxes and the handle registry. The Windows DLL forwards each export here.
#pragma once

#include "compat/hapi/core/Hapi.h"
#include "speech/core/TraceLog.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace speech {

using hapi::Hapi;
using hapi::HapiHandle;

constexpr float kFloatFailure = -FLT_MAX;
constexpr uint32_t kTagContext = 10, kTagModel = 123, kTagExercise = 234, kTagSyntax = 456, kTagRecogniser = 345;

enum class FoldCase { None, Upper, Lower };

// A text argument as the library holds it (at most 1023 bytes, null as empty); whether a file reads.
std::string Arg(const char* text);
bool Readable(const std::string& file);

struct SpeechExercise;

struct SpeechModel {
    uint32_t tag = kTagModel;
    HapiHandle hmmSet = 0;
    std::string name, mmf, hmmList, background;
};

struct SyntaxObject;
struct Inclusion {
    SyntaxObject* syntax;
    int uses;
};
struct DisableRecord {
    HapiHandle lattice;
    int arc;
    float savedScore;
};

struct SyntaxObject {
    uint32_t tag = kTagSyntax;
    std::string name;
    bool empty = true;
    HapiHandle lattice = 0;
    std::vector<Inclusion> includes;
    std::vector<Inclusion> includers;
    SpeechExercise* owner = nullptr;
    std::vector<DisableRecord> disables;   // newest last
};

enum class RecStatus { New = 0, Processing = 1, Completed = 2, Prepared = 3 };

struct RecogniserObject {
    uint32_t tag = kTagRecogniser;
    RecStatus status = RecStatus::New;
    HapiHandle liveSource = 0, liveCoder = 0;
    HapiHandle waveSource = 0, waveCoder = 0;   // none until a wave file is first used
    HapiHandle source = 0, coder = 0;           // the active pair
    HapiHandle hmmSet = 0;
    HapiHandle net = 0;
    HapiHandle rec = 0;
    HapiHandle interim = 0, final = 0;
    HapiHandle nbestLattice = 0;
    float genBeam = 150.0f, goptBeam = 25.0f;
    int silSeqCount = 100;
    int nbest = 1, tokens = 1;
    int nbestPosition = 1, nbestFirst = 0, nbestLast = 0;
    SpeechExercise* owner = nullptr;
};

struct SpeechExercise {
    uint32_t tag = kTagExercise;
    std::string name;
    HapiHandle vocabDict = 0;
    std::string dictFile;
    HapiHandle exerciseDict = 0;
    std::list<std::unique_ptr<SyntaxObject>> syntaxes;   // newest first
    std::list<std::unique_ptr<RecogniserObject>> recognisers;
    SpeechModel* model = nullptr;
};

// The debug window library as the platform layer binds it; each entry may be missing.
struct DebugWindowLibrary {
    std::function<int()> start;
    std::function<int(const std::string&)> send;
    std::function<void()> stop;
};

struct SpeechContext {
    uint32_t tag = kTagContext;
    TraceLog log;
    bool debugWindow = false;
    std::string sysDictFile;
    HapiHandle sysDict = 0;
    bool sysDictUsable = false;
    std::string userDictFile;
    bool userDictNamed = false;
    float genBeam = 150.0f, goptBeam = 25.0f;
    int silSeqCount = 100;
    SpeechExercise* current = nullptr;
    std::list<std::unique_ptr<SpeechModel>> models;        // newest first
    std::list<std::unique_ptr<SpeechExercise>> vocabs;     // newest first; the head is the default exercise
    float disabledScore = -1000000.0f;
    bool initialised = false;
    std::string configFile;
    std::string bnfPunc = ".,?!";
    bool saveNetwork = false;
    FoldCase forceCase = FoldCase::None;
};

// A file name in a configuration that begins with this word lies in the suite's own speech folder (the
// acoustic model and the dictionaries the suite ships), wherever the configuration is: a lesson's
// configuration beside it names them so without leaving its folder.
inline constexpr std::string_view kSuiteSpeechFolder = "%ORVANSPEECH%";

class SpeechSystem {
public:
    // `loadDebugWindow` gives the debug window library when it can be loaded, with its entries bound;
    // `suiteSpeechFolder` the suite's own speech folder, which a configuration names as kSuiteSpeechFolder
    // (empty when the program does not say).
    SpeechSystem(Hapi& hapi, std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow = {},
                 std::function<std::string()> suiteSpeechFolder = {});
    ~SpeechSystem();

    int vxSysInit(const char* configFile);
    int vxSysNewExercise(const char* name);
    SyntaxObject* vxSyntaxCreate(const char* name, const char* latticeFile);
    int vxSyntaxAddOption(SyntaxObject* syntax, const char* option);
    int vxSyntaxDisableOption(SyntaxObject* syntax, const char* sentence);
    int vxSyntaxReEnableOptions(SyntaxObject* syntax, int count);
    SyntaxObject* vxSyntaxReturn(const char* name);
    int vxSyntaxDeleteShallow(SyntaxObject* syntax);
    int vxSyntaxDeleteDeep(SyntaxObject* syntax);

    // Recognisers. Output texts are written within 256 bytes, the buffer the player gives.
    RecogniserObject* vxRecCreate();
    int vxRecSetPauseLength(RecogniserObject* rec, const char* value);
    int vxRecSetOptimisation(RecogniserObject* rec, const char* value);
    int vxRecActivateNBest(RecogniserObject* rec);
    int vxRecPrepare(RecogniserObject* rec, SyntaxObject* syntax, const char* waveFile, const char* mapFile);
    int vxRecDoWholeSent(RecogniserObject* rec);
    int vxRecDoPartSent(RecogniserObject* rec, int frames);
    int vxRecFinalise(RecogniserObject* rec);
    int vxRecDelete(RecogniserObject* rec);

    // Results.
    int vxRecGetWords(RecogniserObject* rec, char* out);
    int vxRecGetWordName(RecogniserObject* rec, int word, char* out);
    int vxRecGetResSyntaxName(RecogniserObject* rec, int word, char* out);
    int vxRecGetWordInfo(RecogniserObject* rec, int word, char* out);
    int vxRecGetWordTimes(RecogniserObject* rec, int word, double* start, double* end);
    float vxRecGetWordScore(RecogniserObject* rec, int first, int last);
    float vxRecGetWordConf(RecogniserObject* rec, int first, int last);
    int vxRecGetNextBest(RecogniserObject* rec, int first, int last, char* out);
    int vxRecGetPhones(RecogniserObject* rec, int word, char* out);
    int vxRecGetPhone(RecogniserObject* rec, int word, int phone, char* out);
    int vxRecGetPhoneTimes(RecogniserObject* rec, int word, int phone, double* start, double* end);
    float vxRecGetPhoneScore(RecogniserObject* rec, int word, int first, int last);
    float vxRecGetPhoneConf(RecogniserObject* rec, int word, int first, int last);

    // Speech audio.
    int vxSysPlayPrompt(const char* waveFile);
    int vxRecPlayUtterance(RecogniserObject* rec, double start, double end);
    int vxRecSaveSpeech(RecogniserObject* rec, const char* file);
    int vxSysGetF0Track(RecogniserObject* rec, const char* waveFile, float* out);
    int vxSysGetSpeech(RecogniserObject* rec, const char* waveFile, short* out);
    int vxSysCalibrateSpeech(float* levels);

    static constexpr size_t kOutputLimit = 255;   // characters of an output text, before its zero byte

    // Library detach: the debug window is stopped when one was bound.
    void Detach();

    // For tests and the platform layer.
    SpeechContext* Context() const { return ctx_.get(); }
    bool IsLive(const void* record, uint32_t tag) const;
    Hapi& Layer() const { return hapi_; }

private:
    friend class BnfReader;

    // The start of every export: false, with `result` set, while the system is not set up (`notReady`) or set
    // up to do nothing (`noop`); else the export's entry is traced.
    template <class R> bool Prologue(const char* name, R notReady, R noop, R& result);
    // An export's failure: the message traced as an error; -1.
    int Fail(const std::string& message);
    // An export's return: the value and the leaving traced; the value.
    int Leave(const std::string& name, int value);
    template <class T> T* Leave(const std::string& name, T* handle) {
        ctx_->log.ReturnHandle(handle);
        ctx_->log.Leaving(name);
        return handle;
    }
    void Nested(const std::function<void()>& call);
    bool CheckSyntax(SyntaxObject* syntax);
    bool CheckRecogniser(RecogniserObject* rec);
    bool CheckNotNull(const void* p);
    void PutText(char* out, const std::string& text);
    // Traces the first two parameters of an export on one word of a recogniser's results; the caller traces the
    // others.
    TraceLog& TraceWordCall(RecogniserObject* rec, int word);

    // Recognisers and their results.
    void PassSettings(const RecogniserObject* rec);
    bool MakeHapiRec(RecogniserObject* rec, const char* who);
    int ReinitRecogniser(RecogniserObject* rec);
    int FreeRec(RecogniserObject* rec);
    int ProcessRemaining(RecogniserObject* rec, const char* who);
    void DropNBest(RecogniserObject* rec);
    HapiHandle GetResults(RecogniserObject* rec);
    int RecGetNumWords(RecogniserObject* rec, HapiHandle res);
    bool WordIndex(int& word, int count, bool infoRule);
    struct WordTextCall;
    int WordText(const WordTextCall& call, RecogniserObject* rec, int word, char* out);
    int SetFromTable(const char* name, const char* label, const char* notNew, const char* noMatch,
                     RecogniserObject* rec, const char* value, const struct RecSetting* table, size_t size);
    double FrameStep(RecogniserObject* rec);
    int TimesOf(RecogniserObject* rec, int word, double* start, double* end);
    int PhoneCountOf(HapiHandle res, int word);
    bool PhoneWord(const std::string& who, RecogniserObject* rec, int& word, const char* noResults, const char* badWord,
                   bool silenceToo);
    float SpanExport(const char* name, float noop, RecogniserObject* rec, int first, int last, bool confidence);
    float SpanScore(RecogniserObject* rec, const char* who, int first, int last, bool confidence);
    // A wave-file source with its coder on the exercise's model, made for one call.
    struct TempWave {
        HapiHandle source = 0, coder = 0;
    };
    void DeleteTempWave(TempWave& t);
    int PlaySamples(const std::vector<int16_t>& samples, double period, const char* who);
public:
    struct SampleCallLines;
private:
    template <class Read>
    int SampleExport(const SampleCallLines& lines, RecogniserObject* rec, const char* waveFile, const void* out,
                     Read&& read);
    std::string Fold(const std::string& text) const;

    bool LoadNumbered(const char* word, const char* label, bool (SpeechSystem::*load)(const std::string&));
    bool LoadModel(const std::string& name);
    bool LoadVocab(const std::string& name);
    void FreeSetup();
    int DeleteExercise(SpeechExercise* exercise);
    SpeechExercise* FindExercise(const std::string& name);
    SyntaxObject* FindSyntax(const std::string& name);
    SyntaxObject* NewSyntax(SpeechExercise* exercise, const std::string& name);
    HapiHandle LoadLattice(SpeechExercise* exercise, const std::string& file, const std::string& name);
    void DeleteLoadedLattice(HapiHandle lat);
    SyntaxObject* CreateSemanticSyn(SpeechExercise* exercise, SyntaxObject* top, SyntaxObject* includer, HapiHandle lat,
                                    const std::string& name, int depth);
    void FreeSyntax(SyntaxObject* syntax);
    int RestoreDisable(SyntaxObject* syntax);

    // Dictionaries and qualified words.
    HapiHandle LoadDict(const std::string& file);
    HapiHandle LoadSysDict();
    void AddDict2Dict(HapiHandle target, HapiHandle source);
    bool SamePhoneSet(HapiHandle a, HapiHandle b);
    int FindPron(HapiHandle dict, const std::string& name, const std::string& pron);
    int AddWordPron(HapiHandle dict, const std::string& word, const std::string* qualifier, const std::string& pron,
                    const std::string& outSym);
public:
    int GetWordId(SpeechExercise* exercise, const std::string& qualifiedName);
    // One more use of `included` by `by`, on both syntaxes' lists.
    static void RecordInclusion(SyntaxObject* by, SyntaxObject* included);
    static std::string QualifyWord(const std::string& word, const std::string* qualifier);
    static std::string BaseWordOf(const std::string& name);
    static std::string QualifierOf(const std::string& name);
    static bool IsSentenceMark(const std::string& word);
    int LatStartNode(HapiHandle lat) const;
    int LatEndNode(HapiHandle lat) const;
    bool TidyLatticeEdge(HapiHandle lat, bool atStart);
    int ReplaceByNullNode(HapiHandle lat, int node);

private:
    void Register(const void* record, uint32_t tag) { live_[record] = tag; }
    void Unregister(const void* record) { live_.erase(record); }

    // A file named by the configuration, with kSuiteSpeechFolder replaced by the folder; any other name as
    // written (a relative one from the current folder).
    std::string ConfFile(const std::string& value) const;

    Hapi& hapi_;
    std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow_;
    std::function<std::string()> suiteSpeechFolder_;
    std::unique_ptr<DebugWindowLibrary> debugLib_;
    std::unique_ptr<SpeechContext> ctx_;
    std::map<const void*, uint32_t> live_;   // every record a caller may hold, with its type tag
};

}  // namespace speech
