/*
 * Keeps the state of one program's session with the speech library and turns its calls into speech
 * library calls. Each stage checks the one before: Open, Connect, RequestFocus, MicOn, then
 * RecognizeNextWord, which also needs a vocabulary defined and enabled. Many calls answer twice,
 * by return value and through one shared reply slot that Sync overwrites. A recognition advances
 * by repeated Step calls; its result waits in posted_ until ReceiveMsg moves it to received_,
 * where the Get methods read it.
 */
#include "compat/smapi/core/SmapiService.h"

#include <cstring>

namespace smapi {

namespace {

// Makes vocabulary names match in any ASCII case. Null becomes an empty string, so lookups need no
// null check of their own.
std::string Upper(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Names must match exactly, and the first of several equal names wins. The result points into the
// caller's list.
const SmAttribute* Attribute(int count, const SmAttribute* list, const char* name) {
    for (int i = 0; list && i < count; ++i)
        if (list[i].name && std::strcmp(list[i].name, name) == 0) return &list[i];
    return nullptr;
}

}  // namespace

// Replaces the previous synchronous reply, including any word list handed out from it, and returns
// the status so that callers can end with it.
int SmapiService::Sync(int status, uintptr_t* reply) {
    Reply& r = received_[kSyncReplyHandle];
    r = Reply{};
    r.rc = uint32_t(status);
    if (reply) *reply = kSyncReplyHandle;
    return status;
}

// The value is filled in even on refusal. Just the first character counts: "4.1" passes, "3.4"
// does not.
int SmapiService::VersionCheck(const char* version, uint32_t* value) {
    if (value) *value = 400;
    // This library speaks version 4 of the interface.
    return version && version[0] == '4' ? kSmOk : kSmVersionRefused;
}

int SmapiService::Open(int count, const SmAttribute* attributes) {
    const SmAttribute* w = Attribute(count, attributes, "windowHandle");
    if (!w || !w->value) return kSmBadArgument;
    window_ = w->value;
    open_ = true;
    return kSmOk;
}

int SmapiService::Connect(int count, const SmAttribute* attributes, const SmSettings& settings, uintptr_t* reply) {
    if (!open_) return Sync(kSmNotOpen, reply);
    const SmAttribute* recognise = Attribute(count, attributes, "recognize");
    if (!recognise || !recognise->value) return Sync(kSmBadArgument, reply);
    // The speech library is set up once for the process: a second connection, or another user of the library in
    // the process, finds it set up already, and the exercise selected shows that it is ready.
    if (!initialised_) initialised_ = speech_.SysInit(settings.configFile.c_str()) >= 0;
    const bool exercise = !settings.exercise.empty() && speech_.SysNewExercise(settings.exercise.c_str()) >= 0;
    // Without an exercise name, SysInit must have succeeded. With one, selecting it decides:
    // success is enough even if SysInit failed, and failure refuses the connection.
    if (!exercise && (!initialised_ || !settings.exercise.empty())) return Sync(kSmSpeechFailed, reply);
    // A new connection starts without vocabularies. enabled_ points to one of their syntaxes, so
    // it is cleared with them.
    vocabs_.clear();
    enabled_ = nullptr;
    connected_ = true;
    return Sync(kSmOk, reply);
}

int SmapiService::Set(int, int, uintptr_t* reply) { return Sync(connected_ ? kSmOk : kSmNotConnected, reply); }

// open_ stays set, so Connect may follow without another Open.
int SmapiService::Disconnect(uintptr_t* reply) {
    Cancel();
    connected_ = focus_ = mic_ = false;
    enabled_ = nullptr;
    return Sync(kSmOk, reply);
}

int SmapiService::Close() {
    Cancel();
    open_ = connected_ = false;
    window_ = 0;
    // Messages announced but not yet fetched are dropped; ReceiveMsg then reports their ids as
    // unknown.
    posted_.clear();
    return kSmOk;
}

int SmapiService::DefineGrammar(const char* vocab, const char* file, uintptr_t* reply) {
    if (!connected_) return Sync(kSmNotConnected, reply);
    if (!vocab || !file) return Sync(kSmBadArgument, reply);
    void* syntax = speech_.SyntaxCreate(vocab, file);
    if (!syntax) return Sync(kSmSpeechFailed, reply);
    // Reusing a name replaces its entry, but enabled_ keeps the earlier syntax until EnableVocab
    // is called again.
    vocabs_[Upper(vocab)] = syntax;
    return Sync(kSmOk, reply);
}

// Stops at the first bad record or failed addition; words added before it stay. A null list adds
// nothing and succeeds.
int SmapiService::AddWords(void* syntax, int count, SmWord** words) {
    for (int i = 0; words && i < count; ++i) {
        const SmWord* w = words[i];
        // Length 0 must be refused here, because length - 1u below would wrap to a huge bound.
        // "cat" with length 4 is read whole; with length 3 it gives "ca".
        if (!w || !w->spelling || w->length == 0) return kSmBadArgument;
        // The record's length bounds the spelling, whatever the text holds.
        const std::string spelling(w->spelling, strnlen(w->spelling, w->length - 1u));
        if (speech_.SyntaxAddOption(syntax, spelling.c_str()) < 0) return kSmSpeechFailed;
    }
    return kSmOk;
}

int SmapiService::DefineVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) {
    if (!connected_) return Sync(kSmNotConnected, reply);
    if (!vocab) return Sync(kSmBadArgument, reply);
    void* syntax = speech_.SyntaxCreate(vocab, nullptr);
    if (!syntax) return Sync(kSmSpeechFailed, reply);
    // Registered before its words are added, so the vocabulary exists even when AddWords fails.
    vocabs_[Upper(vocab)] = syntax;
    return Sync(AddWords(syntax, count, words), reply);
}

int SmapiService::AddToVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) {
    auto it = vocabs_.find(Upper(vocab));
    if (!connected_ || it == vocabs_.end()) return Sync(connected_ ? kSmNoVocab : kSmNotConnected, reply);
    return Sync(AddWords(it->second, count, words), reply);
}

int SmapiService::EnableVocab(const char* vocab, uintptr_t* reply) {
    auto it = vocabs_.find(Upper(vocab));
    if (!connected_ || it == vocabs_.end()) return Sync(connected_ ? kSmNoVocab : kSmNotConnected, reply);
    enabled_ = it->second;
    return Sync(kSmOk, reply);
}

int SmapiService::RequestFocus(uintptr_t* reply) {
    if (!connected_) return Sync(kSmNotConnected, reply);
    focus_ = true;
    return Sync(kSmOk, reply);
}

int SmapiService::MicOn(uintptr_t* reply) {
    if (!focus_) return Sync(kSmNoFocus, reply);
    mic_ = true;
    return Sync(kSmOk, reply);
}

// Starts a recognition and returns at once; Step does the listening. The reply slot is not
// touched.
int SmapiService::RecognizeNextWord() {
    if (!mic_) return kSmMicOff;
    if (!enabled_) return kSmNoVocab;
    if (rec_) return kSmBusy;
    // Frees the replies of earlier recognitions, so word lists from GetFirmWords end here. The
    // synchronous slot stays.
    received_.erase(received_.upper_bound(kSyncReplyHandle), received_.end());
    rec_ = speech_.RecCreate();
    if (!rec_) return kSmSpeechFailed;
    if (speech_.RecPrepare(rec_, enabled_, nullptr, nullptr) < 0) {
        speech_.RecDelete(rec_);
        // Left set, it would make each later call answer kSmBusy.
        rec_ = nullptr;
        return kSmSpeechFailed;
    }
    return kSmOk;
}

// True asks the caller to call again. Zero from the library ends the recognition as heard, a
// negative value as failed.
bool SmapiService::Step() {
    if (!rec_) return false;
    const int r = speech_.RecDoPartSent(rec_, 25);
    if (r > 0) return true;
    EndRecognition(r == 0);
    return false;
}

// Success and failure both post a message, so the program gets an answer either way. All words
// heard go into one spelling: "good morning" is one entry, not two.
void SmapiService::EndRecognition(bool heard) {
    Reply message;
    message.type = kSmRecognisedPhrase;
    char words[256] = {};
    if (heard && speech_.RecGetWords(rec_, words) > 0) message.spellings.push_back(words);
    else message.rc = kSmSpeechFailed;
    speech_.RecFinalise(rec_);
    speech_.RecDelete(rec_);
    rec_ = nullptr;
    // rec_ is already null and the message is stored before post_ runs, so a handler may call
    // ReceiveMsg or RecognizeNextWord straight away.
    const uintptr_t id = nextMessage_++;
    posted_[id] = std::move(message);
    if (post_) post_(window_, id);
}

// Ends a recognition without posting a message; does nothing when none is running.
void SmapiService::Cancel() {
    if (!rec_) return;
    speech_.RecDoPartSent(rec_, -1);
    speech_.RecFinalise(rec_);
    speech_.RecDelete(rec_);
    rec_ = nullptr;
}

int SmapiService::MicOff(uintptr_t* reply) {
    // The microphone going off ends a recognition under way without a message.
    Cancel();
    mic_ = false;
    return Sync(kSmOk, reply);
}

int SmapiService::ReleaseFocus(uintptr_t* reply) {
    focus_ = false;
    return Sync(kSmOk, reply);
}

int SmapiService::ReceiveMsg(uintptr_t message, uintptr_t* reply) {
    auto it = posted_.find(message);
    if (it == posted_.end()) return kSmUnknownMessage;
    // The message id becomes the reply handle. Being moved, a message can be received once; a
    // second try gives kSmUnknownMessage.
    received_[message] = std::move(it->second);
    posted_.erase(it);
    if (reply) *reply = message;
    return kSmOk;
}

const SmapiService::Reply* SmapiService::Find(uintptr_t reply) const {
    auto it = received_.find(reply);
    return it == received_.end() ? nullptr : &it->second;
}

int SmapiService::GetMsgType(uintptr_t reply, int* type) const {
    const Reply* r = Find(reply);
    const int t = r ? r->type : 0;
    if (type) *type = t;
    return t;
}

// The return value tells whether the handle is known, *rc how the call or recognition went. A
// failed recognition returns kSmOk with kSmSpeechFailed in *rc.
int SmapiService::GetRc(uintptr_t reply, uint32_t* rc) const {
    const Reply* r = Find(reply);
    if (rc) *rc = r ? r->rc : uint32_t(kSmUnknownMessage);
    return r ? kSmOk : kSmUnknownMessage;
}

// The records and spellings belong to the reply: the caller must not free them, and another call
// for the same reply rebuilds them.
int SmapiService::GetFirmWords(uintptr_t reply, int* count, SmFirmWord** words) {
    auto it = received_.find(reply);
    if (count) *count = 0;
    if (words) *words = nullptr;
    if (it == received_.end()) return kSmUnknownMessage;
    Reply& r = it->second;
    r.firm.assign(r.spellings.size(), SmFirmWord{});
    for (size_t i = 0; i < r.spellings.size(); ++i) {
        // Cut to 511 bytes, which leaves room for the terminator within kFirmWordText.
        if (r.spellings[i].size() >= kFirmWordText) r.spellings[i].resize(kFirmWordText - 1);
        r.firm[i].index = uint32_t(i + 1);
        r.firm[i].spelling = r.spellings[i].data();
    }
    if (count) *count = int(r.firm.size());
    if (words) *words = r.firm.data();
    return kSmOk;
}

}  // namespace smapi
