// Operand blocks of the sound and video commands for the tests: words, then a zero-terminated UTF-16 text
// when one is given, then more words.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

inline std::vector<uint8_t> Block(std::initializer_list<uint16_t> words, std::u16string_view text = {},
                                  std::initializer_list<uint16_t> after = {}) {
    std::vector<uint8_t> b;
    auto put = [&](uint16_t w) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    };
    for (uint16_t w : words) put(w);
    if (!text.empty()) {
        for (char16_t c : text) put(c);
        put(0);
    }
    for (uint16_t w : after) put(w);
    return b;
}
