// Case of 8-bit text in the system's code page, by the system's own mapping.
#pragma once

#include <windows.h>

#include <string>

namespace ovw {

// `text` lower-cased as the system lower-cases its code page's letters.
inline std::string LowerAnsi(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), DWORD(text.size()));
    return text;
}

}  // namespace ovw
