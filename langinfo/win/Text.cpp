// Resource strings from OVRES, 8-bit text and INI values.
#include "langinfo/win/Internal.h"
#include "resources/common/win/ResourceModules.h"


namespace ovkey {

std::string OvresString(UINT id) {
    char buffer[1024];
    const int n = OVRES_LoadString(id, buffer, int(sizeof buffer));
    return std::string(buffer, size_t(n > 0 ? n : 0));
}

std::string ReadIni(const char* section, const std::string& key, const std::string& file,
                    const std::string& fallback) {
    // The system cuts a value that does not fit and then answers size - 1: grow until it fits.
    for (DWORD size = 256; size <= (1u << 20); size *= 4) {
        std::string value(size, '\0');
        const DWORD n = GetPrivateProfileStringA(section, key.c_str(), fallback.c_str(), value.data(), size,
                                                 file.c_str());
        if (n + 1 < size) {
            value.resize(n);
            return value;
        }
    }
    return fallback;
}

}  // namespace ovkey
