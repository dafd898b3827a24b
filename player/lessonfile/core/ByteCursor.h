// Little-endian byte access for the compiled lesson files: a bounds-checked reader with a sticky failure
// flag, and an appending writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lessonfile {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// Reads fixed-width little-endian values from a span. A read past the end yields 0 and leaves the cursor
// failed; every later read fails too, so a record is read field by field and checked once with Ok().
class LeReader {
public:
    explicit LeReader(ByteSpan bytes, size_t at = 0) : bytes_(bytes), pos_(at), ok_(at <= bytes.size()) {}

    uint8_t U8() {
        const uint8_t* b = Take(1);
        return b ? b[0] : 0;
    }
    uint16_t U16() {
        const uint8_t* b = Take(2);
        return b ? uint16_t(uint16_t(b[0]) | uint16_t(b[1]) << 8) : 0;
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        const uint8_t* b = Take(4);
        return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24 : 0;
    }
    // Copies `n` bytes into `out` (zero-filled when they are not there).
    void Raw(void* out, size_t n) {
        const uint8_t* b = Take(n);
        auto* o = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i) o[i] = b ? b[i] : 0;
    }
    // The next `n` bytes as a view of the underlying span; empty and failed when they are not there.
    ByteSpan Span(size_t n) {
        const uint8_t* b = Take(n);
        return b ? ByteSpan(b, n) : ByteSpan();
    }
    void Skip(size_t n) { Take(n); }

    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

private:
    const uint8_t* Take(size_t n) {
        if (!ok_ || bytes_.size() - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        pos_ += n;
        return bytes_.data() + (pos_ - n);
    }

    ByteSpan bytes_;
    size_t pos_;
    bool ok_;
};

// Appends little-endian values to a byte vector; Patch* rewrites a value written earlier.
class LeWriter {
public:
    explicit LeWriter(Bytes& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        out_.push_back(uint8_t(v));
        out_.push_back(uint8_t(v >> 8));
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(uint8_t(v >> shift));
    }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void Raw(ByteSpan bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, uint8_t(0)); }

    void PatchU16(size_t at, uint16_t v) {
        out_[at] = uint8_t(v);
        out_[at + 1] = uint8_t(v >> 8);
    }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    size_t Size() const { return out_.size(); }

private:
    Bytes& out_;
};

}  // namespace lessonfile
