/*
 * Reaches ctl3d32.dll through entry points looked up by name at each call, so a program using
 * these functions still starts where the library is absent. One library handle is shared by all
 * the calls.
 */
#include "compat/win/Controls3d.h"

namespace ovw {
namespace {

using InstanceCall = BOOL(WINAPI*)(HANDLE);
using PlainCall = BOOL(WINAPI*)();

HMODULE Library() {
    // Loading is tried once, at first use; a failure is remembered as null and not tried again.
    static HMODULE library = LoadLibraryW(L"ctl3d32.dll");
    return library;
}

template <class Call>
Call Entry(const char* name) {
    HMODULE library = Library();
    return library ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

}  // namespace

bool Register3dControls(HINSTANCE instance) {
    const auto registerCall = Entry<InstanceCall>("Ctl3dRegister");
    const auto autoSubclass = Entry<InstanceCall>("Ctl3dAutoSubclass");
    // Both entries are looked up before registering, so a library that lacks one is never left
    // half set up.
    if (!registerCall || !autoSubclass || !registerCall(instance)) return false;
    return autoSubclass(instance) != FALSE;
}

void Colors3dChanged() {
    if (const auto colorChange = Entry<PlainCall>("Ctl3dColorChange")) colorChange();
}

void Unregister3dControls(HINSTANCE instance) {
    if (const auto unregisterCall = Entry<InstanceCall>("Ctl3dUnregister")) unregisterCall(instance);
}

}  // namespace ovw
