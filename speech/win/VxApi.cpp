// VXAPI1_1: the speech library's exports, each handed to the one speech system of the process, which stands
// on the decoder-backed recogniser layer with the wave-in and wave-out devices as its live input and output.
#include "compat/hapi/core/DecoderHapi.h"
#include "compat/hapi/win/WaveDevice.h"
#include "speech/core/SpeechSystem.h"
#include "base/core/AnsiText.h"
#include "compat/win/OrdinalImport.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

// Stays null until DllMain stores the handle on process attach; the debug window's start function
// is later given it.
HMODULE g_module = nullptr;
// It lets DllMain reach the system without calling System(), which would build one.
speech::SpeechSystem* g_system = nullptr;   // set once the system exists

// Gives null when the library is absent or lacks one of its three functions, so a result that is
// not null has all its callbacks set. On success the library stays loaded, because the lambdas
// call straight into it.
std::unique_ptr<speech::DebugWindowLibrary> LoadDebugWindow() {
    HMODULE lib = LoadLibraryW(L"VavezAvu11");
    if (!lib) return nullptr;
    using StartFn = int(WINAPI*)(HMODULE);
    using SendFn = int(WINAPI*)(const char*);
    using StopFn = void(WINAPI*)();
    auto start = ovw::BindName<StartFn>(lib, "StartDebugWindow");
    auto send = ovw::BindName<SendFn>(lib, "SendMessageEdit");
    auto stop = ovw::BindName<StopFn>(lib, "StopDebugWindow");
    if (!start || !send || !stop) {
        FreeLibrary(lib);
        return nullptr;
    }
    auto d = std::make_unique<speech::DebugWindowLibrary>();
    // Passes this library's own handle, not that of the debug window library; g_module is a
    // global, so it is read when start runs, not when the lambda is made.
    d->start = [start] { return start(g_module); };
    d->send = [send](const std::string& line) { return send(line.c_str()); };
    d->stop = [stop] { stop(); };
    return d;
}

// The suite's speech folder: the program that uses the library names it in the environment variable
// ORVANSPEECH (the player sets it to its data folder's speech folder). Empty when it is not set, or names a
// folder the code page cannot spell.
std::string SuiteSpeechFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = GetEnvironmentVariableW(L"ORVANSPEECH", folder, MAX_PATH);
    std::string narrow;
    // GetEnvironmentVariableW returns the length without the terminator when the value fits, and
    // the size needed with it when it does not. A path of 259 characters gives 259 and is taken;
    // one of 260 gives 261 and is refused. The length tests must come before the view is built,
    // since a larger n would reach past the array.
    if (n == 0 || n >= MAX_PATH || !base::NarrowAnsiPath(std::wstring_view(folder, n), &narrow)) return {};
    return narrow;
}

// Both objects are built on the first call, not while the library loads, which keeps their
// construction out of DllMain and the loader lock. The recogniser layer is declared first because
// the system is built on it; statics are destroyed in reverse order, so it also outlives the
// system. The two loader functions are handed over uncalled.
speech::SpeechSystem& System() {
    static hapi::DecoderHapi hapi(hapi::MakeWaveDevice());
    static speech::SpeechSystem system(hapi, LoadDebugWindow, SuiteSpeechFolder);
    g_system = &system;
    return system;
}

// The cast checks nothing: the handle has to be a recogniser, and a syntax handle passed by
// mistake would be taken for one. Null stays null.
speech::RecogniserObject* Rec(void* p) { return static_cast<speech::RecogniserObject*>(p); }
speech::SyntaxObject* Syn(void* p) { return static_cast<speech::SyntaxObject*>(p); }

}  // namespace

extern "C" {

// Runs under the loader lock, so attaching only stores the handle. On detach g_system is still
// null if no export was ever called, and then there is nothing to detach.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    if (reason == DLL_PROCESS_DETACH && g_system) g_system->Detach();
    return TRUE;
}

// Whichever export is called first builds the system through System(). The names, WINAPI
// convention and parameter lists are a binary contract: in a 32-bit build the callee pops the
// arguments, so a changed list would upset the stack of existing callers.
int WINAPI vxSysInit(const char* configFile) { return System().vxSysInit(configFile); }
int WINAPI vxSysNewExercise(const char* name) { return System().vxSysNewExercise(name); }
void* WINAPI vxSyntaxCreate(const char* name, const char* latticeFile) { return System().vxSyntaxCreate(name, latticeFile); }
int WINAPI vxSyntaxAddOption(void* syntax, const char* option) { return System().vxSyntaxAddOption(Syn(syntax), option); }
int WINAPI vxSyntaxDisableOption(void* syntax, const char* sentence) {
    return System().vxSyntaxDisableOption(Syn(syntax), sentence);
}
int WINAPI vxSyntaxReEnableOptions(void* syntax, int count) { return System().vxSyntaxReEnableOptions(Syn(syntax), count); }
void* WINAPI vxSyntaxReturn(const char* name) { return System().vxSyntaxReturn(name); }
int WINAPI vxSyntaxDeleteShallow(void* syntax) { return System().vxSyntaxDeleteShallow(Syn(syntax)); }
int WINAPI vxSyntaxDeleteDeep(void* syntax) { return System().vxSyntaxDeleteDeep(Syn(syntax)); }

void* WINAPI vxRecCreate() { return System().vxRecCreate(); }
int WINAPI vxRecActivateNBest(void* rec) { return System().vxRecActivateNBest(Rec(rec)); }
int WINAPI vxRecDelete(void* rec) { return System().vxRecDelete(Rec(rec)); }
int WINAPI vxRecDoPartSent(void* rec, int frames) { return System().vxRecDoPartSent(Rec(rec), frames); }
int WINAPI vxRecDoWholeSent(void* rec) { return System().vxRecDoWholeSent(Rec(rec)); }
int WINAPI vxRecFinalise(void* rec) { return System().vxRecFinalise(Rec(rec)); }
// No size comes with out, so the caller must supply a buffer with enough room.
int WINAPI vxRecGetNextBest(void* rec, int first, int last, char* out) {
    return System().vxRecGetNextBest(Rec(rec), first, last, out);
}
int WINAPI vxRecGetPhone(void* rec, int word, int phone, char* out) {
    return System().vxRecGetPhone(Rec(rec), word, phone, out);
}
float WINAPI vxRecGetPhoneConf(void* rec, int word, int first, int last) {
    return System().vxRecGetPhoneConf(Rec(rec), word, first, last);
}
float WINAPI vxRecGetPhoneScore(void* rec, int word, int first, int last) {
    return System().vxRecGetPhoneScore(Rec(rec), word, first, last);
}
int WINAPI vxRecGetPhoneTimes(void* rec, int word, int phone, double* start, double* end) {
    return System().vxRecGetPhoneTimes(Rec(rec), word, phone, start, end);
}
int WINAPI vxRecGetPhones(void* rec, int word, char* out) { return System().vxRecGetPhones(Rec(rec), word, out); }
int WINAPI vxRecGetResSyntaxName(void* rec, int word, char* out) {
    return System().vxRecGetResSyntaxName(Rec(rec), word, out);
}
float WINAPI vxRecGetWordConf(void* rec, int first, int last) { return System().vxRecGetWordConf(Rec(rec), first, last); }
int WINAPI vxRecGetWordInfo(void* rec, int word, char* out) { return System().vxRecGetWordInfo(Rec(rec), word, out); }
int WINAPI vxRecGetWordName(void* rec, int word, char* out) { return System().vxRecGetWordName(Rec(rec), word, out); }
float WINAPI vxRecGetWordScore(void* rec, int first, int last) { return System().vxRecGetWordScore(Rec(rec), first, last); }
int WINAPI vxRecGetWordTimes(void* rec, int word, double* start, double* end) {
    return System().vxRecGetWordTimes(Rec(rec), word, start, end);
}
int WINAPI vxRecGetWords(void* rec, char* out) { return System().vxRecGetWords(Rec(rec), out); }
int WINAPI vxRecPlayUtterance(void* rec, double start, double end) {
    return System().vxRecPlayUtterance(Rec(rec), start, end);
}
// Takes handles of both kinds. Both are void*, so the compiler would not notice if Rec and Syn, or
// a caller's arguments, were swapped.
int WINAPI vxRecPrepare(void* rec, void* syntax, const char* waveFile, const char* mapFile) {
    return System().vxRecPrepare(Rec(rec), Syn(syntax), waveFile, mapFile);
}
int WINAPI vxRecSaveSpeech(void* rec, const char* file) { return System().vxRecSaveSpeech(Rec(rec), file); }
int WINAPI vxRecSetOptimisation(void* rec, const char* value) { return System().vxRecSetOptimisation(Rec(rec), value); }
int WINAPI vxRecSetPauseLength(void* rec, const char* value) { return System().vxRecSetPauseLength(Rec(rec), value); }
// Unlike the other vxSys exports, this one and vxSysGetSpeech take a recogniser handle first.
int WINAPI vxSysGetF0Track(void* rec, const char* waveFile, float* out) {
    return System().vxSysGetF0Track(Rec(rec), waveFile, out);
}
int WINAPI vxSysGetSpeech(void* rec, const char* waveFile, short* out) {
    return System().vxSysGetSpeech(Rec(rec), waveFile, out);
}
int WINAPI vxSysCalibrateSpeech(float* levels) { return System().vxSysCalibrateSpeech(levels); }
int WINAPI vxSysPlayPrompt(const char* waveFile) { return System().vxSysPlayPrompt(waveFile); }

}  // extern "C"
