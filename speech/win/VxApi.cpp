// VXAPI1_1: the speech library's exports, each handed to the one speech system of the process, which stands
// on the decoder-backed recogniser layer. The recogniser exports answer through the system's frame: not
// ready, no operation, or the handle check; recognisers themselves are not built yet.
#include "DecoderHapi.h"
#include "SpeechSystem.h"

#include <windows.h>

#include <memory>

namespace {

HMODULE g_module = nullptr;
speech::SpeechSystem* g_system = nullptr;   // set once the system exists

std::unique_ptr<speech::DebugWindowLibrary> LoadDebugWindow() {
    HMODULE lib = LoadLibraryW(L"VavezAvu11");
    if (!lib) return nullptr;
    using StartFn = int(WINAPI*)(HMODULE);
    using SendFn = int(WINAPI*)(const char*);
    using StopFn = void(WINAPI*)();
    auto start = reinterpret_cast<StartFn>(reinterpret_cast<void*>(GetProcAddress(lib, "StartDebugWindow")));
    auto send = reinterpret_cast<SendFn>(reinterpret_cast<void*>(GetProcAddress(lib, "SendMessageEdit")));
    auto stop = reinterpret_cast<StopFn>(reinterpret_cast<void*>(GetProcAddress(lib, "StopDebugWindow")));
    if (!start || !send || !stop) {
        FreeLibrary(lib);
        return nullptr;
    }
    auto d = std::make_unique<speech::DebugWindowLibrary>();
    d->start = [start] { return start(g_module); };
    d->send = [send](const std::string& line) { return send(line.c_str()); };
    d->stop = [stop] { stop(); };
    return d;
}

speech::SpeechSystem& System() {
    static hapi::DecoderHapi hapi;
    static speech::SpeechSystem system(hapi, LoadDebugWindow);
    g_system = &system;
    return system;
}

speech::RecogniserObject* Rec(void* p) { return static_cast<speech::RecogniserObject*>(p); }
speech::SyntaxObject* Syn(void* p) { return static_cast<speech::SyntaxObject*>(p); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    if (reason == DLL_PROCESS_DETACH && g_system) g_system->Detach();
    return TRUE;
}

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
int WINAPI vxRecActivateNBest(void* rec) { return System().RecExport("vxRecActivateNBest", Rec(rec), nullptr); }
int WINAPI vxRecDelete(void* rec) { return System().RecExport("vxRecDelete", Rec(rec), nullptr); }
int WINAPI vxRecDoPartSent(void* rec, int) { return System().RecExport("vxRecDoPartSent", Rec(rec), nullptr); }
int WINAPI vxRecDoWholeSent(void* rec) { return System().RecExport("vxRecDoWholeSent", Rec(rec), nullptr); }
int WINAPI vxRecFinalise(void* rec) { return System().RecExport("vxRecFinalise", Rec(rec), nullptr); }
int WINAPI vxRecGetNextBest(void* rec, int, int, char* out) { return System().RecExport("vxRecGetNextBest", Rec(rec), out); }
int WINAPI vxRecGetPhone(void* rec, int, int, char* out) { return System().RecExport("vxRecGetPhone", Rec(rec), out); }
float WINAPI vxRecGetPhoneConf(void* rec, int, int, int) { return System().RecFloatExport("vxRecGetPhoneConf", Rec(rec), 2.0f); }
float WINAPI vxRecGetPhoneScore(void* rec, int, int, int) {
    return System().RecFloatExport("vxRecGetPhoneScore", Rec(rec), 100.0f);
}
int WINAPI vxRecGetPhoneTimes(void* rec, int, int, double*, double*) {
    return System().RecExport("vxRecGetPhoneTimes", Rec(rec), nullptr);
}
int WINAPI vxRecGetPhones(void* rec, int, char* out) { return System().RecExport("vxRecGetPhones", Rec(rec), out); }
int WINAPI vxRecGetResSyntaxName(void* rec, int, char* out) {
    return System().RecExport("vxRecGetResSyntaxName", Rec(rec), out);
}
float WINAPI vxRecGetWordConf(void* rec, int, int) { return System().RecFloatExport("vxRecGetWordConf", Rec(rec), 2.0f); }
int WINAPI vxRecGetWordInfo(void* rec, int, char* out) { return System().RecExport("vxRecGetWordInfo", Rec(rec), out); }
int WINAPI vxRecGetWordName(void* rec, int, char* out) { return System().RecExport("vxRecGetWordName", Rec(rec), out); }
float WINAPI vxRecGetWordScore(void* rec, int, int) { return System().RecFloatExport("vxRecGetWordScore", Rec(rec), 100.0f); }
int WINAPI vxRecGetWordTimes(void* rec, int, double*, double*) {
    return System().RecExport("vxRecGetWordTimes", Rec(rec), nullptr);
}
int WINAPI vxRecGetWords(void* rec, char* out) { return System().RecExport("vxRecGetWords", Rec(rec), out); }
int WINAPI vxRecPlayUtterance(void* rec, double, double) { return System().RecExport("vxRecPlayUtterance", Rec(rec), nullptr); }
int WINAPI vxRecPrepare(void* rec, void*, const char*, const char*) {
    return System().RecExport("vxRecPrepare", Rec(rec), nullptr);
}
int WINAPI vxRecSaveSpeech(void* rec, const char*) { return System().RecExport("vxRecSaveSpeech", Rec(rec), nullptr); }
int WINAPI vxRecSetOptimisation(void* rec, const char*) { return System().RecExport("vxRecSetSpeed", Rec(rec), nullptr); }
int WINAPI vxRecSetPauseLength(void* rec, const char*) { return System().RecExport("vxRecSetPauseLength", Rec(rec), nullptr); }
int WINAPI vxSysGetF0Track(void* rec, const char*, float*) { return System().RecExport("vxSysGetF0Track", Rec(rec), nullptr); }
int WINAPI vxSysGetSpeech(void* rec, const char*, short*) { return System().RecExport("vxSysGetSpeech", Rec(rec), nullptr); }

int WINAPI vxSysCalibrateSpeech(float*) { return System().AudioExport("vxSysCalibrateSpeech"); }
int WINAPI vxSysPlayPrompt(const char*) { return System().AudioExport("vxSysPlayPrompt"); }

}  // extern "C"
