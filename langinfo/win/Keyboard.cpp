// The held keyboard: the one keyboard file kept in memory, normally the current language's. Reading checks the
// file's header and takes its table header and code area whole.
#include "Internal.h"

#include "../core/CompiledFile.h"

namespace ovkey {
namespace {

constexpr UINT kNotAKeyboardId = 13004;  // "%s is not a WinOrvan keyboard."
constexpr UINT kReconvertId = 13007;     // "Reconvert %s to new format."

struct HeldKeyboard {
    std::string path;
    std::vector<uint8_t> tables;  // table header and code area, as read
};
HeldKeyboard g_held;

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};

// Reads up to n bytes; the number read.
size_t ReadUpTo(HANDLE file, uint8_t* into, size_t n) {
    size_t total = 0;
    while (total < n) {
        DWORD got = 0;
        if (!ReadFile(file, into + total, DWORD(n - total), &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace

bool ReadKeyboardFile(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return false;
    uint8_t header[kCompiledFileHeaderSize];
    switch (CheckCompiledFileHeader(header, ReadUpTo(file.Get(), header, sizeof header))) {
    case HeaderCheck::NotProduct: RecordError(kNotAKeyboardId, MB_OK | MB_ICONEXCLAMATION, path); return false;
    case HeaderCheck::OldVersion: RecordError(kReconvertId, MB_OK | MB_ICONEXCLAMATION, path); return false;
    case HeaderCheck::Short: return false;
    case HeaderCheck::Ok: break;
    }
    std::vector<uint8_t> tables(kKeyboardTableHeaderSize);
    if (ReadUpTo(file.Get(), tables.data(), tables.size()) != tables.size()) return false;
    const size_t codeLength = size_t(tables[0]) | size_t(tables[1]) << 8;
    tables.resize(kKeyboardTableHeaderSize + codeLength);
    if (ReadUpTo(file.Get(), tables.data() + kKeyboardTableHeaderSize, codeLength) != codeLength) return false;
    g_held.path = path;
    g_held.tables = std::move(tables);
    return true;
}

void RefreshKeyboardHelp(HWND) {
    // No keyboard-help window exists in this library yet, so there is nothing to redraw.
}

}  // namespace ovkey
