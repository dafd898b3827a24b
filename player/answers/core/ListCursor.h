// A bounds-checked little-endian reader over a list inside a task body: once a read would pass the end, every
// later read gives 0 and Ok() stays false.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovanswers {

class ListCursor {
public:
    ListCursor(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    uint8_t U8() { return Take(1) ? p_[pos_ - 1] : 0; }
    uint16_t U16() { return Take(2) ? uint16_t(p_[pos_ - 2] | p_[pos_ - 1] << 8) : 0; }
    // Skips `k` bytes; returns where they started.
    size_t Skip(size_t k) { return Take(k) ? pos_ - k : 0; }
    size_t Pos() const { return pos_; }
    bool Ok() const { return ok_; }

private:
    bool Take(size_t k) {
        if (!ok_ || n_ - pos_ < k) return ok_ = false;
        pos_ += k;
        return true;
    }
    const uint8_t* p_;
    size_t n_, pos_ = 0;
    bool ok_ = true;
};

}  // namespace ovanswers
