// The Chinese library's start and end, its process-wide state and the message box shared by its messages.
#include "resources/ovres/OvresIds.h"
#include "scripts/chinese/win/Internal.h"
#include "scripts/chinese/OvchnIds.h"

#include "base/core/AnsiText.h"
#include "resources/common/win/ResourceModules.h"
#include "resources/common/core/TextArg.h"
#include "langinfo/ovkey.h"

#include "base/core/FileIO.h"

#include <memory>
#include <string>
#include <vector>

namespace ovchn {
namespace {

// Keeps the library's state in globals reached through small accessors, without a lock. DllMain
// stores the module handle before either startup call, since window creation and class removal
// later read it through Module(). SetStatusText stores the text first and then pushes it to
// windows already open, and Predictor builds the word-class predictor on request and hands out
// that same object from then on.
HINSTANCE g_module = nullptr;
uint16_t g_searchMode = 0;
std::wstring g_statusText;
// Declared before g_predictor, which is constructed from it, so that the net is destroyed after
// the predictor.
WordClassNet g_net;
std::unique_ptr<WordClassPredictor> g_predictor;


// A string of the resource module: at most 255 characters.
int LoadOvresString(unsigned id, char* buffer, int size) {
    return OVRES_LoadString(id, buffer, size < 256 ? size : 256);
}

BOOL CALLBACK SetTextOfStatusWindow(HWND hwnd, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    // Another module may register a class of the same name, so the window must also belong to this
    // module before its child control is touched.
    if (lstrcmpW(cls, L"StatusWindow") == 0 && GetWindowLongPtrW(hwnd, GWLP_HINSTANCE) == LONG_PTR(g_module))
        SetDlgItemTextW(hwnd, IDC_STATUS_TEXT, g_statusText.c_str());
    return TRUE;
}

BOOL CALLBACK VisitTopLevel(HWND hwnd, LPARAM lp) {
    SetTextOfStatusWindow(hwnd, lp);
    // Status windows are created as child windows, so the top-level windows alone would miss them.
    // EnumChildWindows goes down through grandchildren by itself, which is why its callback does
    // not recurse.
    EnumChildWindows(hwnd, SetTextOfStatusWindow, lp);
    return TRUE;
}

}  // namespace

HINSTANCE Module() { return g_module; }
uint16_t& SearchMode() { return g_searchMode; }
const std::wstring& StatusText() { return g_statusText; }

void SetStatusText(const std::wstring& text) {
    g_statusText = text.substr(0, 55);
    EnumThreadWindows(GetCurrentThreadId(), VisitTopLevel, 0);
}

int ChnMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null text or caption counts as empty. Resource strings arrive as 8-bit text, so an id is
    // resolved first and the result widened afterwards.
    const std::wstring body = base::WidenAnsi(ov::ResolveText(text ? text : "", LoadOvresString));
    const std::wstring title = base::WidenAnsi(ov::ResolveText(caption ? caption : "", LoadOvresString));
    return MessageBoxW(owner, body.c_str(), title.c_str(), type);
}

bool NetCanLoad(HWND owner) { return Predictor(owner) != nullptr; }

WordClassPredictor* Predictor(HWND owner) {
    static bool tried = false;
    if (g_predictor) return g_predictor.get();
    if (tried) {
        ChnMessageBox(owner, MAKEINTRESOURCEA(IDS_CHN_INIT_FAILED), MAKEINTRESOURCEA(IDS_CHN_LIBRARY),
                      MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    char path[MAX_PATH] = {};
    base::Bytes bytes;
    std::string error;
    // The order matters: the path must be found before the read, and the bytes read before they
    // are parsed. The predictor is created only when all three succeed, so a null g_predictor
    // means there is no usable network.
    if (FindDataFile("ovchnbpw.dat", 1, path, MAX_PATH) &&
        base::ReadFileBytes(base::PathFromAnsi(path), kNetFileLimit, &bytes) &&
        LoadWordClassNet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &g_net, &error)) {
        g_predictor = std::make_unique<WordClassPredictor>(g_net);
        return g_predictor.get();
    }
    ChnMessageBox(owner, MAKEINTRESOURCEA(IDS_CHN_INIT_FAILED), MAKEINTRESOURCEA(IDS_CHN_LIBRARY),
                  MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
}

WordClassPredictor* LoadedPredictor() { return g_predictor.get(); }

}  // namespace ovchn

extern "C" int WINAPI ClearAheadWCLink(int mode) {
    // Uses the predictor only if it already exists, so clearing neither loads the network nor
    // opens a message box.
    if (auto* p = ovchn::LoadedPredictor()) p->ClearAhead(mode);
    return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    try {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            ovchn::g_module = instance;
            DisableThreadLibraryCalls(instance);
            // The result is not checked, so a failure here does not keep the library from loading.
            ovchn::CangjieStartup(instance);
            return ovchn::StatusWindowStartup(instance) ? TRUE : FALSE;
        case DLL_PROCESS_DETACH:
            // At process end the system takes everything back; a library unloaded by FreeLibrary gives back its
            // class too, so that a later load can register it again.
            ovchn::StatusWindowShutdown(reserved == nullptr);
            ovchn::CangjieShutdown(reserved == nullptr);
            if (reserved == nullptr) ovchn::FreePinyinTables();
            return TRUE;
        default:
            return TRUE;
        }
    } catch (...) {
        // An exception must not pass into the system's loader; during attach this result makes the
        // load fail.
        return FALSE;
    }
}
