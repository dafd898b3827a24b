// The engine over the speech-recognition library and the engine over the message-driven library.
#include "player/speech/core/SpeechRecognizer.h"

#include "compat/hapi/core/Wave.h"

#include <algorithm>
#include <cstring>

namespace player::speech {

// Runs speech recognition for the lesson through two engines with one interface. SpeechEngine
// drives its library step by step: Init, NewExercise, AddSyntax and AddOption prepare what can be
// said, Recognise feeds the utterance through in parts, and the score, name, pitch, play and save
// methods read the recogniser it leaves in rec_. SmapiEngine asks its library for a word and
// waits; OnMessage, called during that wait, fills words_ and sets arrived_, which lets Recognise
// collect the text. Both find a syntax by name in their own table, and texts for the caller are
// cut to the caller's buffer.
void CopyCut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

namespace {

std::string Prompt(SpeechUi& ui, int authorText, unsigned id, const char* fallback) {
    std::string t = ui.AuthorText(authorText);
    if (t.empty()) return ui.Resource(id, fallback);
    if (t.size() > 100) t.resize(100);
    return t;
}

// The library writes a text of its own length into a buffer of the player's size; what goes to the caller is
// cut to the caller's buffer.
std::string LibraryText(const char* text) { return std::string(text, strnlen(text, kLibraryText - 1)); }

}  // namespace

// ---- SpeechEngine

SpeechEngine::~SpeechEngine() {
    // The recogniser goes first because it was prepared with the handle of one of the syntaxes
    // released next; NewExercise keeps the same order.
    DeleteRecogniser();
    DeleteAllSyntaxes();
}

void SpeechEngine::DeleteRecogniser() {
    if (!rec_) return;
    lib_.RecFinalise(rec_);
    lib_.RecDelete(rec_);
    rec_ = nullptr;
}

// Starting with Shutdown makes a repeated Init begin afresh: the old recogniser and syntaxes are
// gone and no exercise is open, so NewExercise has to follow before AddSyntax accepts anything.
uint32_t SpeechEngine::Init(const char* configFile) {
    Shutdown();
    status_ = uint32_t(lib_.SysInit(configFile));
    initialised_ = true;
    return status_;
}

void SpeechEngine::Shutdown() {
    DeleteRecogniser();
    if (exerciseOpen_) DeleteAllSyntaxes();
    initialised_ = exerciseOpen_ = false;
}

uint32_t SpeechEngine::Calibrate() {
    ui_.Tell(Prompt(ui_, kAuthorCalibratePrompt, kIdsCalibratePrompt, "Press OK, then speak for 5 seconds."),
             "Voice Calibration", true);
    float record[4] = {};
    status_ = uint32_t(lib_.SysCalibrateSpeech(record));
    return status_;
}

uint32_t SpeechEngine::NewExercise(const char* name) {
    if (!initialised_) return 0;
    DeleteRecogniser();
    DeleteAllSyntaxes();
    status_ = uint32_t(lib_.SysNewExercise(name));
    exerciseOpen_ = true;
    return status_;
}

uint32_t SpeechEngine::AddSyntax(const char* latticeFile, const char* name) {
    if (!exerciseOpen_) return 0;
    const char* key = name ? name : latticeFile;
    // A syntax without a name goes by its lattice file. Having neither, or a key already in the
    // table, is refused; this keeps names unique, so FindSyntax may stop at the first match.
    if (!key || FindSyntax(key) != -1) return 0;
    if (syntaxes_.size() == syntaxes_.capacity()) GrowSyntaxTable();
    void* handle = lib_.SyntaxCreate(key, latticeFile);
    syntaxes_.push_back({key, handle});
    return 1;
}

uint32_t SpeechEngine::AddOption(const char* syntax, const char* option) {
    const int i = FindSyntax(syntax);
    if (i < 0) return 0;
    return uint32_t(lib_.SyntaxAddOption(syntaxes_[size_t(i)].handle, option));
}

// The order of steps matters: the result is emptied before anything can fail, so a false return
// leaves an empty string, and the syntax and the file's length are checked before the old
// recogniser is deleted, so a refusal there leaves the last utterance to be scored or played.
bool SpeechEngine::Recognise(const char* syntax, char* result, size_t size, const char* waveFile) {
    Empty(result, size);
    const int i = FindSyntax(syntax);
    if (i < 0) return false;
    // A wave file longer than the player records is known by its header: the library refuses it unheard, and
    // the student is told why rather than left with an answer that does nothing. The last utterance stays.
    hapi::WaveShape shape;
    std::string unread;
    // The limit is multiplied in 64 bits. At 1000 frames a second and a limit of 3600 seconds,
    // 3,600,000 frames pass and 3,601,000 are refused. A header that cannot be read is no refusal:
    // the library gets the file.
    if (waveFile && hapi::ReadWaveShape(waveFile, shape, unread) &&
        shape.frames > uint64_t(shape.rate) * hapi::kLongestWaveSeconds) {
        std::string text =
            ui_.Resource(kIdsAnswerTooLong, "This answer is not heard: the player records at most %d seconds.");
        const size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(hapi::kLongestWaveSeconds));
        ui_.Tell(text, "Speech Recognition", true);
        return false;
    }
    // From here the last utterance is gone. With words_ at 0 before the new one is heard, a stop
    // or a failure leaves no word count from the previous answer.
    DeleteRecogniser();
    rec_ = lib_.RecCreate();
    words_ = 0;
    if (!rec_) return false;
    lib_.RecPrepare(rec_, syntaxes_[size_t(i)].handle, waveFile, nullptr);
    if (!waveFile) {
        ui_.Tell(Prompt(ui_, kAuthorSpeakPrompt, kIdsSpeakPrompt, "Press Enter...then speak"), "Speech Recognition",
                 true);
        // The utterance goes on while the library answers 1; 0 ends it, and so does a failure (-1), which would
        // otherwise keep the student waiting for ever. Escape, or the lesson or program closing, stops it.
        for (;;) {
            // Checked before each part of 25 frames, so a stop waits no longer than the part in
            // progress. The library is then given -1 in place of a frame count.
            if (ui_.EscapeReleased() || !ui_.KeepUp()) {
                lib_.RecDoPartSent(rec_, -1);
                return false;
            }
            if (lib_.RecDoPartSent(rec_, kFramesPerPart) <= 0) break;
        }
    } else {
        // A file is heard in parts, like live speech, with a notice on the screen: the windows stay drawn, keys
        // typed meanwhile are no answer (Enter would pass the task on), and closing the program is not kept
        // waiting.
        ui_.HearingFile(waveFile);
        bool stopped = false;
        for (;;) {
            ui_.EscapeReleased();
            if (!ui_.KeepUp()) {
                lib_.RecDoPartSent(rec_, -1);
                stopped = true;
                break;
            }
            if (lib_.RecDoPartSent(rec_, kFramesPerPart) <= 0) break;
        }
        // Reached on a stop as well, which is why the loop sets a flag instead of returning: the
        // notice must be taken down either way.
        ui_.HearingFile("");
        if (stopped) return false;
    }
    char words[kLibraryText] = {};
    const int n = lib_.RecGetWords(rec_, words);
    words_ = std::max(n, 0);
    if (n <= 0) return false;
    CopyCut(LibraryText(words), result, size);
    return true;
}

int SpeechEngine::GetScores(float* scores, int max) {
    if (!rec_ || words_ <= 0) return 0;
    const int n = std::min(max, words_);
    for (int k = 1; k <= n; ++k) scores[k - 1] = WordScore(k);
    return std::max(n, 0);
}

float SpeechEngine::Extreme(char* name, size_t size, bool lowest) {
    // Starting from the "no words" value makes it the answer when there are none. The comparison
    // is strict, so of equal scores the first word is named. Without a word, at stays 0 and the
    // caller's name buffer is left untouched.
    float best = lowest ? kNoLowest : kNoHighest;
    int at = 0;
    for (int k = 1; k <= words_; ++k) {
        const float s = WordScore(k);
        if (lowest ? s < best : s > best) {
            best = s;
            at = k;
        }
    }
    if (at) WordName(at, name, size);
    return best;
}

float SpeechEngine::LowestWordScore(char* name, size_t size) { return Extreme(name, size, true); }
float SpeechEngine::HighestWordScore(char* name, size_t size) { return Extreme(name, size, false); }

float SpeechEngine::WordScore(int k) {
    if (!rec_ || k < 1 || k > words_) return 0.0f;
    const float c = lib_.RecGetWordConf(rec_, k, k);
    // Confidence 0.75 becomes 75. The library's "no value" is turned into 0 before scaling, since
    // -FLT_MAX times 100 would overflow; such a word can therefore be the lowest.
    return c == kNoHighest ? 0.0f : c * 100.0f;
}

char* SpeechEngine::WordText(int k, char* buffer, size_t size, bool info) {
    if (!rec_ || k < 1 || k > words_) return Empty(buffer, size);
    char text[kLibraryText] = {};
    const int r = info ? lib_.RecGetWordInfo(rec_, k, text) : lib_.RecGetWordName(rec_, k, text);
    if (r < 0) return Empty(buffer, size);
    CopyCut(LibraryText(text), buffer, size);
    return buffer;
}

char* SpeechEngine::WordName(int k, char* buffer, size_t size) { return WordText(k, buffer, size, false); }
char* SpeechEngine::WordInfo(int k, char* buffer, size_t size) { return WordText(k, buffer, size, true); }

bool SpeechEngine::GetPitchTrack(std::vector<float>* values, const char* waveFile) {
    if (!rec_) return false;
    // Two passes: without a place for the values the library answers how many there are, and the
    // second call fills a track of that size. A count of 0 is a success with an empty track, a
    // negative one a failure.
    const int n = lib_.SysGetF0Track(rec_, waveFile, nullptr);
    values->clear();
    if (n <= 0) return n == 0;
    std::vector<float> track(size_t(n), 0.0f);
    const int written = lib_.SysGetF0Track(rec_, waveFile, track.data());
    if (written < 0) return false;
    track.resize(size_t(std::min(written, n)));
    *values = std::move(track);
    return true;
}

bool SpeechEngine::SaveSpeech(const char* waveFile) {
    if (!rec_) return false;
    status_ = uint32_t(lib_.RecSaveSpeech(rec_, waveFile));
    return status_ == 1;
}

bool SpeechEngine::Play(const char* waveFile) {
    if (waveFile) {
        status_ = uint32_t(lib_.SysPlayPrompt(waveFile));
        return status_ == 1;
    }
    if (!rec_) return false;
    // The library answers with the number of samples it played: any count above 0 is a played utterance.
    const int played = lib_.RecPlayUtterance(rec_, 0.0, -1.0);
    status_ = uint32_t(played);
    return played > 0;
}

void SpeechEngine::DeleteSyntax(const char* name) {
    const int i = FindSyntax(name);
    if (i < 0) return;
    lib_.SyntaxDeleteShallow(syntaxes_[size_t(i)].handle);
    // The last entry takes the freed place, so an index from FindSyntax does not survive a
    // deletion: with 12 entries, deleting index 0 moves entry 11 there.
    syntaxes_[size_t(i)] = std::move(syntaxes_.back());
    syntaxes_.pop_back();
}

void SpeechEngine::DeleteAllSyntaxes() {
    for (Syntax& s : syntaxes_) lib_.SyntaxDeleteShallow(s.handle);
    syntaxes_.clear();
}

int SpeechEngine::FindSyntax(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < syntaxes_.size(); ++i)
        if (syntaxes_[i].name == name) return int(i);
    return -1;
}

void SpeechEngine::GrowSyntaxTable() { syntaxes_.reserve(std::max<size_t>(2 * syntaxes_.size(), kInitialSyntaxes)); }

// ---- SmapiEngine

SmapiEngine::SmapiEngine(SmLibrary& lib, SpeechUi& ui, SmWaiter& waiter) : lib_(lib), ui_(ui), waiter_(waiter) {
    vocabs_.reserve(kInitialSyntaxes);
    words_.reserve(kInitialSyntaxes);
}

SmapiEngine::~SmapiEngine() { Shutdown(); }

uint32_t SmapiEngine::Init(const char*) {
    Shutdown();
    uint32_t value = 0;
    if (lib_.ApiVersionCheck("4.0", &value) == kSmVersionRefused) return kSmVersionRefused;
    SmAttribute open[3] = {{"applicationName", reinterpret_cast<uintptr_t>(application_)},
                           {"windowHandle", waiter_.Window()},
                           {"connectionId", uintptr_t(kSmConnectionId)}};
    status_ = uint32_t(lib_.Open(3, open));
    if (status_ != 0) return status_;
    static const char kEmpty[] = "";
    SmAttribute connect[4] = {{"recognize", 1},
                              {"userId", reinterpret_cast<uintptr_t>(kEmpty)},
                              {"task", reinterpret_cast<uintptr_t>(kEmpty)},
                              {"enrollId", reinterpret_cast<uintptr_t>(kEmpty)}};
    status_ = uint32_t(lib_.Connect(4, connect, &reply_));
    connected_ = true;
    return status_;
}

void SmapiEngine::Shutdown() {
    words_.clear();
    // The heard words go in any case, but the library is called only after a connection. Init and
    // the destructor can therefore call Shutdown without asking for the state first.
    if (!connected_) return;
    active_ = -1;
    DeleteAllSyntaxes();
    lib_.Set(1, 0, &reply_);
    lib_.Disconnect(0, nullptr, &reply_);
    status_ = uint32_t(lib_.Close());
    connected_ = false;
}

uint32_t SmapiEngine::AddSyntax(const char* grammarFile, const char* name) {
    const char* key = name ? name : grammarFile;
    if (!key || HasSyntax(key)) return 0;
    if (vocabs_.size() == vocabs_.capacity()) GrowSyntaxTable();
    // With a file the library loads a grammar; without one it starts an empty vocabulary, which
    // AddOption then fills. The name joins the table only once the library has answered 0.
    status_ = grammarFile ? uint32_t(lib_.DefineGrammar(key, grammarFile, 0x410, &reply_))
                          : uint32_t(lib_.DefineVocab(key, 0, nullptr, &reply_));
    if (status_ != 0) return status_;
    vocabs_.emplace_back(key);
    return 0;
}

uint32_t SmapiEngine::AddOption(const char* syntax, const char* option) {
    const int i = FindSyntax(syntax);
    if (i < 0 || !option) return 0;
    SmWord word;
    // The length counts the terminator, so "HELLO" has length 6. It is capped at 65535 because the
    // cast to 16 bits would otherwise wrap.
    word.length = uint16_t(std::min<size_t>(std::strlen(option) + 1, 0xFFFF));
    word.spelling = option;
    SmWord* words[1] = {&word};
    status_ = uint32_t(lib_.AddToVocab(vocabs_[size_t(i)].c_str(), 1, words, &reply_));
    return status_;
}

bool SmapiEngine::Recognise(const char* syntax, char* result, size_t size, const char* waveFile) {
    Empty(result, size);
    if (waveFile) return false;
    const int i = FindSyntax(syntax);
    if (i < 0) return false;
    active_ = -1;
    status_ = uint32_t(lib_.EnableVocab(vocabs_[size_t(i)].c_str(), &reply_));
    active_ = i;
    status_ = uint32_t(lib_.EnableVocab(vocabs_[size_t(i)].c_str(), &reply_));
    if (status_ != 0) return false;
    status_ = uint32_t(lib_.RequestFocus(&reply_));
    if (status_ == uint32_t(kSmFocusRefused)) return false;
    ui_.Tell("Press Enter then speak", "Speech Recognition", false);
    bool ok = false;
    status_ = uint32_t(lib_.MicOn(&reply_));
    if (status_ == 0) {
        // Cleared before the request, so a reply to an earlier recognition cannot end this wait;
        // clearing it later could lose a reply already received.
        arrived_ = false;
        status_ = uint32_t(lib_.RecognizeNextWord(nullptr));
        ok = waiter_.Available() && waiter_.WaitFor(arrived_);
    }
    // Runs after success, cancel and failure alike, since the microphone and the focus would
    // otherwise stay taken.
    lib_.MicOff(&reply_);
    lib_.ReleaseFocus(&reply_);
    if (!ok) return false;
    std::string text;
    for (const std::string& w : words_) text += w + " ";
    CopyCut(text, result, size);
    return true;
}

char* SmapiEngine::WordName(int k, char* buffer, size_t size) {
    if (k < 1 || k > int(words_.size())) return Empty(buffer, size);
    CopyCut(words_[size_t(k - 1)], buffer, size);
    return buffer;
}

void SmapiEngine::DeleteSyntax(const char* name) {
    const int i = FindSyntax(name);
    if (i < 0) return;
    vocabs_[size_t(i)] = std::move(vocabs_.back());
    vocabs_.pop_back();
}

void SmapiEngine::DeleteAllSyntaxes() { vocabs_.clear(); }

int SmapiEngine::FindSyntax(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < vocabs_.size(); ++i)
        if (vocabs_[i] == name) return int(i);
    return -1;
}

void SmapiEngine::GrowSyntaxTable() { vocabs_.reserve(std::max<size_t>(2 * vocabs_.size(), kInitialSyntaxes)); }

// Called while Recognise waits. ReceiveMsg fills reply_, which the later calls read. A reply of
// another type returns before words_ and arrived_ are touched, so the wait goes on.
void SmapiEngine::OnMessage(uintptr_t message) {
    status_ = uint32_t(lib_.ReceiveMsg(message, &reply_));
    int type = 0;
    status_ = uint32_t(lib_.GetMsgType(reply_, &type));
    uint32_t rc = 0;
    status_ = uint32_t(lib_.GetRc(reply_, &rc));
    if (type != kSmRecognisedWord && type != kSmRecognisedPhrase) return;
    int count = 0;
    SmFirmWord* firm = nullptr;
    lib_.GetFirmWords(reply_, &count, &firm);
    words_.clear();
    for (int i = 0; firm && i < count; ++i) {
        if (!firm[i].spelling) continue;
        // Each spelling is read within the reply's fixed-size buffer; its pieces between blanks and tabs are
        // words of their own.
        const std::string spelling(firm[i].spelling, strnlen(firm[i].spelling, kFirmWordText - 1));
        size_t at = 0;
        while (at < spelling.size()) {
            const size_t start = spelling.find_first_not_of(" \t", at);
            if (start == std::string::npos) break;
            // A last word has no blank after it, so npos is brought down to the size: "GOOD
            // MORNING" gives 0 to 4, then 5 to 12, and the loop ends.
            const size_t end = std::min(spelling.find_first_of(" \t", start), spelling.size());
            if (words_.size() == words_.capacity()) words_.reserve(2 * words_.size());
            words_.push_back(spelling.substr(start, end - start));
            at = end;
        }
    }
    // Set last, when words_ is complete, because the waiter may return as soon as it sees the
    // flag.
    arrived_ = true;
}

}  // namespace player::speech
