// Resource strings.
#include "ResourceText.h"

namespace ovw {

std::wstring LoadResourceString(HINSTANCE module, UINT id) {
    // With no buffer the system answers a pointer into the loaded resource and the string's full length.
    const wchar_t* p = nullptr;
    const int n = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&p), 0);
    return n > 0 && p ? std::wstring(p, size_t(n)) : std::wstring();
}

}  // namespace ovw
