#include "AnsiText.h"

#include <windows.h>

namespace base {

std::wstring WidenAnsi(std::string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const UINT page = codePage ? codePage : CP_ACP;
    const int n = MultiByteToWideChar(page, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(page, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string NarrowAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string NarrowAnsi(std::u16string_view text) {
    return NarrowAnsi(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::string NarrowAnsiExact(std::u16string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    // UTF-8 holds every character and takes neither the flag nor a default character.
    const UINT page = codePage ? codePage : GetACP();
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* unknown = page == CP_UTF8 ? nullptr : "?";
    const int n = WideCharToMultiByte(page, flags, wide, int(text.size()), nullptr, 0, unknown, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(page, flags, wide, int(text.size()), out.data(), n, unknown, nullptr);
    return out;
}

std::filesystem::path PathFromAnsi(std::string_view text) { return std::filesystem::path(WidenAnsi(text)); }

}  // namespace base
