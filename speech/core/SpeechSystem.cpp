// The system record and what every export shares: text arguments, the prologue that checks the system is set
// up, the registry of live handles with the checks of syntax and recogniser handles, and case folding.
#include "speech/core/SpeechSystem.h"

#include <cstdio>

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

SpeechSystem::SpeechSystem(Hapi& hapi, std::function<std::unique_ptr<DebugWindowLibrary>()> loadDebugWindow,
                           std::function<std::string()> suiteSpeechFolder)
    : hapi_(hapi), loadDebugWindow_(std::move(loadDebugWindow)), suiteSpeechFolder_(std::move(suiteSpeechFolder)) {}

SpeechSystem::~SpeechSystem() = default;

bool SpeechSystem::IsLive(const void* record, uint32_t tag) const {
    auto it = live_.find(record);
    return it != live_.end() && it->second == tag;
}

template <class R>
bool SpeechSystem::Prologue(const char* name, R notReady, R noop, R& result) {
    if (!ctx_ || ctx_->tag != kTagContext || !ctx_->initialised) {
        if (ctx_) ctx_->log.Error("SysError: System not initialised");
        result = notReady;
        return false;
    }
    if (ctx_->log.level == TraceLevel::NoOperation) {
        result = noop;
        return false;
    }
    ctx_->log.Entering(name);
    return true;
}

// The exports of every file take their prologue from here.
template bool SpeechSystem::Prologue<int>(const char*, int, int, int&);
template bool SpeechSystem::Prologue<float>(const char*, float, float, float&);
template bool SpeechSystem::Prologue<RecogniserObject*>(const char*, RecogniserObject*, RecogniserObject*,
                                                        RecogniserObject*&);
template bool SpeechSystem::Prologue<SyntaxObject*>(const char*, SyntaxObject*, SyntaxObject*, SyntaxObject*&);

int SpeechSystem::Fail(const std::string& message) {
    ctx_->log.Error(message);
    return -1;
}

int SpeechSystem::Leave(const std::string& name, int value) {
    ctx_->log.ReturnInt(value);
    ctx_->log.Leaving(name);
    return value;
}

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

void SpeechSystem::Detach() {
    if (debugLib_ && debugLib_->stop) debugLib_->stop();
}

}  // namespace speech
