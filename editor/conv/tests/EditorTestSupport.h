// What the editor set's Wine tests share: the editor module they take their resources from, files read and
// written whole, and the dialog boxes they answer from a second thread.
#pragma once
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace edittest {

// An editor module: the resource module that holds the editor set.
class EditorModule {
public:
    EditorModule() : module_(LoadLibraryW(L"ovcrc.dll")) {}
    ~EditorModule() {
        if (module_) FreeLibrary(module_);
    }
    EditorModule(const EditorModule&) = delete;
    EditorModule& operator=(const EditorModule&) = delete;
    HINSTANCE Get() const { return module_; }

private:
    HINSTANCE module_;
};

inline std::string ReadAll(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// A shown dialog box of this process other than `except`, waited for up to ten seconds (scaled for the run); null
// when none comes.
inline HWND WaitForShownBox(HWND except = nullptr) {
    struct Find {
        HWND except, found = nullptr;
    } find{except};
    for (DWORD tries = 0; tries < ovtest::Bound(1000) && !find.found; ++tries) {
        EnumWindows(
            [](HWND w, LPARAM lp) CALLBACK -> BOOL {
                auto* f = reinterpret_cast<Find*>(lp);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (w != f->except && pid == GetCurrentProcessId() && IsWindowVisible(w) &&
                    std::wstring(cls) == L"#32770") {
                    f->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&find));
        if (!find.found) Sleep(10);
    }
    return find.found;
}

}  // namespace edittest
