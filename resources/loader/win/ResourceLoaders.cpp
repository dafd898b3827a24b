// The six loaders every resource module exports, under the prefix and at the ordinals its .def gives
// (OVRES_LoadString = ResLoadString @1, ...): each is one call of the system's resource functions on the module's own
// instance. Importers declare them through resources/common/win/ResourceModules.h. The system picks the variant of each
// resource that matches the calling thread's locale, falling back to English, so no code here chooses a language.
// Dialogs are created as Unicode windows.
#include <windows.h>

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

// Copies string `id` into `buffer` (8-bit, zero-terminated, cut to fit); returns the characters copied, 0 if missing.
int WINAPI ResLoadString(UINT id, LPSTR buffer, int size) {
    // Callers pass 16-bit sizes. A larger buffer is used up to 65535 bytes rather than cut to its low 16 bits,
    // which could leave a size of 0 and nothing loaded.
    if (!buffer || size <= 0) return 0;
    return LoadStringA(g_module, id, buffer, size > 0xffff ? 0xffff : size);
}

// Modal dialogs from a template id or name: the value given to EndDialog, -1 on failure.
INT_PTR WINAPI ResDialogBox(LPCSTR templ, HWND parent, DLGPROC proc) {
    return DialogBoxParamW(g_module, ResName(templ), parent, proc, 0);
}

INT_PTR WINAPI ResDialogBoxParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param) {
    return DialogBoxParamW(g_module, ResName(templ), parent, proc, param);
}

// A modeless dialog: its window, null on failure.
HWND WINAPI ResCreateDialogParam(LPCSTR templ, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateDialogParamW(g_module, ResName(templ), parent, proc, param);
}

// The module's accelerator table and menu by id or name; null when missing.
HACCEL WINAPI ResLoadAccelerators(LPCSTR id) {
    return LoadAcceleratorsW(g_module, ResName(id));
}

HMENU WINAPI ResLoadMenu(LPCSTR id) {
    return LoadMenuW(g_module, ResName(id));
}

}
