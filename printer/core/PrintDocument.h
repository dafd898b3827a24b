// The printer's document file: a six-byte signature, then 16-bit text. FF FE "OV" marks little-endian text,
// FE FF "OV20" big-endian text; a file with neither is "unsigned", and the program asks the user before it
// reads one (from its first byte, as little-endian text). The text is split into lines after each LF.
#pragma once

#include "base/core/ByteCursor.h"

#include <string>
#include <vector>

namespace printer {

inline constexpr size_t kSignatureSize = 6;

enum class DocumentKind {
    TooShort,      // fewer than six bytes: the open fails without a message
    LittleEndian,  // FF FE 4F 00 56 00
    BigEndian,     // FE FF 4F 56 32 30
    Unsigned,      // anything else: the caller asks whether to go on
};

DocumentKind ClassifyDocument(base::ByteSpan bytes);

// The lines of a document of the given kind (not TooShort): every line but the last ends with its LF, which
// it keeps, as it keeps a CR; the last line is the empty one that follows the text. A lone trailing byte is
// ignored. A signature is passed over; an unsigned file is read from its start.
std::vector<std::u16string> ReadDocumentLines(base::ByteSpan bytes, DocumentKind kind);

}  // namespace printer
