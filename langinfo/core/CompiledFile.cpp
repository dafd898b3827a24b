// The compiled-file header check; see CompiledFile.h.
#include "CompiledFile.h"

#include "ByteCursor.h"

#include <cstring>

namespace ovkey {

HeaderCheck CheckCompiledFileHeader(const uint8_t* bytes, size_t size) {
    static constexpr char kProduct[8] = {'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n'};
    if (!bytes || size < sizeof kProduct || std::memcmp(bytes, kProduct, sizeof kProduct) != 0) {
        return HeaderCheck::NotProduct;
    }
    if (size < kCompiledFileHeaderSize) return HeaderCheck::Short;
    const uint16_t version = base::LeU16At(base::ByteSpan(bytes, size), 66);
    return version < kMinimumFormatVersion ? HeaderCheck::OldVersion : HeaderCheck::Ok;
}

}  // namespace ovkey
