// The system's lists of media drivers and file extensions, and the device name of a media name.
#include "clipdesk/win/MciNames.h"

#include "base/core/AnsiText.h"
#include "clipfile/core/ClipFile.h"
#include "base/core/TextHelpers.h"
#include "compat/win/ProfileFile.h"

#include <algorithm>

namespace clipdesk {

// Key names of a profile section, as a list: of the settings file `file`, or of the system's own profile.
std::vector<std::wstring> ProfileKeys(const wchar_t* section, const wchar_t* file) {
    if (file) return ovw::ProfileFile(file).Keys(section);
    std::vector<wchar_t> buf(5000, 0);
    const DWORD n = GetProfileStringW(section, nullptr, L"", buf.data(), DWORD(buf.size()));
    std::vector<std::wstring> keys;
    for (DWORD i = 0; i < n && buf[i];) {
        keys.emplace_back(buf.data() + i);
        i += DWORD(keys.back().size()) + 1;
    }
    return keys;
}

// The name/value pairs of a key of the system's registry, where the lists live on systems whose profiles do
// not carry them.
std::vector<std::pair<std::wstring, std::wstring>> RegistryValues(const wchar_t* key) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256], value[256];
        DWORD nameLen = 256, valueBytes = sizeof value, type = 0;
        if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueBytes) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        value[std::min<DWORD>(valueBytes / 2, 255)] = 0;
        out.emplace_back(name, value);
    }
    RegCloseKey(k);
    return out;
}

// The extension list: win.ini's "mci extensions", else the registry's.
ExtensionPairs ExtensionList() {
    ExtensionPairs list;
    for (const auto& key : ProfileKeys(L"mci extensions", nullptr)) {
        wchar_t value[256] = {};
        GetProfileStringW(L"mci extensions", key.c_str(), L"", value, 256);
        list.emplace_back(base::NarrowAnsi(key), base::NarrowAnsi(value));
    }
    if (list.empty())
        for (const auto& [k, v] : RegistryValues(kMciExtensionsKey)) list.emplace_back(base::NarrowAnsi(k), base::NarrowAnsi(v));
    return list;
}

std::string DeviceNameOf(const std::string& mediaName) { return DeviceNameOf(mediaName, ExtensionList()); }

std::string DeviceNameOf(const std::string& mediaName, const ExtensionPairs& extensions) {
    std::string name = mediaName;
    GetMciDeviceType(&name, [&](std::string_view ext) -> std::string {
        for (const auto& [k, v] : extensions)
            if (base::EqualNoCase(k, ext)) return std::string(base::Trim(v));
        return {};
    });
    return name;
}

}  // namespace clipdesk
