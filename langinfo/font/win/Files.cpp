// File and INI helpers of the font engine.
#include "langinfo/font/win/FontEngine.h"

#include "compat/win/ProfileFile.h"

namespace ovkey::font {

bool WriteReplacing(const std::string& path, const std::string& bytes) {
    const base::ByteSpan span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!base::WriteFileReplacing(base::PathFromAnsi(path), span)) return false;
    // The system keeps INI files it has read; make it read this one again.
    ovw::ProfileFile(path).Flush();
    return true;
}

std::string ReadSection(const char* section, const std::string& file) {
    // in the system's form: each line ended by a zero
    std::string text;
    for (const std::string& line : ovw::ProfileFile(file).SectionLines(section)) text.append(line).push_back('\0');
    return text;
}

}  // namespace ovkey::font
