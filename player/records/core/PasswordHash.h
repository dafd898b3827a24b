// Students' passwords in the student list are kept as salted hashes (PBKDF2 with HMAC-SHA-256), written into
// the password field as one text without any of the list's separators:
//   $pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>
// A field that does not have this form is a password a teacher typed into the list: it is compared as text
// until the player rewrites the list with its hash.
#pragma once

#include "base/core/ByteCursor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace records {

inline constexpr uint32_t kPasswordIterations = 20000;
inline constexpr size_t kPasswordSaltBytes = 16;

std::array<uint8_t, 32> Sha256(base::ByteSpan data);
// PBKDF2-HMAC-SHA-256 with a 32-byte result.
std::array<uint8_t, 32> Pbkdf2Sha256(base::ByteSpan password, base::ByteSpan salt, uint32_t iterations);

// The stored form of `password` (its UTF-16LE bytes are hashed).
std::u16string HashPassword(std::u16string_view password, base::ByteSpan salt,
                            uint32_t iterations = kPasswordIterations);
bool IsHashedPassword(std::u16string_view field);
// True when the typed password is the one the field keeps, hashed or as text. A hashed field that cannot be
// read matches nothing.
bool PasswordMatches(std::u16string_view field, std::u16string_view typed);

// Fills `salt` (kPasswordSaltBytes) with random bytes; false when no randomness is to be had.
using SaltSource = std::function<bool(uint8_t* salt, size_t n)>;
// The student list's text with every password field that is still text replaced by its hash, every other
// character left as it was; nothing when no field needed it or no salt could be had.
std::optional<std::u16string> HashPlainPasswords(std::u16string_view text, const SaltSource& salt,
                                                 uint32_t iterations = kPasswordIterations);

}  // namespace records
