// The loaders of a resource module: each is one call of the system's resource functions on the module's own
// instance. The system picks the variant of each resource that matches the calling thread's locale, falling back
// to English, so no code here chooses a language. Dialogs are created as Unicode windows.
#include "ResourceLoaders.h"

#include <string>

namespace {

HINSTANCE g_module = nullptr;

// A resource name below 0x10000 is a numeric id; otherwise an 8-bit name, widened for the Unicode loaders.
class ResName {
public:
    explicit ResName(LPCSTR name) {
        if (IS_INTRESOURCE(name)) {
            id_ = MAKEINTRESOURCEW(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
            return;
        }
        const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
        if (n > 0) {
            wide_.resize(size_t(n));
            MultiByteToWideChar(CP_ACP, 0, name, -1, wide_.data(), n);
        }
        id_ = wide_.c_str();
    }
    operator LPCWSTR() const { return id_; }

private:
    std::wstring wide_;
    LPCWSTR id_ = nullptr;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

extern "C" {

int WINAPI ResLoadString(UINT id, LPSTR buffer, int size) {
    // Callers pass 16-bit sizes. A larger buffer is used up to 65535 bytes rather than cut to its low 16 bits,
    // which could leave a size of 0 and nothing loaded.
    if (!buffer || size <= 0) return 0;
    return LoadStringA(g_module, id, buffer, size > 0xffff ? 0xffff : size);
}

INT_PTR WINAPI ResDialogBox(LPCSTR templ, HWND parent, DLGPROC proc) {
    return DialogBoxParamW(g_module, ResName(templ), parent, proc, 0);
}

INT_PTR WINAPI ResDialogBoxParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param) {
    return DialogBoxParamW(g_module, ResName(templ), parent, proc, param);
}

HWND WINAPI ResCreateDialogParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateDialogParamW(g_module, ResName(templ), parent, proc, param);
}

HACCEL WINAPI ResLoadAccelerators(LPCSTR id) {
    return LoadAcceleratorsW(g_module, ResName(id));
}

HMENU WINAPI ResLoadMenu(LPCSTR id) {
    return LoadMenuW(g_module, ResName(id));
}

}
