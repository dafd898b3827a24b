/*
 * Turns the bytes of a document file into lines of 16-bit text. ClassifyDocument compares the
 * first six bytes with the two signatures, and its answer tells ReadDocumentLines which byte order
 * to use and whether to skip them.
 */
#include "printer/core/PrintDocument.h"

#include <algorithm>
#include <array>

namespace printer {

namespace {

constexpr std::array<uint8_t, kSignatureSize> kLittleSignature = {0xFF, 0xFE, 0x4F, 0x00, 0x56, 0x00};
constexpr std::array<uint8_t, kSignatureSize> kBigSignature = {0xFE, 0xFF, 'O', 'V', '2', '0'};

template <base::Endian E>
std::vector<std::u16string> SplitLines(base::ByteSpan text) {
    // "A\nB" gives "A\n", "B" and an empty line, the one that pagination leaves out; empty text
    // gives two empty lines.
    std::vector<std::u16string> lines(1);
    base::ByteCursor<E> in(text);
    while (in.Has(2)) {
        const char16_t c = char16_t(in.U16());
        lines.back().push_back(c);
        if (c == u'\n') lines.emplace_back();
    }
    lines.emplace_back();
    return lines;
}

}  // namespace

DocumentKind ClassifyDocument(base::ByteSpan bytes) {
    // Comes first because taking the six-byte head needs that many bytes; the subspan calls below
    // rely on it too.
    if (bytes.size() < kSignatureSize) return DocumentKind::TooShort;
    const auto head = bytes.first(kSignatureSize);
    if (std::equal(head.begin(), head.end(), kLittleSignature.begin())) return DocumentKind::LittleEndian;
    if (std::equal(head.begin(), head.end(), kBigSignature.begin())) return DocumentKind::BigEndian;
    return DocumentKind::Unsigned;
}

std::vector<std::u16string> ReadDocumentLines(base::ByteSpan bytes, DocumentKind kind) {
    switch (kind) {
    case DocumentKind::TooShort: return {};
    case DocumentKind::Unsigned: return SplitLines<base::Endian::Little>(bytes);
    case DocumentKind::LittleEndian: return SplitLines<base::Endian::Little>(bytes.subspan(kSignatureSize));
    case DocumentKind::BigEndian: return SplitLines<base::Endian::Big>(bytes.subspan(kSignatureSize));
    }
    return {};
}

}  // namespace printer
