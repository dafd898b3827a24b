#include "MleDocument.h"

#include <algorithm>

namespace mle {

int Mle_LoadDocument(MleEdit* e, const std::vector<conv::DocLine>& lines) {
    std::u16string text;
    std::vector<uint8_t> sources;  // what the characters of shaped lines stand for
    std::vector<MleTextLine> engineLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const conv::DocLine& line = lines[i];
        size_t from = 0;
        do {
            const size_t n = std::min<size_t>(line.text.size() - from, kMaxLineLength);
            const bool last = from + n == line.text.size();
            const uint16_t end = !last ? kEndSoft
                                 : line.hardEnd ? kEndHard
                                 : i + 1 == lines.size() ? kEndEmpty
                                                         : kEndSoft;
            engineLines.push_back({text.size() + from, n, end, false, end == kEndHard && line.lfOnly});
            from += n;
        } while (from < line.text.size());
        if (!line.sources.empty()) sources.resize(text.size(), 0);
        text += line.text;
        if (!line.sources.empty()) sources.insert(sources.end(), line.sources.begin(), line.sources.end());
    }
    sources.resize(sources.empty() ? 0 : text.size(), 0);
    return Mle_SetTextLines(e, text.data(), engineLines, sources.empty() ? nullptr : sources.data());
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
