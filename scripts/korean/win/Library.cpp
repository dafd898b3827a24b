// The Korean library's start: it keeps its module handle for its dialogs.
#include <windows.h>

namespace ovkrn {

HINSTANCE g_module = nullptr;

}  // namespace ovkrn

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ovkrn::g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
