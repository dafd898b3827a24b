// The line table of an edit window: records, cells, metrics, offsets and text taken out.
#include "editor/mle/core/MleCore.h"

#include "scripts/rtl/core/ArabicShaping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mle {

// One instance shared by the edit windows, built on first use. The default line height and descent
// kept here are measured once, by the first Mle_Create that finds the height still 0.
MleGlobals& Globals() {
    static MleGlobals g;
    return g;
}

namespace detail {

// A window without a measurer gets a fixed one, 8 wide, 16 high and 4 deep per character, so
// callers need no null test and layout works before a font is attached.
MleMeasurer& Measure(MleEdit* e) {
    struct Fixed : MleMeasurer {
        int Advance(char16_t) override { return 8; }
        void Metrics(char16_t, int* h, int* d) override { *h = 16, *d = 4; }
    };
    static Fixed fixed;
    return e->measure ? *e->measure : fixed;
}

MleLanguage& Language(MleEdit* e) {
    static MleLanguage none;
    return e->language ? *e->language : none;
}

MleView& View(MleEdit* e) {
    static MleView none;
    return e->view ? *e->view : none;
}

void Error(MleEdit* e, const char* tag) {
    if (e->hooks.EditorError) e->hooks.EditorError(e->hooks.host, tag);
}

void OutOfResources(MleEdit* e) {
    if (e->hooks.OutOfResources) e->hooks.OutOfResources(e->hooks.host);
}

// The capacity counts cells, the end cell included, so a line of n characters needs at least n +
// 1. Added cells are zeroed. When growing fails, the old array and its contents stay valid and
// false is returned. Pointers into the old array are stale after a success, since realloc may move
// it.
bool SetCells(MleLine* ln, uint32_t capacity) {
    if (capacity == ln->capacity && ln->cells) return true;
    void* p = std::realloc(ln->cells, size_t(capacity) * sizeof(MleCell));
    if (!p) return capacity <= ln->capacity && ln->cells;  // a failed trim keeps the larger array
    if (capacity > ln->capacity) std::memset(static_cast<MleCell*>(p) + ln->capacity, 0,
                                             size_t(capacity - ln->capacity) * sizeof(MleCell));
    ln->cells = static_cast<MleCell*>(p);
    ln->capacity = capacity;
    return true;
}

// The first character that is not neutral decides: an embedding or override opener by its own
// direction, any other by whether it is a right-to-left letter. A pop control met first, or
// nothing but neutrals, leaves the direction unknown.
int8_t DeriveDirection(const MleCell* cells, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const char16_t ch = cells[i].ch;
        if (Mle_IsBidiNeutral(ch)) continue;
        if (ch == ovr2l::kRle || ch == ovr2l::kRlo) return kDirRtl;
        if (ch == ovr2l::kLre || ch == ovr2l::kLro) return kDirLtr;
        if (ch == ovr2l::kPdf) return kDirUnknown;
        return ovr2l::IsRtlChar(ch) ? kDirRtl : kDirLtr;
    }
    return kDirUnknown;
}

// The new records arrive zeroed, without cell arrays, and the caller fills them. Record pointers
// taken earlier must be fetched again, since the table may be reallocated and its gap moved.
bool InsertRecords(MleEdit* e, int32_t at, int32_t count) {
    if (count <= 0) return true;
    MleLineTable& t = e->d.lineTable;
    if (t.Lines() + count > t.Capacity() && !Mle_ReAllocNumLns(e, t.Lines() + count)) return false;
    e->d.lineTable.Open(at, count);
    e->d.numLines = e->d.lineTable.Lines();
    // The pending rewrap line moves along with its text: with rewrapLine 5, two records added at 3
    // make it 7. Records added at 5 itself leave it at 5, on the first new record.
    if (e->rewrapLine >= 0 && at < e->rewrapLine) e->rewrapLine += count;
    return true;
}

void SetVScrollRange(MleEdit* e) {
    // While the range is held only the stale flag is set, so adding many lines doesn't update the
    // scroll bar each time; whoever ends the hold has to apply the range.
    if (e->holdScrollRange) {
        e->scrollRangeStale = true;
        return;
    }
    View(e).SetScrollRange(1, std::max(0, e->d.numLines - 1));
}

// Replaces one line's content, splitting text that is too long into several records. Returns the
// number of records now used, or 0 when memory runs out, in which case the old line is still in
// place.
int32_t InstallLine(MleEdit* e, int32_t line, const std::vector<MleCell>& cells, int8_t direction, uint8_t flags) {
    // cells holds the characters and the end cell last.
    const uint32_t chars = uint32_t(cells.size() - 1);
    // Rounds up: one character more than two full lines gives 3 pieces. Empty text still needs one
    // piece to hold its end cell.
    const int32_t pieces = chars == 0 ? 1 : int32_t((chars + kMaxLineLength - 1) / kMaxLineLength);
    // The pieces are built completely outside the table, so a failed allocation needs no undoing
    // there. Pieces not yet reached have null cell arrays, which free accepts.
    std::vector<MleLine> made(size_t(pieces), MleLine{});
    for (int32_t p = 0; p < pieces; ++p) {
        const uint32_t from = uint32_t(p) * kMaxLineLength;
        const uint32_t len = std::min(kMaxLineLength, chars - from);
        MleLine& ln = made[size_t(p)];
        if (!SetCells(&ln, len + 2)) {
            for (MleLine& m : made) std::free(m.cells);
            OutOfResources(e);
            return 0;
        }
        std::memcpy(ln.cells, cells.data() + from, len * sizeof(MleCell));
        // Only the last piece keeps the caller's end cell; the earlier ones end softly, so the
        // split doesn't read as a hard line end.
        ln.cells[len] = p + 1 == pieces ? cells.back() : MleCell{kEndSoft, 0, 0};
        ln.length = uint16_t(len);
        ln.flags = flags;
        ln.direction = p == 0 ? direction : DeriveDirection(ln.cells, len);
    }
    if (pieces > 1 && !InsertRecords(e, line + 1, pieces - 1)) {
        for (MleLine& m : made) std::free(m.cells);
        OutOfResources(e);
        return 0;
    }
    // The old cells go only after nothing further can fail. Records are indexed afresh because
    // InsertRecords may have moved them, and metrics come after the store because they are looked
    // up by line number.
    std::free(e->d.lineTable[line].cells);
    for (int32_t p = 0; p < pieces; ++p) {
        e->d.lineTable[line + p] = made[size_t(p)];
        Mle_UpdateLineMetrics(e, line + p);
    }
    if (pieces > 1) SetVScrollRange(e);
    return pieces;
}

bool RtlNextToCaret(MleEdit* e) { return Mle_IsTxPosR_LChar(e) != 0; }

}  // namespace detail

using namespace detail;

// --- Character classes -----------------------------------------------------------------------------------

bool Mle_IsSeparator(char16_t ch) {
    // The range 0x21 to 0x2F takes in the apostrophe, hyphen and full stop, so "it's" contains a
    // separator. '<' and '>' are not in the set.
    if (ch == 0x20 || (ch >= 0x2002 && ch <= 0x200C) || ch == 0x3000 || (ch >= 0x21 && ch <= 0x2F)) return true;
    switch (ch) {
    case 0x3A: case 0x3B: case 0x3D: case 0x3F: case 0x40: case 0x5F: case 0x5D: case 0x5B: case 0x09:
    case 0xA7: case 0xB6:
        return true;
    default:
        return false;
    }
}

bool Mle_IsWordBoundary(char16_t ch) {
    // Adds to the separators the bidi controls and the ideographic and full-width punctuation,
    // which end a word without counting as separators.
    return Mle_IsSeparator(ch) || (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x3001 && ch <= 0x3030) || ch == 0xE201 ||
           (ch >= 0xFF01 && ch <= 0xFF0F) || (ch >= 0xFF1A && ch <= 0xFF1F) || (ch >= 0xFF3B && ch <= 0xFF40) ||
           (ch >= 0xFF5B && ch <= 0xFF5E);
}

bool Mle_IsBidiControl(char16_t ch) { return ch >= 0x202A && ch <= 0x202E; }
// Narrower than Mle_IsSeparator: a tab and U+200C are separators but not blanks.
bool Mle_IsBlank(char16_t ch) { return ch == 0x20 || (ch >= 0x2002 && ch <= 0x200B) || ch == 0x3000; }
bool Mle_IsHaraka(char16_t ch) { return (ch >= 0x064B && ch <= 0x0652) || ch == 0x0670; }

int Mle_HasBidiControl(const char16_t* text, uint32_t n) {
    if (!text) return 0;
    for (uint32_t i = 0; i < n; ++i)
        if (Mle_IsBidiControl(text[i])) return 1;
    return 0;
}

int Mle_HasLineBreak(const char16_t* text, uint32_t n) {
    if (!text) return 0;
    for (uint32_t i = 0; i < n; ++i)
        if (text[i] == 13 || text[i] == 10 || text[i] == 0x2028 || text[i] == 0x2029) return 1;
    return 0;
}

// --- Records ---------------------------------------------------------------------------------------------

MleLine* Mle_GetLnRec(MleEdit* e, int32_t line) {
    // The pointer holds only until the line count or the table's capacity changes, as either can
    // move records. An invalid line number gives null, which the small getters below turn into 0.
    if (!e->d.lineTable || line < 0 || line >= e->d.numLines) return nullptr;
    return &e->d.lineTable[line];
}

uint32_t Mle_GetLnLen(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    return ln ? ln->length : 0;
}

uint16_t Mle_GetLnEnd(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    // The end cell stands just behind the characters, at index length, and is not counted in the
    // length.
    return ln && ln->cells ? ln->cells[ln->length].ch : 0;
}

int Mle_GetLnHt(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    return ln ? ln->height : 0;
}

int Mle_SetLnHt(MleEdit* e, int32_t line, int height) {
    MleLine* ln = Mle_GetLnRec(e, line);
    if (ln) ln->height = uint16_t(height);
    return 1;
}

int64_t Mle_SumLnHts(MleEdit* e, int32_t first, int32_t last) {
    int64_t sum = 0;
    // Both ends are included and cut to the lines that exist; a last before first sums to 0.
    for (int32_t l = std::max(first, 0); l <= last && l < e->d.numLines; ++l) sum += e->d.lineTable[l].height;
    return sum;
}

int Mle_SetRightMargin(MleEdit* e, int32_t width) {
    // Right-to-left lines are painted leftwards from this position, while left-to-right ones start
    // at x = 3; a width of 640 gives a margin of 637.
    e->d.rightMargin = width - 3;
    return 1;
}

int32_t Mle_GetRightMargin(MleEdit* e) { return e->d.rightMargin; }

int Mle_IsWindowEmpty(MleEdit* e) {
    if (!e->d.lineTable) {
        Error(e, "Mle_IsWindowEmpty #1");
        return 0;
    }
    return e->d.numLines <= 1 && e->d.lineTable[0].length == 0;
}

int Mle_CountLineChars(MleEdit* e, int32_t first, int32_t last) {
    int64_t sum = 0;
    for (int32_t l = std::max(first, 0); l <= last && l < e->d.numLines; ++l) sum += e->d.lineTable[l].length;
    return int(std::min<int64_t>(sum, INT32_MAX));
}

uint64_t Mle_PosToOffset(MleEdit* e, int32_t col, int32_t line) {
    uint64_t off = 0;
    for (int32_t l = 0; l < line && l < e->d.numLines; ++l) off += e->d.lineTable[l].length;
    return off + uint64_t(std::max(col, 0));
}

void Mle_OffsetToPos(MleEdit* e, uint64_t offset, int32_t* col, int32_t* line) {
    int32_t l = 0;
    for (; l < e->d.numLines; ++l) {
        const uint32_t len = e->d.lineTable[l].length;
        if (offset <= len) {
            *col = int32_t(offset), *line = l;
            return;
        }
        offset -= len;
    }
    *line = std::max(e->d.numLines - 1, 0);
    *col = int32_t(Mle_GetLnLen(e, *line));
}

int Mle_OrderPositions(int32_t* col1, int32_t* line1, int32_t* col2, int32_t* line2) {
    if (*line1 > *line2 || (*line1 == *line2 && *col1 > *col2)) {
        std::swap(*col1, *col2);
        std::swap(*line1, *line2);
        return 1;
    }
    return 0;
}

int Mle_AllocInitNumLns(MleEdit* e, int32_t records) {
    // Rounds up to a multiple of 25, with 25 as the least: 26 becomes 50.
    records = std::max<int32_t>(25, (records + 24) / 25 * 25);
    MleLineTable t = MleLineTable::Allocate(records, 0);
    if (!t) {
        Error(e, "Mle_AllocInitNumLns #1");
        return 0;
    }
    // The old block goes only once the new one exists. Release frees the block alone, so the cell
    // arrays of lines still in it must be freed beforehand, as Mle_FreeText does.
    e->d.lineTable.Release();
    e->d.lineTable = t;
    e->d.allocLines = records;
    e->d.numLines = 0;
    return 1;
}

int Mle_ReAllocNumLns(MleEdit* e, int32_t atLeast) {
    // Geometric growth keeps loading linear; the count stays a multiple of 25.
    int64_t want = std::max<int64_t>(int64_t(e->d.allocLines) + 25, int64_t(e->d.allocLines) * 3 / 2);
    // From 100 records the growth gives max(125, 150) = 150; a request for 1000 overrides that and
    // gets 1000.
    want = std::max<int64_t>(want, atLeast);
    want = (want + 24) / 25 * 25;
    if (want > INT32_MAX / int64_t(sizeof(MleLine))) return 0;
    if (!e->d.lineTable.Grow(int32_t(want))) {
        Error(e, "Mle_ReAllocNumLns #1");
        return 0;
    }
    // Read back from the table because Grow succeeds without shrinking when the block is already
    // large enough.
    e->d.allocLines = e->d.lineTable.Capacity();
    return 1;
}

// Resets the window to a single empty line, along with caret, scrolling, undo counters and the
// read-only flag. It also works on a window that still holds text.
int Mle_Create(MleEdit* e) {
    if (!e->d.lineTable && !Mle_AllocInitNumLns(e, 25)) return 0;
    // One line: a table that holds none gets its record, one that holds more keeps only the first.
    MleLineTable& t = e->d.lineTable;
    const bool opened = t.Lines() == 0;
    if (opened && !InsertRecords(e, 0, 1)) {
        OutOfResources(e);
        return 0;
    }
    // Done before the other lines are freed, so running out of memory leaves existing text intact;
    // a record opened just for this call is closed again.
    if (!SetCells(&t[0], 255)) {
        if (opened) t.Close(0, 1), e->d.numLines = 0;
        OutOfResources(e);
        return 0;
    }
    for (int32_t l = 1; l < t.Lines(); ++l) std::free(t[l].cells);
    if (t.Lines() > 1) t.Close(1, t.Lines() - 1);
    e->rewrapLine = -1;
    MleLine& ln = t[0];
    e->d.caretCol = e->d.caretLine = 0;
    e->d.numLines = 1;
    e->d.topLine = 0;
    e->d.screenLines = 1;
    e->d.overwrite = 0;
    e->d.hScroll = 0;
    MleView& v = View(e);
    v.SetScrollRange(1, 0);
    v.SetScrollRange(0, 85);
    v.SetScrollPos(0, 0);
    v.SetScrollPos(1, 0);
    ln.direction = kDirUnknown;
    ln.length = 0;
    ln.flags = kLineBidi;
    ln.cells[0] = MleCell{kEndEmpty, 0, 0};
    MleGlobals& g = Globals();
    if (g.defaultLineHeight == 0) {
        int h = 0, d = 0;
        Measure(e).Metrics(u'A', &h, &d);
        g.defaultLineHeight = uint16_t(h);
        g.defaultDescent = uint16_t(d);
    }
    ln.height = g.defaultLineHeight;
    ln.maxDescent = g.defaultDescent;
    MleMeasurer& m = Measure(e);
    Mle_SetRightMargin(e, m.ScreenWidth() - 2 * m.ScrollBarWidth());
    e->d.undoPos = e->d.undoCount = 0;
    e->d.readOnly = 0;
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

void Mle_FreeText(MleEdit* e) {
    MleLineTable& t = e->d.lineTable;
    // Cells first, then the block that points to them. Until Mle_Create or Mle_AllocInitNumLns
    // runs again there is no table and Mle_GetLnRec returns null.
    for (int32_t l = 0; l < t.Lines(); ++l) std::free(t[l].cells);
    t.Release();
    e->d.numLines = e->d.allocLines = 0;
    e->rewrapLine = -1;
}

int Mle_ClearText(MleEdit* e) {
    // Mle_Create sets the margin from the screen width, so a margin already chosen is saved and
    // put back; 0 counts as not set.
    const int32_t margin = e->d.rightMargin;
    Mle_FreeText(e);
    const int ok = Mle_Create(e);
    if (margin) e->d.rightMargin = margin;
    return ok;
}

// --- Metrics ---------------------------------------------------------------------------------------------

int Mle_MeasureChars(MleEdit* e, const MleCell* cells, uint32_t start, uint32_t n, int* height, int* descent) {
    // Height and descent are running maxima that the caller seeds, so a line can be measured in
    // parts. The result tells only whether the height grew; a deeper descent alone returns 0.
    MleMeasurer& m = Measure(e);
    int grew = 0;
    for (uint32_t i = start; i < start + n; ++i) {
        int h = 0, d = 0;
        m.Metrics(cells[i].ch, &h, &d);
        if (h > *height) *height = h, grew = 1;
        if (d > *descent) *descent = d;
    }
    return grew;
}

uint32_t Mle_GetLineMetrics(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    const MleGlobals& g = Globals();
    // Packed with the height in the low 16 bits and the descent in the high ones: 16 and 4 give
    // 0x00040010. An empty line takes the defaults, so it still occupies space on screen.
    if (!ln || ln->length == 0) return g.defaultLineHeight | uint32_t(g.defaultDescent) << 16;
    int h = 0, d = 0;
    Mle_MeasureChars(e, ln->cells, 0, ln->length, &h, &d);
    if (h == 0) h = g.defaultLineHeight;
    return uint32_t(h & 0xFFFF) | uint32_t(d & 0xFFFF) << 16;
}

void Mle_UpdateLineMetrics(MleEdit* e, int32_t line) {
    MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln) return;
    const uint32_t m = Mle_GetLineMetrics(e, line);
    ln->height = uint16_t(m & 0xFFFF);
    ln->maxDescent = uint16_t(m >> 16);
}

// --- Text out ----------------------------------------------------------------------------------------------

namespace {

// Calls `cells` with the characters of each line of a range (all zero: the whole text) and `end` with the end
// cell of each line but the last; false without a line table.
template <class Cells, class End>
bool WalkRange(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, Cells cells, End end) {
    if (!e->d.lineTable) return false;
    // As four zeros mean the whole text, an empty range at the very start can't be asked for; a
    // caller with an empty selection there must deal with it first.
    if (col == 0 && line == 0 && endCol == 0 && endLine == 0) {
        endLine = e->d.numLines - 1;
        endCol = int32_t(Mle_GetLnLen(e, endLine));
    }
    Mle_OrderPositions(&col, &line, &endCol, &endLine);
    line = std::clamp(line, 0, e->d.numLines - 1);
    endLine = std::clamp(endLine, 0, e->d.numLines - 1);
    for (int32_t l = line; l <= endLine; ++l) {
        const MleLine& ln = e->d.lineTable[l];
        // Columns are cut to the line: 90 on a line of 12 characters counts as 12, and a negative
        // one as 0. Lines between the first and the last are taken whole.
        const uint32_t from = l == line ? std::min<uint32_t>(uint32_t(std::max(col, 0)), ln.length) : 0;
        const uint32_t to = l == endLine ? std::min<uint32_t>(uint32_t(std::max(endCol, 0)), ln.length) : ln.length;
        cells(ln.cells + from, to - from);
        if (l < endLine) end(char16_t(ln.cells[ln.length].ch));
    }
    return true;
}

}  // namespace

std::vector<char16_t> Mle_ToUnicode(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine,
                                    int mode, bool stored) {
    std::vector<char16_t> out;
    std::u16string kept;
    const bool walked = WalkRange(
        e, col, line, endCol, endLine,
        [&](const MleCell* cells, uint32_t n) {
            if (stored) {
                kept.clear();
                Mle_AppendStoredChars(cells, n, kept);
                out.insert(out.end(), kept.begin(), kept.end());
            } else {
                for (uint32_t i = 0; i < n; ++i) out.push_back(cells[i].ch);
            }
        },
        [&](char16_t end) {
            // Mode 2 joins the lines without their ends, mode 1 puts a line feed after a hard end,
            // and other modes write the end character alone. Soft ends are written too, except in
            // mode 2.
            if (mode == 2) return;
            out.push_back(end);
            if (mode == 1 && end == kEndHard) out.push_back(10);
        });
    if (!walked) Error(e, "Mle_ToUnicode #1");
    // The terminator is added even when there was no table, so the result is never empty and its
    // size is one more than the text.
    out.push_back(0);
    return out;
}

std::vector<uint8_t> Mle_RangeSources(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine) {
    std::vector<uint8_t> out;
    WalkRange(
        e, col, line, endCol, endLine,
        [&](const MleCell* cells, uint32_t n) {
            // One byte per character and a 0 per line end keep this index for index with
            // Mle_ToUnicode in mode 0 with stored false, apart from the terminator.
            for (uint32_t i = 0; i < n; ++i) out.push_back(cells[i].source);
        },
        [&](char16_t) { out.push_back(0); });
    return out;
}

static_assert(kCellShownOnly == ovr2l::kShownOnly, "loaded text marks its display-only embeddings as cells do");

void Mle_AppendStoredChars(const MleCell* cells, uint32_t n, std::u16string& out) {
    for (uint32_t i = 0; i < n; ++i) {
        const MleCell& c = cells[i];
        // A source of 0 means the cell shows its own character. Otherwise the letter is rebuilt
        // from its low byte, 0x28 giving U+0628, and a control with a source exists for display
        // only and is dropped, so the output can be shorter than n.
        if (c.source == 0) out.push_back(c.ch);
        else if (!Mle_IsBidiControl(c.ch)) out.push_back(char16_t(0x0600 | c.source));
    }
}

void Mle_SetCellForm(MleCell& cell, char16_t form) {
    // The letter is noted only at the first change of form, so later reshaping can't overwrite it:
    // U+0628 shown as U+FE91 records 0x28, and a further change to U+FE90 keeps 0x28. U+0600 is
    // left out because its low byte would read as no source.
    if (cell.source == 0 && form != cell.ch && (cell.ch & 0xFF00) == 0x0600 && (cell.ch & 0xFF) != 0)
        cell.source = uint8_t(cell.ch & 0xFF);
    cell.ch = form;
}

std::vector<char> Mle_ToASCII(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, bool stored) {
    const std::vector<char16_t> wide = Mle_ToUnicode(e, col, line, endCol, endLine, 1, stored);
    std::vector<char> out;
    out.reserve(wide.size());
    // Codes up to 0xFF pass through as single bytes and higher ones become a space, so the length,
    // terminator included, matches the wide text.
    for (char16_t ch : wide) out.push_back(ch > 0xFF ? ' ' : char(ch));
    return out;
}

int Mle_IsTxPosR_LChar(MleEdit* e) {
    const MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    if (!ln || ln->length == 0) return 0;
    // The caret column is cut to the line's length. The character before the caret is tested
    // first, then the one after it; either being right-to-left is enough.
    const int32_t c = std::min<int32_t>(e->d.caretCol, ln->length);
    if (c > 0 && ovr2l::IsRtlChar(ln->cells[c - 1].ch)) return 1;
    return c < ln->length && ovr2l::IsRtlChar(ln->cells[c].ch);
}

}  // namespace mle
