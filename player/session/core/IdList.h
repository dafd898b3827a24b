// Item-id lists of the shell's namespace, as the selection window's folder list and combo box keep them: a
// sequence of items, each starting with its byte count (u16, little-endian, the count included), ended by a
// zero count. The empty list (the terminator alone) names the desktop. Lists are bytes here; the allocator is
// the one the shell frees them with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace player {

// Where new lists come from; the Win32 layer hands in the shell's task allocator.
class IdListAllocator {
public:
    virtual ~IdListAllocator() = default;
    virtual void* Allocate(size_t bytes) = 0;  // null when out of memory
    virtual void Free(void* block) = 0;
};

// Byte size of a list without its terminator; 0 for null or the empty list. An item whose count is below 2
// cannot be stepped over and ends the list there.
size_t IdListSize(const void* list);
// Number of items; 0 for null or the empty list.
size_t IdListCount(const void* list);
// New lists, zero-filled before the items are copied and ended by a terminator; null when out of memory.
// CopyFirst takes at most the first n items; Concat a's items followed by b's (either may be null).
void* IdListCopyFirst(IdListAllocator& alloc, const void* list, size_t n);
void* IdListConcat(IdListAllocator& alloc, const void* a, const void* b);
void* IdListClone(IdListAllocator& alloc, const void* list);

}  // namespace player
