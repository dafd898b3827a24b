// The suite's convention for text arguments: a value below 0x10000 in place of a text pointer is the id of a
// string in the caller's resource module.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace ov {

inline bool IsStringId(const void* text) { return reinterpret_cast<uintptr_t>(text) < 0x10000; }

inline unsigned StringIdOf(const void* text) { return unsigned(reinterpret_cast<uintptr_t>(text)); }

// The text an argument stands for: the pointed-to text, or the string loaded by `load(id, buffer, size)` (a
// module's LoadString loader, which returns the number of characters copied). A missing string is empty.
template <class Loader>
std::string ResolveText(const char* text, Loader&& load) {
    if (!IsStringId(text)) return text;
    std::string buf(256, '\0');
    for (;;) {
        const int n = load(StringIdOf(text), buf.data(), int(buf.size()));
        // A string that filled the buffer may have been cut: try again with more room, up to the loaders' limit.
        if (n <= 0 || size_t(n) + 1 < buf.size() || buf.size() >= 0xffff) {
            buf.resize(n > 0 ? std::min(size_t(n), buf.size() - 1) : 0);
            return buf;
        }
        buf.resize(std::min<size_t>(buf.size() * 4, 0xffff));
    }
}

}  // namespace ov
