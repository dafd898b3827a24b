/*
 * Turns the arrow, paging, word and deletion keys into caret moves and edits of the line table. A
 * key handler reads the caret position and the line's direction, picks a target column and line,
 * scrolls where that line is not yet shown, and passes the target to MoveTo, which does the
 * clamping, level evaluation and caret placement through Mle_MoveCaretTo. The Ctrl+Home and
 * Ctrl+End commands finish by sending a plain Home or End through Mle_ExtKeyProc. Backspace and
 * Delete change the text through Mle_Replace, and do nothing when the window is read-only or has
 * no line table.
 */
#include "editor/mle/core/MleKeys.h"

#include <algorithm>

namespace mle {

namespace {

using detail::View;

// Pixels in one step of hScroll. MleLayout.cpp holds the same constant and the two must agree: at
// hScroll 2, a caret at text x 103 has client x 53.
constexpr int kHUnit = 25;

// The caret moved to (col, line): scrolled into view, its level evaluated, the status bar told. A selection
// stays the key handler's to extend or remove.
int MoveTo(MleEdit* e, int32_t col, int32_t line) {
    // Mle_MoveCaretTo clears selFlag, so it is saved first and put back afterwards.
    const int32_t keep = e->d.selFlag;
    Mle_MoveCaretTo(e, col, line);
    e->d.selFlag = keep;
    return 1;
}

bool IsRtlLine(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    return ln && ln->direction == kDirRtl;
}

int Refuse(MleEdit* e) {
    View(e).Beep();
    Mle_PlaceCaret(e);
    return 0;
}

int32_t LastLine(MleEdit* e) { return e->d.numLines - 1; }
int32_t Len(MleEdit* e, int32_t line) { return int32_t(Mle_GetLnLen(e, line)); }

// Onto the line before (scrolling up when the caret line is the first shown): at its end when its direction is
// right to left exactly when `endWhenRtl` says, else at its column 0. ToNext likewise for the line after.
int ToPrevious(MleEdit* e, int32_t line, bool endWhenRtl) {
    const bool rtl = IsRtlLine(e, line - 1);
    if (line == e->d.topLine) Mle_VScroll(e, 0, 0);
    // The caller makes sure that `line` is above 0. Left from a left-to-right line passes false: a
    // left-to-right line before gives false == false and so its end, a right-to-left one its
    // column 0.
    return MoveTo(e, rtl == endWhenRtl ? Len(e, line - 1) : 0, line - 1);
}

int ToNext(MleEdit* e, int32_t line, bool endWhenRtl) {
    const bool rtl = IsRtlLine(e, line + 1);
    // In this case the caret lands at column 0 of a left-to-right line, which stands at the left
    // edge, so the view goes back there first.
    if (!rtl && endWhenRtl && e->d.hScroll) Mle_HScroll(e, 4, 0);
    if (Mle_GetLnPos(e, line + 1) + Mle_GetLnHt(e, line + 1) > View(e).ClientHeight()) Mle_VScroll(e, 1, 0);
    return MoveTo(e, rtl == endWhenRtl ? Len(e, line + 1) : 0, line + 1);
}

// The caret's client x, from its position.
int32_t CaretX(MleEdit* e) { return Mle_GetCharPos(e, e->d.caretCol, e->d.caretLine) - kHUnit * e->d.hScroll; }

}  // namespace

bool Mle_IsWordSeparator(char16_t ch) {
    if (ch == 0x20 || ch == 9 || ch == 0xA7 || ch == 0xB6 || ch == 0x3000 || ch == 0xE201) return true;
    if (ch >= 0x21 && ch <= 0x2F) return true;
    if (ch == u':' || ch == u';' || ch == u'=' || ch == u'?' || ch == u'@' || ch == u'_' || ch == u']' ||
        ch == u'[')
        return true;
    if (ch >= 0x2002 && ch <= 0x200C) return true;
    if (ch >= 0x3001 && ch <= 0x3030) return true;
    return (ch >= 0xFF01 && ch <= 0xFF0F) || (ch >= 0xFF1A && ch <= 0xFF1F) || (ch >= 0xFF3B && ch <= 0xFF40) ||
           (ch >= 0xFF5B && ch <= 0xFF5E);
}

int Mle_ExtKeyProc(MleEdit* e, unsigned vk) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "Mle_ExtKeyProc #2");
        return 0;
    }
    const int32_t l = d.caretLine, c = d.caretCol, n = Len(e, l);
    const bool rtl = IsRtlLine(e, l);
    switch (vk) {
    case kVkPrior:
    case kVkNext: {
        // The caret's client point is taken before the page scroll and hit again after it, so the
        // caret keeps its place in the window while the text moves under it.
        const int32_t x = CaretX(e), y = Mle_GetLnPos(e, l);
        Mle_VScroll(e, vk == kVkPrior ? 2 : 3, 0);
        const int32_t keep = d.selFlag;
        Mle_LButtonDown(e, x, std::max(y, 0));
        d.selFlag = keep;
        Mle_PlaceCaret(e);
        return 1;
    }
    case kVkEnd: return MoveTo(e, n, l);
    case kVkHome:
        if (!rtl && d.hScroll) Mle_HScroll(e, 4, 0);
        return MoveTo(e, 0, l);
    case kVkLeft:
        if (!rtl) {
            if (c > 0) return MoveTo(e, c - 1, l);
            if (l == 0) return Refuse(e);
            return ToPrevious(e, l, false);
        }
        // In a right-to-left line higher columns lie further left, so Left raises the column, and
        // at the line's end it crosses to the line after, not the one before.
        if (c < n) return MoveTo(e, c + 1, l);
        if (l == LastLine(e)) return Refuse(e);
        return ToNext(e, l, false);
    case kVkRight:
        if (!rtl) {
            if (c < n) return MoveTo(e, c + 1, l);
            if (l == LastLine(e)) return Refuse(e);
            return ToNext(e, l, true);
        }
        if (c > 0) return MoveTo(e, c - 1, l);
        if (l == 0) return Refuse(e);
        return ToPrevious(e, l, true);
    case kVkUp: {
        if (l == 0) {
            Mle_ExtKeyProc(e, kVkHome);
            return 0;
        }
        const int32_t x = CaretX(e);
        if (l == d.topLine) Mle_VScroll(e, 0, 0);
        // The column is looked up by pixel, not copied, so the caret goes straight up even where
        // character widths differ. The x comes from the caret's present place on each press; no
        // earlier x is remembered.
        return MoveTo(e, Mle_SearchChar(e, x, l - 1).col, l - 1);
    }
    case kVkDown: {
        if (l >= LastLine(e)) return 1;
        const int32_t x = CaretX(e);
        if (Mle_GetLnPos(e, l + 1) + Mle_GetLnHt(e, l + 1) > View(e).ClientHeight()) Mle_VScroll(e, 1, 0);
        return MoveTo(e, Mle_SearchChar(e, x, l + 1).col, l + 1);
    }
    default: Mle_PlaceCaret(e); return 1;
    }
}

int Mle_vkCntlHome(MleEdit* e) {
    Mle_VScroll(e, 6, 0);
    if (e->d.hScroll) Mle_HScroll(e, 4, 0);
    MoveTo(e, 0, 0);
    Mle_ExtKeyProc(e, kVkHome);
    return 1;
}

int Mle_vkCntlEnd(MleEdit* e) {
    MleData& d = e->d;
    const int32_t last = LastLine(e);
    // The last line becomes the window's bottom line.
    const int32_t height = View(e).ClientHeight();
    int64_t sum = 0;
    int32_t top = last;
    while (top >= 0 && sum + Mle_GetLnHt(e, top) <= height) sum += Mle_GetLnHt(e, top--);
    // The loop stops one line above the last that fitted. With lines of 18 pixels and a height of
    // 60, three fit (54) and a fourth would make 72, so top is last - 3 and becomes last - 2. A
    // last line taller than the window becomes the top line itself.
    top = std::clamp(top + 1, 0, std::max(last, 0));
    if (top != d.topLine) Mle_VScroll(e, 4, top);
    MoveTo(e, 0, last);
    // End works on the caret's line, so the caret must already stand on the last one.
    Mle_ExtKeyProc(e, kVkEnd);
    return 1;
}

int Mle_vkCntlRight(MleEdit* e) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "Mle_vkCntlRight #2");
        return 0;
    }
    // Set once a separator has been passed; the first other character after that is the target. In
    // "ab, cd" from column 0, the comma and the space set it and the caret stops at column 4. It
    // carries over line ends, which do not count as separators themselves.
    bool separator = false;
    for (int32_t l = d.caretLine, c = d.caretCol; l < d.numLines; ++l, c = 0) {
        const MleLine& ln = d.lineTable[l];
        for (; c < int32_t(ln.length); ++c) {
            const bool sep = Mle_IsWordSeparator(ln.cells[c].ch);
            if (separator && !sep) {
                if (l >= d.topLine + d.screenLines) Mle_VScroll(e, 4, l);
                return MoveTo(e, c, l);
            }
            separator = separator || sep;
        }
    }
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

int Mle_vkCntlLeft(MleEdit* e) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "Mle_vkCntlLeft #2");
        return 0;
    }
    bool letter = false;
    for (int32_t l = d.caretLine, c = d.caretCol - 1; l >= 0; --l) {
        const MleLine& ln = d.lineTable[l];
        if (l != d.caretLine) c = int32_t(ln.length) - 1;
        for (; c >= 0; --c) {
            const bool sep = Mle_IsWordSeparator(ln.cells[c].ch);
            // The scan goes backwards, so the separator found lies just before the word and c + 1
            // is the word's first character: in "ab cd" from column 5 it stops at the space,
            // column 2, and the caret goes to 3.
            if (letter && sep) {
                if (l < d.topLine) Mle_VScroll(e, 4, l);
                return MoveTo(e, c + 1, l);
            }
            letter = letter || !sep;
        }
    }
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

int ProcessHangulBackspace(MleEdit* e, MleScripts* s) {
    MleData& d = e->d;
    if (!d.lineTable) {
        detail::Error(e, "ProcessHangulBackspace #2");
        return 0;
    }
    const MleLine* ln = Mle_GetLnRec(e, d.caretLine);
    if (!ln || !ln->cells) {
        detail::Error(e, "ProcessHangulBackspace #3");
        return 0;
    }
    const int32_t c = std::min<int32_t>(d.caretCol, ln->length);
    // Returning 0 here is no error: Mle_vkBack then deletes the character whole.
    if (!s || c <= 0) return 0;
    const MleCell cell = ln->cells[c - 1];
    if (!s->IsLeadConsonant(cell.ch) && !s->IsHangul(cell.ch)) return 0;
    uint8_t state = cell.state;
    MleTypedInput out{};
    if (!s->DecomposeHangul(cell.ch, &state, &out)) return 0;
    const uint8_t attrs[1] = {state};
    // One call removes the syllable and puts in what is left of it, with its new state as the
    // attribute. When nothing is left, out.count is 0 and the call only deletes.
    Mle_Replace(e, c, d.caretLine, 0, 0, out.count ? out.chars : nullptr, out.count ? 1 : 0, 1, attrs,
                kDelBack | kInsAttrs);
    return 1;
}

int Mle_vkBack(MleEdit* e, MleScripts* s) {
    MleData& d = e->d;
    if (d.readOnly || !d.lineTable) return 0;
    const int32_t l = d.caretLine, c = d.caretCol;
    if (c > 0) {
        View(e).HideCaret();
        if (ProcessHangulBackspace(e, s)) return 1;
        Mle_Replace(e, c, l, 0, 0, nullptr, 0, 1, nullptr, kDelBack);
        return 1;
    }
    if (l == 0) return 0;
    if (l == d.topLine) Mle_VScroll(e, 0, 0);
    // Taken before the join, since this is the seam where the caret belongs: joining "abc" and
    // "de" leaves it at column 3 of "abcde".
    const int32_t prevLen = Len(e, l - 1);
    Mle_Replace(e, prevLen, l - 1, 0, l, nullptr, 0, 0, nullptr, kDelForward);
    return MoveTo(e, prevLen, l - 1);
}

int Mle_vkDelete(MleEdit* e, uint32_t flags) {
    MleData& d = e->d;
    if (d.readOnly || !d.lineTable) return 0;
    const int32_t l = d.caretLine, c = d.caretCol, n = Len(e, l);
    if (c < n) {
        Mle_Replace(e, c, l, 0, 0, nullptr, 0, 1, nullptr, kDelForward | (flags & kNoUndo));
        MoveTo(e, std::min(c, Len(e, l)), l);
        return 1;
    }
    if (l >= LastLine(e)) return 0;
    Mle_Replace(e, n, l, 0, l + 1, nullptr, 0, 0, nullptr, kDelForward | (flags & kNoUndo));
    MoveTo(e, n, l);
    return 0;
}

}  // namespace mle
