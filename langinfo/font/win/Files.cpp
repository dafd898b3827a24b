// File and INI helpers of the font engine.
#include "FontEngine.h"

#include "Guards.h"

namespace ovkey::font {

bool ReadFileBytes(const std::string& path, size_t limit, std::string* bytes) {
    ovw::Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.Ok() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    const size_t want = size_t(std::min<unsigned long long>(size.QuadPart, limit));
    bytes->assign(want, '\0');
    size_t done = 0;
    while (done < want) {
        DWORD got = 0;
        const DWORD chunk = DWORD(std::min<size_t>(want - done, 1u << 20));
        if (!ReadFile(file.Get(), bytes->data() + done, chunk, &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

bool WriteReplacing(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".new";
    ovw::Handle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Ok()) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file.Get());
    file.Close();
    if (!ok || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    // The system keeps INI files it has read; make it read this one again.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    return true;
}

std::string ReadSection(const char* section, const std::string& file) {
    for (DWORD size = 4096; size <= (1u << 22); size *= 4) {
        std::string text(size, '\0');
        const DWORD n = GetPrivateProfileSectionA(section, text.data(), size, file.c_str());
        if (n + 2 < size) {
            text.resize(n);
            return text;
        }
    }
    return {};
}

}  // namespace ovkey::font
