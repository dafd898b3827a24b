// The speech library's state and its exports, free of the platform: the one system record, models,
// exercises, dictionaries, syntaxes and the handle registry. The Windows DLL forwards each export here.
#pragma once

#include "Hapi.h"
#include "TraceLog.h"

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

struct RecogniserObject {
    uint32_t tag = kTagRecogniser;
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

class SpeechSystem {
public:
    // `loadDebugWindow` gives the debug window library when it can be loaded, with its entries bound.
    SpeechSystem(Hapi& hapi, std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow = {});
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

    // Recogniser exports: the prologue, the handle check and the failure of a layer without a decoder.
    RecogniserObject* vxRecCreate();
    // An export taking a recogniser and maybe an output text (its first byte is cleared); `noop` is its
    // no-operation result.
    int RecExport(const char* name, RecogniserObject* rec, char* out);
    float RecFloatExport(const char* name, RecogniserObject* rec, float noop);
    // The system's audio exports (calibration, prompts), which need the audio layer.
    int AudioExport(const char* name);

    // Library detach: the debug window is stopped when one was bound.
    void Detach();

    // For tests and the platform layer.
    SpeechContext* Context() const { return ctx_.get(); }
    bool IsLive(const void* record, uint32_t tag) const;
    Hapi& Layer() const { return hapi_; }

private:
    friend class BnfReader;

    template <class R> bool Prologue(const char* name, R notReady, R noop, R& result);
    void Nested(const std::function<void()>& call);
    bool CheckSyntax(SyntaxObject* syntax);
    bool CheckRecogniser(RecogniserObject* rec);
    std::string Fold(const std::string& text) const;

    bool LoadModels();
    bool LoadVocabs();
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
    int LatStartNode(HapiHandle lat) const;
    int LatEndNode(HapiHandle lat) const;

private:
    void Register(const void* record, uint32_t tag) { live_[record] = tag; }
    void Unregister(const void* record) { live_.erase(record); }

    Hapi& hapi_;
    std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow_;
    std::unique_ptr<DebugWindowLibrary> debugLib_;
    std::unique_ptr<SpeechContext> ctx_;
    std::map<const void*, uint32_t> live_;   // every record a caller may hold, with its type tag
};

}  // namespace speech
