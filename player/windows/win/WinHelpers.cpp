// Text conversions and resource strings of the lesson windows.
#include "WinHelpers.h"

#include "ResourceModules.h"

namespace ovwin {

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string Narrow(std::u16string_view text) {
    if (text.empty()) return {};
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int n = WideCharToMultiByte(CP_ACP, 0, w, int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, w, int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), DWORD(text.size()));
    return text;
}

std::string ResourceStringA(UINT id) {
    char buf[512] = {};
    if (OVRES_LoadString(id, buf, int(sizeof buf)) <= 0) return {};
    buf[sizeof buf - 1] = '\0';
    return buf;
}

std::wstring ResourceString(UINT id) { return Widen(ResourceStringA(id)); }

}  // namespace ovwin
