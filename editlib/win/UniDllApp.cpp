// The library's application object: the window class registered when the library loads, the shared menus
// made by InitializeUniDLL and freed when it unloads.
#include "compat/framework/Application.h"
#include "compat/win/WindowClass.h"
#include "resources/editorset/EditorSetIds.h"
#include "editlib/win/UniDll.h"
#include "editlib/versed32.h"
#include "langinfo/ovkey.h"

#include "ovurcImports.h"
#include "compat/win/WindowProc.h"

namespace unidll {
namespace {

// Vertical and horizontal redraw, double clicks, and a class every module of the process can create.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;

struct LibraryState {
    HINSTANCE instance = nullptr;  // null when the class could not be registered
    HMODULE resources = nullptr;
    HMENU popup = nullptr;
    HMENU languages = nullptr;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

LRESULT CALLBACK UniDllWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    // A stand-alone child: not a pane, not a dialog field.
    return ovw::GuardedAnswer(msg, [&] { return PaneWndProc(window, msg, wp, lp, 0); });
}

class CUniDllApp : public ovfw::CWinApp {
public:
    BOOL InitInstance() override {
        if (!ovw::RegisterWindowClass({.name = kClassName,
                                       .procedure = UniDllWndProc,
                                       .instance = m_hInstance,
                                       .style = kClassStyle,
                                       .extraBytes = sizeof(LONG_PTR),  // the window's edit record
                                       .cursor = ovw::SystemCursor(IDC_IBEAM),
                                       .background = ovw::SystemColourBackground(COLOR_WINDOW)})) {
            State().instance = nullptr;
            return FALSE;
        }
        State().instance = m_hInstance;
        Mle_SetHost(HostSet());
        return TRUE;
    }

    int ExitInstance() override {
        if (State().popup) DestroyMenu(State().popup);  // the language menu is one of its submenus
        State().popup = State().languages = nullptr;
        // The class's procedure goes with the library: a later load registers it again.
        if (State().instance) UnregisterClassW(kClassName, State().instance);
        if (State().resources) FreeLibrary(State().resources);
        State().resources = nullptr;
        return CWinApp::ExitInstance();
    }
};

CUniDllApp theApp;

}  // namespace

HINSTANCE Instance() { return State().instance; }
HMENU PopupMenu() { return State().popup; }
HMENU LanguageMenu() { return State().languages; }

HMODULE Resources() {
    if (!State().resources) State().resources = LoadLibraryW(ovimport::ovurc::kFile);
    return State().resources;
}

int CheckWindow(HWND window) {
    if (!window || !IsWindow(window)) return kNoWindow;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return wcscmp(name, kClassName) == 0 ? 0 : kOtherClass;
}

CMleEditor* EditorOf(HWND window) { return CheckWindow(window) == 0 ? GetEditorObject(window) : nullptr; }

}  // namespace unidll

using namespace unidll;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        theApp.m_hInstance = instance;
        return theApp.InitInstance();
    }
    // At the process's end the system takes everything back itself.
    if (reason == DLL_PROCESS_DETACH && !reserved) theApp.ExitInstance();
    return TRUE;
}

extern "C" int WINAPI InitializeUniDLL(HWND) {
    LibraryState& g = State();
    if (!g.popup) {
        using LoadMenuProc = HMENU(WINAPI*)(LPCSTR);
        if (HMODULE module = Resources()) {
            auto load = ovw::BindOrdinal<LoadMenuProc>(module, ovimport::ovurc::OVARC_LoadMenu);
            if (load) g.popup = load(MAKEINTRESOURCEA(IDR_MAIN_MENU));
        }
    }
    if (!g.languages) {
        g.languages = g.popup ? CreateLanguageMenu(g.popup, kLanguageMenuPos, kLanguageFirstId, kLanguageLastId, 0) : nullptr;
        if (!g.languages) {
            MessageBoxA(nullptr, "UNIDLL Failed to create language menu ", "", MB_OK | MB_ICONSTOP);
            return 0;
        }
    }
    return 1;
}
