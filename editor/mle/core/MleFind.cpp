// Search, sort and the context word over the engine's lines of cells.
#include "editor/mle/core/MleFind.h"

#include "editor/mle/core/MleSelect.h"
#include "editor/mle/core/MleUndo.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace mle {

namespace {

bool Same(char16_t a, char16_t b, bool matchCase, CaseFold fold) {
    if (a == b) return true;
    return !matchCase && fold && fold(a) == fold(b);
}

// The character a cell stands for, as a file keeps it: the letter behind a joined form, the character itself
// otherwise; 0 for an embedding put in only for display, which leaves nothing in the text.
char16_t StoredChar(const MleCell& c) {
    if (c.source == 0) return c.ch;
    return Mle_IsBidiControl(c.ch) ? 0 : char16_t(0x0600 | c.source);
}

// Where a match of the find text starting at `col` ends (the column after it), or -1. The text is matched
// against what the cells stand for, so Arabic letters find their joined forms whatever their position in the
// word, and display-only embeddings inside the match are passed over.
int32_t MatchEnd(const MleLine& ln, int32_t col, const char16_t* text, uint32_t n, uint32_t flags, CaseFold fold) {
    const bool matchCase = flags & kFindMatchCase;
    if (StoredChar(ln.cells[col]) == 0) return -1;
    int32_t c = col;
    for (uint32_t i = 0; i < n; ++i, ++c) {
        while (c < ln.length && StoredChar(ln.cells[c]) == 0) ++c;
        if (c >= ln.length || !Same(StoredChar(ln.cells[c]), text[i], matchCase, fold)) return -1;
    }
    if (!(flags & kFindWholeWord)) return c;
    if (col > 0 && !Mle_IsFindBoundary(ln.cells[col - 1].ch)) return -1;
    return c >= ln.length || Mle_IsFindBoundary(ln.cells[c].ch) ? c : -1;
}

}  // namespace

int Mle_FindFrom(MleEdit* e, int32_t col, int32_t line, const char16_t* text, uint32_t n, uint32_t flags,
                 CaseFold fold, MleMatch* match, int64_t limit) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "FindUStr #2");
        return -1;
    }
    if (!text || n == 0 || n > kMaxLineLength) return 0;
    line = std::clamp(line, 0, std::max(d.numLines - 1, 0));
    if (flags & kFindDown) {
        for (int32_t l = line; l < d.numLines; ++l) {
            const MleLine& ln = d.lineTable[l];
            if (!ln.cells) {
                detail::Error(e, "FindUStr #3");
                return -1;
            }
            const int32_t from = l == line ? std::max(col, 0) : 0;
            for (int32_t c = from; c + int32_t(n) <= ln.length; ++c) {
                const int32_t endCol = MatchEnd(ln, c, text, n, flags, fold);
                if (endCol < 0) continue;
                if (limit >= 0 && int64_t(Mle_PosToOffset(e, endCol, l)) > limit) return 0;
                *match = {l, c, endCol};
                return 1;
            }
        }
        return 0;
    }
    for (int32_t l = line; l >= 0; --l) {
        const MleLine& ln = d.lineTable[l];
        if (!ln.cells) {
            detail::Error(e, "FindUStr #5");
            return -1;
        }
        const int32_t last = l == line ? std::min<int32_t>(col, ln.length) : ln.length;  // match ends at or before
        for (int32_t c = last - int32_t(n); c >= 0; --c) {
            const int32_t end = MatchEnd(ln, c, text, n, flags, fold);
            if (end < 0 || end > last) continue;
            *match = {l, c, end};
            return 1;
        }
    }
    return 0;
}

int64_t Mle_PutReplacement(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine,
                           const char16_t* text, uint32_t n) {
    std::vector<uint8_t> sources;
    const std::u16string shown = Mle_ShapePasted(std::u16string_view(text, n), &sources);
    MleData& d = e->d;
    d.caretCol = col, d.caretLine = line;
    if (!Mle_Replace(e, col, line, endCol, endLine, shown.data(), uint32_t(shown.size()), 0, nullptr, 0,
                     sources.empty() ? nullptr : sources.data()))
        return -1;
    return int64_t(shown.size());
}

int Mle_ReplaceMatch(MleEdit* e, const MleMatch& m, const char16_t* text, uint32_t n, int32_t* col, int32_t* line,
                     int64_t* units) {
    MleData& d = e->d;
    const uint64_t at = Mle_PosToOffset(e, m.col, m.line);
    const int64_t put = Mle_PutReplacement(e, m.col, m.line, m.endCol, m.line, text, n);
    if (put < 0) return 0;
    if (units) *units = put;
    if (put == 0 && m.endCol == m.col) return 1;
    // Go on behind the text put in even where the insertion left the caret elsewhere.
    const uint64_t caret = Mle_PosToOffset(e, d.caretCol, d.caretLine);
    if (caret < at + uint64_t(put)) Mle_OffsetToPos(e, at + uint64_t(put), &d.caretCol, &d.caretLine);
    *col = d.caretCol, *line = d.caretLine;
    return 1;
}

int Mle_ReplaceAllFrom(MleEdit* e, int32_t* col, int32_t* line, const char16_t* find, uint32_t n,
                       const char16_t* text, uint32_t m, uint32_t flags, CaseFold fold, int64_t* limit) {
    int count = 0;
    MleMatch found{};
    while (Mle_FindFrom(e, *col, *line, find, n, flags | kFindDown, fold, &found, *limit) == 1) {
        int64_t put = 0;
        if (!Mle_ReplaceMatch(e, found, text, m, col, line, &put)) break;
        ++count;
        // The limit follows the text by what the replacement put in, joined forms and embeddings included.
        if (*limit >= 0) *limit += put - int64_t(found.endCol - found.col);
    }
    return count;
}

std::u16string Mle_FieldText(const char16_t* text, size_t n, bool findText) {
    if (!text) return {};
    if (findText && n > 0 && Mle_IsBidiControl(text[0])) ++text, --n;
    return std::u16string(text, std::min<size_t>(n, 255));
}

int CompareLines(MleEdit* e, int32_t a, int32_t b) {
    const MleLine& x = e->d.lineTable[a];
    const MleLine& y = e->d.lineTable[b];
    const uint16_t n = std::min(x.length, y.length);
    for (uint16_t i = 0; i < n; ++i)
        if (x.cells[i].ch != y.cells[i].ch) return x.cells[i].ch < y.cells[i].ch ? -1 : 1;
    return x.length == y.length ? 0 : (x.length < y.length ? -1 : 1);
}

int Mle_SortLines(MleEdit* e) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "SortLines #1");
        return 0;
    }
    const int32_t n = d.numLines;
    for (int32_t l = 0; l < n; ++l)
        if (!d.lineTable[l].cells) {
            detail::Error(e, "SortLines #1");
            return 0;
        }
    std::vector<int32_t> order;
    std::vector<MleCell> ends;
    try {
        order.resize(size_t(n));
        ends.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int32_t records = (n + 25 + 24) / 25 * 25;  // tables grow in steps of 25 lines
    MleLineTable table = MleLineTable::Allocate(records, n);
    if (!table) return 0;
    Mle_MoveCaretTo(e, 0, 0);
    for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [e](int32_t a, int32_t b) { return CompareLines(e, a, b) < 0; });
    // The end cells stay in their places: the last line keeps ending the text, every other one a line.
    for (int32_t i = 0; i < n; ++i) ends[size_t(i)] = d.lineTable[i].cells[d.lineTable[i].length];
    for (int32_t i = 0; i < n; ++i) {
        table[i] = d.lineTable[order[size_t(i)]];
        table[i].cells[table[i].length] = ends[size_t(i)];
    }
    d.lineTable.Release();
    d.lineTable = table;
    d.allocLines = records;
    Mle_ClearUndo(e);
    d.selFlag = 0;
    d.modified = 1;
    if (e->hooks.MarkLessonModified) e->hooks.MarkLessonModified(e->hooks.host);
    detail::View(e).InvalidateAll();
    Mle_PlaceCaret(e);
    return 1;
}

void Mle_ContextWord(MleEdit* e, int32_t* start, int32_t* end) {
    MleData& d = e->d;
    *start = *end = 0;
    const MleLine* ln = Mle_GetLnRec(e, d.caretLine);
    if (!ln || !ln->cells) return;
    auto stop = [](char16_t ch) { return Mle_IsFindBoundary(ch) || ch == u'<' || ch == u'>'; };
    int32_t s = std::clamp<int32_t>(d.caretCol, 0, ln->length), t = s;
    while (s > 0 && !stop(ln->cells[s - 1].ch)) --s;
    while (t < ln->length && !stop(ln->cells[t].ch)) ++t;
    *start = s, *end = t;
}

}  // namespace mle
