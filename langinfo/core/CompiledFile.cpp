// The compiled-file header check and the code area that follows it; see CompiledFile.h and CompiledTables.h.
#include "langinfo/core/CompiledFile.h"
#include "langinfo/core/CompiledTables.h"

#include "base/core/ByteCursor.h"

#include <cstring>

namespace ovkey {

// Validates the start of a compiled file and copies out its code area. The signature is compared
// before the full header length, so a foreign file gives NotProduct however short it is, and Short
// means the signature matched. ReadCodeArea assigns the caller's area only after its last check.
HeaderCheck CheckCompiledFileHeader(const uint8_t* bytes, size_t size) {
    static constexpr char kProduct[8] = {'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n'};
    if (!bytes || size < sizeof kProduct || std::memcmp(bytes, kProduct, sizeof kProduct) != 0) {
        return HeaderCheck::NotProduct;
    }
    if (size < kCompiledFileHeaderSize) return HeaderCheck::Short;
    const uint16_t version = base::LeU16At(base::ByteSpan(bytes, size), 66);
    return version < kMinimumFormatVersion ? HeaderCheck::OldVersion : HeaderCheck::Ok;
}

LoadResult ReadCodeArea(const uint8_t* file, size_t size, size_t tableHeaderSize, CodeArea* code) {
    switch (CheckCompiledFileHeader(file, size)) {
    case HeaderCheck::NotProduct: return LoadResult::NotProduct;
    case HeaderCheck::OldVersion: return LoadResult::OldVersion;
    case HeaderCheck::Short: return LoadResult::Short;
    case HeaderCheck::Ok: break;
    }
    const size_t codeStart = kCompiledFileHeaderSize + tableHeaderSize;
    if (size < codeStart) return LoadResult::Short;
    const size_t codeLength = base::LeU16At(base::ByteSpan(file, size), kCompiledFileHeaderSize);
    // The check above keeps this subtraction from wrapping. With an 18-byte table header the code
    // starts at 86, so a 100-byte file holds at most 14 code bytes; bytes beyond codeLength are
    // ignored.
    if (size - codeStart < codeLength) return LoadResult::Short;
    code->Assign(file + codeStart, codeLength);
    return LoadResult::Ok;
}

}  // namespace ovkey
