// Resource strings.
#include "compat/win/ResourceText.h"

namespace ovw {

namespace {

// String `id` of the module's English (United States) table. The system picks a table of sixteen strings by
// the thread's language as a whole; a module may translate some strings of a table and leave the others (script
// words, file names, formats) to English alone, and those are found here.
std::wstring EnglishString(HINSTANCE module, UINT id) {
    HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (!found) return {};
    const auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, found)));
    if (!p) return {};
    const WCHAR* end = p + SizeofResource(module, found) / sizeof(WCHAR);
    // Each entry is its length in UTF-16 units, then its units.
    for (UINT i = 0; i < id % 16; ++i) {
        if (p >= end || *p > end - p - 1) return {};
        p += 1 + *p;
    }
    if (p >= end || *p > end - p - 1) return {};
    return std::wstring(p + 1, *p);
}

}  // namespace

std::wstring LoadResourceString(HINSTANCE module, UINT id) {
    // With no buffer the system answers a pointer into the loaded resource and the string's full length.
    const wchar_t* p = nullptr;
    const int n = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&p), 0);
    return n > 0 && p ? std::wstring(p, size_t(n)) : EnglishString(module, id);
}

std::wstring LoadResourceFilter(HINSTANCE module, UINT id) {
    std::wstring filter = LoadResourceString(module, id);
    if (filter.empty()) return std::wstring(2, L'\0');
    const wchar_t separator = filter.back();
    for (wchar_t& c : filter)
        if (c == separator) c = L'\0';
    return filter + L'\0';
}

}  // namespace ovw
