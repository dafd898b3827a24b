// smapi.dll: the second recognition library's exports over the speech library (VXAPI1_1.dll beside it, bound
// by name when a program connects). A recognition runs on a timer of the calling thread, so the program's
// message loop drives it; its words reach the program's window as the command 100 with the message's number.
#include "compat/smapi/core/SmapiService.h"
#include "compat/win/FailureLog.h"
#include "compat/win/OrdinalImport.h"
#include "compat/win/ProfileFile.h"
#include "base/core/PathNames.h"

#include <windows.h>

#include <memory>
#include <string>

using namespace smapi;

namespace {

// This DLL's own handle, kept from process attach so that Load can find the folder the DLL lies
// in.
HINSTANCE g_instance = nullptr;

// The speech library's calls, bound by name; every one must be there.
class BoundSpeech : public SpeechCalls {
public:
    // Does nothing once it has succeeded. module_ is set only after all the entries are bound, so
    // a failed attempt is made afresh at the next connect.
    bool Load() {
        if (module_) return true;
        wchar_t path[MAX_PATH] = {};
        // Asked with this DLL's handle, not null, so the path is that of smapi.dll and not of the
        // program, which may lie in another folder.
        const DWORD n = GetModuleFileNameW(g_instance, path, MAX_PATH);
        const std::wstring file = base::JoinPath(base::FolderOf(std::wstring_view(path, n)), L"VXAPI1_1.dll");
        HMODULE m = LoadLibraryW(file.c_str());
        if (!m) return false;
        // The chain stops at the first entry that is missing, and the library is then let go as a
        // whole.
        const bool all =
            ovw::Bind(m, "vxSysInit", &sysInit_) && ovw::Bind(m, "vxSysNewExercise", &sysNewExercise_) &&
            ovw::Bind(m, "vxSyntaxCreate", &syntaxCreate_) && ovw::Bind(m, "vxSyntaxAddOption", &addOption_) &&
            ovw::Bind(m, "vxRecCreate", &recCreate_) && ovw::Bind(m, "vxRecPrepare", &recPrepare_) &&
            ovw::Bind(m, "vxRecDoPartSent", &partSent_) && ovw::Bind(m, "vxRecGetWords", &getWords_) &&
            ovw::Bind(m, "vxRecFinalise", &finalise_) && ovw::Bind(m, "vxRecDelete", &recDelete_);
        if (!all) {
            FreeLibrary(m);
            return false;
        }
        module_ = m;
        return true;
    }
    // This and the calls below go straight through pointers that are null until Load has
    // succeeded, which is why SmConnect loads before it reaches the service.
    int SysInit(const char* f) override { return sysInit_(f); }
    int SysNewExercise(const char* n) override { return sysNewExercise_(n); }
    void* SyntaxCreate(const char* n, const char* f) override { return syntaxCreate_(n, f); }
    int SyntaxAddOption(void* s, const char* o) override { return addOption_(s, o); }
    void* RecCreate() override { return recCreate_(); }
    int RecPrepare(void* r, void* s, const char* w, const char* m) override { return recPrepare_(r, s, w, m); }
    int RecDoPartSent(void* r, int n) override { return partSent_(r, n); }
    int RecGetWords(void* r, char* out) override { return getWords_(r, out); }
    int RecFinalise(void* r) override { return finalise_(r); }
    int RecDelete(void* r) override { return recDelete_(r); }

private:
    HMODULE module_ = nullptr;
    // WINAPI must match the library's own convention: in a 32-bit process the called function
    // clears the arguments, and a mismatch would upset the stack.
    int(WINAPI* sysInit_)(const char*) = nullptr;
    int(WINAPI* sysNewExercise_)(const char*) = nullptr;
    void*(WINAPI* syntaxCreate_)(const char*, const char*) = nullptr;
    int(WINAPI* addOption_)(void*, const char*) = nullptr;
    void*(WINAPI* recCreate_)() = nullptr;
    int(WINAPI* recPrepare_)(void*, void*, const char*, const char*) = nullptr;
    int(WINAPI* partSent_)(void*, int) = nullptr;
    int(WINAPI* getWords_)(void*, char*) = nullptr;
    int(WINAPI* finalise_)(void*) = nullptr;
    int(WINAPI* recDelete_)(void*) = nullptr;
};

constexpr UINT kMessageCommand = 100;

// Built at first use. Service() calls this while it constructs its own object, so the speech
// object is finished first and destroyed last, and the service's reference to it stays valid.
BoundSpeech& Speech() {
    static BoundSpeech s;
    return s;
}

SmapiService& Service() {
    static SmapiService s(Speech(), [](uintptr_t window, uintptr_t message) {
        // Posting returns at once, so the program handles the command later from its message loop
        // and not in the middle of a Step. The LPARAM is the number the program gives to
        // SmReceiveMsg.
        PostMessageW(reinterpret_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(kMessageCommand, 0), LPARAM(message));
    });
    return s;
}

// Zero means that no timer is running; SmRecognizeNextWord relies on this to avoid starting a
// second one.
UINT_PTR g_timer = 0;

// Returns early while the recognition goes on; its end and an exception both fall through to
// stopping the timer. The exception is logged here because it must not unwind into the system's
// timer dispatch. A message posted by Step to a window of this thread is handled only after
// g_timer is cleared, so a program that asks for the next word from its handler gets a new timer.
void CALLBACK RecognitionTick(HWND, UINT, UINT_PTR, DWORD) {
    try {
        if (Service().Step()) return;
    } catch (...) {
        ovw::LogFailure("RecognitionTick");
    }
    KillTimer(nullptr, g_timer);
    g_timer = 0;
}

// The library's settings: smapi.ini in the current folder, [Smapi] Config (the speech library's
// configuration, speech\speech.cfg by default) and Exercise (none: the configuration's first).
SmSettings Settings() {
    // The folder in the code page's letters, as the 8-bit profile calls take it (a letter of a wide name
    // cut to 8 bits would name another file); a drive's root keeps its one backslash.
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    const std::string iniA = base::JoinPath(folder, "smapi.ini");
    const ovw::ProfileFile ini(iniA);
    return SmSettings{ini.String("Smapi", "Config", "speech\\speech.cfg"), ini.String("Smapi", "Exercise")};
}

// Runs an export's body and turns an exception into a return value, since none may cross into the
// calling program. The default is a status; an export that returns something else passes its own
// failure value.
template <typename F>
int Guarded(F f, int failure = kSmSpeechFailed) {
    try {
        return f();
    } catch (...) {
        return failure;
    }
}

}  // namespace

extern "C" {

// Keeps the handle and does no more: loading another library is not allowed while the loader holds
// its lock here, so that waits for SmConnect.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

int WINAPI SmApiVersionCheck(const char* version, uint32_t* value) {
    return Guarded([&] { return Service().VersionCheck(version, value); });
}
int WINAPI SmOpen(int count, SmAttribute* attributes) {
    return Guarded([&] { return Service().Open(count, attributes); });
}
int WINAPI SmConnect(int count, SmAttribute* attributes, uintptr_t* reply) {
    return Guarded([&] {
        // The cast gives both returns of the lambda the same type, which its deduced result needs.
        // When loading fails the service is not reached and nothing is written to the reply.
        if (!Speech().Load()) return int(kSmSpeechFailed);
        // The settings are read afresh at each connect, so a changed smapi.ini counts from the
        // next one without restarting the program.
        return Service().Connect(count, attributes, Settings(), reply);
    });
}
int WINAPI SmSet(int a, int b, uintptr_t* reply) { return Guarded([&] { return Service().Set(a, b, reply); }); }
// The count and attributes are accepted but not used; they stay in the signature because callers
// pass them.
int WINAPI SmDisconnect(int, SmAttribute*, uintptr_t* reply) {
    return Guarded([&] { return Service().Disconnect(reply); });
}
int WINAPI SmClose() { return Guarded([&] { return Service().Close(); }); }
// The unnamed third argument is likewise taken and not passed on.
int WINAPI SmDefineGrammar(const char* vocab, const char* file, int, uintptr_t* reply) {
    return Guarded([&] { return Service().DefineGrammar(vocab, file, reply); });
}
int WINAPI SmDefineVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) {
    return Guarded([&] { return Service().DefineVocab(vocab, count, words, reply); });
}
int WINAPI SmAddToVocab(const char* vocab, int count, SmWord** words, uintptr_t* reply) {
    return Guarded([&] { return Service().AddToVocab(vocab, count, words, reply); });
}
int WINAPI SmEnableVocab(const char* vocab, uintptr_t* reply) {
    return Guarded([&] { return Service().EnableVocab(vocab, reply); });
}
int WINAPI SmRequestFocus(uintptr_t* reply) { return Guarded([&] { return Service().RequestFocus(reply); }); }
int WINAPI SmMicOn(uintptr_t* reply) { return Guarded([&] { return Service().MicOn(reply); }); }
// The reply pointer is left untouched: the outcome arrives later as a posted message, and the
// return value tells only whether the recognition started.
int WINAPI SmRecognizeNextWord(uintptr_t*) {
    return Guarded([&] {
        const int status = Service().RecognizeNextWord();
        // With a null window the timer belongs to the calling thread, which must run a message
        // loop for the ticks, asked for every 10 ms, to arrive. A timer still running from an
        // earlier recognition is reused.
        if (status == kSmOk && !g_timer) g_timer = SetTimer(nullptr, 0, 10, RecognitionTick);
        return status;
    });
}
int WINAPI SmMicOff(uintptr_t* reply) { return Guarded([&] { return Service().MicOff(reply); }); }
int WINAPI SmReleaseFocus(uintptr_t* reply) { return Guarded([&] { return Service().ReleaseFocus(reply); }); }
int WINAPI SmReceiveMsg(uintptr_t message, uintptr_t* reply) {
    return Guarded([&] { return Service().ReceiveMsg(message, reply); });
}
int WINAPI SmGetMsgType(uintptr_t reply, int* type) {
    // The return value is the message type itself, so a failure gives 0; the default status 5
    // could be taken for a type.
    return Guarded([&] { return Service().GetMsgType(reply, type); }, 0);
}
int WINAPI SmGetRc(uintptr_t reply, uint32_t* rc) { return Guarded([&] { return Service().GetRc(reply, rc); }); }
int WINAPI SmGetFirmWords(uintptr_t reply, int* count, SmFirmWord** words) {
    return Guarded([&] { return Service().GetFirmWords(reply, count, words); });
}

}  // extern "C"
