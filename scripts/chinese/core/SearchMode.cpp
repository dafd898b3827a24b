// The Chinese search-mode word's operations and the status buttons' table lookup.
#include "scripts/chinese/core/SearchMode.h"

namespace ovchn {

uint16_t SetBits(uint16_t* mode, uint16_t bits) {
    *mode = uint16_t(*mode | bits);
    return *mode;
}

uint16_t ClearBits(uint16_t* mode, uint16_t bits) {
    *mode = uint16_t(*mode & ~bits);
    return *mode;
}

uint16_t ToggleBits(uint16_t* mode, uint16_t bits) {
    if (*mode & bits) {
        ClearBits(mode, bits);
        return 0;
    }
    SetBits(mode, bits);
    return bits;
}

const StatusButton* StatusButtonOf(int id) {
    for (const StatusButton& b : kStatusButtons)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace ovchn
