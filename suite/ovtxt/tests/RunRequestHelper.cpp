// A second process for the run-request test, using the library as the authoring program and the player do:
//   ovtxt_request_helper set PATH [RANGES]   stores a request (no RANGES: the whole lesson), exits 0
//   ovtxt_request_helper get OUTFILE         fetches one and writes "PATH\nRANGES" (or "PATH\n<none>");
//                                            exits 0, or 3 when none was waiting
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

using SetRunScriptFn = void(WINAPI*)(LPSTR, LPSTR);
using GetRunScriptFn = BOOL(WINAPI*)(LPSTR*, LPSTR*);

template <class F>
F Ordinal(HMODULE dll, int ordinal) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

int main(int argc, char** argv) {
    HMODULE dll = LoadLibraryW(L"ovtxt.dll");
    if (!dll || argc < 3) return 2;
    if (std::strcmp(argv[1], "set") == 0) {
        auto set = Ordinal<SetRunScriptFn>(dll, 23);
        // As the authoring program does: the path in a zero-filled 260-byte global block.
        auto path = static_cast<LPSTR>(GlobalAlloc(GPTR, 260));
        if (!set || !path) return 2;
        std::strncpy(path, argv[2], 259);
        set(path, argc > 3 ? argv[3] : nullptr);
        return 0;
    }
    if (std::strcmp(argv[1], "get") == 0) {
        auto get = Ordinal<GetRunScriptFn>(dll, 24);
        LPSTR path = nullptr, ranges = nullptr;
        if (!get) return 2;
        if (!get(&path, &ranges)) return 3;
        std::FILE* out = std::fopen(argv[2], "wb");
        if (!out) return 2;
        std::fprintf(out, "%s\n%s", path, ranges ? ranges : "<none>");
        std::fclose(out);
        if (ranges) GlobalFree(ranges);
        return 0;
    }
    return 2;
}
