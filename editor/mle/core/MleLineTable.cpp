// The line table's block: the records in use on both sides of a gap of unused ones, the gap moved to where
// lines are added or removed.
#include "editor/mle/core/MleCore.h"

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define MLE_TABLE_RELOCATES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MLE_TABLE_RELOCATES 1
#endif
#endif

namespace mle {

MleLineTable MleLineTable::Allocate(int32_t capacity, int32_t lines) {
    MleLineTable t;
    if (capacity < 0 || lines < 0 || lines > capacity ||
        size_t(capacity) > (SIZE_MAX - kRecordsAt) / sizeof(MleLine))
        return t;
    void* p = std::calloc(1, kRecordsAt + size_t(capacity) * sizeof(MleLine));
    if (!p) return t;
    t.block_ = static_cast<Block*>(p);
    t.block_->capacity = capacity;
    t.block_->gapStart = lines;
    t.block_->gapLength = capacity - lines;
    return t;
}

void MleLineTable::Release() {
    std::free(block_);
    block_ = nullptr;
}

bool MleLineTable::Grow(int32_t capacity) {
    if (!block_) {
        *this = Allocate(capacity, 0);
        return block_ != nullptr;
    }
    const int32_t old = block_->capacity;
    if (capacity <= old) return true;
    if (size_t(capacity) > (SIZE_MAX - kRecordsAt) / sizeof(MleLine)) return false;
    void* p = std::realloc(block_, kRecordsAt + size_t(capacity) * sizeof(MleLine));
    if (!p) return false;
    block_ = static_cast<Block*>(p);
    // The lines after the gap go to the end of the larger block; the gap takes the new records.
    const int32_t after = block_->gapStart + block_->gapLength;
    const int32_t tail = old - after;
    MleLine* r = Records();
    std::memmove(r + capacity - tail, r + after, size_t(tail) * sizeof(MleLine));
    block_->capacity = capacity;
    block_->gapLength += capacity - old;
    return true;
}

void MleLineTable::MoveGap(int32_t to) {
    MleLine* r = Records();
    const int32_t from = block_->gapStart, gap = block_->gapLength;
    if (to < from) std::memmove(r + to + gap, r + to, size_t(from - to) * sizeof(MleLine));
    else if (to > from) std::memmove(r + from, r + from + gap, size_t(to - from) * sizeof(MleLine));
    block_->gapStart = to;
}

void MleLineTable::Open(int32_t at, int32_t count) {
    MoveGap(at);
    std::memset(Records() + at, 0, size_t(count) * sizeof(MleLine));
    block_->gapStart += count;
    block_->gapLength -= count;
    Relocate();
}

void MleLineTable::Close(int32_t first, int32_t count) {
    MoveGap(first + count);
    block_->gapStart = first;
    block_->gapLength += count;
    std::memset(Records() + first, 0, size_t(count) * sizeof(MleLine));
    Relocate();
}

void MleLineTable::Relocate() {
#ifdef MLE_TABLE_RELOCATES
    // Under the address sanitizer every change of the line count moves the block, so that a record held
    // across one, which the gap may have moved, is reported where it is used.
    const size_t bytes = kRecordsAt + size_t(block_->capacity) * sizeof(MleLine);
    void* p = std::malloc(bytes);
    if (!p) return;
    std::memcpy(p, block_, bytes);
    std::free(block_);
    block_ = static_cast<Block*>(p);
#endif
}

}  // namespace mle
