#include "speech/core/SpeechSystem.h"

#include "speech/core/BnfReader.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace speech {

constexpr size_t kTextLimit = 1023;   // text arguments are held in 1024-byte buffers

std::string Arg(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > kTextLimit) s.resize(kTextLimit);
    return s;
}

bool Readable(const std::string& file) {
    std::FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

namespace {

std::optional<bool> ParseBool(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    std::string s = UpperCase(*v);
    if (s == "T" || s == "TRUE" || s == "1" || s == "YES") return true;
    if (s == "F" || s == "FALSE" || s == "0" || s == "NO") return false;
    return std::nullopt;
}

}  // namespace

bool SpeechSystem::IsSentenceMark(const std::string& w) { return w == "<s>" || w == "</s>" || w == "<p>"; }

SpeechSystem::SpeechSystem(Hapi& hapi, std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow)
    : hapi_(hapi), loadDebugWindow_(std::move(loadDebugWindow)) {}

SpeechSystem::~SpeechSystem() = default;

bool SpeechSystem::IsLive(const void* record, uint32_t tag) const {
    auto it = live_.find(record);
    return it != live_.end() && it->second == tag;
}

template <class R>
bool SpeechSystem::Prologue(const char* name, R notReady, R noop, R& result) {
    (void)name;
    if (!ctx_ || ctx_->tag != kTagContext || !ctx_->initialised) {
        if (ctx_) ctx_->log.Error("SysError: System not initialised");
        result = notReady;
        return false;
    }
    if (ctx_->log.level == TraceLevel::NoOperation) {
        result = noop;
        return false;
    }
    return true;
}

// The exports of the other files take their prologue from here.
template bool SpeechSystem::Prologue<int>(const char*, int, int, int&);
template bool SpeechSystem::Prologue<float>(const char*, float, float, float&);
template bool SpeechSystem::Prologue<RecogniserObject*>(const char*, RecogniserObject*, RecogniserObject*,
                                                        RecogniserObject*&);

void SpeechSystem::Nested(const std::function<void()>& call) {
    std::string saved = ctx_->log.indent;
    ctx_->log.indent = "  ";
    call();
    ctx_->log.indent = saved;
}

bool SpeechSystem::CheckSyntax(SyntaxObject* syntax) {
    // The registry, never the record, says whether a handle is live: a freed record is not read.
    if (!syntax || !IsLive(syntax, kTagSyntax)) {
        ctx_->log.Error("SysError: Invalid syntax");
        return false;
    }
    if (syntax->owner != ctx_->current) {
        ctx_->log.Error("SysError: Invalid syntax. Exercise has been corrupted");
        return false;
    }
    ctx_->log.Info("SysCheck: Valid syntax with name " + syntax->name);
    return true;
}

bool SpeechSystem::CheckRecogniser(RecogniserObject* rec) {
    if (!rec || !IsLive(rec, kTagRecogniser)) {
        ctx_->log.Error("SysError: Invalid recogniser");
        return false;
    }
    if (rec->owner != ctx_->current) {
        ctx_->log.Error("SysError: Invalid recogniser. Exercise has been corrupted");
        return false;
    }
    ctx_->log.Info("SysCheck: Valid recogniser");
    return true;
}

std::string SpeechSystem::Fold(const std::string& text) const {
    switch (ctx_->forceCase) {
    case FoldCase::Upper: return UpperCase(text);
    case FoldCase::Lower: return LowerCase(text);
    default: return text;
    }
}

// ---- set-up ----------------------------------------------------------------------------------------------

int SpeechSystem::vxSysInit(const char* configFile) {
    if (ctx_) {
        ctx_->log.Error("vxSysInit: System already initialised");
        if (Arg(configFile) != ctx_->configFile)
            ctx_->log.Error("vxSysInit: Tried to reinitialise with a different config filename");
        // After a set-up that failed part-way there is no exercise to clear.
        if (ctx_->current) {
            DeleteExercise(ctx_->current);
            ctx_->current = ctx_->vocabs.empty() ? nullptr : ctx_->vocabs.front().get();
        }
        return -1;
    }
    ctx_ = std::make_unique<SpeechContext>();
    Register(ctx_.get(), kTagContext);
    TraceLog& log = ctx_->log;
    if (!configFile) {
        log.Error("vxSysInit: Passed a NULL pointer instead of a filename");
        return -1;
    }
    std::string file = Arg(configFile);
    if (!Readable(file)) {
        log.Error(Format("vxSysInit: Unable to read config file %s", file.c_str()));
        return -1;
    }
    if (hapi_.InitHAPI(file) < 0) {
        log.Error("vxSysInit: Error initialising hapi");
        return -1;
    }
    ctx_->configFile = file;

    if (ParseBool(hapi_.ConfValue("NOFUNCOPER")).value_or(false)) {
        log.level = TraceLevel::NoOperation;
        ctx_->initialised = true;
        return 0;
    }
    auto debug = hapi_.ConfValue("DEBUG");
    log.level = debug == "ERROR" ? TraceLevel::Errors : debug == "FULL" ? TraceLevel::Full : TraceLevel::None;
    // The log's name is known before its first line, so that no line goes to the default file.
    if (auto v = hapi_.ConfValue("ERRORLOG")) log.fileName = *v;
    if (log.level != TraceLevel::None && ParseBool(hapi_.ConfValue("DEBUGWIN")).value_or(false)) {
        debugLib_ = loadDebugWindow_ ? loadDebugWindow_() : nullptr;
        if (debugLib_ && (!debugLib_->start || !debugLib_->send || !debugLib_->stop)) debugLib_.reset();
        if (!debugLib_) {
            log.Error("vxSysInit: Attempted to create debug window without dll being in the path");
        } else if (debugLib_->start()) {
            ctx_->debugWindow = true;
            log.window = debugLib_->send;
        }
    }

    auto fc = hapi_.ConfValue("FORCECASE");
    std::string fcUpper = fc ? UpperCase(*fc) : "";
    ctx_->forceCase = fcUpper == "UPPER" ? FoldCase::Upper : fcUpper == "LOWER" ? FoldCase::Lower : FoldCase::None;
    auto readFloat = [&](const char* key, float def) {
        auto v = hapi_.ConfValue(key);
        if (!v) return def;
        char* end = nullptr;
        float f = std::strtof(v->c_str(), &end);
        return end && *end == 0 ? f : def;
    };
    ctx_->genBeam = readFloat("GENBEAM", 150.0f);
    ctx_->goptBeam = readFloat("GOPTBEAM", 25.0f);
    if (auto v = hapi_.ConfValue("SILSEQCOUNT")) {
        char* end = nullptr;
        long n = std::strtol(v->c_str(), &end, 10);
        if (end && *end == 0 && n >= 0 && n <= 1000000) ctx_->silSeqCount = int(n);
    }
    if (auto v = hapi_.ConfValue("SYSDICT")) {
        ctx_->sysDictFile = *v;
        ctx_->sysDictUsable = true;
    } else {
        log.Info("No system dictionary specified");
    }
    if (auto v = hapi_.ConfValue("USERDICT")) {
        ctx_->userDictFile = *v;
        ctx_->userDictNamed = true;
    } else {
        log.Info("No user dictionary specified");
    }
    if (auto v = hapi_.ConfValue("BNFPUNC")) ctx_->bnfPunc = *v;
    hapi_.OverrideConf("GAUSSOPT", ParseBool(hapi_.ConfValue("GAUSSOPT")).value_or(true) ? "T" : "F");
    hapi_.OverrideConf("PHNTREESTRUCT", "T");
    hapi_.OverrideConf("FORCEOUT", ParseBool(hapi_.ConfValue("FORCEOUT")).value_or(false) ? "T" : "F");
    ctx_->saveNetwork = ParseBool(hapi_.ConfValue("LATSAVE")).value_or(false);

    log.Entering("vxSysInit");
    log.ParamText(1, "config filename", configFile);
    log.Info("Reading model information");
    if (!LoadModels()) return FreeSetup(), -1;
    if (ctx_->models.empty()) {
        log.Error("vxSysInit: No models loaded");
        return FreeSetup(), -1;
    }
    log.Info("Reading the vocab dictionaries");
    if (!LoadVocabs()) return FreeSetup(), -1;
    if (ctx_->vocabs.empty()) {
        log.Error("vxSysInit: No vocabs loaded");
        return FreeSetup(), -1;
    }
    ctx_->current = ctx_->vocabs.front().get();
    ctx_->initialised = true;
    log.ReturnInt(1);
    return 1;
}

void SpeechSystem::FreeSetup() {
    // What a failed set-up loaded is released again; the system stays not initialised.
    for (auto& v : ctx_->vocabs) {
        hapi_.DeleteDictObject(v->vocabDict);
        hapi_.DeleteDictObject(v->exerciseDict);
        Unregister(v.get());
    }
    ctx_->vocabs.clear();
    for (auto& m : ctx_->models) Unregister(m.get());
    ctx_->models.clear();
    ctx_->current = nullptr;
}

template <class F>
static bool ForNumbered(Hapi& hapi, const char* word, F&& load) {
    for (int n = 1;; ++n) {
        auto v = hapi.ConfValue(word + std::to_string(n));
        if (!v) {
            if (n >= 100) return true;
            continue;
        }
        if (!load(n, *v)) return false;
    }
}

bool SpeechSystem::LoadModels() {
    return ForNumbered(hapi_, "MODEL", [&](int n, const std::string& name) {
        ctx_->log.Info(Format("Reading model number %d with name %s", n, name.c_str()));
        return LoadModel(name);
    });
}

bool SpeechSystem::LoadModel(const std::string& name) {
    TraceLog& log = ctx_->log;
    auto model = std::make_unique<SpeechModel>();
    model->name = name;
    auto file = [&](const char* key, const char* absent, std::string& out) {
        auto v = hapi_.ConfValue(name + key);
        if (!v) {
            log.Error(absent);
            return false;
        }
        if (!Readable(*v)) {
            log.Error(Format("vxSysInit: File %s does not exist, or cannot be read", v->c_str()));
            return false;
        }
        out = *v;
        return true;
    };
    if (!file("MMF", "vxSysInit: No MMF file specified", model->mmf) ||
        !file("HMMLIST", "vxSysInit: No HMMList file specified", model->hmmList))
        return false;
    auto bk = hapi_.ConfValue(name + "BKHMMNAME");
    model->background = !bk ? "bckgrd" : UpperCase(*bk) == "NONE" ? "none" : *bk;
    hapi_.OverrideConf("MMF", model->mmf);
    hapi_.OverrideConf("HMMLIST", model->hmmList);
    hapi_.OverrideConf("BKHMMNAME", model->background == "none" ? "" : model->background);
    model->hmmSet = hapi_.CreateHMMSetObject();
    if (model->hmmSet <= 0 || hapi_.HMMSetInitialise(model->hmmSet) < 0) return false;
    log.Info("Loaded model " + name);
    Register(model.get(), kTagModel);
    ctx_->models.push_front(std::move(model));
    return true;
}

bool SpeechSystem::LoadVocabs() {
    return ForNumbered(hapi_, "VOCAB", [&](int n, const std::string& name) {
        ctx_->log.Info(Format("Reading vocab number %d with name %s", n, name.c_str()));
        return LoadVocab(name);
    });
}

bool SpeechSystem::LoadVocab(const std::string& name) {
    TraceLog& log = ctx_->log;
    auto ex = std::make_unique<SpeechExercise>();
    ex->name = name;
    auto modelName = hapi_.ConfValue(name + "MODEL");
    if (!modelName) {
        log.Error("vxSysInit: Invalid model name");
        return false;
    }
    for (auto& m : ctx_->models)
        if (m->name == *modelName) ex->model = m.get();
    if (!ex->model) {
        log.Error("vxSysInit: Could not find model with name " + *modelName);
        return false;
    }
    auto dictFile = hapi_.ConfValue(name + "DICT");
    if (!dictFile) {
        log.Error("vxSysInit: Invalid or unspecified vocab filename");
        return false;
    }
    ex->vocabDict = LoadDict(*dictFile);
    if (ex->vocabDict <= 0) {
        log.Error("vxSysInit: Unable to load dictionary with filename " + *dictFile);
        return false;
    }
    ex->dictFile = *dictFile;
    ex->exerciseDict = hapi_.EmptyDictObject(ex->vocabDict);
    hapi_.DictFinalise(ex->exerciseDict);
    log.Info("Read vocab " + name);
    Register(ex.get(), kTagExercise);
    ctx_->vocabs.push_front(std::move(ex));
    return true;
}

SpeechExercise* SpeechSystem::FindExercise(const std::string& name) {
    for (auto& v : ctx_->vocabs)
        if (v->name == name) return v.get();
    return nullptr;
}

int SpeechSystem::vxSysNewExercise(const char* name) {
    int r;
    if (!Prologue("vxSysNewExercise", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSysNewExercise");
    log.ParamText(1, "exercise name", name);
    SpeechExercise* ex = FindExercise(UpperCase(Arg(name)));
    if (!ex) {
        log.Error("vxSysNewExercise: Invalid vocab name");
        return -1;
    }
    if (ctx_->current && DeleteExercise(ctx_->current) < 0) {
        log.Error("vxSysNewExercise: Error deleting previous exercise");
        return -1;
    }
    ctx_->current = ex;
    log.ReturnInt(1);
    log.Leaving("vxSysNewExercise");
    return 1;
}

int SpeechSystem::DeleteExercise(SpeechExercise* exercise) {
    while (!exercise->syntaxes.empty()) {
        SyntaxObject* top = nullptr;
        for (auto& s : exercise->syntaxes)
            if (s->includers.empty()) {
                top = s.get();
                break;
            }
        int r = -1;
        if (top) Nested([&] { r = vxSyntaxDeleteShallow(top); });
        if (r < 0) return -1;
    }
    for (auto& rec : exercise->recognisers) {
        FreeRec(rec.get());
        Unregister(rec.get());
    }
    exercise->recognisers.clear();
    hapi_.DeleteDictObject(exercise->exerciseDict);
    exercise->exerciseDict = hapi_.EmptyDictObject(exercise->vocabDict);
    hapi_.DictFinalise(exercise->exerciseDict);
    return 1;
}

// ---- dictionaries ----------------------------------------------------------------------------------------

std::string SpeechSystem::QualifyWord(const std::string& word, const std::string* qualifier) {
    if (!qualifier || word == "!NULL" || IsSentenceMark(word)) return word;
    return word + "_" + *qualifier;
}

std::string SpeechSystem::BaseWordOf(const std::string& name) { return name.substr(0, name.find('_')); }

std::string SpeechSystem::QualifierOf(const std::string& name) {
    size_t at = name.find('_');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

bool SpeechSystem::SamePhoneSet(HapiHandle a, HapiHandle b) {
    return hapi_.DictAllPhoneNames(a) == hapi_.DictAllPhoneNames(b);
}

int SpeechSystem::FindPron(HapiHandle dict, const std::string& name, const std::string& pron) {
    int id = hapi_.DictWordId(dict, name);
    if (id <= 0) return 0;
    int n = hapi_.DictWordPronCount(dict, id);
    for (int p = 1; p <= n; ++p)
        if (hapi_.DictWordPron(dict, id, p) == pron) return p;
    return 0;
}

int SpeechSystem::AddWordPron(HapiHandle dict, const std::string& word, const std::string* qualifier,
                              const std::string& pron, const std::string& outSym) {
    hapi_.DictModify(dict);
    std::string name = QualifyWord(word, qualifier);
    if (!FindPron(dict, name, pron)) hapi_.DictAddItem(dict, name, pron, outSym);
    hapi_.DictFinalise(dict);
    return hapi_.DictWordId(dict, name);
}

HapiHandle SpeechSystem::LoadDict(const std::string& file) {
    TraceLog& log = ctx_->log;
    if (file.empty()) {
        log.Error("LoadDict: Invalid filename or no filename specified");
        return 0;
    }
    if (Readable(file)) {
        HapiHandle d = hapi_.CreateDictObject();
        if (hapi_.DictOverrideFileName(d, file) > 0 && hapi_.DictInitialise(d) > 0) return d;
        // A file that is there but does not read as a dictionary is left as it is.
        hapi_.DeleteDictObject(d);
        log.Error("LoadDict: Unable to load dictionary " + file);
        return 0;
    }
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        log.Error("LoadDict: Unable to create file " + file);
        return 0;
    }
    std::fclose(f);
    std::remove(file.c_str());
    HapiHandle sys = LoadSysDict();
    if (sys <= 0) return 0;
    HapiHandle d = hapi_.EmptyDictObject(sys);
    hapi_.DictFinalise(d);
    if (hapi_.DictSave(d, file) < 0) {
        hapi_.DeleteDictObject(d);
        log.Error("LoadDict: Unable to create file " + file);
        return 0;
    }
    return d;
}

HapiHandle SpeechSystem::LoadSysDict() {
    TraceLog& log = ctx_->log;
    HapiHandle sys = 0;
    if (ctx_->sysDictUsable) {
        if (ctx_->sysDict > 0) return ctx_->sysDict;
        log.Info("Attempting to load the system dictionary");
        const std::string& file = ctx_->sysDictFile;
        if (file.empty()) {
            log.Error("LoadSysDict: Invalid system dictionary filename");
        } else if (Readable(file)) {
            sys = hapi_.CreateDictObject();
            if (hapi_.DictOverrideFileName(sys, file) < 0 || hapi_.DictInitialise(sys) < 0) {
                hapi_.DeleteDictObject(sys);
                sys = 0;
                log.Error("LoadSysDict: Unable to load system dictionary" + file);
            }
        } else {
            log.Error("LoadSysDict: Unable to read system dictionary " + file);
        }
        if (!sys) ctx_->sysDictUsable = false;
    }
    if (ctx_->userDictNamed) {
        log.Info("Attempting to load the user dictionary");
        const std::string& file = ctx_->userDictFile;
        HapiHandle user = 0;
        if (file.empty()) {
            log.Error("LoadSysDict: Invalid user dictionary filename");
        } else if (!Readable(file)) {
            log.Info(Format("Unable to load user dictionary with filename %s.", file.c_str()));
        } else {
            user = hapi_.CreateDictObject();
            if (hapi_.DictOverrideFileName(user, file) < 0 || hapi_.DictInitialise(user) < 0) {
                hapi_.DeleteDictObject(user);
                user = 0;
                log.Info(Format("LoadSysDict: Unable to load user dictionary %s (returning system dictionary only)",
                                file.c_str()));
            }
        }
        if (user && sys) {
            AddDict2Dict(sys, user);
            hapi_.DeleteDictObject(user);
        } else if (user) {
            sys = user;
        }
    }
    if (sys) {
        ctx_->sysDictUsable = true;
        log.Info("Valid system dictionary returned");
    }
    ctx_->sysDict = sys;
    return sys;
}

void SpeechSystem::AddDict2Dict(HapiHandle target, HapiHandle source) {
    if (!SamePhoneSet(target, source)) {
        ctx_->log.Error("AddDict2Dict: Dictionaries do not have the same phone set");
        return;
    }
    hapi_.DictModify(target);
    int words = hapi_.DictWordCount(source);
    for (int id = 2; id <= words; ++id) {
        std::string name = hapi_.DictWordName(source, id).value_or("");
        if (name == "!!PHONES" || name == "!!PHONESET") continue;
        int prons = hapi_.DictWordPronCount(source, id);
        for (int p = 1; p <= prons; ++p) {
            std::string pron = hapi_.DictWordPron(source, id, p).value_or("");
            std::string sym = hapi_.DictPronOutSym(source, id, p).value_or("");
            int have = FindPron(target, name, pron);
            if (!have) hapi_.DictAddItem(target, name, pron, sym);
            else hapi_.DictSetOutSym(target, hapi_.DictWordId(target, name), have, sym);
        }
    }
    hapi_.DictFinalise(target);
}

int SpeechSystem::GetWordId(SpeechExercise* exercise, const std::string& qualifiedName) {
    TraceLog& log = ctx_->log;
    int id = hapi_.DictWordId(exercise->exerciseDict, qualifiedName);
    if (id != 0) return id < 0 ? 0 : id;
    std::string base = BaseWordOf(qualifiedName);
    int vid = hapi_.DictWordId(exercise->vocabDict, base);
    if (vid <= 0) {
        log.Info(Format("Attempting to retrieve word %s from system/user dictionary", base.c_str()));
        HapiHandle sys = LoadSysDict();
        if (sys <= 0) return 0;
        int sid = hapi_.DictWordId(sys, base);
        if (sid <= 0) {
            log.Error(Format("GetWordId: Unable to find word %s in system dictionary", base.c_str()));
            return 0;
        }
        int prons = hapi_.DictWordPronCount(sys, sid);
        for (int p = 1; p <= prons; ++p)
            AddWordPron(exercise->vocabDict, base, nullptr, hapi_.DictWordPron(sys, sid, p).value_or(""),
                        hapi_.DictPronOutSym(sys, sid, p).value_or(""));
        hapi_.DictSave(exercise->vocabDict, exercise->dictFile);
        vid = hapi_.DictWordId(exercise->vocabDict, base);
        if (vid <= 0) return 0;
    }
    int prons = hapi_.DictWordPronCount(exercise->vocabDict, vid);
    for (int p = 1; p <= prons; ++p)
        AddWordPron(exercise->exerciseDict, qualifiedName, nullptr,
                    hapi_.DictWordPron(exercise->vocabDict, vid, p).value_or(""),
                    hapi_.DictPronOutSym(exercise->vocabDict, vid, p).value_or(""));
    id = hapi_.DictWordId(exercise->exerciseDict, qualifiedName);
    return id < 0 ? 0 : id;
}

// ---- syntaxes --------------------------------------------------------------------------------------------

int SpeechSystem::LatStartNode(HapiHandle lat) const {
    int n = hapi_.LatSize(lat, nullptr);
    for (int node = 1, seen = 0; seen < n && node < (1 << 24); ++node) {
        if (hapi_.LatNodeWordId(lat, node) < 0) continue;
        ++seen;
        if (hapi_.LatNodePredArc(lat, node, 1) == 0) return node;
    }
    return 0;
}

int SpeechSystem::LatEndNode(HapiHandle lat) const {
    int n = hapi_.LatSize(lat, nullptr);
    for (int node = 1, seen = 0; seen < n && node < (1 << 24); ++node) {
        if (hapi_.LatNodeWordId(lat, node) < 0) continue;
        ++seen;
        if (hapi_.LatNodeFollArc(lat, node, 1) == 0) return node;
    }
    return 0;
}

SyntaxObject* SpeechSystem::FindSyntax(const std::string& name) {
    if (!ctx_->current) return nullptr;
    for (auto& s : ctx_->current->syntaxes)
        if (s->name == name) return CheckSyntax(s.get()) ? s.get() : nullptr;
    return nullptr;
}

SyntaxObject* SpeechSystem::NewSyntax(SpeechExercise* exercise, const std::string& name) {
    for (auto& s : exercise->syntaxes)
        if (s->name == name) {
            ctx_->log.Error(Format("NewSyntax: Duplicate syntax name %s", name.c_str()));
            return nullptr;
        }
    auto syntax = std::make_unique<SyntaxObject>();
    syntax->name = name;
    syntax->owner = exercise;
    syntax->lattice = hapi_.CreateLatObject(exercise->exerciseDict, name);
    if (syntax->lattice <= 0) return nullptr;
    SyntaxObject* s = syntax.get();
    Register(s, kTagSyntax);
    exercise->syntaxes.push_front(std::move(syntax));
    return s;
}

void SpeechSystem::RecordInclusion(SyntaxObject* by, SyntaxObject* included) {
    auto count = [](std::vector<Inclusion>& list, SyntaxObject* s) {
        for (auto& i : list)
            if (i.syntax == s) return void(++i.uses);
        list.push_back({s, 1});
    };
    count(by->includes, included);
    count(included->includers, by);
}

// A saved lattice file read with the vocabulary dictionary; when that lacks some of its words, it is read with
// the system dictionary, the words it uses go into the vocabulary dictionary (saved to its file), and it is
// read again with that.
HapiHandle SpeechSystem::LoadLattice(SpeechExercise* exercise, const std::string& file, const std::string& name) {
    HapiHandle lat = hapi_.LoadLatObject(exercise->vocabDict, file, name);
    if (lat > 0) return lat;
    HapiHandle sys = LoadSysDict();
    if (sys <= 0) return 0;
    lat = hapi_.LoadLatObject(sys, file, name);
    if (lat <= 0) return 0;
    std::function<void(HapiHandle, int)> copy = [&](HapiHandle l, int depth) {
        int nodes = hapi_.LatSize(l, nullptr);
        for (int node = 1; node <= nodes && depth < 64; ++node) {
            if (HapiHandle sub = hapi_.LatNodeSublatObject(l, node); sub > 0) {
                copy(sub, depth + 1);
                continue;
            }
            int id = hapi_.LatNodeWordId(l, node);
            if (id <= 1) continue;
            std::string word = hapi_.DictWordName(sys, id).value_or("");
            for (int p = 1, n = hapi_.DictWordPronCount(sys, id); p <= n; ++p)
                AddWordPron(exercise->vocabDict, word, nullptr, hapi_.DictWordPron(sys, id, p).value_or(""),
                            hapi_.DictPronOutSym(sys, id, p).value_or(""));
        }
    };
    copy(lat, 0);
    DeleteLoadedLattice(lat);
    hapi_.DictSave(exercise->vocabDict, exercise->dictFile);
    lat = hapi_.LoadLatObject(exercise->vocabDict, file, name);
    return lat > 0 ? lat : 0;
}

// A loaded lattice goes with every sub-lattice the file gave it.
void SpeechSystem::DeleteLoadedLattice(HapiHandle lat) {
    std::vector<HapiHandle> all{lat};
    for (size_t i = 0; i < all.size() && i < 4096; ++i) {
        int nodes = hapi_.LatSize(all[i], nullptr);
        for (int node = 1; node <= nodes; ++node)
            if (HapiHandle sub = hapi_.LatNodeSublatObject(all[i], node);
                sub > 0 && std::find(all.begin(), all.end(), sub) == all.end())
                all.push_back(sub);
    }
    for (HapiHandle h : all) hapi_.DeleteLatObject(h);
}

// The syntax of a loaded lattice, made node by node (so that node numbers agree), with a syntax of its own for
// every sub-lattice, shared where a name comes again; words are qualified by the lattice's name.
SyntaxObject* SpeechSystem::CreateSemanticSyn(SpeechExercise* exercise, SyntaxObject* top, SyntaxObject* includer,
                                              HapiHandle lat, const std::string& name, int depth) {
    TraceLog& log = ctx_->log;
    if (top && top->name == name) {
        log.Error("CreateSemanticSyn: Name of sublat same as name of top level lattice");
        return nullptr;
    }
    if (top) {
        std::function<SyntaxObject*(SyntaxObject*, int)> find = [&](SyntaxObject* s, int d) -> SyntaxObject* {
            if (s->name == name) return s;
            for (auto& i : s->includes)
                if (SyntaxObject* f = d < 64 ? find(i.syntax, d + 1) : nullptr) return f;
            return nullptr;
        };
        if (SyntaxObject* found = find(top, 0)) {
            if (includer) RecordInclusion(includer, found);
            return found;
        }
    }
    if (depth > 64) return nullptr;
    SyntaxObject* s = NewSyntax(exercise, name);
    if (!s) {
        log.Error(Format("CreateSemanticSyn: Syntax name %s already exists", name.c_str()));
        return nullptr;
    }
    if (includer) RecordInclusion(includer, s);
    s->empty = false;
    hapi_.LatModify(s->lattice);
    int nodes = hapi_.LatSize(lat, nullptr);
    for (int node = 1; node <= nodes; ++node) {
        int made;
        if (HapiHandle sub = hapi_.LatNodeSublatObject(lat, node); sub > 0) {
            SyntaxObject* child = CreateSemanticSyn(exercise, top ? top : s, s, sub,
                                                    UpperCase(hapi_.LatName(sub).value_or("")), depth + 1);
            if (!child) return nullptr;
            made = hapi_.LatAddSublatNode(s->lattice, child->lattice);
        } else {
            int id = hapi_.LatNodeWordId(lat, node);
            std::string word = hapi_.DictWordName(hapi_.LatDictObject(lat), id).value_or("");
            int wid = id <= 1 ? 1 : GetWordId(exercise, QualifyWord(word, &name));
            made = wid > 0 ? hapi_.LatAddNode(s->lattice, wid, 0) : -1;
        }
        if (made != node) return nullptr;
    }
    for (int arc = 1;; ++arc) {
        int from = hapi_.LatArcStart(lat, arc), to = hapi_.LatArcEnd(lat, arc);
        if (from <= 0 || to <= 0) break;
        int made = hapi_.LatAddArc(s->lattice, from, to);
        float score = hapi_.LatArcScore(lat, arc, nullptr);
        if (made <= 0 || score == kFloatFailure || hapi_.LatArcScore(s->lattice, made, &score) == kFloatFailure)
            return nullptr;
    }
    // Null nodes of its own at the start and the end, so that options can be added before the first word and
    // after the last.
    if (!TidyLatticeEdge(s->lattice, true) || !TidyLatticeEdge(s->lattice, false)) return nullptr;
    // A lattice of no node holds no sentence; one of a single node gets a null node after it, so that its start
    // and its end are two nodes.
    const int count = hapi_.LatSize(s->lattice, nullptr);
    if (count <= 0) return nullptr;
    if (count == 1) {
        const int only = LatStartNode(s->lattice);
        const int null = only > 0 ? hapi_.LatAddNode(s->lattice, 1, 0) : 0;
        if (null <= 0 || hapi_.LatAddArc(s->lattice, only, null) <= 0) return nullptr;
    }
    if (hapi_.LatFinalise(s->lattice) < 0) return nullptr;
    return s;
}

namespace {

int CountArcs(const Hapi& hapi, HapiHandle lat, int node, bool incoming) {
    int n = 0;
    while ((incoming ? hapi.LatNodePredArc(lat, node, n + 1) : hapi.LatNodeFollArc(lat, node, n + 1)) > 0) ++n;
    return n;
}

}  // namespace

// A node of the lattice replaced by a null node with the same arcs and scores; the new node, or 0.
int SpeechSystem::ReplaceByNullNode(HapiHandle lat, int node) {
    const int null = hapi_.LatAddNode(lat, 1, 0);
    if (null <= 0) return 0;
    struct Link { int from, to; float score; };
    std::vector<Link> links;
    for (bool incoming : {true, false})
        for (int i = 1;; ++i) {
            const int arc = incoming ? hapi_.LatNodePredArc(lat, node, i) : hapi_.LatNodeFollArc(lat, node, i);
            if (arc <= 0) break;
            int from = hapi_.LatArcStart(lat, arc), to = hapi_.LatArcEnd(lat, arc);
            if (incoming && from == node) continue;   // a loop is met again among the outgoing arcs
            links.push_back({from == node ? null : from, to == node ? null : to, hapi_.LatArcScore(lat, arc, nullptr)});
        }
    for (const Link& l : links) {
        const int made = hapi_.LatAddArc(lat, l.from, l.to);
        if (made <= 0 || l.score == kFloatFailure || hapi_.LatArcScore(lat, made, &l.score) == kFloatFailure) return 0;
    }
    return hapi_.LatDeleteNode(lat, node) < 0 ? 0 : null;
}

// One edge of a loaded lattice (its start, or its end walking backwards): null and sentence-mark nodes that only
// lead on are dropped, a sentence mark left at the edge becomes a null node, and unless a null node of the
// lattice's own is left there, a new null node is put before the start or after the end. False on a failure.
bool SpeechSystem::TidyLatticeEdge(HapiHandle lat, bool atStart) {
    const HapiHandle dict = hapi_.LatDictObject(lat);
    auto word = [&](int node) {
        const int id = hapi_.LatNodeWordId(lat, node);
        return id > 1 ? hapi_.DictWordName(dict, id).value_or("") : std::string();
    };
    auto isNull = [&](int node) {
        return hapi_.LatNodeSublatObject(lat, node) <= 0 && (hapi_.LatNodeWordId(lat, node) == 1 || word(node) == "!NULL");
    };
    auto isMark = [&](int node) { return hapi_.LatNodeSublatObject(lat, node) <= 0 && IsSentenceMark(word(node)); };
    auto inward = [&](int node) { return CountArcs(hapi_, lat, node, !atStart); };
    auto outward = [&](int node) { return CountArcs(hapi_, lat, node, atStart); };
    int node = atStart ? LatStartNode(lat) : LatEndNode(lat);
    if (node <= 0) return true;
    for (int guard = 0; (isNull(node) || isMark(node)) && inward(node) == 1 && outward(node) == 0 && guard < (1 << 24);
         ++guard) {
        const int arc = atStart ? hapi_.LatNodeFollArc(lat, node, 1) : hapi_.LatNodePredArc(lat, node, 1);
        const int next = atStart ? hapi_.LatArcEnd(lat, arc) : hapi_.LatArcStart(lat, arc);
        if (next == node) break;
        if (hapi_.LatDeleteNode(lat, node) < 0) {
            if (!atStart) return false;
            ctx_->log.Info("Could not delete extra start node");
            break;
        }
        node = next;
    }
    bool turned = false;
    if (isMark(node)) {
        node = ReplaceByNullNode(lat, node);
        if (node <= 0) return false;
        turned = true;
    }
    if (!turned && isNull(node) && outward(node) == 0) return true;
    const int null = hapi_.LatAddNode(lat, 1, 0);
    if (null <= 0) return false;
    return (atStart ? hapi_.LatAddArc(lat, null, node) : hapi_.LatAddArc(lat, node, null)) > 0;
}

SyntaxObject* SpeechSystem::vxSyntaxCreate(const char* name, const char* latticeFile) {
    SyntaxObject* r;
    if (!Prologue<SyntaxObject*>("vxSyntaxCreate", nullptr, reinterpret_cast<SyntaxObject*>(1), r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxCreate");
    log.ParamText(1, "syntax name", name);
    log.ParamText(2, "lattice filename", latticeFile);
    std::string upper = UpperCase(Arg(name));
    if (upper.empty()) {
        log.Error("vxSyntaxCreate: invalid syntax name");
        return nullptr;
    }
    if (latticeFile) {
        SyntaxObject* s = nullptr;
        bool existed = false;
        for (auto& e : ctx_->current->syntaxes) existed = existed || e->name == upper;
        HapiHandle lat = LoadLattice(ctx_->current, latticeFile, upper);
        if (lat > 0) {
            s = CreateSemanticSyn(ctx_->current, nullptr, nullptr, lat, upper, 0);
            DeleteLoadedLattice(lat);
        }
        if (!s) {
            log.Error("vxSyntaxCreate: Error loading saved lattice");
            // What was built before the failure goes; a syntax of that name the caller made before stays.
            if (!existed)
                Nested([&] {
                    if (SyntaxObject* made = vxSyntaxReturn(upper.c_str())) vxSyntaxDeleteDeep(made);
                });
            return nullptr;
        }
        log.ReturnHandle(s);
        log.Leaving("vxSyntaxCreate");
        return s;
    }
    SyntaxObject* s = NewSyntax(ctx_->current, upper);
    if (!s) return nullptr;
    log.ReturnHandle(s);
    log.Leaving("vxSyntaxCreate");
    return s;
}

int SpeechSystem::vxSyntaxAddOption(SyntaxObject* syntax, const char* option) {
    int r;
    if (!Prologue("vxSyntaxAddOption", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxAddOption");
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamText(2, "bnf string", option);
    if (!CheckSyntax(syntax)) return -1;
    if (!syntax->disables.empty()) {
        log.Info("Reenabling all disables");
        int e = -1;
        Nested([&] { e = vxSyntaxReEnableOptions(syntax, 0); });
        if (e < 0) return -1;
    }
    std::string text = Arg(option);
    if (text.empty()) {
        log.Error("vxSyntaxAddOption: BNF string is invalid");
        return -1;
    }
    text = Fold(text);
    if (!BnfReader(*this, ctx_->current, syntax, text, false).Read(0, 0)) {
        log.Error("vxSyntaxAddOption: Error in adding sentence");
        return -1;
    }
    HapiHandle lat = syntax->lattice;
    int nodes = hapi_.LatSize(lat, nullptr);
    if (nodes < 0) {
        log.Error("vxSyntaxAddOption: Invalid lattice");
        return -1;
    }
    if (hapi_.LatModify(lat) < 0) {
        log.Error("vxSyntaxAddOption: Unable to modify lattice");
        return -1;
    }
    int start, end;
    if (nodes == 0) {
        start = hapi_.LatAddNode(lat, 1, 0);
        end = hapi_.LatAddNode(lat, 1, 0);
    } else {
        start = LatStartNode(lat);
        end = LatEndNode(lat);
    }
    if (start <= 0 || end <= 0) {
        log.Error("vxSyntaxAddOption: Invalid lattice");
        return -1;
    }
    if (!BnfReader(*this, ctx_->current, syntax, text, true).Read(start, end)) {
        log.Error("vxSyntaxAddOption: Serious syntax error. Syntax is now invalid");
        return -1;
    }
    if (hapi_.LatFinalise(lat) < 0) {
        log.Error("vxSyntaxAddOption: Unable to finalise lattice");
        return -1;
    }
    syntax->empty = false;
    log.ReturnInt(1);
    log.Leaving("vxSyntaxAddOption");
    return 1;
}

namespace {

// Walks the paths of a lattice from a node, meeting the sentence's words in order; entered sub-lattices are
// left at the node after them. `atEnd` decides once a lattice's end node is passed.
class PathMatcher {
public:
    PathMatcher(Hapi& hapi, SpeechSystem& sys, const std::vector<std::string>& words) : hapi_(hapi), sys_(sys), words_(words) {}

    bool Node(HapiHandle lat, int node, size_t at, const std::function<bool(size_t)>& atEnd) {
        if (++steps_ > kMaxSteps) return false;   // loops of null nodes cannot run for ever
        if (HapiHandle sub = hapi_.LatNodeSublatObject(lat, node)) {
            int start = sys_.LatStartNode(sub);
            if (start <= 0) return false;
            return Node(sub, start, at, [&](size_t after) { return Follow(lat, node, after, atEnd); });
        }
        int wordId = hapi_.LatNodeWordId(lat, node);
        if (wordId < 0) return false;
        if (wordId != 1) {
            std::string name = hapi_.DictWordName(hapi_.LatDictObject(lat), wordId).value_or("");
            if (at >= words_.size() || SpeechSystem::BaseWordOf(name) != words_[at]) return false;
            ++at;
        }
        return Follow(lat, node, at, atEnd);
    }

private:
    bool Follow(HapiHandle lat, int node, size_t at, const std::function<bool(size_t)>& atEnd) {
        int arc = hapi_.LatNodeFollArc(lat, node, 1);
        if (arc == 0) return atEnd(at);
        for (int i = 1; arc > 0; arc = hapi_.LatNodeFollArc(lat, node, ++i))
            if (Node(lat, hapi_.LatArcEnd(lat, arc), at, atEnd)) return true;
        return false;
    }

    static constexpr long kMaxSteps = 200000;
    Hapi& hapi_;
    SpeechSystem& sys_;
    const std::vector<std::string>& words_;
    long steps_ = 0;
};

}  // namespace

int SpeechSystem::vxSyntaxDisableOption(SyntaxObject* syntax, const char* sentence) {
    int r;
    if (!Prologue("vxSyntaxDisableOption", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxDisableOption");
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamText(2, "sentence", sentence);
    if (!CheckSyntax(syntax)) return -1;
    std::string text = Fold(Arg(sentence));
    std::vector<std::string> words;
    std::string seps = ctx_->bnfPunc + " \t\n\v\f\r";
    for (size_t i = 0; i < text.size();) {
        size_t end = text.find_first_of(seps, i);
        if (end == std::string::npos) end = text.size();
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    if (words.empty()) {
        log.Error("vxSyntaxDisableOption: invalid sentence");
        return -1;
    }
    log.Info(Format("Number of words in sentence is %d", int(words.size())));
    HapiHandle lat = syntax->lattice;
    int start = LatStartNode(lat);
    int found = 0;
    for (int i = 1, arc; start > 0 && (arc = hapi_.LatNodeFollArc(lat, start, i)) > 0 && !found; ++i) {
        PathMatcher m(hapi_, *this, words);
        if (m.Node(lat, hapi_.LatArcEnd(lat, arc), 0, [&](size_t at) { return at == words.size(); })) found = arc;
    }
    if (!found) {
        log.Error("vxSyntaxDisableOption: No path found");
        return -1;
    }
    float score = hapi_.LatArcScore(lat, found, nullptr);
    bool recorded = std::any_of(syntax->disables.begin(), syntax->disables.end(),
                                [&](const DisableRecord& d) { return d.lattice == lat && d.arc == found; });
    if (score == ctx_->disabledScore || recorded) {
        log.Error("vxSyntaxDisableOption: Arc already disabled");
        return -1;
    }
    syntax->disables.push_back({lat, found, score});
    hapi_.LatArcScore(lat, found, &ctx_->disabledScore);
    bool anyOpen = false;
    for (int i = 1, arc; (arc = hapi_.LatNodeFollArc(lat, start, i)) > 0; ++i)
        anyOpen = anyOpen || hapi_.LatArcScore(lat, arc, nullptr) != ctx_->disabledScore;
    if (!anyOpen) {
        log.Error("vxSyntaxDisableOption: No valid path through lattice. Undoing disable.");
        Nested([&] { vxSyntaxReEnableOptions(syntax, 1); });
        return -1;
    }
    log.ReturnInt(1);
    log.Leaving("vxSyntaxDisableOption");
    return 1;
}

int SpeechSystem::RestoreDisable(SyntaxObject* syntax) {
    DisableRecord d = syntax->disables.back();
    syntax->disables.pop_back();
    float was = hapi_.LatArcScore(d.lattice, d.arc, &d.savedScore);
    if (was != ctx_->disabledScore) {
        ctx_->log.Error("vxSyntaxReEnableOptions: Arc was not originally disabled");
        return -1;
    }
    return 1;
}

int SpeechSystem::vxSyntaxReEnableOptions(SyntaxObject* syntax, int count) {
    int r;
    if (!Prologue("vxSyntaxReEnableOptions", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxReEnableOptions");
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamInt(2, "number of enables", count);
    if (!CheckSyntax(syntax)) return -1;
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            if (syntax->disables.empty()) {
                log.Error("vxSyntaxReEnableOptions: Tried to undo more than actual number of disables");
                return -1;
            }
            if (RestoreDisable(syntax) < 0) return -1;
        }
    } else if (count == 0) {
        if (syntax->disables.empty()) log.Info("No options to enable");
        while (!syntax->disables.empty())
            if (RestoreDisable(syntax) < 0) return -1;
    }
    log.ReturnInt(1);
    log.Leaving("vxSyntaxReEnableOptions");
    return 1;
}

SyntaxObject* SpeechSystem::vxSyntaxReturn(const char* name) {
    SyntaxObject* r;
    if (!Prologue<SyntaxObject*>("vxSyntaxReturn", nullptr, reinterpret_cast<SyntaxObject*>(1), r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxReturn");
    log.ParamText(1, "syntax name", name);
    std::string upper = UpperCase(Arg(name));
    SyntaxObject* s = FindSyntax(upper);
    if (!s) {
        log.Error(Format("vxSyntaxReturn: No such syntax name %s", upper.c_str()));
        return nullptr;
    }
    log.ReturnHandle(s);
    log.Leaving("vxSyntaxReturn");
    return s;
}

void SpeechSystem::FreeSyntax(SyntaxObject* syntax) {
    for (auto& inc : syntax->includes) {
        auto& list = inc.syntax->includers;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Inclusion& i) { return i.syntax == syntax; }),
                   list.end());
    }
    hapi_.DeleteLatObject(syntax->lattice);
    Unregister(syntax);
    syntax->owner->syntaxes.remove_if([&](const std::unique_ptr<SyntaxObject>& s) { return s.get() == syntax; });
}

int SpeechSystem::vxSyntaxDeleteShallow(SyntaxObject* syntax) {
    int r;
    if (!Prologue("vxSyntaxDeleteShallow", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxDeleteShallow");
    log.ParamPointer(1, "syntax ptr", syntax);
    if (!CheckSyntax(syntax)) return -1;
    if (!syntax->includers.empty()) {
        log.Error("vxSyntaxDeleteShallow: Syntax is contained in another syntax. Cannot delete");
        return -1;
    }
    FreeSyntax(syntax);
    log.ReturnInt(1);
    log.Leaving("vxSyntaxDeleteShallow");
    return 1;
}

int SpeechSystem::vxSyntaxDeleteDeep(SyntaxObject* syntax) {
    int r;
    if (!Prologue("vxSyntaxDeleteDeep", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.Entering("vxSyntaxDeleteDeep");
    log.ParamPointer(1, "syntax ptr", syntax);
    if (!CheckSyntax(syntax)) return -1;
    if (!syntax->includers.empty()) {
        log.Error("vxSyntaxDeleteDeep: Cannot delete top level syntax because it is included in another syntax");
        return -1;
    }
    std::vector<SyntaxObject*> gathered{syntax};
    for (size_t i = 0; i < gathered.size(); ++i)
        for (auto& inc : gathered[i]->includes)
            if (std::find(gathered.begin(), gathered.end(), inc.syntax) == gathered.end()) gathered.push_back(inc.syntax);
    std::vector<SyntaxObject*> candidates;
    for (SyntaxObject* s : gathered)
        if (std::all_of(s->includers.begin(), s->includers.end(), [&](const Inclusion& i) {
                return std::find(gathered.begin(), gathered.end(), i.syntax) != gathered.end();
            }))
            candidates.push_back(s);
    // Each pass deletes the candidates no syntax includes any more; a pass that deletes nothing ends the work
    // (a candidate still included from outside the set stays).
    for (bool progress = true; progress && !candidates.empty();) {
        progress = false;
        for (size_t i = 0; i < candidates.size();) {
            if (!candidates[i]->includers.empty()) {
                ++i;
                continue;
            }
            int d = -1;
            Nested([&] { d = vxSyntaxDeleteShallow(candidates[i]); });
            if (d < 0) return -1;
            candidates.erase(candidates.begin() + long(i));
            progress = true;
        }
    }
    log.ReturnInt(1);
    log.Leaving("vxSyntaxDeleteDeep");
    return 1;
}

void SpeechSystem::Detach() {
    if (debugLib_ && debugLib_->stop) debugLib_->stop();
}

}  // namespace speech
