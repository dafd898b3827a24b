// File and INI helpers of the font engine.
#include "langinfo/font/win/FontEngine.h"

namespace ovkey::font {

bool ReadFileBytes(const std::string& path, size_t limit, std::string* bytes) {
    base::Bytes read;
    if (!base::ReadFileBytes(base::PathFromAnsi(path), limit, &read)) return false;
    bytes->assign(read.begin(), read.end());
    return true;
}

bool WriteReplacing(const std::string& path, const std::string& bytes) {
    const base::ByteSpan span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!base::WriteFileReplacing(base::PathFromAnsi(path), span)) return false;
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
