// Line readers over files opened with OpenFile: each call reads ahead, keeps one line and moves the file
// position back to the start of the next, so callers may mix them with their own reads and seeks.
#include "suite/ovtxt/TextServices.h"

namespace {

HANDLE FileHandle(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(file)); }

// Reads up to `bytes` bytes at the file position; gives the count, 0 at the end or on failure.
DWORD ReadAhead(HFILE file, void* buffer, DWORD bytes) {
    if (file == HFILE_ERROR) return 0;
    DWORD got = 0;
    if (!ReadFile(FileHandle(file), buffer, bytes, &got, nullptr)) return 0;
    return got;
}

void GiveBack(HFILE file, DWORD bytes) {
    if (bytes) SetFilePointer(FileHandle(file), -LONG(bytes), nullptr, FILE_CURRENT);
}

}  // namespace

extern "C" {

LPSTR WINAPI lzelfgets(LPSTR buffer, int size, HFILE file) {
    if (!buffer || size < 2) return nullptr;
    const DWORD got = ReadAhead(file, buffer, DWORD(size - 1));
    if (got == 0) {
        buffer[0] = 0;
        return nullptr;
    }
    DWORD keep = 0;
    while (keep < got && buffer[keep] != '\n') ++keep;
    if (keep < got) ++keep;   // the line feed stays with its line
    GiveBack(file, got - keep);
    buffer[keep] = 0;
    return buffer;
}

LPWSTR WINAPI lzelfgetws(LPWSTR buffer, int size, HFILE file) {
    if (!buffer || size < 2) return nullptr;
    const DWORD got = ReadAhead(file, buffer, DWORD(size - 1) * sizeof(WCHAR));
    const DWORD units = got / sizeof(WCHAR);
    if (units == 0) {
        GiveBack(file, got);
        buffer[0] = 0;
        return nullptr;
    }
    DWORD keep = 0;
    while (keep < units && buffer[keep] != L'\n') ++keep;
    if (keep < units) ++keep;
    GiveBack(file, got - keep * sizeof(WCHAR));
    buffer[keep] = 0;
    return buffer;
}

}  // extern "C"
