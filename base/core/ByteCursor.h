// Bounds-checked byte access: cursors that read fixed-width values in either byte order with a sticky failure
// flag, and an appending little-endian writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace base {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

enum class Endian { Little, Big };

// Reads fixed-width values from a span. A read past the end yields 0 and leaves the cursor failed; every
// later read fails too, so a record is read field by field and checked once with Ok().
template <Endian E>
class ByteCursor {
public:
    explicit ByteCursor(ByteSpan bytes, size_t at = 0) : bytes_(bytes), pos_(at), ok_(at <= bytes.size()) {
        if (!ok_) pos_ = bytes_.size();
    }

    uint8_t U8() {
        const uint8_t* b = Take(1);
        return b ? b[0] : 0;
    }
    uint16_t U16() {
        const uint8_t* b = Take(2);
        if (!b) return 0;
        return E == Endian::Little ? uint16_t(b[0] | b[1] << 8) : uint16_t(b[0] << 8 | b[1]);
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        const uint8_t* b = Take(4);
        if (!b) return 0;
        if constexpr (E == Endian::Little)
            return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        else
            return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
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
    // Zero-terminated text: the units up to the terminator, which is passed over, or up to the end of the span
    // when there is none (with a lone trailing byte of 16-bit text); at most `max` units are kept. Never fails
    // the cursor; empty from a failed one.
    std::u16string Text16(size_t max = SIZE_MAX) {
        std::u16string out;
        if (!ok_) return out;
        while (Has(2)) {
            const char16_t c = char16_t(U16());
            if (c == 0) return out;
            if (out.size() < max) out.push_back(c);
        }
        pos_ = bytes_.size();
        return out;
    }
    std::string Text8(size_t max = SIZE_MAX) {
        std::string out;
        while (Has(1)) {
            const char c = char(U8());
            if (c == 0) return out;
            if (out.size() < max) out.push_back(c);
        }
        return out;
    }
    // Passes over `n` bytes; returns where they started (0 when they are not there).
    size_t Skip(size_t n) { return Take(n) ? pos_ - n : 0; }
    // Moves to an absolute position; a position past the end fails the cursor.
    void Seek(size_t at) {
        if (at > bytes_.size()) {
            ok_ = false;
            pos_ = bytes_.size();
        } else {
            pos_ = at;
        }
    }

    // True when `n` more bytes lie inside the span from the current position.
    bool Has(size_t n) const { return ok_ && bytes_.size() - pos_ >= n; }
    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    // The bytes from the current position to the end; empty from a failed cursor.
    ByteSpan Rest() const { return ok_ ? bytes_.subspan(pos_) : ByteSpan(); }

private:
    const uint8_t* Take(size_t n) {
        if (!Has(n)) {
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

using LeCursor = ByteCursor<Endian::Little>;
using BeCursor = ByteCursor<Endian::Big>;

// One value at a byte offset, for random access: false (and `*v` untouched) when it does not lie inside.
template <Endian E, typename T>
bool ReadAt(ByteSpan bytes, size_t at, T* v) {
    static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
    ByteCursor<E> in(bytes, at);
    T value;
    if constexpr (sizeof(T) == 2)
        value = in.U16();
    else
        value = in.U32();
    if (!in.Ok()) return false;
    *v = value;
    return true;
}
template <Endian E>
bool ReadU16At(ByteSpan bytes, size_t at, uint16_t* v) { return ReadAt<E>(bytes, at, v); }
template <Endian E>
bool ReadU32At(ByteSpan bytes, size_t at, uint32_t* v) { return ReadAt<E>(bytes, at, v); }
// The value at `at`, or 0 when it does not lie inside.
inline uint16_t LeU16At(ByteSpan bytes, size_t at) { return LeCursor(bytes, at).U16(); }
inline uint32_t LeU32At(ByteSpan bytes, size_t at) { return LeCursor(bytes, at).U32(); }
inline uint16_t BeU16At(ByteSpan bytes, size_t at) { return BeCursor(bytes, at).U16(); }
inline uint32_t BeU32At(ByteSpan bytes, size_t at) { return BeCursor(bytes, at).U32(); }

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
        (void)out_.at(at + 1);  // a patch lies inside what was written
        out_[at] = uint8_t(v);
        out_[at + 1] = uint8_t(v >> 8);
    }
    void PatchU32(size_t at, uint32_t v) {
        (void)out_.at(at + 3);
        for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    size_t Size() const { return out_.size(); }

private:
    Bytes& out_;
};

}  // namespace base
