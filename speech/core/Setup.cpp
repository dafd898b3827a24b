// Set-up from the configuration file: the trace log and its debug window, the settings, the models and the
// vocabularies that are the exercises; changing the current exercise clears what the last one made.
#include "speech/core/SpeechSystem.h"

#include "base/core/PathNames.h"

namespace speech {

namespace {

// Unset and unrecognised values both come back empty, so the caller's value_or decides: GAUSSOPT
// set to ON ends as true, FORCEOUT set to ON as false.
std::optional<bool> ParseBool(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    std::string s = UpperCase(*v);
    if (s == "T" || s == "TRUE" || s == "1" || s == "YES") return true;
    if (s == "F" || s == "FALSE" || s == "0" || s == "NO") return false;
    return std::nullopt;
}

}  // namespace

// The prefix matches in any letter case, because the start of the value is upper-cased before the
// comparison; kSuiteSpeechFolder must therefore stay in upper case.
std::string SpeechSystem::ConfFile(const std::string& value) const {
    const std::string_view v(value);
    if (v.size() < kSuiteSpeechFolder.size() || UpperCase(std::string(v.substr(0, kSuiteSpeechFolder.size()))) != kSuiteSpeechFolder)
        return value;
    const std::string folder = suiteSpeechFolder_ ? suiteSpeechFolder_() : std::string();
    if (folder.empty()) return value;   // names no file: the set-up says which
    return base::JoinPath(folder, v.substr(kSuiteSpeechFolder.size()));
}

int SpeechSystem::vxSysInit(const char* configFile) {
    // The context is kept even when set-up fails, so a later call lands here and returns -1. After
    // a full set-up it still clears the current exercise and goes back to the default one.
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
    // The context comes before the check of the argument because Fail writes through ctx_->log.
    // Until initialised is set, Prologue turns the exports away with their not-ready result.
    ctx_ = std::make_unique<SpeechContext>();
    Register(ctx_.get(), kTagContext);
    TraceLog& log = ctx_->log;
    if (!configFile) return Fail("vxSysInit: Passed a NULL pointer instead of a filename");
    std::string file = Arg(configFile);
    if (!Readable(file)) return Fail(Format("vxSysInit: Unable to read config file %s", file.c_str()));
    if (hapi_.InitHAPI(file) < 0) return Fail("vxSysInit: Error initialising hapi");
    ctx_->configFile = file;

    // With this switch no model or vocab is loaded and current stays null. The system still counts
    // as initialised, so Prologue gives each export its no-operation result.
    if (ParseBool(hapi_.ConfValue("NOFUNCOPER")).value_or(false)) {
        log.level = TraceLevel::NoOperation;
        ctx_->initialised = true;
        return 0;
    }
    auto debug = hapi_.ConfValue("DEBUG");
    // Unlike the yes/no settings, these words must match in exact case: "full" or an unset DEBUG
    // leaves the trace at None.
    log.level = debug == "ERROR" ? TraceLevel::Errors : debug == "FULL" ? TraceLevel::Full : TraceLevel::None;
    // The log's name is known before its first line, so that no line goes to the default file.
    if (auto v = hapi_.ConfValue("ERRORLOG")) log.fileName = *v;
    if (log.level != TraceLevel::None && ParseBool(hapi_.ConfValue("DEBUGWIN")).value_or(false)) {
        debugLib_ = loadDebugWindow_ ? loadDebugWindow_() : nullptr;
        // A library lacking one of its three entries is dropped whole and reported like one that
        // did not load, so later code can use send without testing it.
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
    // A number counts only when the whole text is read: "120.5" gives 120.5, while "120 ms" stops
    // at the space and gives the default.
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
        // The range is checked on the long before it is narrowed to int, so an overflowing number,
        // which strtol clamps, is refused too. A refused value leaves the count at 100.
        if (end && *end == 0 && n >= 0 && n <= 1000000) ctx_->silSeqCount = int(n);
    }
    if (auto v = hapi_.ConfValue("SYSDICT")) {
        ctx_->sysDictFile = ConfFile(*v);
        ctx_->sysDictUsable = true;
    } else {
        log.Info("No system dictionary specified");
    }
    if (auto v = hapi_.ConfValue("USERDICT")) {
        ctx_->userDictFile = ConfFile(*v);
        ctx_->userDictNamed = true;
    } else {
        log.Info("No user dictionary specified");
    }
    if (auto v = hapi_.ConfValue("BNFPUNC")) ctx_->bnfPunc = *v;
    // The switches are written back as plain T or F, whatever spelling was used, before LoadModel
    // creates the first HMM set.
    hapi_.OverrideConf("GAUSSOPT", ParseBool(hapi_.ConfValue("GAUSSOPT")).value_or(true) ? "T" : "F");
    hapi_.OverrideConf("PHNTREESTRUCT", "T");
    hapi_.OverrideConf("FORCEOUT", ParseBool(hapi_.ConfValue("FORCEOUT")).value_or(false) ? "T" : "F");
    ctx_->saveNetwork = ParseBool(hapi_.ConfValue("LATSAVE")).value_or(false);

    // The entry is traced this late because the log's level, file and window come from the
    // settings read above.
    log.Entering("vxSysInit");
    log.ParamText(1, "config filename", configFile);
    log.Info("Reading model information");
    // Models must precede vocabs, since LoadVocab looks up its model by name in ctx_->models.
    if (!LoadNumbered("MODEL", "model", &SpeechSystem::LoadModel)) return FreeSetup(), -1;
    if (ctx_->models.empty()) {
        log.Error("vxSysInit: No models loaded");
        return FreeSetup(), -1;
    }
    log.Info("Reading the vocab dictionaries");
    if (!LoadNumbered("VOCAB", "vocab", &SpeechSystem::LoadVocab)) return FreeSetup(), -1;
    if (ctx_->vocabs.empty()) {
        log.Error("vxSysInit: No vocabs loaded");
        return FreeSetup(), -1;
    }
    // Vocabs are pushed to the front, so the default is the last one loaded: with VOCAB1 and
    // VOCAB2 it is VOCAB2.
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
        // The registry is keyed by address, so each record leaves it before the list frees the
        // memory; otherwise a new record at that address could pass for the old one.
        Unregister(v.get());
    }
    ctx_->vocabs.clear();
    for (auto& m : ctx_->models) Unregister(m.get());
    ctx_->models.clear();
    ctx_->current = nullptr;
}

// Loads each name the configuration gives under `word` with a number (MODEL1, MODEL2 ...), the numbers
// tried up to 99 whatever gaps there are; false when one fails.
bool SpeechSystem::LoadNumbered(const char* word, const char* label, bool (SpeechSystem::*load)(const std::string&)) {
    for (int n = 1;; ++n) {
        auto v = hapi_.ConfValue(word + std::to_string(n));
        if (!v) {
            // With only MODEL1 and MODEL5 set, 2 to 4 are skipped and the search ends at the
            // missing 100. Finding no name at all also returns true, which is why vxSysInit checks
            // for empty lists.
            if (n >= 100) return true;
            continue;
        }
        ctx_->log.Info(Format("Reading %s number %d with name %s", label, n, v->c_str()));
        if (!(this->*load)(*v)) return false;
    }
}

// The name is a prefix for further keys: a model named ENG is described by ENGMMF, ENGHMMLIST and
// ENGBKHMMNAME. The record is registered and listed only once its HMM set is initialised.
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
        v = ConfFile(*v);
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
    // Any spelling of NONE is stored as "none", the exact text tested below to pass an empty
    // background name; an unset key means "bckgrd".
    model->background = !bk ? "bckgrd" : UpperCase(*bk) == "NONE" ? "none" : *bk;
    // These keys carry no model name, so each model must set them again right before its own HMM
    // set is created.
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

bool SpeechSystem::LoadVocab(const std::string& name) {
    TraceLog& log = ctx_->log;
    auto ex = std::make_unique<SpeechExercise>();
    ex->name = name;
    auto modelName = hapi_.ConfValue(name + "MODEL");
    if (!modelName) {
        log.Error("vxSysInit: Invalid model name");
        return false;
    }
    // The loop does not stop at a match, and the list is newest first, so of two models with the
    // same name the one loaded first is taken.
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
    dictFile = ConfFile(*dictFile);
    ex->vocabDict = LoadDict(*dictFile);
    if (ex->vocabDict <= 0) {
        log.Error("vxSysInit: Unable to load dictionary with filename " + *dictFile);
        return false;
    }
    ex->dictFile = *dictFile;
    // Each exercise has a second dictionary beside the vocab's own, so that DeleteExercise can
    // replace it without reloading the file.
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
    log.ParamText(1, "exercise name", name);
    // The name is looked up before anything is cleared, so an unknown one leaves the current
    // exercise untouched. Naming the current exercise again clears it.
    SpeechExercise* ex = FindExercise(UpperCase(Arg(name)));
    if (!ex) return Fail("vxSysNewExercise: Invalid vocab name");
    if (ctx_->current && DeleteExercise(ctx_->current) < 0)
        return Fail("vxSysNewExercise: Error deleting previous exercise");
    ctx_->current = ex;
    return Leave("vxSysNewExercise", 1);
}

// The record itself survives with its name, model and vocab dictionary; only its syntaxes,
// recognisers and exercise dictionary go. A failure while deleting syntaxes returns before the
// recognisers and the dictionary are touched.
int SpeechSystem::DeleteExercise(SpeechExercise* exercise) {
    // Syntaxes go from the outside in: if A includes B, B has an includer and must wait until A is
    // deleted. The loop relies on vxSyntaxDeleteShallow to take the syntax off this list and off
    // the includer lists.
    while (!exercise->syntaxes.empty()) {
        SyntaxObject* top = nullptr;
        for (auto& s : exercise->syntaxes)
            if (s->includers.empty()) {
                top = s.get();
                break;
            }
        // Starting at -1 also covers the case where every remaining syntax has an includer, which
        // would otherwise loop forever.
        int r = -1;
        if (top) Nested([&] { r = vxSyntaxDeleteShallow(top); });
        if (r < 0) return -1;
    }
    for (auto& rec : exercise->recognisers) {
        FreeRec(rec.get());
        // Once unregistered, a recogniser handle the caller still holds fails CheckRecogniser
        // without the freed record being read.
        Unregister(rec.get());
    }
    exercise->recognisers.clear();
    hapi_.DeleteDictObject(exercise->exerciseDict);
    exercise->exerciseDict = hapi_.EmptyDictObject(exercise->vocabDict);
    hapi_.DictFinalise(exercise->exerciseDict);
    return 1;
}

}  // namespace speech
