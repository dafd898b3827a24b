// Positions and pixels: where a column stands on screen, which column a point hits, scrolling; and the
// operations that lay out lines anew: word wrap, Enter's new line, loading a whole text, re-measuring.
#include "editor/mle/core/MleCore.h"
#include "editor/mle/core/MleSelect.h"

#include "scripts/rtl/core/ArabicShaping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mle {

using namespace detail;

namespace {

// Text x of column 0 in a left-to-right line. Right-to-left lines start from rightMargin instead
// and run towards lower x.
constexpr int kLeftX = 3;
// Client x is text x minus kHUnit * hScroll. Positions are worked out in text pixels and shifted
// only when they go to or come from the window.
constexpr int kHUnit = 25;
// The greatest hScroll, 85 * 25 = 2125 pixels. Code 4 of Mle_HScroll takes its position as given,
// so callers clamp to this range themselves.
constexpr int kHMax = 85;
constexpr int kLoneLfHeight = 18;


// A tab's width depends on where it starts, so widths cannot be summed in any order: a position
// has to be found by walking the cells in the order they are drawn.
int32_t Forward(MleEdit* e, int32_t x, char16_t ch) { return ch == 9 ? TabForward(x) : x + Mle_GetCharWth(e, ch); }
int32_t Back(MleEdit* e, int32_t x, char16_t ch) { return ch == 9 ? TabBack(x) : x - Mle_GetCharWth(e, ch); }

// The caret x before column c, or INT32_MIN when the walk ends past the line; the pass of both directions.
int32_t WalkTo(MleEdit* e, const MleLine* ln, int32_t c) {
    // Needs 0 <= c <= length, which Mle_GetCharPos ensures by clamping; the loop reads a cell for
    // each column below c.
    const bool rtl = ln->direction == kDirRtl;
    int32_t x = rtl ? e->d.rightMargin : kLeftX;
    if (c == 0) return x;
    ovr2l::BidiLevelState st = SeededLevel(ln->direction);
    const int32_t len = ln->length;
    int32_t paragraphUntil = -1;  // cells up to here stand in the paragraph's direction
    int32_t i = 0;
    while (i < c) {
        const char16_t ch = ln->cells[i].ch;
        ovr2l::ApplyEmbeddingControl(ch, &st);
        // A cell belongs to an opposite run when its level's parity differs from the paragraph's:
        // odd in a left-to-right line, even in a right-to-left one. Cells up to paragraphUntil are
        // the neutrals that trail a run, and must not open a new one although their level still
        // differs.
        bool inRun = i > paragraphUntil && (rtl ? !(st.currentLevel & 1) : (st.currentLevel & 1));
        MleRun run{};
        if (inRun) {
            run = Mle_RunFrom(ln->cells, i, len, rtl);
            paragraphUntil = run.through;
            // A run of neutrals alone comes back with last below i, and its cells are then laid
            // out in the paragraph's direction.
            inRun = run.last >= i;
        }
        if (!inRun) {
            x = rtl ? Back(e, x, ch) : Forward(e, x, ch);
            ++i;
            continue;
        }
        const int32_t end = run.last;
        // An opposite run is drawn last cell first, so the caret after it stands where the run
        // begins on screen. With cells 10 wide, two left-to-right letters and a right-to-left run
        // in columns 2 to 4, x is 23 before the run: column 5 gives 23, column 4 gives 33 and
        // column 3 gives 43.
        if (c == end + 1) return x;
        for (int32_t j = end; j >= i; --j) {
            x = rtl ? Back(e, x, ln->cells[j].ch) : Forward(e, x, ln->cells[j].ch);
            if (j == c) return x;
        }
        // The run was walked backwards without tracking levels, so its controls are applied now in
        // text order. Cell i was applied at the top of the loop.
        for (int32_t j = i + 1; j <= end; ++j) ovr2l::ApplyEmbeddingControl(ln->cells[j].ch, &st);
        i = end + 1;
    }
    return x;
}

struct Box {
    int32_t left, width;
    bool odd;  // at an odd (right-to-left) level
};

// Where each character of a line stands, in text pixels, as the painters place it.
void LayoutLine(MleEdit* e, const MleLine* ln, std::vector<Box>& boxes) {
    const int32_t len = ln->length;
    boxes.assign(size_t(len), Box{0, 0, false});
    const bool rtl = ln->direction == kDirRtl;
    int32_t x = rtl ? e->d.rightMargin : kLeftX;
    ovr2l::BidiLevelState st = SeededLevel(ln->direction);
    int32_t paragraphUntil = -1;  // cells up to here stand in the paragraph's direction
    int32_t i = 0;
    // The same walk as WalkTo, but keeping a box for each cell. The two must change together:
    // Mle_SearchChar picks a column from these boxes and then takes the caret's x from WalkTo, and
    // a difference would put the caret away from the character hit.
    while (i < len) {
        const char16_t ch = ln->cells[i].ch;
        ovr2l::ApplyEmbeddingControl(ch, &st);
        bool odd = i > paragraphUntil ? (st.currentLevel & 1) != 0 : rtl;
        MleRun run{};
        if (odd != rtl) {
            run = Mle_RunFrom(ln->cells, i, len, rtl);
            paragraphUntil = run.through;
            if (run.last < i) odd = rtl;
        }
        const bool inRun = rtl ? !odd : odd;
        if (!inRun) {
            const int32_t nx = rtl ? Back(e, x, ch) : Forward(e, x, ch);
            // In a right-to-left line x moves down, so the new x is the box's left edge; in the
            // other direction the old one is.
            boxes[size_t(i)] = rtl ? Box{nx, x - nx, odd} : Box{x, nx - x, odd};
            x = nx;
            ++i;
            continue;
        }
        const int32_t end = run.last;
        for (int32_t j = end; j >= i; --j) {
            const int32_t nx = rtl ? Back(e, x, ln->cells[j].ch) : Forward(e, x, ln->cells[j].ch);
            boxes[size_t(j)] = rtl ? Box{nx, x - nx, odd} : Box{x, nx - x, odd};
            x = nx;
        }
        for (int32_t j = i + 1; j <= end; ++j) ovr2l::ApplyEmbeddingControl(ln->cells[j].ch, &st);
        i = end + 1;
    }
}

}  // namespace

std::vector<MleCharBox> Mle_LineBoxes(MleEdit* e, int32_t line) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln || !ln->cells) return {};
    return Mle_CellBoxes(e, ln);
}

std::vector<MleCharBox> Mle_CellBoxes(MleEdit* e, const MleLine* ln) {
    std::vector<MleCharBox> out;
    std::vector<Box> boxes;
    LayoutLine(e, ln, boxes);
    const int32_t shift = kHUnit * e->d.hScroll;
    out.reserve(boxes.size());
    for (const Box& b : boxes) out.push_back(MleCharBox{b.left - shift, b.width, b.odd});
    return out;
}

namespace {

bool WantsWrapAt(MleEdit* e, int32_t line, int32_t allowance) {
    // Loading passes an allowance of 100 pixels, re-wrapping 0. A line exactly as wide as the
    // margin passes this test with allowance 0, yet Mle_WrapLine cuts only what goes beyond the
    // margin, so a true result does not promise a cut.
    return Mle_GetLnWth(e, line) >= int64_t(e->d.rightMargin) + allowance;
}

}  // namespace

// --- Widths and positions --------------------------------------------------------------------------------

int Mle_GetCharWth(MleEdit* e, char16_t ch) {
    // These take no room in a line. Their boxes come out with width 0 and a mouse hit passes over
    // them.
    if (ch == 0 || Mle_IsHaraka(ch) || ovr2l::IsZeroWidthChar(ch)) return 0;
    return Measure(e).Advance(ch);
}

int32_t Mle_FindRtlRunEnd(const MleCell* cells, int32_t from, int32_t to) {
    // Gives the last cell before the first control that ends the run. When the very first cell is
    // such a control the result is from - 1, an empty run; with none found it is to - 1.
    for (int32_t i = from; i < to; ++i) {
        const char16_t ch = cells[i].ch;
        if (ch == ovr2l::kRle || ch == ovr2l::kPdf || ch == ovr2l::kRlo) return i - 1;
    }
    return to - 1;
}

int32_t Mle_FindLtrRunEnd(const MleCell* cells, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        const char16_t ch = cells[i].ch;
        if (ch == ovr2l::kLre || ch == ovr2l::kPdf || ch == ovr2l::kLro) return i - 1;
    }
    return to - 1;
}

MleRun Mle_RunFrom(const MleCell* cells, int32_t i, int32_t n, bool rtlParagraph) {
    // The search starts behind cell i, because that cell may itself be the control that opened the
    // run.
    const int32_t through = rtlParagraph ? Mle_FindRtlRunEnd(cells, i + 1, n) : Mle_FindLtrRunEnd(cells, i + 1, n);
    // Trailing neutrals are left to the paragraph. A run over cells 4 to 9 whose cells 8 and 9 are
    // neutral gives last 7 and through 9; if all six are neutral, last ends at 3, below i, which
    // callers read as no run.
    int32_t last = through;
    while (last >= i && Mle_IsBidiNeutral(cells[last].ch)) --last;
    return {last, through};
}

int32_t Mle_GetLnPos(MleEdit* e, int32_t line) {
    if (!e->d.lineTable) {
        Error(e, "Mle_GetLnPos #2");
        return 0;
    }
    // Lines above the top line and lines past the end also give 0, so a 0 alone does not mean that
    // the line is the first one shown.
    if (line <= e->d.topLine || line >= e->d.numLines) return 0;
    return int32_t(std::min<int64_t>(Mle_SumLnHts(e, e->d.topLine, line - 1), INT32_MAX));
}

int32_t Mle_GetCharPos(MleEdit* e, int32_t col, int32_t line) {
    if (!e->d.lineTable) {
        Error(e, "Mle_GetCharPos #2");
        return kLeftX;
    }
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln) return kLeftX;
    if (!ln->cells) {
        Error(e, "Mle_GetCharPos #3");
        return kLeftX;
    }
    col = std::clamp<int32_t>(col, 0, ln->length);
    // An empty line has no text to take a side from, so the current language decides where its
    // caret stands.
    if (ln->length == 0) return Language(e).IsRightLeft() ? e->d.rightMargin : kLeftX;
    for (;;) {
        const int32_t x = WalkTo(e, ln, col);
        // The test is for 1, not 0. A position of -200 asks for 200 more pixels of margin, one of
        // 0 or -30 for 75, and the line is then walked again from the new margin.
        if (ln->direction != kDirRtl || x >= 1) return x;
        // A right-to-left line wider than the margin: the margin grows until the position fits.
        Mle_SetRightMargin(e, e->d.rightMargin + std::max(75, -x));
        // The margin is the starting x of each right-to-left line, not just this one, so the whole
        // window is painted again.
        View(e).InvalidateAll();
    }
}

int32_t Mle_GetLnWth(MleEdit* e, int32_t line) {
    if (!e->d.lineTable) {
        Error(e, "Mle_GetLnWth #2");
        return 0;
    }
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln) return 0;
    if (!ln->cells) {
        Error(e, "Mle_GetLnWth #3");
        return 0;
    }
    // Starts at the left edge and takes it off at the end, so that tabs are measured from where a
    // left-to-right line is drawn. Cells are summed in text order whatever the line's direction,
    // and x is capped before each step to keep the int arithmetic from overflowing.
    int64_t x = kLeftX;
    for (uint32_t i = 0; i < ln->length; ++i) x = Forward(e, int32_t(std::min<int64_t>(x, INT32_MAX / 2)), ln->cells[i].ch);
    return int32_t(x - kLeftX);
}

LineHit Mle_SearchLine(MleEdit* e, int32_t y) {
    if (!e->d.lineTable) {
        Error(e, "Mle_SearchLine #2");
        return {0, 0};
    }
    const int32_t height = View(e).ClientHeight();
    int32_t top = 0;
    int32_t l = e->d.topLine;
    for (; l < e->d.numLines; ++l) {
        const int32_t h = e->d.lineTable[l].height;
        // With lines of 18 pixels, y 40 passes 18 and 36 and hits the third line shown, whose top
        // is 36. A y above the window gives the top line; one below the text gives the last line,
        // or the line that reaches the window's bottom.
        if (y < top + h || l + 1 >= e->d.numLines || top + h >= height) return {l, top};
        top += h;
    }
    return {std::max(e->d.numLines - 1, 0), top};
}

CharHit Mle_SearchChar(MleEdit* e, int32_t x, int32_t line) {
    if (!e->d.lineTable) {
        Error(e, "Mle_SearchChar #2");
        return {0, kLeftX};
    }
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln) return {0, kLeftX - kHUnit * e->d.hScroll};
    if (!ln->cells) {
        Error(e, "Mle_SearchChar #3");
        return {0, kLeftX};
    }
    const int32_t shift = kHUnit * e->d.hScroll;
    const int32_t tx = x + shift;
    Mle_GetCharPos(e, 0, line);  // widens the margin first when the line does not fit
    std::vector<Box> boxes;
    LayoutLine(e, ln, boxes);
    int32_t col = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (b.width <= 0 || tx < b.left || tx >= b.left + b.width) continue;
        const bool leftHalf = tx < b.left + b.width / 2;
        // A hit goes to the nearer edge of the character. In a left-to-right box from 23, 10 wide,
        // x 29 is in the right half, so the caret goes after it; at an odd level the left half is
        // the one that lies after it.
        col = int32_t(i) + ((leftHalf == b.odd) ? 1 : 0);
        break;
    }
    if (col < 0) {
        const bool rtl = ln->direction == kDirRtl;
        // Outside the boxes, the side where the line starts gives column 0 and anything else the
        // line's end. The starting side is the right one in a right-to-left line.
        const bool beforeStart = rtl ? tx > e->d.rightMargin : tx < kLeftX;
        col = beforeStart ? 0 : ln->length;
    }
    return {col, Mle_GetCharPos(e, col, line) - shift};
}

int Mle_CalcScreenLns(MleEdit* e, int32_t first) {
    if (!e->d.lineTable) {
        Error(e, "Mle_CalcScreenLns #1");
        return 0;
    }
    const int32_t height = View(e).ClientHeight();
    int32_t top = 0, n = 0;
    // The height is tested before a line is added, so a last line shown only in part counts too:
    // 18-pixel lines in a height of 60 give 4. Code that needs the caret's line shown whole must
    // check its bottom edge as well.
    for (int32_t l = std::max(first, 0); l < e->d.numLines && top < height; ++l, ++n) top += e->d.lineTable[l].height;
    e->d.screenLines = std::max(n, 1);
    return e->d.screenLines;
}

int Mle_PageUpLns(MleEdit* e) {
    const int32_t height = View(e).ClientHeight();
    int32_t sum = 0, n = 0;
    for (int32_t l = e->d.topLine; l >= 0; --l) {
        sum += e->d.lineTable[l].height;
        if (sum > height) break;
        ++n;
    }
    // Counts the whole lines that fit when going up from the top line, itself included, but not
    // more than there are lines above it.
    return std::min(n, e->d.topLine);
}

int Mle_PageDownLns(MleEdit* e) {
    const int32_t height = View(e).ClientHeight();
    // The first line below those counted by Mle_CalcScreenLns, so screenLines must be current for
    // the present top line.
    const int32_t first = e->d.topLine + e->d.screenLines;
    if (first >= e->d.numLines) return 0;
    int32_t sum = 0, n = 0;
    for (int32_t l = first; l < e->d.numLines; ++l) {
        sum += e->d.lineTable[l].height;
        if (sum > height) return n;
        ++n;
    }
    // The text ended before a page was filled. Mle_VScroll limits the step to the lines that
    // remain.
    return e->d.screenLines;
}

int Mle_VScroll(MleEdit* e, int code, int32_t pos) {
    MleData& d = e->d;
    if (d.numLines <= 1) return 0;
    const int32_t p = d.topLine, m = d.numLines - 1;
    int32_t q = p;
    // Codes 0 and 1 go one line up and down, 2 and 3 a page, 4 to line `pos` (a negative one stays
    // put), 6 to the first line and 7 to the last. The result is 1 only when the top line changed,
    // which callers use to end a scrolling loop.
    switch (code) {
    case 0: q = p > 0 ? p - 1 : p; break;
    case 1: q = p < m ? p + 1 : p; break;
    case 2: q = p - std::min(p, Mle_PageUpLns(e)); break;
    case 3: q = p + std::min(m - p, Mle_PageDownLns(e)); break;
    case 4: q = pos < 0 ? p : std::min(pos, m); break;
    case 6: q = 0; break;
    case 7: q = m; break;
    default: break;
    }
    if (q == p) return 0;
    const int64_t dy = q > p ? -Mle_SumLnHts(e, p, q - 1) : Mle_SumLnHts(e, q, p - 1);
    MleView& v = View(e);
    v.ScrollBy(0, int(std::clamp<int64_t>(dy, INT32_MIN / 2, INT32_MAX / 2)), 0);
    d.topLine = q;
    v.SetScrollPos(1, q);
    Mle_CalcScreenLns(e, q);
    // Mle_GetLnPos gives 0 for lines above the top, so a caret up there is moved by the scrolled
    // distance instead and stays out of view.
    d.caretY = d.caretLine >= q ? Mle_GetLnPos(e, d.caretLine) : int32_t(std::max<int64_t>(d.caretY + dy, INT32_MIN / 2));
    v.Update();
    return 1;
}

int Mle_HScroll(MleEdit* e, int code, int32_t pos) {
    MleData& d = e->d;
    const int32_t p = d.hScroll, m = kHMax;
    int32_t q = p;
    switch (code) {
    case 0: q = std::max(p - 1, 0); break;
    case 1: q = std::min(p + 1, m); break;
    case 2: q = std::max(p - 3, 0); break;
    case 3: q = std::min(p + 3, m); break;
    case 4: q = pos; break;
    case 6: q = 0; break;
    case 7: q = m; break;
    default: break;
    }
    if (q == p) return 0;
    View(e).ScrollBy(kHUnit * (p - q), 0, 0);
    d.hScroll = q;
    View(e).SetScrollPos(0, q);
    // Moves the stored caret with the text, so caretX stays a client position without a new walk
    // of the line.
    d.caretX += kHUnit * (p - q);
    return 1;
}

int Mle_PlaceCaret(MleEdit* e) {
    MleData& d = e->d;
    d.caretX = Mle_GetCharPos(e, d.caretCol, d.caretLine) - kHUnit * d.hScroll;
    d.caretY = Mle_GetLnPos(e, d.caretLine);
    const int h = Mle_GetLnHt(e, d.caretLine);
    // An odd level gives the caret its right-to-left form. The level is the one last evaluated, so
    // Mle_Eval_Level has to run after a move and before this. A line without a height gets a caret
    // of the default height.
    View(e).PlaceCaret(d.caretX, d.caretY, h ? h : Globals().defaultLineHeight, Mle_GetCurLevel() & 1);
    return 1;
}

void Mle_ScrollCaretIntoView(MleEdit* e) {
    MleData& d = e->d;
    MleView& v = View(e);
    if (d.caretLine < d.topLine) Mle_VScroll(e, 4, d.caretLine);
    // The caret's line comes up to the bottom of the client area: the first visible line that shows it is
    // found walking up from it, in one scroll however far away it was.
    const int32_t height = v.ClientHeight();
    if (d.caretLine >= d.topLine + d.screenLines) {
        int64_t sum = Globals().defaultLineHeight;
        int32_t top = d.caretLine;
        while (top > 0 && sum + d.lineTable[top - 1].height <= height) sum += d.lineTable[--top].height;
        // The larger of the two keeps this step from ever scrolling back up; it only brings lower
        // lines into view.
        Mle_VScroll(e, 4, std::max(top, d.topLine));
    }
    // screenLines includes a line shown in part, so a caret on that line passes the test above and
    // is brought up here, a line at a time, until it fits or no scroll is possible.
    while (Mle_GetLnPos(e, d.caretLine) + Globals().defaultLineHeight > height)
        if (!Mle_VScroll(e, 1, 0)) break;
    const int32_t x = Mle_GetCharPos(e, d.caretCol, d.caretLine);
    const int32_t w = v.ClientWidth();
    if (x < kHUnit * d.hScroll) Mle_HScroll(e, 4, std::clamp((x - w) / kHUnit - 1, 0, kHMax));
    else if (x - kHUnit * d.hScroll > w) Mle_HScroll(e, 4, std::clamp((x - w) / kHUnit + 1, 0, kHMax));
}

int Mle_MoveCaretTo(MleEdit* e, int32_t col, int32_t line) {
    MleData& d = e->d;
    d.selFlag = 0;
    // The line is clamped before the column, since the column's range is the length of the line
    // finally chosen.
    d.caretLine = std::clamp(line, 0, std::max(d.numLines - 1, 0));
    d.caretCol = std::clamp<int32_t>(col, 0, int32_t(Mle_GetLnLen(e, d.caretLine)));
    if (d.caretLine < d.topLine || d.caretLine >= d.topLine + d.screenLines) Mle_VScroll(e, 4, d.caretLine);
    const int32_t x = Mle_GetCharPos(e, d.caretCol, d.caretLine);
    const int32_t w = View(e).ClientWidth();
    // Scrolls only when the caret is outside the window. With x 1000 and a client width of 400,
    // (1000 - 400) / 25 + 1 = 25, which places the caret at client x 375, just inside the right
    // edge.
    if (x < kHUnit * d.hScroll || x - kHUnit * d.hScroll > w)
        Mle_HScroll(e, 4, std::clamp((x - w) / kHUnit + 1, 0, kHMax));
    Mle_Eval_Level(e);
    Mle_PlaceCaret(e);
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

int Mle_LButtonDown(MleEdit* e, int32_t x, int32_t y) {
    MleData& d = e->d;
    if (!d.lineTable) return 0;
    const LineHit line = Mle_SearchLine(e, y);
    const CharHit ch = Mle_SearchChar(e, x, line.line);
    d.caretLine = line.line;
    d.caretCol = ch.col;
    Mle_Eval_Level(e);
    d.caretX = ch.x, d.caretY = line.top;
    View(e).PlaceCaret(ch.x, line.top, Mle_GetLnHt(e, line.line), Mle_GetCurLevel() & 1);
    // A line hit at the bottom may be shown only in part; one line of scroll follows, and
    // Mle_VScroll corrects caretY.
    if (line.top + Mle_GetLnHt(e, line.line) > View(e).ClientHeight()) Mle_VScroll(e, 1, 0);
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

// --- Word wrap -------------------------------------------------------------------------------------------

int Mle_WrapLine(MleEdit* e, int32_t line) {
    MleData& d = e->d;
    if (!d.lineTable) {
        Error(e, "Mle_WrapLine #2");
        return 0;
    }
    // A cascade goes down the paragraph one line at a time, never by recursion.
    for (int32_t l = line; l >= 0 && l < d.numLines;) {
        MleLine* ln = &d.lineTable[l];
        if (!ln->cells) {
            Error(e, "Mle_WrapLine #3");
            return 0;
        }
        const int32_t len = ln->length;
        const int32_t margin = d.rightMargin;
        int64_t sum = 0;
        int32_t k = -1;
        for (int32_t i = 0; i < len; ++i) {
            const char16_t ch = ln->cells[i].ch;
            sum = ch == 9 ? TabForward(int32_t(std::min<int64_t>(sum, INT32_MAX / 2))) : sum + Mle_GetCharWth(e, ch);
            if (sum > margin) {
                k = i;
                break;
            }
        }
        if (k < 0) break;  // the line fits
        // The cut falls one cell before the first that passes the margin, unless a blank within
        // about an inch to the left offers a better place. With 10-pixel cells, margin 75 and
        // "aaaa bbbb", cell 7 overflows and brk is 6; the blank at 4 moves it to 5, so the blank
        // stays on the upper line and "bbbb" goes down.
        int32_t brk = k - 1;
        if (brk > 0) {
            const int ppi = Measure(e).PixelsPerInchX();
            int64_t walked = 0;
            for (int32_t j = brk; j > 0; --j) {
                if (Mle_IsBlank(ln->cells[j].ch)) {
                    brk = j + 1;
                    break;
                }
                walked += Mle_GetCharWth(e, ln->cells[j].ch);
                if (walked > ppi) break;
            }
        }
        brk = std::max(brk, 1);  // a line keeps at least one character, however wide
        if (brk >= len) break;
        const uint16_t end = ln->cells[len].ch;
        const int32_t moved = len - brk;
        // A soft end means that the next line continues this paragraph, so the overflow goes to
        // its front. After a hard end, or where the next line would grow too long, a new line is
        // made for it.
        const bool soft = Mle_IsSoftEnd(end) && l + 1 < d.numLines &&
                          uint32_t(d.lineTable[l + 1].length) + uint32_t(moved) <= kMaxLineLength;
        if (soft) {
            MleLine* next = &d.lineTable[l + 1];
            if (!SetCells(next, next->length + uint32_t(moved) + 2)) {
                Error(e, "Mle_WrapLine #4");
                return 0;
            }
            // The old text is shifted first, with its end mark (the extra cell), and only then is
            // the overflow copied in front. The ranges may overlap, hence memmove.
            std::memmove(next->cells + moved, next->cells, (next->length + 1u) * sizeof(MleCell));
            std::memcpy(next->cells, ln->cells + brk, size_t(moved) * sizeof(MleCell));
            next->length = uint16_t(next->length + moved);
            if (d.caretLine == l + 1) d.caretCol += moved;
        } else {
            MleLine fresh{};
            // The new cells are allocated before the table is touched, so running out of memory
            // here leaves the line uncut.
            if (!SetCells(&fresh, uint32_t(moved) + 2)) {
                Error(e, "Mle_WrapLine #4");
                return 0;
            }
            if (!InsertRecords(e, l + 1, 1)) {
                std::free(fresh.cells);
                Error(e, "Mle_WrapLine #1");
                return 0;
            }
            // Taken again, because inserting a record may have moved the table.
            ln = &d.lineTable[l];
            // The extra cell is the old end mark: a hard end moves down with the tail, and the
            // upper line gets a soft one below.
            std::memcpy(fresh.cells, ln->cells + brk, (size_t(moved) + 1) * sizeof(MleCell));
            fresh.length = uint16_t(moved);
            fresh.direction = kDirUnknown;
            fresh.flags = ln->flags & kLineBidi;
            d.lineTable[l + 1] = fresh;
            if (d.caretLine > l) ++d.caretLine;
            ProcessBiDiLine(e, l + 1, 11);
            SetVScrollRange(e);
        }
        ln = &d.lineTable[l];
        // Comes after the caret shifts above, so a caret that moves down here is not moved twice.
        // With brk 5, column 7 becomes column 2 of the next line, while column 5 stays at the end
        // of the upper one.
        if (d.caretLine == l && d.caretCol > brk) d.caretLine = l + 1, d.caretCol -= brk;
        ln->length = uint16_t(brk);
        ln->cells[brk] = MleCell{kEndSoft, 0, 0};
        SetCells(ln, uint32_t(brk) + 2);
        Mle_UpdateLineMetrics(e, l);
        Mle_UpdateLineMetrics(e, l + 1);
        ProcessBiDiLine(e, l, 13);
        // A line of one character cannot be cut further, so it ends the cascade.
        if (WantsWrapAt(e, l + 1, 0) && d.lineTable[l + 1].length > 1) {
            l = l + 1;  // the overflow made the next line too wide in turn
            continue;
        }
        ProcessBiDiLine(e, l + 1, 13);
        Mle_Eval_Level(e);
        break;
    }
    return 1;
}

int Mle_ConvSoftRetToHardRet(MleEdit* e) {
    MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    // Enter at the end of a wrapped line finds a break already on screen, so only its end mark
    // changes from soft to hard. The caret does not move and no line is added.
    if (!ln || e->d.caretCol != int32_t(ln->length) || !Mle_IsSoftEnd(ln->cells[ln->length].ch)) return 0;
    ln->cells[ln->length].ch = kEndHard;
    return 1;
}

int Mle_NewLnCreate(MleEdit* e, uint16_t endChar, uint32_t flags) {
    MleData& d = e->d;
    if (Mle_ConvSoftRetToHardRet(e)) return 1;
    if (!d.lineTable) {
        Error(e, "Mle_NewLnCreate #2");
        return 0;
    }
    const int32_t l = d.caretLine;
    MleLine* ln = Mle_GetLnRec(e, l);
    if (!ln) return 0;
    const int32_t c = std::min<int32_t>(d.caretCol, ln->length);
    const int32_t rest = ln->length - c;
    MleLine fresh{};
    if (!SetCells(&fresh, std::max<uint32_t>(255, uint32_t(rest) + 2))) {
        OutOfResources(e);
        return 0;
    }
    if (!InsertRecords(e, l + 1, 1)) {
        std::free(fresh.cells);
        Error(e, "Mle_NewLnCreate #3");
        return 0;
    }
    // Saved once both allocations have succeeded and before the text changes, so the undo store
    // does not hold a break that was not made.
    if (!(flags & kNoUndo) && e->undo) e->undo->SaveUndo(4, c, l, c, l, nullptr, 0, flags & kUndoChain, nullptr);
    ln = &d.lineTable[l];
    const bool rtlBefore = Mle_IsTxPosR_LChar(e);
    // Carries the old end mark down with the tail; the upper line gets endChar instead.
    std::memcpy(fresh.cells, ln->cells + c, (size_t(rest) + 1) * sizeof(MleCell));
    fresh.length = uint16_t(rest);
    fresh.direction = kDirUnknown;
    if (rest > 0) fresh.flags |= kLineBidi;
    const bool softCarried = Mle_IsSoftEnd(fresh.cells[rest].ch);
    d.lineTable[l + 1] = fresh;
    ln->length = uint16_t(c);
    ln->cells[c] = MleCell{endChar, 0, 0};
    SetCells(ln, uint32_t(c) + 2);
    SetVScrollRange(e);
    Mle_UpdateLineMetrics(e, l);
    ProcessBiDiLine(e, l + 1, 11);
    if (rtlBefore) DoByPosition(e);
    // The tail still ended softly, so the line after it belongs to the same paragraph and is
    // joined to it here.
    if (Globals().wordWrap && softCarried && l + 2 < d.numLines)
        Mle_Replace(e, int32_t(d.lineTable[l + 1].length), l + 1, 0, l + 2, nullptr, 0, 0, nullptr, 164);
    ProcessBiDiLine(e, l, 13);
    // The caret moves down before the next test, which takes its position from the window.
    d.caretCol = 0, d.caretLine = l + 1;
    if (Mle_IsTxPosR_LChar(e)) DoByPosition(e);
    ProcessBiDiLine(e, l + 1, 13);
    d.caretCol = 0;
    Mle_UpdateLineMetrics(e, l + 1);
    MleView& v = View(e);
    const int32_t x = Mle_GetCharPos(e, 0, l + 1);
    const int32_t w = v.ClientWidth();
    if (x < kHUnit * d.hScroll || x - kHUnit * d.hScroll > w)
        Mle_HScroll(e, 4, std::clamp((x - w) / kHUnit + 1, 0, kHMax));
    const int32_t below = Mle_GetLnPos(e, l) + Mle_GetLnHt(e, l);
    // Moves what stands below the upper line down to make room, then has the new line's strip
    // painted. `below` is the upper line's bottom edge, so its metrics must be up to date by now.
    v.ScrollBy(0, std::min(Mle_GetLnHt(e, l), Mle_GetLnHt(e, l + 1)), below);
    v.Invalidate(below, below + Mle_GetLnHt(e, l + 1), true);
    if (Mle_GetLnPos(e, l + 1) + Mle_GetLnHt(e, l + 1) > v.ClientHeight()) Mle_VScroll(e, 1, 0);
    Mle_CalcScreenLns(e, d.topLine);
    Mle_Eval_Level(e);
    Mle_PlaceCaret(e);
    if (e->hooks.RefreshLineColumn) e->hooks.RefreshLineColumn(e->hooks.host);
    return 1;
}

// --- Loading ---------------------------------------------------------------------------------------------

namespace {

// The lines of a loaded text: every break is a hard end; a line cut where a line can hold no more ends softly.
std::vector<MleTextLine> FindLines(const char16_t* text, size_t n) {
    std::vector<MleTextLine> out;
    size_t i = 0;
    while (i < n) {
        const size_t from = i;
        const size_t stop = std::min(n, from + kMaxLineLength);
        while (i < stop && !IsBreak(text[i])) ++i;
        // A break that falls right at the length limit is still taken as this line's hard end, so
        // a full line followed by a break does not leave an empty line behind.
        if (i < n && IsBreak(text[i])) {
            const char16_t b = text[i];
            out.push_back({from, i - from, kEndHard, b == 10 && i == from});
            ++i;
            // CR LF counts as one break. "a", CR, LF, LF, "b" gives "a", an empty line from the
            // lone LF, and "b". A break at the very end adds no empty line after it.
            if (b == 13 && i < n && text[i] == 10) ++i;
        } else {
            out.push_back({from, i - from, i < n ? kEndSoft : kEndHard, false});
        }
    }
    return out;
}

// Only a line holding right-to-left text or embedding controls needs its normal form built.
bool NeedsNormalForm(const MleCell* cells, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (Mle_IsBidiControl(cells[i].ch) || ovr2l::IsRtlChar(cells[i].ch)) return true;
    return false;
}

}  // namespace

int Mle_SetText(MleEdit* e, const char16_t* text, size_t n) {
    if (!text) n = 0;
    // Arabic letters are shown in their joined forms, the cells standing for the letters given, as a loaded
    // document's are; the text read back out is the text set.
    // Text with no letter to join (marks alone, or forms already) goes in as given.
    const bool letters = std::any_of(text, text + n, [](char16_t ch) {
        return (ch >> 8) == 0x06 && ovr2l::GetArabicForm(ch, ovr2l::ArabicPosition::Isolated) != ch;
    });
    std::vector<uint8_t> sources;
    const std::u16string shown = letters ? Mle_ShapePasted(std::u16string_view(text, n), &sources) : u"";
    if (sources.empty()) return Mle_SetTextLines(e, text, FindLines(text, n));
    // The lines are found in the shaped text, since their offsets index both `shown` and
    // `sources`.
    return Mle_SetTextLines(e, shown.data(), FindLines(shown.data(), shown.size()), sources.data());
}

int Mle_SetTextLines(MleEdit* e, const char16_t* text, const std::vector<MleTextLine>& lines,
                     const uint8_t* sources) {
    for (const MleTextLine& s : lines)
        if (s.length > kMaxLineLength) return 0;
    // The new table is built whole before the old text goes, so a failure leaves the window as it was.
    const int32_t count = int32_t(std::max<size_t>(lines.size(), 1));
    // Rounded up to whole blocks of 25 records: 1 or 25 lines give 25, 26 give 50.
    const int32_t records = (count + 24) / 25 * 25;
    MleLineTable table = lines.size() < size_t(INT32_MAX / 2) ? MleLineTable::Allocate(records, int32_t(lines.size()))
                                                              : MleLineTable{};
    bool ok = bool(table);
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        const MleTextLine& s = lines[i];
        MleLine& ln = table[int32_t(i)];
        const uint32_t len = uint32_t(s.length);
        if (!SetCells(&ln, len + 2)) {
            ok = false;
            break;
        }
        for (uint32_t k = 0; k < len; ++k)
            ln.cells[k] = MleCell{text[s.from + k], 0, sources ? sources[s.from + k] : uint8_t(0)};
        ln.cells[len] = MleCell{s.end, uint8_t(s.lfEnd && s.end == kEndHard ? kEndFromLf : 0), 0};
        ln.length = uint16_t(len);
        ln.direction = DeriveDirection(ln.cells, len);
        ln.flags = kLineBidi;
    }
    if (!ok) {
        for (int32_t i = 0; i < table.Lines(); ++i) std::free(table[i].cells);
        table.Release();
        OutOfResources(e);
        return 0;
    }
    // Kept across the change of text and put back in both branches below.
    const int32_t margin = e->d.rightMargin;
    Mle_FreeText(e);
    if (lines.empty()) {
        table.Release();
        Mle_Create(e);
        e->d.rightMargin = margin;
    } else {
        MleData& d = e->d;
        d.lineTable = table;
        d.allocLines = records;
        d.numLines = count;
        d.caretCol = d.caretLine = d.topLine = 0;
        d.hScroll = 0;
        d.rightMargin = margin;
        // The scroll range first: a scroll bar that appears narrows the window before lines are wrapped.
        SetVScrollRange(e);
        for (int32_t l = 0; l < count; ++l) {
            if (NeedsNormalForm(d.lineTable[l].cells, d.lineTable[l].length)) ProcessBiDiLine(e, l, 12);
            Mle_UpdateLineMetrics(e, l);
            // Must follow Mle_UpdateLineMetrics, which sets the height this replaces.
            if (lines[size_t(l)].loneLf) d.lineTable[l].height = kLoneLfHeight;
        }
        // numLines is read again on each round, because wrapping adds lines while the loop runs.
        // The allowance lets a loaded line run up to 99 pixels past the margin before it is cut.
        if (Globals().wordWrap)
            for (int32_t l = 0; l < d.numLines; ++l)
                if (WantsWrapAt(e, l, 100)) Mle_WrapLine(e, l);
        d.caretCol = d.caretLine = 0;
    }
    MleView& v = View(e);
    SetVScrollRange(e);
    v.SetScrollPos(1, 0);
    v.SetScrollPos(0, 0);
    Mle_CalcScreenLns(e, 0);
    Mle_Eval_Level(e);
    Mle_PlaceCaret(e);
    v.InvalidateAll();
    return 1;
}

int Mle_Remeasure(MleEdit* e) {
    MleData& d = e->d;
    if (!d.lineTable) return 0;
    // Joining and wrapping change lines and columns, so the caret is held as an offset into the
    // text and turned back into a position at the end.
    const uint64_t caret = Mle_PosToOffset(e, d.caretCol, d.caretLine);
    if (Globals().wordWrap) {
        for (int32_t l = 0; l < d.numLines; ++l) {
            // The paragraph is joined and wrapped again at the new widths.
            while (Mle_IsSoftEnd(Mle_GetLnEnd(e, l)) && l + 1 < d.numLines &&
                   uint32_t(d.lineTable[l].length) + d.lineTable[l + 1].length <= kMaxLineLength)
                Mle_Delete(e, int32_t(d.lineTable[l].length), l, 0, l + 1, 0, kDelForward | kNoUndo | kDelKeepCaret);
            Mle_UpdateLineMetrics(e, l);
            if (WantsWrapAt(e, l, 0)) Mle_WrapLine(e, l);
        }
    }
    for (int32_t l = 0; l < d.numLines; ++l) Mle_UpdateLineMetrics(e, l);
    Mle_OffsetToPos(e, caret, &d.caretCol, &d.caretLine);
    Mle_CalcScreenLns(e, d.topLine);
    Mle_PlaceCaret(e);
    View(e).InvalidateAll();
    return 1;
}

namespace {

// A position followed through the layout of a paragraph [first, last]: inside it as an offset from its start,
// below it as a distance from its end.
struct HeldPosition {
    // Point at the live caret or selection fields, so Place writes straight into the window's
    // data.
    int32_t* col;
    int32_t* line;
    bool inside = false;
    int64_t offset = 0;

    HeldPosition(int32_t* c, int32_t* l) : col(c), line(l) {}
    void Hold(MleEdit* e, int32_t first, int32_t last) {
        inside = *line >= first && *line <= last;
        offset = 0;
        if (inside) {
            for (int32_t l = first; l < *line; ++l) offset += e->d.lineTable[l].length;
            offset += std::max(*col, 0);
        } else if (*line > last) {
            offset = *line - last;
        }
    }
    // The paragraph now ends at line `last`.
    void Place(MleEdit* e, int32_t first, int32_t last) {
        // Lines above the paragraph keep their numbers, so such a position stays as it is.
        if (*line < first) return;
        if (!inside) {
            *line = last + int32_t(offset);
            return;
        }
        int32_t l = first;
        int64_t rest = offset;
        while (l < last && rest > int64_t(e->d.lineTable[l].length)) rest -= e->d.lineTable[l].length, ++l;
        *line = l;
        *col = int32_t(std::min<int64_t>(rest, e->d.lineTable[l].length));
    }
};

// The last line of the paragraph that starts at `line`, as far as lines can be joined: its soft ends, while the
// joined line stays within what a line holds.
int32_t JoinableEnd(MleEdit* e, int32_t line, uint32_t* total) {
    MleData& d = e->d;
    *total = d.lineTable[line].length;
    int32_t last = line;
    while (last + 1 < d.numLines && Mle_IsSoftEnd(Mle_GetLnEnd(e, last)) &&
           *total + d.lineTable[last + 1].length <= kMaxLineLength)
        *total += d.lineTable[++last].length;
    return last;
}

// Joins lines [first, last] into one, its end the last one's; false (nothing changed) when memory runs out.
bool JoinLines(MleEdit* e, int32_t first, int32_t last, uint32_t total) {
    MleData& d = e->d;
    // The joined line is built aside and installed before the other lines are deleted, so a failed
    // install leaves all of them in place.
    std::vector<MleCell> joined;
    joined.reserve(size_t(total) + 1);
    uint8_t flags = d.lineTable[first].flags;
    for (int32_t l = first; l <= last; ++l) {
        const MleLine& ln = d.lineTable[l];
        joined.insert(joined.end(), ln.cells, ln.cells + ln.length);
        flags |= ln.flags & kLineBidi;
    }
    // The last line's end mark closes the joined line, so a paragraph cut short by the length
    // limit still ends softly.
    joined.push_back(d.lineTable[last].cells[d.lineTable[last].length]);
    const int8_t direction = d.lineTable[first].direction;
    if (InstallLine(e, first, joined, direction, flags) != 1) return false;
    Mle_DeleteLines(e, first + 1, last);
    if ((flags & kLineBidi) && NeedsNormalForm(d.lineTable[first].cells, d.lineTable[first].length))
        ProcessBiDiLine(e, first, 13);
    return true;
}

}  // namespace

// rewrapLine is the next line to lay out, or -1 when no work is pending. Calling this again starts
// over from the first line.
void Mle_BeginRewrap(MleEdit* e) { e->rewrapLine = e->d.lineTable ? 0 : -1; }

// Lays out paragraphs from rewrapLine on and returns true when none are left; until then it is to
// be called again. The budget is tested between paragraphs, so a long one may overrun it, but a
// budget above 0 gets at least one done.
bool Mle_RewrapSlice(MleEdit* e, uint32_t budget) {
    MleData& d = e->d;
    if (e->rewrapLine < 0) return true;
    if (!d.lineTable || e->rewrapLine >= d.numLines) {
        e->rewrapLine = -1;
        return true;
    }
    const bool wrap = Globals().wordWrap;
    int32_t line = e->rewrapLine;
    e->rewrapLine = -1;  // the paragraph's own lines come and go under it while it is laid out
    // The scroll range is set once after the loop, if it went stale, not for each line that comes
    // or goes.
    e->holdScrollRange = true;
    HeldPosition held[] = {{&d.caretCol, &d.caretLine}, {&d.selAnchorCol, &d.selAnchorLine},
                           {&d.selEndCol, &d.selEndLine}};
    const int32_t topBefore = d.topLine;
    bool repaint = false, caretMoved = false;
    uint64_t passed = 0;
    while (line < d.numLines && passed < budget) {
        uint32_t total = 0;
        const int32_t last = JoinableEnd(e, line, &total);
        // The extra one makes empty lines use up budget too.
        passed += total + 1;
        const bool joins = last > line;
        // An unwrapped line that fits needs nothing.
        if (!joins && !(wrap && WantsWrapAt(e, line, 0))) {
            ++line;
            continue;
        }
        const int32_t before = d.numLines;
        const int32_t caretLine = d.caretLine, caretCol = d.caretCol;
        for (HeldPosition& h : held) h.Hold(e, line, last);
        // The first line on screen keeps its text: below the paragraph, its distance from the paragraph's end;
        // inside it, the paragraph's start.
        const int32_t below = d.topLine > last ? d.topLine - last : 0;
        const bool into = d.topLine > line && d.topLine <= last;
        if (joins && !JoinLines(e, line, last, total)) {
            line = last + 1;  // out of memory, told by the box: the paragraph stays as it was
            continue;
        }
        if (wrap && WantsWrapAt(e, line, 0)) Mle_WrapLine(e, line);
        const int32_t end = last + (d.numLines - before);
        // Replaces what joining and wrapping did to the caret in between; the held offsets are
        // what counts.
        for (HeldPosition& h : held) h.Place(e, line, end);
        if (below) d.topLine = end + below;
        else if (into) d.topLine = line;
        caretMoved |= d.caretLine != caretLine || d.caretCol != caretCol;
        // Only a paragraph that touches the lines on screen calls for painting.
        repaint |= line <= d.topLine + std::max(d.screenLines, 1) && end >= d.topLine;
        line = end + 1;
    }
    e->holdScrollRange = false;
    if (e->scrollRangeStale) {
        e->scrollRangeStale = false;
        SetVScrollRange(e);
    }
    d.topLine = std::clamp(d.topLine, 0, std::max(d.numLines - 1, 0));
    if (d.topLine != topBefore) {
        View(e).SetScrollPos(1, d.topLine);
        repaint = true;
    }
    if (repaint || caretMoved) {
        Mle_CalcScreenLns(e, d.topLine);
        Mle_Eval_Level(e);
        Mle_PlaceCaret(e);
        if (repaint) View(e).InvalidateAll();
    }
    // Stored only now, so the next slice starts at the first line this one did not reach.
    e->rewrapLine = line < d.numLines ? line : -1;
    return e->rewrapLine < 0;
}

int Mle_Rewrap(MleEdit* e) {
    if (!e->d.lineTable) return 0;
    Mle_BeginRewrap(e);
    // Loops because even the largest budget may be used up before the end of a very long text.
    while (!Mle_RewrapSlice(e, UINT32_MAX)) {
    }
    return 1;
}

}  // namespace mle
