// Resource strings from OVRES, 8-bit text and INI values.
#include "langinfo/win/Internal.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ProfileFile.h"


namespace ovkey {

std::string OvresString(UINT id) {
    char buffer[1024];
    const int n = OVRES_LoadString(id, buffer, int(sizeof buffer));
    // The length comes from the call's result, not from a terminator, and a result of zero or less
    // gives an empty string, which is how RecordError notices a missing caption.
    return std::string(buffer, size_t(n > 0 ? n : 0));
}

std::string ReadIni(const char* section, const std::string& key, const std::string& file,
                    const std::string& fallback) {
    return ovw::ProfileFile(file).String(section, key.c_str(), fallback.c_str());
}

}  // namespace ovkey
