#include "editor/mle/core/MleUndo.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/mle/core/MleKeys.h"

namespace mle {

namespace {

constexpr uint32_t kHeader = sizeof(MleUndoRec);
constexpr int32_t kMaxDeletedLines = 100;  // a deletion may end at most this many lines below its start
constexpr uint32_t kLineBreakRoom = 21;

uint8_t* Base(MleEdit* e) { return reinterpret_cast<uint8_t*>(e->d.undoBuffer); }

// A record keeps its positions in a form that wrapping does not change: the column is counted from the start of
// the paragraph (the lines joined by soft ends), the line is the paragraph's number. Word wrap turned on or off,
// or a font change, lays the lines out anew, and the history still finds its text.
struct Spot {
    int32_t col, line;
};

bool EndsParagraph(const MleData& d, int32_t line) {
    const MleLine& ln = d.lineTable[line];
    return !ln.cells || !Mle_IsSoftEnd(ln.cells[ln.length].ch);
}

// The embeddings that the window puts in for display alone come and go as it normalises a line after an edit
// or wraps it anew, before and after the place an edit was recorded; a column therefore counts only the cells
// that stand for text, so that it finds the same text whatever embeddings stand around it then.
bool ShownOnly(const MleCell& cell) { return cell.source == kCellShownOnly && Mle_IsBidiControl(cell.ch); }

int32_t Counted(const MleLine& ln, int32_t upTo) {
    int32_t n = 0;
    for (int32_t i = 0; i < upTo && i < int32_t(ln.length); ++i)
        if (!ShownOnly(ln.cells[i])) ++n;
    return n + std::max(0, upTo - int32_t(ln.length));
}

// The first column of the line after `k` counted cells.
int32_t CellOf(const MleLine& ln, int32_t k) {
    int32_t i = 0;
    for (int32_t seen = 0; seen < k && i < int32_t(ln.length); ++i)
        if (!ShownOnly(ln.cells[i])) ++seen;
    return i;
}

Spot ToParagraph(MleEdit* e, int32_t col, int32_t line) {
    const MleData& d = e->d;
    if (!d.lineTable || d.numLines <= 0) return {col, line};
    line = std::clamp(line, 0, d.numLines - 1);
    int32_t paragraph = 0, first = 0;
    for (int32_t l = 0; l < line; ++l)
        if (EndsParagraph(d, l)) ++paragraph, first = l + 1;
    int64_t at = d.lineTable[line].cells ? Counted(d.lineTable[line], std::max(col, 0)) : std::max(col, 0);
    for (int32_t l = first; l < line; ++l) at += Counted(d.lineTable[l], d.lineTable[l].length);
    return {int32_t(std::min<int64_t>(at, INT32_MAX)), paragraph};
}

Spot FromParagraph(MleEdit* e, int32_t col, int32_t paragraph) {
    const MleData& d = e->d;
    if (!d.lineTable || d.numLines <= 0) return {col, paragraph};
    int32_t line = 0;
    for (int32_t p = 0; p < paragraph && line + 1 < d.numLines; ++line)
        if (EndsParagraph(d, line)) ++p;
    auto counted = [&](int32_t l) { return Counted(d.lineTable[l], d.lineTable[l].length); };
    // The end of a wrapped line is the start of the next: text put back there goes in front of what follows.
    while (col >= counted(line) && !EndsParagraph(d, line) && line + 1 < d.numLines)
        col -= counted(line), ++line;
    const MleLine& ln = d.lineTable[line];
    return {ln.cells ? CellOf(ln, std::max(col, 0)) : std::clamp(col, 0, int32_t(ln.length)), line};
}

// A record's positions in the lines as they are now.
MleUndoRec InLines(MleEdit* e, MleUndoRec r) {
    const Spot start = FromParagraph(e, int32_t(r.startCol), int32_t(r.startLine));
    r.startCol = uint32_t(start.col), r.startLine = uint32_t(start.line);
    if ((r.kind & ~kUndoChained) != kUndoLineBreak) {
        const Spot end = FromParagraph(e, int32_t(r.endCol), int32_t(r.endLine));
        r.endCol = uint32_t(end.col), r.endLine = uint32_t(end.line);
    }
    return r;
}

// Records are packed without gaps, so a header can stand at any even address: it is copied, never cast.
struct Stored {
    MleUndoRec head;
    std::vector<char16_t> text;    // without its terminator
    std::vector<uint8_t> sources;  // what each character of the text stands for; empty: each itself
};

MleUndoRec HeadAt(const uint8_t* base, uint32_t offset) {
    MleUndoRec r;
    std::memcpy(&r, base + offset, kHeader);
    return r;
}

uint32_t RecordSize(const MleUndoRec& r) { return kHeader + 2u * r.length; }

// The byte offset after the first `n` records.
uint32_t OffsetAfter(const uint8_t* base, int32_t n) {
    uint32_t off = 0;
    for (int32_t i = 0; i < n && off + kHeader <= kUndoBufferSize; ++i) off += RecordSize(HeadAt(base, off));
    return std::min(off, kUndoBufferSize);
}

// Record `index`, copied out of the buffer before the edit that replays it can write into it.
Stored Record(MleEdit* e, int32_t index) {
    const uint8_t* base = Base(e);
    const uint32_t off = OffsetAfter(base, index);
    Stored s{InLines(e, HeadAt(base, off)), {}, {}};
    s.text.resize(s.head.length);
    if (s.head.length) std::memcpy(s.text.data(), base + off + kHeader, size_t(s.head.length) * 2);
    while (!s.text.empty() && s.text.back() == 0) s.text.pop_back();
    // The sources kept beside the buffer count only for the record they were kept with.
    if (size_t(index) < e->undoSources.size()) {
        const MleUndoSources& kept = e->undoSources[size_t(index)];
        if (!kept.sources.empty() && kept.sources.size() == s.text.size() &&
            std::equal(s.text.begin(), s.text.end(), kept.text.begin(), kept.text.end()))
            s.sources = kept.sources;
    }
    return s;
}

void DropHistory(MleEdit* e, MleUndoNotices* notices) {
    if (notices) notices->Refused();
    e->d.undoPos = e->d.undoCount = 0;
    e->undoSources.clear();
}

// The sources of a new record at `index`; those of the redo part it overwrites go.
void KeepSources(MleEdit* e, int32_t index, const char16_t* text, uint32_t n, const uint8_t* sources) {
    e->undoSources.resize(size_t(index));
    MleUndoSources kept;
    while (n && text && text[n - 1] == 0) --n;
    if (sources && text && std::any_of(sources, sources + n, [](uint8_t s) { return s != 0; })) {
        kept.text.assign(text, n);
        kept.sources.assign(sources, sources + n);
    }
    e->undoSources.push_back(std::move(kept));
}

// One round: the oldest records, up to about kUndoRound bytes and never past the insertion point, leave the
// buffer and the rest moves to its start.
void DiscardRound(MleEdit* e, uint32_t* insertAt) {
    uint8_t* base = Base(e);
    uint32_t passed = 0;
    int32_t records = 0;
    while (passed < kUndoRound && records < e->d.undoPos) {
        passed += RecordSize(HeadAt(base, passed));
        ++records;
    }
    std::memmove(base, base + passed, *insertAt - passed);
    *insertAt -= passed;
    e->undoSources.erase(e->undoSources.begin(),
                         e->undoSources.begin() + std::min<std::ptrdiff_t>(records, std::ptrdiff_t(e->undoSources.size())));
    e->d.undoPos -= records;
    e->d.undoCount -= records;
}

// The caret put at a record's start, the selection left alone.
void CaretTo(MleEdit* e, const MleUndoRec& r) {
    const int32_t keep = e->d.selFlag;
    Mle_MoveCaretTo(e, int32_t(r.startCol), int32_t(r.startLine));
    e->d.selFlag = keep;
}

// A deleted text comes back line by line, each of its line ends made a line end again (an inserted text that
// ends with a line end would leave no line after it). An inserted text is put in again as it went in. Either
// way its cells stand again for what they stood for: a joined form for its letter, an embedding the window put
// in for nothing.
void InsertText(MleEdit* e, const Stored& r) {
    auto put = [&](size_t from, size_t n) {
        if (n)
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, r.text.data() + from, uint32_t(n), 0, nullptr,
                        kInsSplit | kNoUndo, r.sources.empty() ? nullptr : r.sources.data() + from);
    };
    if ((r.head.kind & ~kUndoChained) != kUndoDeleted) {
        put(0, r.text.size());
        return;
    }
    size_t from = 0;
    for (size_t i = 0; i < r.text.size(); ++i) {
        const char16_t ch = r.text[i];
        if (!detail::IsBreak(ch)) continue;
        put(from, i - from);
        // A soft end was where the text wrapped when it went; without word wrap now the line goes on.
        if (ch != kEndSoft || Globals().wordWrap)
            Mle_NewLnCreate(e, ch == kEndSoft || ch == kEndPara ? ch : char16_t(kEndHard), kNoUndo);
        from = i + 1;
    }
    put(from, r.text.size() - from);
}

void DeleteRange(MleEdit* e, const MleUndoRec& r) {
    Mle_Replace(e, int32_t(r.startCol), int32_t(r.startLine), int32_t(r.endCol), int32_t(r.endLine), nullptr, 0, 0,
                nullptr, kDelForward | kNoUndo);
}

}  // namespace

MleUndoRec* Mle_NextUndoRecord(MleUndoRec* rec) {
    uint8_t* p = reinterpret_cast<uint8_t*>(rec);
    return reinterpret_cast<MleUndoRec*>(p + RecordSize(HeadAt(p, 0)));
}

int Mle_AllocUndo(MleEdit* e) {
    if (e->d.undoBuffer) return 1;
    void* block = std::calloc(kUndoBufferSize, 1);
    if (!block) return 0;
    e->d.undoBuffer = reinterpret_cast<intptr_t>(block);
    e->d.undoPos = e->d.undoCount = 0;
    e->undoSources.clear();
    return 1;
}

void Mle_FreeUndo(MleEdit* e) {
    std::free(Base(e));
    e->d.undoBuffer = 0;
    e->d.undoPos = e->d.undoCount = 0;
    e->undoSources.clear();
}

void Mle_ClearUndo(MleEdit* e) {
    e->d.undoPos = e->d.undoCount = 0;
    e->undoSources.clear();
}

int Mle_SaveUndo(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const char16_t* text,
                 uint32_t n, uint32_t kind, MleUndoNotices* notices, const uint8_t* sources) {
    const uint32_t what = kind & ~uint32_t(kUndoChained);
    if (what != kUndoDeleted && what != kUndoInserted && what != kUndoLineBreak) return 1;
    uint8_t* base = Base(e);
    if (!base) return 1;
    MleData& d = e->d;
    d.undoPos = std::clamp(d.undoPos, 0, d.undoCount);
    uint32_t insertAt = OffsetAfter(base, d.undoPos);
    uint32_t length = 0;
    if (what == kUndoDeleted && endLine - line > kMaxDeletedLines) {
        DropHistory(e, notices);
        return 0;
    }
    if (what != kUndoLineBreak) {
        // A record must fit the buffer with its terminator. A refused one of either kind leaves no older history
        // behind whose positions the unrecorded edit would make stale.
        if (uint64_t(n) + 1 > 0xFFFF || kHeader + 2 * (uint64_t(n) + 1) >= kUndoBufferSize) {
            DropHistory(e, notices);
            return 0;
        }
        length = n + 1;
    }
    const uint32_t size = kHeader + 2 * length;
    auto roomy = [&] {
        const uint32_t free = kUndoBufferSize - insertAt;
        return what == kUndoLineBreak ? free >= kLineBreakRoom : free > size;
    };
    while (!roomy() && d.undoPos > 0) DiscardRound(e, &insertAt);
    if (!roomy()) {
        DropHistory(e, notices);
        return 0;
    }
    MleUndoRec r{};
    r.kind = uint16_t(what == kUndoInserted ? (kind & (kUndoInserted | kUndoChained)) : what);
    r.length = uint16_t(length);
    const Spot start = ToParagraph(e, col, line);
    r.startCol = uint32_t(start.col), r.startLine = uint32_t(start.line);
    if (what != kUndoLineBreak) {
        const Spot end = ToParagraph(e, endCol, endLine);
        r.endCol = uint32_t(end.col), r.endLine = uint32_t(end.line);
    }
    std::memcpy(base + insertAt, &r, kHeader);
    if (length) {
        uint8_t* t = base + insertAt + kHeader;
        if (n && text) std::memcpy(t, text, size_t(n) * 2);
        else std::memset(t, 0, size_t(n) * 2);
        std::memset(t + size_t(n) * 2, 0, 2);
    }
    KeepSources(e, d.undoPos, length ? text : nullptr, n, sources);
    d.undoPos = d.undoCount = d.undoPos + 1;
    return 1;
}

int Mle_Undo(MleEdit* e, MleUndoNotices* notices) {
    MleData& d = e->d;
    if (!Base(e) || d.undoPos <= 0 || d.undoPos > d.undoCount) return 0;
    if (notices) notices->Status(713);
    for (;;) {
        const Stored r = Record(e, d.undoPos - 1);
        CaretTo(e, r.head);
        switch (r.head.kind & ~kUndoChained) {
        case kUndoDeleted: InsertText(e, r); break;
        case kUndoInserted: DeleteRange(e, r.head); break;
        case kUndoLineBreak: Mle_vkDelete(e, kNoUndo); break;
        default: break;
        }
        --d.undoPos;
        if (!(r.head.kind & kUndoChained) || d.undoPos <= 0) break;
    }
    return 1;
}

int Mle_Redo(MleEdit* e, MleUndoNotices* notices) {
    MleData& d = e->d;
    if (!Base(e) || d.undoPos < 0 || d.undoPos >= d.undoCount) return 0;
    if (notices) notices->Status(714);
    for (;;) {
        const Stored r = Record(e, d.undoPos);
        CaretTo(e, r.head);
        switch (r.head.kind & ~kUndoChained) {
        case kUndoDeleted: DeleteRange(e, r.head); break;
        case kUndoInserted: InsertText(e, r); break;
        case kUndoLineBreak: Mle_NewLnCreate(e, kEndHard, kNoUndo); break;
        default: break;
        }
        ++d.undoPos;
        if (d.undoPos >= d.undoCount || !(HeadAt(Base(e), OffsetAfter(Base(e), d.undoPos)).kind & kUndoChained)) break;
    }
    return 1;
}

}  // namespace mle
