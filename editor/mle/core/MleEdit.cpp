// Every change of the text: deleting, inserting (one line or many) and both at once.
#include "editor/mle/core/MleCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mle {

using namespace detail;

namespace {

constexpr char16_t kZwj = 0x200D;

// Carries the caret onto following soft-wrapped lines while it lies beyond its line.
void CarryCaret(MleEdit* e) {
    MleData& d = e->d;
    while (d.caretLine + 1 < d.numLines && d.caretCol > int32_t(d.lineTable[d.caretLine].length) &&
           Mle_IsSoftEnd(Mle_GetLnEnd(e, d.caretLine))) {
        d.caretCol -= int32_t(d.lineTable[d.caretLine].length);
        ++d.caretLine;
    }
    d.caretCol = std::min(d.caretCol, int32_t(Mle_GetLnLen(e, d.caretLine)));
}

bool WantsWrap(MleEdit* e, int32_t line) {
    return Globals().wordWrap && Mle_GetLnWth(e, line) >= int64_t(e->d.rightMargin) + 100;
}

// The history finds its text by the cells that stand for text, not by the embeddings shown between them, which
// the normal form adds and takes away around an edit. An inserted text is recorded from where its first cell
// stands once the line is normalised: after as many such cells of the line (and its wrapped continuation) as
// stood before the place it went in.
bool ShownOnlyControl(const MleCell& cell) { return cell.source == kCellShownOnly && Mle_IsBidiControl(cell.ch); }

int32_t TextCellsBefore(const MleCell* cells, int32_t c) {
    int32_t k = 0;
    for (int32_t i = 0; i < c; ++i)
        if (!ShownOnlyControl(cells[i])) ++k;
    return k;
}

void AfterTextCells(MleEdit* e, int32_t line, int32_t k, int32_t* col, int32_t* atLine) {
    const MleData& d = e->d;
    auto all = [&](int32_t l) { return TextCellsBefore(d.lineTable[l].cells, d.lineTable[l].length); };
    while (k > all(line) && Mle_IsSoftEnd(Mle_GetLnEnd(e, line)) && line + 1 < d.numLines) k -= all(line), ++line;
    const MleLine& ln = d.lineTable[line];
    int32_t i = 0;
    for (int32_t seen = 0; seen < k && i < int32_t(ln.length); ++i)
        if (!ShownOnlyControl(ln.cells[i])) ++seen;
    *col = i, *atLine = line;
}

void PositionalFormsAfterEdit(MleEdit* e) {
    if (RtlNextToCaret(e)) DoByPosition(e);
}

uint32_t InsertLines(MleEdit* e, int32_t c, int32_t l, const char16_t* text, uint32_t n, const uint8_t* attrs,
                     uint32_t flags, const uint8_t* sources) {
    std::vector<SplitLine> produced = Mle_SplitIntoLines(text, n);
    if (produced.empty()) produced.push_back(SplitLine{{}, kEndEmpty, kDirUnknown, false, false});
    if (attrs || sources) {  // one composition byte and one source per inserted character, in text order
        uint32_t at = 0;
        for (SplitLine& p : produced) {
            for (MleCell& cell : p.cells) {
                while (at < n && IsBreak(text[at])) ++at;
                if (at >= n) break;
                if (attrs) cell.state = attrs[at];
                if (sources) cell.source = sources[at];
                ++at;
            }
        }
    }
    MleLine& old = e->d.lineTable[l];
    const int32_t k = int32_t(produced.size()) - 1;
    const int32_t textBefore = TextCellsBefore(old.cells, c);
    // Everything is built before the line changes, so a failure leaves the text as it was.
    std::vector<std::vector<MleCell>> lines(produced.size());
    lines[0].assign(old.cells, old.cells + c);
    lines[0].insert(lines[0].end(), produced[0].cells.begin(), produced[0].cells.end());
    for (int32_t i = 1; i <= k; ++i) lines[size_t(i)] = std::move(produced[size_t(i)].cells);
    const uint32_t lastLen = uint32_t(lines[size_t(k)].size());
    const int32_t textInLast = TextCellsBefore(lines[size_t(k)].data(), int32_t(lastLen));
    lines[size_t(k)].insert(lines[size_t(k)].end(), old.cells + c, old.cells + old.length + 1);
    for (int32_t i = 0; i < k; ++i) lines[size_t(i)].push_back(MleCell{produced[size_t(i)].end, 0, 0});

    std::vector<MleLine> made;
    made.reserve(lines.size());
    bool ok = true;
    for (size_t i = 0; i < lines.size() && ok; ++i) {
        const uint32_t chars = uint32_t(lines[i].size() - 1);
        for (uint32_t from = 0; from == 0 || from < chars; from += kMaxLineLength) {
            const uint32_t len = std::min(kMaxLineLength, chars - from);
            MleLine ln{};
            if (!SetCells(&ln, len + 2)) {
                ok = false;
                break;
            }
            std::memcpy(ln.cells, lines[i].data() + from, len * sizeof(MleCell));
            ln.cells[len] = from + len < chars ? MleCell{kEndSoft, 0, 0} : lines[i].back();
            ln.length = uint16_t(len);
            ln.flags = kLineBidi;
            ln.direction = i == 0 && from == 0 ? old.direction
                           : i > 0 && from == 0 && size_t(i) < produced.size() ? produced[i].direction
                                                                              : DeriveDirection(ln.cells, len);
            made.push_back(ln);
            if (chars == 0) break;
        }
    }
    const int32_t added = int32_t(made.size()) - 1;
    if (!ok || !InsertRecords(e, l + 1, added)) {
        for (MleLine& m : made) std::free(m.cells);
        OutOfResources(e);
        return 0;
    }
    MleLineTable& t = e->d.lineTable;
    std::free(t[l].cells);
    for (int32_t i = 0; i <= added; ++i) {
        t[l + i] = made[size_t(i)];
        Mle_UpdateLineMetrics(e, l + i);
    }
    SetVScrollRange(e);
    // The last produced line and the parked rest may have been cut: the line holding the rest is the last.
    const int32_t last = l + added;
    uint32_t rewrapped = 0;
    PositionalFormsAfterEdit(e);
    ProcessBiDiLine(e, l, 12);
    if (last != l) ProcessBiDiLine(e, last, 12);
    // Recorded before wrapping, which may add a line between l and the last one.
    if (!(flags & kNoUndo) && e->undo) {
        std::vector<char16_t> copy(text, text + n);
        int32_t startCol = c, startLine = l, endCol = 0, endLine = last;
        AfterTextCells(e, l, textBefore, &startCol, &startLine);
        if (lastLen <= kMaxLineLength) AfterTextCells(e, last, textInLast, &endCol, &endLine);
        else endCol = int32_t(kMaxLineLength);
        e->undo->SaveUndo(2, startCol, startLine, endCol, endLine, copy.data(), n, flags & kUndoChain, sources);
    }
    // The lower line first, so that a line added by wrapping the upper one does not move it.
    if (last != l && WantsWrap(e, last)) Mle_WrapLine(e, last), rewrapped = 3;
    if (WantsWrap(e, l)) Mle_WrapLine(e, l), rewrapped = 3;
    Mle_CalcScreenLns(e, e->d.topLine);
    return rewrapped << 16;
}

}  // namespace

std::vector<SplitLine> Mle_SplitIntoLines(const char16_t* text, uint32_t n) {
    std::vector<SplitLine> out;
    if (!text) return out;
    uint32_t i = 0;
    while (i < n) {
        SplitLine line{{}, 0, kDirUnknown, false, false};
        const uint32_t start = i;
        while (i < n && !IsBreak(text[i]) && line.cells.size() < kMaxLineLength) {
            line.cells.push_back(MleCell{text[i], 0, 0});
            ++i;
        }
        if (i < n && IsBreak(text[i])) {
            const char16_t b = text[i];
            line.end = b == 10 ? kEndSoft : kEndHard;  // CR, U+2028, U+2029 and NUL close a paragraph
            line.loneLf = b == 10 && i == start;
            ++i;
            if (b == 13 && i < n && text[i] == 10) ++i;
        } else if (i < n) {
            line.end = kEndSoft;  // cut where a line can hold no more; the paragraph goes on
            line.cut = true;
        } else {
            line.end = 0;  // the text ends without a break: the caller's end cell follows
        }
        line.direction = DeriveDirection(line.cells.data(), uint32_t(line.cells.size()));
        out.push_back(std::move(line));
    }
    return out;
}

int Mle_DeleteLines(MleEdit* e, int32_t first, int32_t last) {
    if (!e->d.lineTable || first > last || first < 0 || last >= e->d.numLines) return 0;
    MleLineTable& t = e->d.lineTable;
    for (int32_t l = first; l <= last; ++l) std::free(t[l].cells);
    t.Close(first, last - first + 1);
    e->d.numLines = t.Lines();
    SetVScrollRange(e);
    return 1;
}

int Mle_Delete(MleEdit* e, int32_t c, int32_t l, int32_t ec, int32_t el, uint32_t count, uint32_t flags) {
    MleData& d = e->d;
    if (!d.lineTable) {
        Error(e, "Mle_Delete #2");
        return 0;
    }
    if (flags & kNoUndo) {
        auto inside = [&](int32_t col, int32_t line) {
            return line >= 0 && line < d.numLines && col >= 0 && col <= int32_t(d.lineTable[line].length);
        };
        if (!inside(c, l) || ((flags & kDelForward) && count == 0 && !inside(ec, el))) return 0;
    }
    if (l < 0 || l >= d.numLines) return 0;
    int result = 0;
    int32_t line = l;
    if (flags & kDelBack) {
        MleLine& ln = d.lineTable[l];
        if (!ln.cells) {
            Error(e, "Mle_Delete #6");
            return 0;
        }
        // The character before the caret goes, and with it the embedding control that opens it.
        c = std::min<int32_t>(c, ln.length);
        if (count == 1 && c >= 2 && Mle_IsBidiControl(ln.cells[c - 2].ch)) count = 2;
        if (c - int32_t(count) >= 0 && count > 0) {
            if (!(flags & kNoUndo) && e->undo) {
                std::vector<char16_t> gone;
                std::vector<uint8_t> sources;
                for (int32_t i = c - int32_t(count); i < c; ++i)
                    gone.push_back(ln.cells[i].ch), sources.push_back(ln.cells[i].source);
                e->undo->SaveUndo(1, c - int32_t(count), l, c, l, gone.data(), count, flags & kUndoChain,
                                  sources.data());
            }
            std::memmove(ln.cells + c - count, ln.cells + c, (ln.length - c + 1) * sizeof(MleCell));
            ln.length = uint16_t(ln.length - count);
            SetCells(&ln, ln.length + 2u);
            if (!(flags & kDelKeepCaret) && d.caretLine == l) d.caretCol = std::max(0, d.caretCol - int32_t(count));
        }
        result = ln.height;
    } else if (count != 0) {
        MleLine& ln = d.lineTable[l];
        if (!ln.cells) {
            Error(e, "Mle_Delete #3");
            return 0;
        }
        if (c < int32_t(ln.length) && Mle_IsBidiControl(ln.cells[c].ch)) count = std::max<uint32_t>(count, 2);
        if (c >= 0 && c + count <= ln.length) {
            if (!(flags & kNoUndo) && e->undo) {
                std::vector<char16_t> gone;
                std::vector<uint8_t> sources;
                for (uint32_t i = 0; i < count; ++i)
                    gone.push_back(ln.cells[c + i].ch), sources.push_back(ln.cells[c + i].source);
                e->undo->SaveUndo(1, c, l, c + int32_t(count), l, gone.data(), count, flags & kUndoChain,
                                  sources.data());
            }
            std::memmove(ln.cells + c, ln.cells + c + count, (ln.length - c - count + 1) * sizeof(MleCell));
            ln.length = uint16_t(ln.length - count);
            SetCells(&ln, ln.length + 2u);
        }
        result = ln.height;
    } else {
        Mle_OrderPositions(&c, &l, &ec, &el);
        line = l;
        if (el >= d.numLines) el = d.numLines - 1, ec = int32_t(d.lineTable[el].length);
        MleLine& first = d.lineTable[l];
        MleLine& second = d.lineTable[el];
        if (!first.cells || !second.cells) {
            Error(e, "Mle_Delete #3");
            return 0;
        }
        c = std::clamp<int32_t>(c, 0, first.length);
        ec = std::clamp<int32_t>(ec, 0, second.length);
        if (!(flags & kNoUndo) && e->undo) {
            std::vector<char16_t> gone = Mle_ToUnicode(e, c, l, ec, el, 0);
            std::vector<uint8_t> sources = Mle_RangeSources(e, c, l, ec, el);
            if (l == el && c == ec) gone.assign(1, 0), sources.clear();
            sources.resize(gone.size(), 0);
            e->undo->SaveUndo(1, c, l, ec, el, gone.data(), uint32_t(gone.size() - 1), flags & kUndoChain,
                              sources.data());
        }
        if (l != el) {
            std::vector<MleCell> joined(first.cells, first.cells + c);
            joined.insert(joined.end(), second.cells + ec, second.cells + second.length + 1);
            const uint8_t flagsJoined = uint8_t(first.flags | (second.flags & kLineBidi));
            // A joined line too long for one line is cut: the old lines l+1..el then follow its pieces.
            const int32_t pieces = InstallLine(e, l, joined, first.direction, flagsJoined);
            if (!pieces) return 0;
            Mle_DeleteLines(e, l + pieces, el + pieces - 1);
            // A caret in the removed part keeps pointing at the same text.
            if (d.caretLine == el && d.caretCol >= ec) {
                d.caretLine = l, d.caretCol = c + d.caretCol - ec;
                while (d.caretCol > int32_t(d.lineTable[d.caretLine].length) && d.caretLine + 1 < l + pieces)
                    d.caretCol -= d.lineTable[d.caretLine].length, ++d.caretLine;
            } else if (d.caretLine >= l && d.caretLine <= el && !(d.caretLine == l && d.caretCol <= c)) {
                d.caretLine = l, d.caretCol = c;
            } else if (d.caretLine > el) {
                d.caretLine -= el - l - (pieces - 1);
            }
            if (l < d.topLine) d.topLine = l, View(e).SetScrollPos(1, l);
        } else if (ec > c) {
            MleLine& ln = d.lineTable[l];
            std::memmove(ln.cells + c, ln.cells + ec, (ln.length - ec + 1) * sizeof(MleCell));
            ln.length = uint16_t(ln.length - (ec - c));
            SetCells(&ln, ln.length + 2u);
        }
        if (!(flags & kDelKeepCaret)) d.caretCol = c, d.caretLine = l;
        result = 0;
    }
    if (flags & kDelKeepCaret) return result;

    d.caretLine = std::clamp(d.caretLine, 0, d.numLines - 1);
    d.caretCol = std::clamp<int32_t>(d.caretCol, 0, int32_t(Mle_GetLnLen(e, d.caretLine)));
    if (Mle_IsSoftEnd(Mle_GetLnEnd(e, line)) && !(flags & kDelNoPullUp) && line + 1 < d.numLines) {
        Mle_Delete(e, int32_t(Mle_GetLnLen(e, line)), line, 0, line + 1, 0, 196);
        result = 0;
    }
    Mle_UpdateLineMetrics(e, line);
    if (Mle_GetLnHt(e, line) != result) result = 0;
    if (!(flags & kDelNoPullUp) && WantsWrap(e, d.caretLine)) {
        Mle_WrapLine(e, line);
        CarryCaret(e);
        result = 0;
    }
    MleLine* cl = Mle_GetLnRec(e, d.caretLine);
    if (cl && (cl->flags & kLineBidi)) {
        ProcessBiDiLine(e, d.caretLine, 13);
        Mle_Eval_Level(e);
        PositionalFormsAfterEdit(e);
    } else {
        Mle_ResetLevel(0);
    }
    Mle_CalcScreenLns(e, d.topLine);
    return result;
}

uint32_t Mle_Insert(MleEdit* e, int32_t c, int32_t l, const char16_t* text, uint32_t n, const uint8_t* attrs,
                    uint32_t flags, const uint8_t* sources) {
    MleData& d = e->d;
    if (!d.lineTable) {
        Error(e, "Mle_Insert #2");
        return 0;
    }
    if (!text || l < 0 || l >= d.numLines || c < 0 || c > int32_t(d.lineTable[l].length)) return 0;
    View(e).HideCaret();
    if (!(flags & kInsAttrs)) attrs = nullptr;
    if ((flags & kInsSplit) && Mle_HasLineBreak(text, n)) return InsertLines(e, c, l, text, n, attrs, flags, sources);
    if (n && text[n - 1] == 0) --n;
    if (n == 0) return d.lineTable[l].height;
    MleLine* ln = &d.lineTable[l];
    if (uint32_t(ln->length) + n > kMaxLineLength) {
        if (n == 1) {  // typing into a full line
            View(e).Beep();
            return 0;
        }
        const uint32_t r = InsertLines(e, c, l, text, n, attrs, flags, sources);
        d.caretCol = c + int32_t(n), d.caretLine = l;
        CarryCaret(e);
        return r;
    }
    const int32_t textBefore = TextCellsBefore(ln->cells, c);
    if (!SetCells(ln, ln->length + n + 2)) {
        Error(e, "Mle_Insert #3");
        return 0;
    }
    std::memmove(ln->cells + c + n, ln->cells + c, (ln->length - c + 1) * sizeof(MleCell));
    for (uint32_t i = 0; i < n; ++i)
        ln->cells[c + i] = MleCell{text[i], uint8_t(attrs ? attrs[i] : 0), uint8_t(sources ? sources[i] : 0)};
    const uint32_t oldLength = ln->length;
    ln->length = uint16_t(ln->length + n);
    int h = ln->height, dsc = ln->maxDescent;
    const int grew = Mle_MeasureChars(e, ln->cells, c, n, &h, &dsc);
    ln->height = uint16_t(h), ln->maxDescent = uint16_t(dsc);
    uint32_t repaint = grew ? 0 : ln->height;
    // The caret goes behind the text first, so that controls the bidirectional pass adds before it move it.
    d.caretCol = c + int32_t(n), d.caretLine = l;
    bool ranBidi = false;
    if (Mle_HasBidiControl(text, n)) {
        ln->flags |= kLineBidi;
        if (uint32_t(c) != oldLength) {
            ProcessBiDiLine(e, l, 12);
            Mle_Eval_Level(e);
            ranBidi = true;
        }
    }
    if ((flags & kInsBidi) && !ranBidi) {
        ProcessBiDiLine(e, l, 12);
        Mle_Eval_Level(e);
    }
    ln = &d.lineTable[l];
    if (WantsWrap(e, l)) {
        // Wrapping carries the caret with the text it stands before (also past a control that the
        // normal form puts at the front of a right-to-left continuation line).
        Mle_WrapLine(e, l);
        CarryCaret(e);
        Mle_Eval_Level(e);
        Mle_CalcScreenLns(e, d.topLine);
        repaint = 0;
    } else {
        // The caret's level is evaluated afresh below; an undetermined paragraph direction is derived now.
        if ((ln->flags & kLineBidi) && ln->direction == kDirUnknown) ProcessBiDiLine(e, l, 11);
        CarryCaret(e);
    }
    if (!(flags & kNoUndo) && e->undo) {
        std::vector<char16_t> copy(text, text + n);  // the caller's text is never written
        int32_t startCol = c, startLine = l, endCol = 0, endLine = l;
        AfterTextCells(e, l, textBefore, &startCol, &startLine);
        int32_t inserted = 0;
        for (uint32_t i = 0; i < n; ++i)
            if (!(Mle_IsBidiControl(text[i]) && sources && sources[i] == kCellShownOnly)) ++inserted;
        AfterTextCells(e, l, textBefore + inserted, &endCol, &endLine);
        e->undo->SaveUndo(2, startCol, startLine, endCol, endLine, copy.data(), n, flags & kUndoChain, sources);
    }
    if (n == 1 && text[0] != kZwj && (Mle_IsSeparator(text[0]) || (flags & kNoUndo))) {
        const int32_t keepCol = d.caretCol, keepLine = d.caretLine;
        d.caretCol = c, d.caretLine = l;
        if (RtlNextToCaret(e)) DoByPosition(e);
        d.caretCol = keepCol, d.caretLine = keepLine;
        Mle_PlaceCaret(e);
        if (RtlNextToCaret(e)) DoByPosition(e);
    }
    Mle_Eval_Level(e);
    return repaint;
}

int Mle_Replace(MleEdit* e, int32_t c, int32_t l, int32_t ec, int32_t el, const char16_t* text, uint32_t n,
                uint32_t count, const uint8_t* attrs, uint32_t flags, const uint8_t* sources) {
    MleData& d = e->d;
    if (d.readOnly) return 0;
    if (!d.lineTable) {
        Error(e, "Mle_Replace #10");
        return 0;
    }
    if (e->hooks.MarkLessonModified) e->hooks.MarkLessonModified(e->hooks.host);
    d.modified = 1;
    bool full = false;
    int32_t height = 0;
    // A replacement is one step of the history: its insertion is chained to the deletion before it.
    const bool deletes = count != 0 || ec != 0 || el != 0;
    if (deletes) {
        uint32_t delFlags = flags;
        if (!(delFlags & (kDelBack | kDelForward))) delFlags |= kDelForward;
        const int r = Mle_Delete(e, c, l, ec, el, count, delFlags);
        if (r == 0) full = true;
        height = r;
    }
    if (n != 0 && text) {
        // Mle_Insert leaves the caret where it was after a text of several lines; callers of Mle_Replace (the
        // authoring dialogs' generators among them) find it behind the inserted text.
        const bool lines = (flags & kInsSplit) && Mle_HasLineBreak(text, n);
        const int32_t before = d.numLines, at = d.caretLine;
        const int32_t tail = int32_t(Mle_GetLnLen(e, d.caretLine)) - d.caretCol;  // what follows the caret
        const uint32_t r = Mle_Insert(e, d.caretCol, d.caretLine, text, n, attrs,
                                      flags | (deletes ? uint32_t(kUndoChain) : 0u), sources);
        if (lines && d.numLines >= before) {
            d.caretLine = std::min(at + d.numLines - before, d.numLines - 1);
            d.caretCol = std::max(int32_t(Mle_GetLnLen(e, d.caretLine)) - tail, 0);
        }
        height = int32_t(r & 0xFFFF);
        if (height == 0) full = true;
    }
    if (flags & kNoRepaint) return 1;
    const int32_t top = Mle_GetLnPos(e, std::min(l, d.numLines - 1));
    View(e).Invalidate(top, full ? -1 : top + height, true);
    Mle_ScrollCaretIntoView(e);
    Mle_PlaceCaret(e);
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

}  // namespace mle
