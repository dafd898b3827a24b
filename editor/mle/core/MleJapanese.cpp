/*
 * Tracks a typed reading in the window, turns it into a conversion divided into clauses, and lets
 * keys move between, resize and replace them. The caller's JpnComposition holds the segment and
 * key state, its JpnConversion the converted text. J_BeforeChar decides on a character before it
 * goes in, and J_TypedChar updates the segment afterwards. While a reading is edited, the segment
 * end is derived as caret plus caretOffset, so caret moves have to keep that offset right.
 * J_Convert starts the clause stage, served by J_ClauseKey and J_ChooseCandidate, until Enter in
 * J_BeforeChar ends it.
 */
#include "editor/mle/core/MleJapanese.h"

#include <algorithm>
#include <cstring>

#include "editor/mle/core/MleKeys.h"

namespace mle {

namespace {

void Error(MleEdit* e, const char* tag) {
    if (e->hooks.EditorError) e->hooks.EditorError(e->hooks.host, tag);
}

bool SoftEnd(MleEdit* e, int32_t line) { return Mle_IsSoftEnd(Mle_GetLnEnd(e, line)); }

JpnPoint Caret(MleEdit* e) { return JpnPoint{e->d.caretCol, e->d.caretLine}; }

// Kana and everything before them move with one reading character; kanji do not.
constexpr char16_t kFirstIdeographic = 0x3100;

}  // namespace

// The scan stops at index 33 whatever stands there, so a text without a zero counts as 33 units
// and the array is not overrun. J_IsValidConversion looks at that unit to tell the two cases
// apart.
uint32_t J_TextLength(const JpnConversion& c) {
    uint32_t n = 0;
    while (n < kJpnTextUnits - 1 && c.text[n]) ++n;
    return n;
}

bool J_IsValidConversion(const JpnConversion& c, uint32_t readingLength) {
    const uint32_t n = J_TextLength(c);
    if (c.text[n] != 0 || n == 0) return false;
    // Has to come before the tables are indexed by clauseCount: with at most 31 clauses, the end
    // entry is at worst clauseStart[31], the last one.
    if (c.clauseCount == 0 || c.clauseCount > kJpnMaxClauses) return false;
    if (c.clauseStart[0] != 0 || c.clauseStart[c.clauseCount] != n) return false;
    // Summed in 64 bits so that very large lengths in the record cannot wrap round to a small
    // total and pass.
    uint64_t reading = 0;
    for (uint32_t k = 0; k < c.clauseCount; ++k) {
        if (c.clauseStart[k + 1] <= c.clauseStart[k]) return false;
        reading += c.readingLength[k];
    }
    return reading <= readingLength;
}

uint32_t J_ClauseLength(const JpnConversion& c, uint32_t k) {
    if (k >= c.clauseCount || k >= kJpnMaxClauses) return 0;
    return c.clauseStart[k + 1] > c.clauseStart[k] ? c.clauseStart[k + 1] - c.clauseStart[k] : 0;
}

bool J_AdjustPtForWordWrap(MleEdit* e, JpnPoint* p) {
    if (!e->d.lineTable) {
        Error(e, "J_AdjustPtForWordWrap #2");
        return false;
    }
    const int32_t last = std::max(e->d.numLines - 1, 0);
    p->line = std::clamp(p->line, 0, last);
    // A column equal to the line's length stays on that line; a greater one moves on. After a
    // soft-ended line of 10, column 12 becomes column 2 of the next line.
    while (p->col > int32_t(Mle_GetLnLen(e, p->line)) && p->line < last && SoftEnd(e, p->line)) {
        p->col -= int32_t(Mle_GetLnLen(e, p->line));
        ++p->line;
    }
    // Backwards the length of the line above is added: column -3 below a soft-ended line of 10
    // becomes column 7 of that line.
    while (p->col < 0 && p->line > 0 && SoftEnd(e, p->line - 1)) {
        --p->line;
        p->col += int32_t(Mle_GetLnLen(e, p->line));
    }
    // A column still out of range has met a hard end or an end of the text, so it stops there.
    p->col = std::clamp(p->col, 0, int32_t(Mle_GetLnLen(e, p->line)));
    return true;
}

// The column may leave its line for a moment; the adjustment carries the excess across soft ends
// and stops at the paragraph's edges, so the result can lie fewer than n characters away.
JpnPoint J_Advance(MleEdit* e, JpnPoint from, int32_t n) {
    JpnPoint p{from.col + n, from.line};
    J_AdjustPtForWordWrap(e, &p);
    return p;
}

int32_t J_Distance(MleEdit* e, JpnPoint from, JpnPoint to) {
    return int32_t(int64_t(Mle_PosToOffset(e, to.col, to.line)) - int64_t(Mle_PosToOffset(e, from.col, from.line)));
}

void J_ResetSegment(MleEdit* e, JpnComposition* j) {
    j->readingLength = 0;
    j->segEnd = Caret(e);
}

void J_BeginSegment(MleEdit* e, JpnComposition* j) {
    j->segStart = j->segEnd = Caret(e);
    j->readingLength = 0;
    j->reading[0] = 0;
    j->caretOffset = 0;
}

void J_AdjustEndPt(MleEdit* e, JpnComposition* j) {
    if (!e->d.lineTable) {
        Error(e, "J_AdjustEndPt #2");
        return;
    }
    j->segEnd = J_Advance(e, Caret(e), std::max(j->caretOffset, 0));
}

void J_ReadSegment(MleEdit* e, JpnComposition* j) {
    J_AdjustEndPt(e, j);
    const int32_t n = J_Distance(e, j->segStart, j->segEnd);
    // The caret needs its own test: with the start at column 5, the caret at 4 and an offset of 3,
    // the end at 7 looks valid although the caret has left the segment.
    if (n < 0 || J_Distance(e, j->segStart, Caret(e)) < 0) {
        J_BeginSegment(e, j);
        return;
    }
    // The characters from the start, across the soft ends of a wrapped paragraph.
    uint32_t got = 0;
    JpnPoint p = j->segStart;
    // A soft end adds nothing to the reading, while a hard end stops the loop even before n
    // characters are read.
    while (got < uint32_t(n) && got < kJpnMaxReading) {
        const MleLine* ln = Mle_GetLnRec(e, p.line);
        if (!ln) break;
        if (p.col < int32_t(ln->length)) {
            j->reading[got++] = char16_t(ln->cells[p.col++].ch);
        } else if (SoftEnd(e, p.line) && p.line + 1 < e->d.numLines) {
            ++p.line, p.col = 0;
        } else {
            break;
        }
    }
    j->reading[got] = 0;
    j->readingLength = got;
}

void J_TypedChar(MleEdit* e, JpnComposition* j, char16_t ch) {
    if (ch == u' ' && j->readingLength == 0) J_BeginSegment(e, j);
    else J_ReadSegment(e, j);
}

int J_Convert(MleEdit* e, JpnComposition* j, JpnConversion* c, JpnLibrary* lib, MleTypedInput* out, JpnPoint* from,
              JpnPoint* to) {
    (void)e;
    if (j->readingLength == 0) return 2;
    // The library fills a local record, so a failed or invalid conversion leaves the caller's
    // record, the output and the composition as they were.
    JpnConversion got{};
    if (!lib || !lib->Convert(j->reading, &got) || !J_IsValidConversion(got, j->readingLength)) return 0;
    *c = got;
    const uint32_t n = J_TextLength(got);
    *out = MleTypedInput{};
    // Both counts fit in a byte: a reading has at most 32 characters and a text at most 33.
    out->replace = uint8_t(j->readingLength);
    out->count = uint8_t(n);
    std::memcpy(out->chars, got.text, n * sizeof(char16_t));
    j->converting = 1;
    j->clauseSelected = 0;
    j->currentClause = got.clauseCount;
    j->caretOffset = 0;
    *from = j->segStart;
    *to = j->segEnd;
    return 1;
}

JpnKeyResult J_ResizeClause(JpnConversion* conv, uint32_t* clause, int unit, bool left) {
    (void)unit;  // boundaries move by one text character
    // All changes go to a copy, stored back on success, so a refused resize also drops a clause
    // opened below.
    JpnConversion c = *conv;
    uint32_t k = std::min(*clause, c.clauseCount);
    const uint32_t full = kJpnMaxClauses;
    uint32_t shrink = 0, grow = 0;
    char16_t moving = 0;
    if (left) {
        if (k == 0) return JpnKeyResult::Nothing;
        if (k == c.clauseCount) {  // after the last clause: a new empty clause there
            if (c.clauseCount >= full) return JpnKeyResult::Nothing;
            c.clauseStart[k + 1] = c.clauseStart[k];
            c.readingLength[k] = 0;
            ++c.clauseCount;
        }
        // Moving the boundary left takes text from the clause before it; moving it right takes
        // text from the clause that starts there.
        shrink = k - 1, grow = k;
        if (c.clauseStart[k] == 0) return JpnKeyResult::Nothing;
        moving = c.text[c.clauseStart[k] - 1];
    } else {
        if (k >= c.clauseCount) return JpnKeyResult::Nothing;
        if (k == 0) {  // a new first clause at offset 0
            if (c.clauseCount >= full) return JpnKeyResult::Nothing;
            // The starts have one entry more than the clauses, the text's end, so one more of them
            // is shifted than of the reading lengths.
            std::memmove(c.clauseStart + 1, c.clauseStart, (c.clauseCount + 1) * sizeof(uint32_t));
            std::memmove(c.readingLength + 1, c.readingLength, c.clauseCount * sizeof(uint32_t));
            c.clauseStart[0] = 0;
            c.readingLength[0] = 0;
            ++c.clauseCount;
            k = 1;
        }
        shrink = k, grow = k - 1;
        moving = c.text[c.clauseStart[k]];
    }
    const uint32_t length = J_ClauseLength(c, shrink);
    if (length == 0) return JpnKeyResult::Nothing;
    uint32_t moved = 0;
    // One reading character goes along for kana, or when the clause has as many reading characters
    // as text characters.
    if (moving < kFirstIdeographic || c.readingLength[shrink] == length) {
        moved = 1;
    } else {
        uint32_t kanji = 0;
        for (uint32_t i = c.clauseStart[shrink]; i < c.clauseStart[shrink + 1]; ++i)
            if (c.text[i] >= kFirstIdeographic) ++kanji;
        // With two or more kanji the record does not tell how the reading divides among them.
        if (kanji >= 2) return JpnKeyResult::NeedsKana;
        // The single kanji takes what the other characters do not account for: 3 text characters
        // with a reading of 4 give 4 - 3 + 1 = 2.
        moved = c.readingLength[shrink] > length ? c.readingLength[shrink] - length + 1 : 1;
    }
    moved = std::min(moved, c.readingLength[shrink]);
    if (left) --c.clauseStart[k];
    else ++c.clauseStart[k];
    c.readingLength[shrink] -= moved;
    c.readingLength[grow] += moved;
    // A clause without reading is removed. Starts {0, 1, 3} with readings {1, 2}, boundary 1 moved
    // left, first become {0, 0, 3} and {0, 3}, then {0, 3} and {3}.
    if (c.readingLength[shrink] == 0) {
        std::memmove(c.clauseStart + shrink, c.clauseStart + shrink + 1, (c.clauseCount - shrink) * sizeof(uint32_t));
        std::memmove(c.readingLength + shrink, c.readingLength + shrink + 1,
                     (c.clauseCount - shrink - 1) * sizeof(uint32_t));
        --c.clauseCount;
        c.clauseStart[c.clauseCount + 1] = 0;
        c.readingLength[c.clauseCount] = 0;
        // Removing a clause before the named one shifts its index down; in the example above it
        // goes from 1 to 0.
        if (shrink < k) --k;
    }
    *conv = c;
    *clause = std::min(k, c.clauseCount);
    return JpnKeyResult::Moved;
}

JpnKeyResult J_ClauseKey(JpnComposition* j, JpnConversion* c, JpnClauseKey key) {
    const uint32_t count = c->clauseCount;
    if (count == 0) return JpnKeyResult::Nothing;
    uint32_t k = std::min(j->currentClause, count);
    // Until a clause has been selected, the shifted keys just move, so the first one pressed
    // resizes nothing.
    if (!j->clauseSelected && key == JpnClauseKey::ShiftLeft) key = JpnClauseKey::Left;
    if (!j->clauseSelected && key == JpnClauseKey::ShiftRight) key = JpnClauseKey::Right;
    switch (key) {
    case JpnClauseKey::End: k = count; break;
    // Position count, behind the last clause, is a stop for Right but not for Left's wrap: with 3
    // clauses Right runs 0, 1, 2, 3, 0 and Left runs 2, 1, 0, 2.
    case JpnClauseKey::Left: k = k == 0 ? count - 1 : k - 1; break;
    case JpnClauseKey::Right: k = k >= count ? 0 : k + 1; break;
    case JpnClauseKey::ShiftLeft:
    case JpnClauseKey::ShiftRight: {
        const JpnKeyResult r = J_ResizeClause(c, &k, 1, key == JpnClauseKey::ShiftLeft);
        if (r != JpnKeyResult::Moved) return r;
        break;
    }
    }
    j->currentClause = k;
    j->clauseSelected = 1;
    return JpnKeyResult::Moved;
}

bool J_SpliceBytes(JpnConversion* c, const char16_t* text, uint32_t offset, uint32_t oldBytes, uint32_t newBytes) {
    const uint32_t have = J_TextLength(*c) * 2;
    if ((offset | oldBytes | newBytes) & 1) return false;
    // The offset is compared first so that the unsigned subtraction after it cannot wrap.
    if (offset > have || oldBytes > have - offset) return false;
    const uint32_t after = have - oldBytes + newBytes;
    // Two bytes stay reserved for the closing zero, which leaves at most 33 characters.
    if (after + 2 > sizeof c->text) return false;
    auto* bytes = reinterpret_cast<unsigned char*>(c->text);
    // The tail moves before the new text is written, or a longer text would overwrite it. With 10
    // bytes, 2 replaced by 6 at offset 4, the 4 tail bytes go from 6 to 10.
    std::memmove(bytes + offset + newBytes, bytes + offset + oldBytes, have - offset - oldBytes);
    if (newBytes) std::memcpy(bytes + offset, text, newBytes);
    std::memset(bytes + after, 0, sizeof c->text - after);
    return true;
}

JpnPoint J_ClausePoint(MleEdit* e, const JpnComposition& j, const JpnConversion& c) {
    const uint32_t k = std::min(j.currentClause, c.clauseCount);
    return J_Advance(e, j.segStart, int32_t(c.clauseStart[std::min(k, kJpnMaxClauses)]));
}

bool J_ChooseCandidate(MleEdit* e, JpnComposition* j, JpnConversion* c, JpnLibrary* lib) {
    const uint32_t k = j->currentClause;
    // Right after a conversion currentClause equals the clause count, so no candidate is fetched
    // until a key has chosen a clause.
    if (!lib || k >= c->clauseCount) return false;
    std::u16string candidate;
    if (!lib->Candidate(k, j->reading, c, &candidate) || candidate.empty()) return false;
    const uint32_t oldLength = J_ClauseLength(*c, k);
    const uint32_t newLength = uint32_t(candidate.size());
    JpnConversion next = *c;
    // The fit is tested on a copy before the window is touched, so a candidate that is too long
    // leaves the window's text alone.
    if (!J_SpliceBytes(&next, candidate.data(), c->clauseStart[k] * 2, oldLength * 2, newLength * 2)) return false;
    // The loop includes the entry at clauseCount, so the text's end moves with the later clauses.
    for (uint32_t i = k + 1; i <= next.clauseCount; ++i) next.clauseStart[i] = next.clauseStart[i] - oldLength + newLength;

    const JpnPoint from = J_Advance(e, j->segStart, int32_t(c->clauseStart[k]));
    const JpnPoint to = J_Advance(e, from, int32_t(oldLength));
    Mle_Replace(e, from.col, from.line, to.col, to.line, nullptr, 0, 0, nullptr, kDelForward);
    Mle_MoveCaretTo(e, from.col, from.line);
    Mle_Replace(e, from.col, from.line, 0, 0, candidate.data(), newLength, 0, nullptr, kInsSplit);
    *c = next;
    j->segEnd = J_Advance(e, j->segStart, int32_t(J_TextLength(next)));
    return true;
}

JpnCharAction J_BeforeChar(MleEdit* e, JpnComposition* j, char16_t* ch) {
    if (*ch == 13) {
        if (j->converting) {
            // The caret must move first, because J_ResetSegment takes the segment end from it.
            Mle_MoveCaretTo(e, j->segEnd.col, j->segEnd.line);
            j->converting = 0, j->clauseSelected = 0, j->currentClause = 0;
            J_ResetSegment(e, j);
            return JpnCharAction::Committed;
        }
        if (j->readingLength) {
            J_ResetSegment(e, j);
            return JpnCharAction::Committed;
        }
        return JpnCharAction::GoOn;
    }
    // Tested before the control characters below, so on a converted segment those are refused too.
    if (j->converting) return *ch == u' ' ? JpnCharAction::Candidate : JpnCharAction::Beep;
    if (*ch < 0x20) return JpnCharAction::GoOn;
    if (j->readingLength == 0) {
        if (*ch == u' ') return JpnCharAction::GoOn;  // a blank alone starts no segment
        J_BeginSegment(e, j);
    }
    JpnCharAction action = JpnCharAction::GoOn;
    if (j->readingLength >= kJpnMaxReading && *ch != u' ') {
        *ch = u' ';
        action = JpnCharAction::BeepGoOn;
    }
    // Also reached by the blank that replaced a character beyond the limit. The offset is cleared
    // with the move, since a remaining 3 would later put the segment end three characters too far.
    if (*ch == u' ' && j->readingLength) {
        Mle_MoveCaretTo(e, j->segEnd.col, j->segEnd.line);
        j->caretOffset = 0;
    }
    return action;
}

bool J_EditKey(MleEdit* e, JpnComposition* j, JpnEditKey key, MleScripts* s) {
    const JpnPoint caret = Caret(e);
    const bool atStart = J_Distance(e, j->segStart, caret) <= 0;
    const bool atEnd = j->caretOffset <= 0;
    auto moveTo = [&](JpnPoint p, int32_t offset) {
        Mle_MoveCaretTo(e, p.col, p.line);
        j->caretOffset = offset;
    };
    switch (key) {
    case JpnEditKey::Back:
        // The key is consumed at the start, so it cannot delete text in front of the segment.
        if (atStart) return true;
        Mle_vkBack(e, s);
        J_AdjustEndPt(e, j);
        J_ReadSegment(e, j);
        return true;
    case JpnEditKey::Delete:
        if (atEnd) return true;
        Mle_vkDelete(e, 0);
        // Delete removes a character behind the caret, so the distance to the end shrinks; Back
        // removes one before it and leaves the offset alone.
        --j->caretOffset;
        J_AdjustEndPt(e, j);
        J_ReadSegment(e, j);
        return true;
    case JpnEditKey::Left:
        if (atStart) return true;
        // The window moves the caret after this returns false, so the offset is adjusted here in
        // advance.
        ++j->caretOffset;
        return false;
    case JpnEditKey::Right:
        if (atEnd) return true;
        --j->caretOffset;
        return false;
    case JpnEditKey::Home: moveTo(j->segStart, int32_t(j->readingLength)); return true;
    case JpnEditKey::End: moveTo(j->segEnd, 0); return true;
    case JpnEditKey::Up:
        // Within a wrapped segment Up jumps to its start, not to the line above; on the segment's
        // first line the key is consumed without effect.
        if (caret.line > j->segStart.line) moveTo(j->segStart, int32_t(j->readingLength));
        return true;
    case JpnEditKey::Down:
        if (caret.line < j->segEnd.line) moveTo(j->segEnd, 0);
        return true;
    case JpnEditKey::Other: break;
    }
    return false;
}

}  // namespace mle
