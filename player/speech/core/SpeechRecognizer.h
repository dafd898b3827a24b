// The player's speech engines, free of the platform: the interface every engine offers the lesson commands and
// the speech variables, with the behaviour an engine keeps when it does not replace an operation; the engine
// over the speech-recognition library (VXAPI1_1) and the engine over the second, message-driven recognition
// library, each over its library's calls as an interface, so that both run against fakes on the host.
//
// Texts passed to and returned by the engines are 8-bit. Word numbers count from 1.
#pragma once

#include "compat/smapi/core/SmapiRecords.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace player::speech {

using namespace smapi;

inline constexpr float kNoLowest = FLT_MAX;     // LowestWordScore without words
inline constexpr float kNoHighest = -FLT_MAX;   // HighestWordScore without words, and the library's "no value"

// The interface. An implementation replaces what it serves; the rest keeps the behaviour given here.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual uint32_t Init(const char* configFile) { (void)configFile; return 0; }
    virtual void Shutdown() {}
    virtual uint32_t Calibrate() { return 0; }
    virtual uint32_t NewExercise(const char* name) { (void)name; return 0; }
    virtual bool HasSyntax(const char* name) { return FindSyntax(name) != -1; }
    virtual uint32_t AddSyntax(const char* latticeFile, const char* name) { (void)latticeFile; (void)name; return 0; }
    virtual uint32_t AddOption(const char* syntax, const char* option) { (void)syntax; (void)option; return 0; }
    // Recognises an utterance (live speech when `waveFile` is null) against `syntax`; the words, separated by
    // blanks, go into `result` (never more than size - 1 characters and the terminator).
    virtual bool Recognise(const char* syntax, char* result, size_t size, const char* waveFile) = 0;
    virtual int GetWordCount() = 0;
    virtual int GetScores(float* scores, int max) { (void)scores; (void)max; return 0; }
    virtual float LowestWordScore(char* name, size_t size) { (void)name; (void)size; return kNoLowest; }
    virtual float HighestWordScore(char* name, size_t size) { (void)name; (void)size; return kNoHighest; }
    virtual float WordScore(int k) { (void)k; return 0.0f; }
    virtual char* WordName(int k, char* buffer, size_t size) { (void)k; return Empty(buffer, size); }
    virtual char* WordInfo(int k, char* buffer, size_t size) { (void)k; return Empty(buffer, size); }
    virtual bool GetPitchTrack(std::vector<float>* values, const char* waveFile) { (void)values; (void)waveFile; return false; }
    virtual bool SaveSpeech(const char* waveFile) { (void)waveFile; return false; }
    virtual bool Play(const char* waveFile) { (void)waveFile; return false; }
    virtual void DeleteSyntax(const char* name) { (void)name; }
    virtual void DeleteAllSyntaxes() {}
    virtual int FindSyntax(const char* name) { (void)name; return -1; }
    virtual void GrowSyntaxTable() {}

    static char* Empty(char* buffer, size_t size) {
        if (buffer && size) buffer[0] = 0;
        return buffer;
    }
};

// Copies `text` into `buffer` of `size` bytes, cut to fit, always terminated (nothing when size is 0).
void CopyCut(const std::string& text, char* buffer, size_t size);

// What an engine shows the student and how it listens while live speech runs.
class SpeechUi {
public:
    virtual ~SpeechUi() = default;
    // A message box without owner: topmost, or with only an OK button (`topmost` false).
    virtual void Tell(const std::string& text, const std::string& title, bool topmost) = 0;
    // Takes the keyboard messages waiting: true when one of them is the release of Escape. Others are dropped.
    virtual bool EscapeReleased() = 0;
    // The author's prompt n of the lesson's texts (at most 100 characters); empty when the lesson has none.
    virtual std::string AuthorText(int n) = 0;
    // A resource string of the player, or `fallback`.
    virtual std::string Resource(unsigned id, const std::string& fallback) = 0;
    // Between the parts of an utterance, live or from a file: the windows are drawn and the program or the
    // lesson may be closed. False when the lesson is to stop: the recognition ends with nothing heard.
    virtual bool KeepUp() = 0;
    // The wave file `file` (as the lesson named it) is being heard; an empty name: no longer.
    virtual void HearingFile(const std::string& file) = 0;
};

// ---- The engine over the speech-recognition library.

// The library's calls that the engine binds. Handles are opaque; 0 is none.
class VxLibrary {
public:
    virtual ~VxLibrary() = default;
    virtual int SysInit(const char* configFile) = 0;
    virtual int SysNewExercise(const char* name) = 0;
    virtual int SysCalibrateSpeech(float* record) = 0;
    virtual int RecSaveSpeech(void* rec, const char* file) = 0;
    virtual int SysGetF0Track(void* rec, const char* waveFile, float* values) = 0;
    virtual void* SyntaxCreate(const char* name, const char* latticeFile) = 0;
    virtual int SyntaxAddOption(void* syntax, const char* option) = 0;
    virtual void* RecCreate() = 0;
    virtual int RecDelete(void* rec) = 0;
    virtual int RecPrepare(void* rec, void* syntax, const char* waveFile, const char* mapFile) = 0;
    virtual int RecFinalise(void* rec) = 0;
    virtual int RecDoWholeSent(void* rec) = 0;
    virtual int RecDoPartSent(void* rec, int frames) = 0;
    virtual int RecGetWords(void* rec, char* out) = 0;
    virtual float RecGetWordConf(void* rec, int first, int last) = 0;
    virtual int RecGetWordName(void* rec, int k, char* out) = 0;
    virtual int RecGetWordInfo(void* rec, int k, char* out) = 0;
    virtual int SyntaxDeleteShallow(void* syntax) = 0;
    virtual int RecPlayUtterance(void* rec, double start, double end) = 0;
    virtual int SysPlayPrompt(const char* file) = 0;
};

// The library writes results into buffers of this size (the player's 256 bytes).
inline constexpr size_t kLibraryText = 256;
// Frames the library recognises between two looks at the screen and the keyboard.
inline constexpr int kFramesPerPart = 25;
inline constexpr int kInitialSyntaxes = 10;
// Resource ids of the prompts, and of the message for a wave file longer than the player records.
inline constexpr unsigned kIdsSpeakPrompt = 10098, kIdsCalibratePrompt = 10099, kIdsAnswerTooLong = 10191;
// The author's texts that replace them.
inline constexpr int kAuthorSpeakPrompt = 21, kAuthorCalibratePrompt = 20;

class SpeechEngine : public SpeechRecognizer {
public:
    SpeechEngine(VxLibrary& lib, SpeechUi& ui) : lib_(lib), ui_(ui) { syntaxes_.reserve(kInitialSyntaxes); }
    ~SpeechEngine() override;

    uint32_t Init(const char* configFile) override;
    void Shutdown() override;
    uint32_t Calibrate() override;
    uint32_t NewExercise(const char* name) override;
    uint32_t AddSyntax(const char* latticeFile, const char* name) override;
    uint32_t AddOption(const char* syntax, const char* option) override;
    bool Recognise(const char* syntax, char* result, size_t size, const char* waveFile) override;
    int GetWordCount() override { return words_; }
    int GetScores(float* scores, int max) override;
    float LowestWordScore(char* name, size_t size) override;
    float HighestWordScore(char* name, size_t size) override;
    float WordScore(int k) override;
    char* WordName(int k, char* buffer, size_t size) override;
    char* WordInfo(int k, char* buffer, size_t size) override;
    bool GetPitchTrack(std::vector<float>* values, const char* waveFile) override;
    bool SaveSpeech(const char* waveFile) override;
    bool Play(const char* waveFile) override;
    void DeleteSyntax(const char* name) override;
    void DeleteAllSyntaxes() override;
    int FindSyntax(const char* name) override;
    void GrowSyntaxTable() override;

    uint32_t Status() const { return status_; }
    size_t SyntaxCapacity() const { return syntaxes_.capacity(); }
    size_t SyntaxCount() const { return syntaxes_.size(); }

private:
    struct Syntax {
        std::string name;
        void* handle = nullptr;
    };
    void DeleteRecogniser();
    float Extreme(char* name, size_t size, bool lowest);
    char* WordText(int k, char* buffer, size_t size, bool info);

    VxLibrary& lib_;
    SpeechUi& ui_;
    bool initialised_ = false;
    bool exerciseOpen_ = false;
    uint32_t status_ = 0;
    void* rec_ = nullptr;
    std::vector<Syntax> syntaxes_;
    int words_ = 0;
};

// ---- The engine over the second recognition library, which answers through window messages.

// The library's calls. `reply` is the engine's reply field.
class SmLibrary {
public:
    virtual ~SmLibrary() = default;
    virtual int ApiVersionCheck(const char* version, uint32_t* value) = 0;
    virtual int Open(int count, SmAttribute* attributes) = 0;
    virtual int Connect(int count, SmAttribute* attributes, uintptr_t* reply) = 0;
    virtual int Set(int a, int b, uintptr_t* reply) = 0;
    virtual int Disconnect(int count, SmAttribute* attributes, uintptr_t* reply) = 0;
    virtual int Close() = 0;
    virtual int DefineGrammar(const char* vocab, const char* file, int flags, uintptr_t* reply) = 0;
    virtual int DefineVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) = 0;
    virtual int AddToVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) = 0;
    virtual int EnableVocab(const char* vocab, uintptr_t* reply) = 0;
    virtual int RequestFocus(uintptr_t* reply) = 0;
    virtual int MicOn(uintptr_t* reply) = 0;
    virtual int RecognizeNextWord(uintptr_t* reply) = 0;
    virtual int MicOff(uintptr_t* reply) = 0;
    virtual int ReleaseFocus(uintptr_t* reply) = 0;
    virtual int ReceiveMsg(uintptr_t message, uintptr_t* reply) = 0;
    virtual int GetMsgType(uintptr_t reply, int* type) = 0;
    virtual int GetRc(uintptr_t reply, uint32_t* rc) = 0;
    virtual int GetFirmWords(uintptr_t reply, int* count, SmFirmWord** words) = 0;
};

// How the engine waits for the library's reply: the platform side pumps the thread's messages (the hidden
// window's among them) until `arrived` is set, the student presses Escape or the program quits.
class SmWaiter {
public:
    virtual ~SmWaiter() = default;
    virtual bool Available() = 0;                  // an application pump is registered
    virtual bool WaitFor(const bool& arrived) = 0; // true when it arrived
    virtual uintptr_t Window() = 0;                // the hidden window's handle
};

class SmapiEngine : public SpeechRecognizer {
public:
    SmapiEngine(SmLibrary& lib, SpeechUi& ui, SmWaiter& waiter);
    ~SmapiEngine() override;

    uint32_t Init(const char* configFile) override;
    void Shutdown() override;
    uint32_t AddSyntax(const char* grammarFile, const char* name) override;
    uint32_t AddOption(const char* syntax, const char* option) override;
    bool Recognise(const char* syntax, char* result, size_t size, const char* waveFile) override;
    int GetWordCount() override { return int(words_.size()); }
    char* WordName(int k, char* buffer, size_t size) override;
    void DeleteSyntax(const char* name) override;
    void DeleteAllSyntaxes() override;
    int FindSyntax(const char* name) override;
    void GrowSyntaxTable() override;

    // The hidden window's command 100: the library's message.
    void OnMessage(uintptr_t message);

    uint32_t Status() const { return status_; }
    bool Connected() const { return connected_; }
    size_t SyntaxCapacity() const { return vocabs_.capacity(); }

private:
    SmLibrary& lib_;
    SpeechUi& ui_;
    SmWaiter& waiter_;
    int active_ = -1;
    std::vector<std::string> vocabs_;
    uint32_t status_ = 0;
    const char* application_ = "darad1";
    uintptr_t reply_ = 0;
    std::vector<std::string> words_;
    bool arrived_ = false;
    bool connected_ = false;
};

}  // namespace player::speech
