// Students' passwords in the student list are kept as salted hashes (PBKDF2 with HMAC-SHA-256), written into
// the password field as one text without any of the list's separators:
//   $pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>
// A field that does not have this form is a password a teacher typed into the list: it is compared as text
// until the student first logs in with it, when the player writes its hash in its place. Entries of one login
// share one salt and count of rounds, so that a login attempt derives one hash, however often the list names
// the login.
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

// The parts of a hashed field; nothing for a field that is text or cannot be read, or whose count of rounds
// is past ten times what the player writes (a login would only hang on it).
struct HashedField {
    uint32_t iterations = 0;
    base::Bytes salt;
    base::Bytes stored;
};
std::optional<HashedField> ReadHashedField(std::u16string_view field);
// True when a derived key is the stored one (compared in a time that does not depend on where they differ).
bool DerivedKeyIs(const std::array<uint8_t, 32>& computed, const base::Bytes& stored);
// The hash of a typed password as the field's salt and rounds derive it.
std::array<uint8_t, 32> DeriveKey(std::u16string_view typed, const HashedField& field);

// True when the typed password is the one the field keeps, hashed or as text. A hashed field that cannot be
// read matches nothing.
bool PasswordMatches(std::u16string_view field, std::u16string_view typed);

// Fills `salt` (kPasswordSaltBytes) with random bytes; false when no randomness is to be had.
using SaltSource = std::function<bool(uint8_t* salt, size_t n)>;
// The student list's text with the password of student `index` (from 0, in the list's order) replaced by its
// hash, every other character left as it was. Only when that student still has the login and keeps `typed`
// as text; it takes the salt and rounds of the first hashed entry of the same login, or a new salt.
// Nothing when the list no longer holds that student with that password as text, or no salt could be had.
std::optional<std::u16string> HashStudentPassword(std::u16string_view text, size_t index,
                                                  std::u16string_view login, std::u16string_view typed,
                                                  const SaltSource& salt, uint32_t iterations = kPasswordIterations);

}  // namespace records
