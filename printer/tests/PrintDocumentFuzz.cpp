// The document reader on any bytes: whatever the kind, the lines hold exactly the file's text units, every
// line before the text's last ends with its only LF, and the list ends with an empty line.
#include "printer/core/PrintDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::ByteSpan bytes(data, size);
    const printer::DocumentKind kind = printer::ClassifyDocument(bytes);
    if (kind == printer::DocumentKind::TooShort) {
        if (size >= printer::kSignatureSize || !printer::ReadDocumentLines(bytes, kind).empty()) __builtin_trap();
        return 0;
    }
    for (const auto k : {kind, printer::DocumentKind::Unsigned}) {
        const size_t from = k == printer::DocumentKind::Unsigned ? 0 : printer::kSignatureSize;
        const auto lines = printer::ReadDocumentLines(bytes, k);
        if (lines.empty() || !lines.back().empty()) __builtin_trap();
        size_t units = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::u16string& line = lines[i];
            units += line.size();
            const size_t lf = line.find(u'\n');
            // Lines before the text's last one end with their only LF; the text's last may have none.
            const bool endsWithLf = lf != std::u16string::npos && lf == line.size() - 1;
            if (i + 2 < lines.size() && !endsWithLf) __builtin_trap();
            if (i + 2 == lines.size() && lf != std::u16string::npos && !endsWithLf) __builtin_trap();
        }
        if (units != (size - from) / 2) __builtin_trap();
    }
    return 0;
}
