// The second recognition library's state, free of the platform: the program's connection and window, its
// vocabularies (syntaxes of the speech library, defined from lattice files or from words), the vocabulary
// enabled for recognition, the focus and the microphone, and the replies a program receives: one for each
// synchronous call, and a message for each recognition, which carries the firm words heard.
//
// A recognition runs step by step (Step, from the platform's timer) and ends with a message posted to the
// program's window.
#pragma once

#include "compat/smapi/core/SmapiRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace smapi {

// The speech library's calls the service stands on.
class SpeechCalls {
public:
    virtual ~SpeechCalls() = default;
    virtual int SysInit(const char* configFile) = 0;
    virtual int SysNewExercise(const char* name) = 0;
    virtual void* SyntaxCreate(const char* name, const char* latticeFile) = 0;
    virtual int SyntaxAddOption(void* syntax, const char* option) = 0;
    virtual void* RecCreate() = 0;
    virtual int RecPrepare(void* rec, void* syntax, const char* waveFile, const char* mapFile) = 0;
    virtual int RecDoPartSent(void* rec, int frames) = 0;
    virtual int RecGetWords(void* rec, char* out) = 0;
    virtual int RecFinalise(void* rec) = 0;
    virtual int RecDelete(void* rec) = 0;
};

// Status values of the library's calls.
enum SmStatus : int {
    kSmOk = 0, kSmNotOpen = 1, kSmNotConnected = 2, kSmNoVocab = 3, kSmBadArgument = 4, kSmSpeechFailed = 5,
    kSmNoFocus = 6, kSmMicOff = 7, kSmBusy = 8, kSmUnknownMessage = 9,
};
inline constexpr int kSmSyncReply = 1;   // the type of a synchronous call's reply

struct SmSettings {
    std::string configFile;   // the speech library's configuration
    std::string exercise;     // the exercise selected after connecting; empty: the configuration's first
};

class SmapiService {
public:
    // `post` hands a message number to the program's window (its command 100).
    SmapiService(SpeechCalls& speech, std::function<void(uintptr_t window, uintptr_t message)> post)
        : speech_(speech), post_(std::move(post)) {}

    int VersionCheck(const char* version, uint32_t* value);
    int Open(int count, const SmAttribute* attributes);
    int Connect(int count, const SmAttribute* attributes, const SmSettings& settings, uintptr_t* reply);
    int Set(int a, int b, uintptr_t* reply);
    int Disconnect(uintptr_t* reply);
    int Close();
    int DefineGrammar(const char* vocab, const char* file, uintptr_t* reply);
    int DefineVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply);
    int AddToVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply);
    int EnableVocab(const char* vocab, uintptr_t* reply);
    int RequestFocus(uintptr_t* reply);
    int MicOn(uintptr_t* reply);
    int RecognizeNextWord();
    int MicOff(uintptr_t* reply);
    int ReleaseFocus(uintptr_t* reply);
    int ReceiveMsg(uintptr_t message, uintptr_t* reply);
    int GetMsgType(uintptr_t reply, int* type) const;
    int GetRc(uintptr_t reply, uint32_t* rc) const;
    int GetFirmWords(uintptr_t reply, int* count, SmFirmWord** words);

    // One step of the recognition under way: true while it goes on.
    bool Step();
    bool Recognising() const { return rec_ != nullptr; }

private:
    struct Reply {
        int type = kSmSyncReply;
        uint32_t rc = 0;
        std::vector<std::string> spellings;
        std::vector<SmFirmWord> firm;
    };
    int Sync(int status, uintptr_t* reply);
    void EndRecognition(bool heard);
    void Cancel();
    int AddWords(void* syntax, int count, SmWord** words);
    const Reply* Find(uintptr_t reply) const;

    static constexpr uintptr_t kSyncReplyHandle = 1;

    SpeechCalls& speech_;
    std::function<void(uintptr_t, uintptr_t)> post_;
    bool open_ = false, connected_ = false, initialised_ = false, focus_ = false, mic_ = false;
    uintptr_t window_ = 0;
    std::map<std::string, void*> vocabs_;
    void* enabled_ = nullptr;
    void* rec_ = nullptr;
    uintptr_t nextMessage_ = kSyncReplyHandle + 1;
    std::map<uintptr_t, Reply> posted_;     // messages posted and not yet received
    std::map<uintptr_t, Reply> received_;   // the synchronous reply, and messages received since the last
                                            // recognition started (their firm words stay readable)
};

}  // namespace smapi
