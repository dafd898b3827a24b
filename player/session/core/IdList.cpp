/*
 * Measures, copies and joins item-id lists by walking their byte counts. Each new list comes from
 * one builder, which takes sizes measured beforehand and copies the items as plain blocks. Nothing
 * here frees a list, so a result is left to the caller.
 */
#include "player/session/core/IdList.h"

#include <cstring>

namespace player {
namespace {

uint16_t CountAt(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Byte size of the first `n` items (all of them for SIZE_MAX), without the terminator.
size_t PrefixSize(const void* list, size_t n) {
    if (!list) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(list);
    size_t size = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t cb = CountAt(p + size);
        if (cb < 2) break;
        size += cb;
    }
    return size;
}

void* Make(IdListAllocator& alloc, const void* a, size_t aSize, const void* b, size_t bSize) {
    const size_t total = aSize + bSize + 2;
    void* out = alloc.Allocate(total);
    if (!out) return nullptr;
    // The zero fill supplies the terminator: the copies below stop two bytes short of the end.
    std::memset(out, 0, total);
    // A null list measures 0 bytes, so the copy is skipped and null never reaches memcpy.
    if (aSize) std::memcpy(out, a, aSize);
    if (bSize) std::memcpy(static_cast<uint8_t*>(out) + aSize, b, bSize);
    return out;
}

}  // namespace

size_t IdListSize(const void* list) { return PrefixSize(list, SIZE_MAX); }

size_t IdListCount(const void* list) {
    if (!list) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(list);
    size_t count = 0;
    for (uint16_t cb; (cb = CountAt(p)) >= 2; p += cb) ++count;
    return count;
}

void* IdListCopyFirst(IdListAllocator& alloc, const void* list, size_t n) {
    return Make(alloc, list, PrefixSize(list, n), nullptr, 0);
}

void* IdListConcat(IdListAllocator& alloc, const void* a, const void* b) {
    return Make(alloc, a, IdListSize(a), b, IdListSize(b));
}

void* IdListClone(IdListAllocator& alloc, const void* list) { return Make(alloc, list, IdListSize(list), nullptr, 0); }

}  // namespace player
