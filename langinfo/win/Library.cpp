// Library start and end, and the per-thread records kept in a thread-local slot.
#include "langinfo/win/Internal.h"

#include <algorithm>
#include <cstdlib>

namespace ovkey {
namespace {

HINSTANCE g_instance = nullptr;
DWORD g_slot = TLS_OUT_OF_INDEXES;
uint16_t g_previousLanguage = 0;  // process-wide, not per thread

// Every record made, so that the records of threads still running are freed when the library goes.
CRITICAL_SECTION g_recordsLock;
std::vector<KeyThreadState*> g_records;

void FreeThreadState() {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    auto* state = static_cast<KeyThreadState*>(TlsGetValue(g_slot));
    if (!state) return;
    TlsSetValue(g_slot, nullptr);
    EnterCriticalSection(&g_recordsLock);
    g_records.erase(std::remove(g_records.begin(), g_records.end(), state), g_records.end());
    LeaveCriticalSection(&g_recordsLock);
    std::free(state);
}

bool ProcessAttach(HINSTANCE instance) {
    g_slot = TlsAlloc();
    if (g_slot == TLS_OUT_OF_INDEXES) return false;
    InitializeCriticalSection(&g_recordsLock);
    g_instance = instance;
    InitFolders(instance);
    // The language table is built on first use; the help callback is the library's own until a host replaces it.
    Languages().current = -1;
    KeySetHelpCallback(KeyDefaultHelpProc);
    // Without the grid class the browser cannot open; the rest of the library still works.
    RegisterUniboxClass(instance);
    return true;
}

void ProcessDetach() {
    UnregisterUniboxClass(g_instance);
    UnregisterKeyboardHelpClass(g_instance);
    ShutDownFonts();
    EnterCriticalSection(&g_recordsLock);
    for (KeyThreadState* state : g_records) std::free(state);
    g_records.clear();
    LeaveCriticalSection(&g_recordsLock);
    DeleteCriticalSection(&g_recordsLock);
    TlsFree(g_slot);
    g_slot = TLS_OUT_OF_INDEXES;
}

}  // namespace

HINSTANCE LibraryInstance() { return g_instance; }

KeyThreadState* ThreadState() {
    if (g_slot == TLS_OUT_OF_INDEXES) return nullptr;
    if (auto* state = static_cast<KeyThreadState*>(TlsGetValue(g_slot))) return state;
    auto* state = static_cast<KeyThreadState*>(std::calloc(1, sizeof(KeyThreadState)));
    if (!state) return nullptr;
    const UINT browserMessage = RegisterWindowMessageW(L"UnicodeBrowser");
    state->browserClientMsg = browserMessage;
    state->closeNotifyMsg = browserMessage;
    EnterCriticalSection(&g_recordsLock);
    bool kept = true;
    try {
        g_records.push_back(state);
    } catch (...) {
        kept = false;
    }
    LeaveCriticalSection(&g_recordsLock);
    if (!kept || !TlsSetValue(g_slot, state)) {
        if (kept) {
            EnterCriticalSection(&g_recordsLock);
            g_records.pop_back();
            LeaveCriticalSection(&g_recordsLock);
        }
        std::free(state);
        return nullptr;
    }
    return state;
}

}  // namespace ovkey

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    try {
        switch (reason) {
        case DLL_PROCESS_ATTACH: return ovkey::ProcessAttach(instance);
        case DLL_THREAD_DETACH: ovkey::FreeThreadState(); break;
        case DLL_PROCESS_DETACH: ovkey::ProcessDetach(); break;
        default: break;
        }
    } catch (...) {
        return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
    }
    return TRUE;
}

extern "C" {

KeyThreadState* WINAPI KeySetCangjieInfo(HWND cangjie, const POINT* position) {
    KeyThreadState* state = ovkey::ThreadState();
    if (!state) return nullptr;
    state->cangjieWindow = cangjie;
    if (position) {
        state->cangjieX = position->x;
        state->cangjieY = position->y;
    }
    return state;
}

HWND WINAPI KeyGetCangjieInfo(POINT* position) {
    const KeyThreadState* state = ovkey::ThreadState();
    if (position) {
        position->x = state ? state->cangjieX : 0;
        position->y = state ? state->cangjieY : 0;
    }
    return state ? state->cangjieWindow : nullptr;
}

UINT WINAPI SetPrevLangID(UINT languageId) {
    ovkey::g_previousLanguage = uint16_t(languageId);
    return ovkey::g_previousLanguage;
}

UINT WINAPI GetPrevLangID(void) { return ovkey::g_previousLanguage; }

}  // extern "C"
