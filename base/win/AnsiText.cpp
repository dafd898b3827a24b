/*
 * Converts text between UTF-16 and 8-bit code pages, calling the Windows converter once for the
 * size and once to fill the buffer. The plain conversions let characters be substituted, while the
 * path conversions fail instead, because a substituted character would name a different file. The
 * short-form variant tries the long path first and then the file system's short name.
 */
#include "base/core/AnsiText.h"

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

bool NarrowAnsiPath(std::wstring_view path, std::string* out, unsigned codePage) {
    // Cleared first, so every failure leaves the output empty.
    out->clear();
    if (path.empty()) return true;
    // A NUL would end the 8-bit path early, at another file's name.
    if (path.find(L'\0') != std::wstring_view::npos) return false;
    // GetACP gives the real number, which the UTF-8 test below needs; CP_ACP is only a placeholder
    // and would never equal CP_UTF8.
    const UINT page = codePage ? codePage : GetACP();
    // UTF-8 takes neither the best-fit flag nor the question of a default character; it refuses only a lone
    // surrogate, which is no character.
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // For UTF-8 the converter fails if this pointer is not null.
    BOOL* lost = utf8 ? nullptr : &usedDefault;
    const int n = WideCharToMultiByte(page, flags, path.data(), int(path.size()), nullptr, 0, nullptr, lost);
    if (n <= 0 || usedDefault) return false;
    std::string bytes(size_t(n), '\0');
    if (WideCharToMultiByte(page, flags, path.data(), int(path.size()), bytes.data(), n, nullptr, lost) != n ||
        usedDefault)
        return false;
    *out = std::move(bytes);
    return true;
}

bool NarrowAnsiPath(std::u16string_view path, std::string* out, unsigned codePage) {
    return NarrowAnsiPath(std::wstring_view(reinterpret_cast<const wchar_t*>(path.data()), path.size()), out, codePage);
}

bool NarrowAnsiPathOrShortForm(const std::wstring& path, std::string* out) {
    if (NarrowAnsiPath(path, out)) return true;
    const DWORD need = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (need == 0) return false;
    std::wstring shortPath(need, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), shortPath.data(), need);
    // The first call counts the terminator and a successful second one does not, so n >= need
    // means the buffer no longer suffices.
    if (n == 0 || n >= need) return false;
    shortPath.resize(n);
    // The short form can still hold long components, so it passes the same strict check.
    return NarrowAnsiPath(shortPath, out);
}

std::filesystem::path PathFromAnsi(std::string_view text) { return std::filesystem::path(WidenAnsi(text)); }

}  // namespace base
