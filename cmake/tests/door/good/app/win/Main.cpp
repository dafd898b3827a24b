#include "compat/win/Door.h"
// Bound through the door, not by GetProcAddress(m, "Start") here.
bool RegisterClasses();
void Keep(HWND w, void* self) {
    SetWindowLongPtrW(w, GWLP_USERDATA, LONG_PTR(self));
    const LONG_PTR procedure = GetWindowLongPtrW(w, GWLP_WNDPROC);
    Find(GetModuleHandleW(nullptr), "Start");
}
