// Library start and end: the window class lives as long as the library.
#include "suite/ovrtw/win/RtwWindow.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    try {
        if (reason == DLL_PROCESS_ATTACH) {
            DisableThreadLibraryCalls(instance);
            return ovrtw::RegisterRtwClass(instance) ? TRUE : FALSE;
        }
        if (reason == DLL_PROCESS_DETACH) ovrtw::UnregisterRtwClass(instance);
    } catch (...) {
        return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
    }
    return TRUE;
}
