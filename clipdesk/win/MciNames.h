// The system's lists of media drivers and file extensions, and the device name of a media name: shared by the
// clip editor and the authoring program's clip dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace clipdesk {

inline constexpr wchar_t kMciDriversKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI32";
inline constexpr wchar_t kMciExtensionsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI Extensions";

// Key names of a profile section (of `file`, or of win.ini when it is null), as a list.
std::vector<std::wstring> ProfileKeys(const wchar_t* section, const wchar_t* file);
// The name/value pairs of a key of the system's registry, where the lists live on systems whose profiles do
// not carry them.
std::vector<std::pair<std::wstring, std::wstring>> RegistryValues(const wchar_t* key);
using ExtensionPairs = std::vector<std::pair<std::string, std::string>>;
// The extension list: win.ini's "mci extensions", else the registry's.
ExtensionPairs ExtensionList();
// The MCI device name of a media name: the device of its extension, else the name itself (a device name).
std::string DeviceNameOf(const std::string& mediaName);
// The same with an extension list read once, for many names in a row (each reading of the list asks the
// profile and the registry again).
std::string DeviceNameOf(const std::string& mediaName, const ExtensionPairs& extensions);

}  // namespace clipdesk
