#include "editor/mle/core/MleDocument.h"

#include <algorithm>

namespace mle {

int Mle_LoadDocument(MleEdit* e, const conv::DocText& doc) {
    std::vector<MleTextLine> engineLines;
    engineLines.reserve(doc.lines.size());
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const conv::DocLineSpan& line = doc.lines[i];
        size_t from = 0;
        do {
            const size_t n = std::min<size_t>(line.length - from, kMaxLineLength);
            const bool last = from + n == line.length;
            const uint16_t end = !last ? kEndSoft
                                 : line.hardEnd ? kEndHard
                                 : i + 1 == doc.lines.size() ? kEndEmpty
                                                             : kEndSoft;
            engineLines.push_back({line.from + from, n, end, false, end == kEndHard && line.lfOnly});
            from += n;
        } while (from < line.length);
    }
    return Mle_SetTextLines(e, doc.text.data(), engineLines, doc.sources.empty() ? nullptr : doc.sources.data());
}

std::vector<conv::DocLine> Mle_StoredDocument(MleEdit* e, bool lfEnds) {
    std::vector<conv::DocLine> lines;
    for (int32_t l = 0; l < e->d.numLines; ++l) {
        const MleLine* line = Mle_GetLnRec(e, l);
        conv::DocLine out;
        // The file gets the characters the cells stand for, not the forms and embeddings they are shown with.
        if (line) Mle_AppendStoredChars(line->cells, line->length, out.text);
        out.hardEnd = Mle_GetLnEnd(e, l) == kEndHard;
        // A line keeps the end its file gave it; one made here ends as the document's lines do.
        out.lfOnly = out.hardEnd && (lfEnds || (line && line->cells && (line->cells[line->length].state & kEndFromLf)));
        lines.push_back(std::move(out));
    }
    return lines;
}

}  // namespace mle
