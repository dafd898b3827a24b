// SHA-256 (FIPS 180-4), HMAC and PBKDF2 (RFC 2104, RFC 8018) for the student list's passwords.
#include "player/records/core/PasswordHash.h"

#include "player/records/core/StudentRecords.h"

#include <cstring>
#include <vector>

namespace records {

namespace {

// The round constants that SHA-256 prescribes, one for each round of Compress(). With a single
// digit changed, passwords already stored would no longer match.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right. n must lie between 1 and 31: for 0 the left shift would be by 32, which is
// undefined for a 32-bit value.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Takes a message in pieces and compresses it in 64-byte blocks. A copy taken between two Add()
// calls carries on independently, which Hmac relies on. Finish() pads the live state without
// resetting it, so an object gives one digest and is then spent.
class Sha256State {
public:
    void Add(base::ByteSpan data) {
        for (uint8_t b : data) {
            block_[fill_++] = b;
            // A full block is compressed at once, so fill_ is below 64 between calls and Finish()
            // has room for its first padding byte.
            if (fill_ == 64) Compress();
        }
        length_ += data.size();
    }
    std::array<uint8_t, 32> Finish() {
        const uint64_t bits = length_ * 8;
        block_[fill_++] = 0x80;
        // The length takes the last 8 bytes of the final block. A 55-byte message reaches 56 with
        // the 0x80 and fits in one block; a 60-byte one reaches 61, so that block is filled with
        // zeros and compressed, and the length goes into another.
        if (fill_ > 56) {
            while (fill_ < 64) block_[fill_++] = 0;
            Compress();
        }
        while (fill_ < 56) block_[fill_++] = 0;
        for (int i = 7; i >= 0; --i) block_[fill_++] = uint8_t(bits >> (8 * i));
        Compress();
        std::array<uint8_t, 32> out{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) out[size_t(4 * i + j)] = uint8_t(h_[i] >> (24 - 8 * j));
        return out;
    }

private:
    // Needs a full block, mixes it into h_ and empties it for the next. Words are read high byte
    // first, whatever the machine's byte order.
    void Compress() {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block_[4 * i]) << 24 | uint32_t(block_[4 * i + 1]) << 16 |
                   uint32_t(block_[4 * i + 2]) << 8 | block_[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }
        h_[0] += a; h_[1] += b; h_[2] += c; h_[3] += d; h_[4] += e; h_[5] += f; h_[6] += g; h_[7] += h;
        fill_ = 0;
    }

    uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64] = {};
    size_t fill_ = 0;
    uint64_t length_ = 0;
};

// HMAC-SHA-256 with the key's inner and outer pads prepared once.
class Hmac {
public:
    // A key longer than 64 bytes is replaced by its 32-byte hash, a shorter one is padded with
    // zeros. Each pad fills exactly one block, so both states are already compressed here and Of()
    // need not process the key again.
    explicit Hmac(base::ByteSpan key) {
        uint8_t k[64] = {};
        if (key.size() > 64) {
            const auto d = Sha256(key);
            std::memcpy(k, d.data(), d.size());
        } else if (!key.empty()) {
            std::memcpy(k, key.data(), key.size());
        }
        uint8_t pad[64];
        for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x36;
        inner_.Add(pad);
        for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x5c;
        outer_.Add(pad);
    }
    // Hashes a followed by b as one message. It works on copies, so the prepared states stay
    // untouched and one Hmac serves every round of Pbkdf2Sha256().
    std::array<uint8_t, 32> Of(base::ByteSpan a, base::ByteSpan b = {}) const {
        Sha256State in = inner_;
        in.Add(a);
        in.Add(b);
        const auto d = in.Finish();
        Sha256State out = outer_;
        out.Add(d);
        return out.Finish();
    }

private:
    Sha256State inner_, outer_;
};

// A field that begins with this counts as hashed even when the rest cannot be read, so it is not
// compared as plain text.
constexpr std::u16string_view kPrefix = u"$pbkdf2-sha256$";

std::u16string Hex(base::ByteSpan bytes) {
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Accepts only lower-case digits, as Hex() writes them, and refuses an empty text. After a bad
// digit *out holds the bytes before it, so use it only on true.
bool FromHex(std::u16string_view s, base::Bytes* out) {
    if (s.empty() || s.size() % 2 != 0) return false;
    auto nibble = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(uint8_t(hi << 4 | lo));
    }
    return true;
}

// Writes the low byte first on any machine, so that a stored hash stays valid everywhere.
base::Bytes Utf16Bytes(std::u16string_view text) {
    base::Bytes b;
    for (char16_t c : text) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    return b;
}

// Must be the same set as in SplitFields(), because HashStudentPassword() counts fields in the raw
// text.
bool IsSeparator(char16_t c) { return c == u',' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\r'; }

}  // namespace

std::array<uint8_t, 32> Sha256(base::ByteSpan data) {
    Sha256State s;
    s.Add(data);
    return s.Finish();
}

// The 32-byte result is exactly one HMAC long, so only block number 1 is computed. The first HMAC
// is round one and the loop adds iterations - 1 more; a count of 0 therefore gives the same key as
// 1.
std::array<uint8_t, 32> Pbkdf2Sha256(base::ByteSpan password, base::ByteSpan salt, uint32_t iterations) {
    const Hmac mac(password);
    const uint8_t blockIndex[4] = {0, 0, 0, 1};
    std::array<uint8_t, 32> u = mac.Of(salt, blockIndex);
    std::array<uint8_t, 32> t = u;
    for (uint32_t i = 1; i < iterations; ++i) {
        u = mac.Of(u);
        for (size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
    }
    return t;
}

std::u16string HashPassword(std::u16string_view password, base::ByteSpan salt, uint32_t iterations) {
    const std::string count = std::to_string(iterations);
    return std::u16string(kPrefix) + std::u16string(count.begin(), count.end()) + u'$' + Hex(salt) + u'$' +
           Hex(Pbkdf2Sha256(Utf16Bytes(password), salt, iterations));
}

bool IsHashedPassword(std::u16string_view field) { return field.starts_with(kPrefix); }

std::optional<HashedField> ReadHashedField(std::u16string_view field) {
    if (!IsHashedPassword(field)) return std::nullopt;
    field.remove_prefix(kPrefix.size());
    const size_t a = field.find(u'$');
    // Seven digits at most keep the number below 10,000,000, so the sum cannot overflow before the
    // limit of 200,000 is checked.
    if (a == std::u16string_view::npos || a == 0 || a > 7) return std::nullopt;
    HashedField h;
    for (char16_t c : field.substr(0, a)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        h.iterations = h.iterations * 10 + uint32_t(c - u'0');
    }
    if (h.iterations == 0 || h.iterations > 10 * kPasswordIterations) return std::nullopt;
    const size_t b = field.find(u'$', a + 1);
    if (b == std::u16string_view::npos) return std::nullopt;
    // The hash runs to the end of the field, so a further $ or trailing text fails in FromHex().
    if (!FromHex(field.substr(a + 1, b - a - 1), &h.salt) || !FromHex(field.substr(b + 1), &h.stored) ||
        h.stored.size() != 32)
        return std::nullopt;
    return h;
}

bool DerivedKeyIs(const std::array<uint8_t, 32>& computed, const base::Bytes& stored) {
    if (stored.size() != computed.size()) return false;
    uint8_t diff = 0;
    for (size_t i = 0; i < computed.size(); ++i) diff |= uint8_t(computed[i] ^ stored[i]);
    return diff == 0;
}

std::array<uint8_t, 32> DeriveKey(std::u16string_view typed, const HashedField& field) {
    return Pbkdf2Sha256(Utf16Bytes(typed), field.salt, field.iterations);
}

bool PasswordMatches(std::u16string_view field, std::u16string_view typed) {
    if (!IsHashedPassword(field)) return field == typed;
    const std::optional<HashedField> h = ReadHashedField(field);
    return h && DerivedKeyIs(DeriveKey(typed, *h), h->stored);
}

std::optional<std::u16string> HashStudentPassword(std::u16string_view text, size_t index,
                                                  std::u16string_view login, std::u16string_view typed,
                                                  const SaltSource& salt, uint32_t iterations) {
    const std::vector<Student> students = ParseStudents(text);
    if (index >= students.size() || students[index].login != login || IsHashedPassword(students[index].password) ||
        students[index].password != typed)
        return std::nullopt;
    // The login's entries keep one salt, so that a login derives one hash for all of them.
    base::Bytes s;
    for (const Student& other : students) {
        if (other.login != login) continue;
        // A hashed entry that cannot be read is passed over. The count is taken along with the
        // salt, because FindStudent() skips entries whose salt or rounds differ from the login's
        // first.
        if (const std::optional<HashedField> h = ReadHashedField(other.password)) {
            s = h->salt;
            iterations = h->iterations;
            break;
        }
    }
    // Empty only when no entry supplied a salt, since ReadHashedField() refuses an empty one.
    if (s.empty()) {
        s.resize(kPasswordSaltBytes);
        if (!salt(s.data(), s.size())) return std::nullopt;
    }
    const std::u16string hashed = HashPassword(typed, s, iterations);
    // The field is found again in the text itself, so that separators and every other field stay as they are.
    const size_t wanted = index * 5 + 1;
    // Fields are counted as SplitFields() does, a run of separators being one gap. The password is
    // the second of five, so for index 2 the wanted field is 2 * 5 + 1 = 11.
    size_t field = 0, i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        // Here i stands on the separator after the old password or at the end of the text, so the
        // separator is kept.
        if (field++ == wanted)
            return std::u16string(text.substr(0, start)) + hashed + std::u16string(text.substr(i));
    }
    return std::nullopt;
}

}  // namespace records
