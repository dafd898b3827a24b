// The painters' walk: which character is drawn where, in which colour, for the three kinds of line. The
// glyphs go to a sink; the window layer's sink draws them through the font engine.
#include "editor/mle/core/MleCore.h"
#include "scripts/rtl/core/BidiOrder.h"

#include <algorithm>

namespace mle {

using namespace detail;

namespace {



// Command text runs from a '<' not followed by another '<' to a '>' not followed by another '>'; the last
// character of a line is followed by nothing.
bool StartsCommand(const MleCell* cells, uint32_t n, uint32_t i) {
    return cells[i].ch == u'<' && !(i + 1 < n && cells[i + 1].ch == u'<');
}
bool EndsCommand(const MleCell* cells, uint32_t n, uint32_t i) {
    return cells[i].ch == u'>' && !(i + 1 < n && cells[i + 1].ch == u'>');
}

// The command colour follows the text from line to line, as the device context's colour does.
struct CommandColour {
    bool inside = false;
    uint32_t saved = 0;
};
CommandColour& Colour() {
    static CommandColour c;
    return c;
}

void SwitchBefore(const MleCell* cells, uint32_t n, uint32_t i, PaintContext* pc) {
    CommandColour& c = Colour();
    if (!c.inside && StartsCommand(cells, n, i)) {
        c.saved = pc->sink->SetColor(Globals().commandColor);
        c.inside = true;
    }
}

void SwitchAfter(const MleCell* cells, uint32_t n, uint32_t i, PaintContext* pc) {
    CommandColour& c = Colour();
    if (c.inside && EndsCommand(cells, n, i)) {
        pc->sink->SetColor(c.saved);
        c.inside = false;
    }
}

// The line's cells as a painter sees them: without command text when commands are hidden.
struct PainterCells {
    std::vector<MleCell> stripped;
    const MleCell* cells = nullptr;
    uint32_t n = 0;
    PainterCells(const MleLine* ln) {
        n = ln->length;
        if (Globals().hideCommands) {
            stripped = Mle_StripCommands(ln->cells, &n);
            cells = stripped.data();
        } else {
            cells = ln->cells;
        }
    }
};

int MarkY(int baseline, int height, uint16_t placement) {
    const int shift = int(int64_t(height) * (placement & 0xFF) / 100);
    return (placement >> 8) ? baseline + shift : baseline - shift;
}

std::vector<uint16_t> Placements(MleEdit* e, const PainterCells& pcs) {
    std::vector<uint16_t> out(pcs.n, 0);
    if (pcs.n >= 2) {
        std::vector<char16_t> text(pcs.n + 1, 0);
        // The mark table is kept by letter: a joined form is looked up as the letter it stands for.
        for (uint32_t i = 0; i < pcs.n; ++i) {
            const MleCell& c = pcs.cells[i];
            text[i] = c.source != 0 && !Mle_IsBidiControl(c.ch) ? char16_t(0x0600 | c.source) : c.ch;
        }
        if (!Language(e).ToArabic(text.data(), uint16_t(std::min<uint32_t>(pcs.n, 0xFFFF)), out.data()))
            std::fill(out.begin(), out.end(), 0);
    }
    return out;
}

// One character of a left-to-right stretch: colour switches, tab, clipping; false once drawing has stopped.
void LtrChar(MleEdit* e, PaintContext* pc, const PainterCells& p, uint32_t i, int32_t& x, int y, int offset,
             bool& stopped) {
    const char16_t ch = p.cells[i].ch;
    SwitchBefore(p.cells, p.n, i, pc);
    const int32_t start = x;
    x = ch == 9 ? TabForward(x) : x + Mle_GetCharWth(e, ch);
    if (!stopped) {
        if (ch != 9 && x - offset >= pc->left) Mle_DrawChar(e, pc, ch, start - offset, y, false);
        if (x - offset > pc->right) stopped = true;
    }
    SwitchAfter(p.cells, p.n, i, pc);
}

}  // namespace

std::vector<MleCell> Mle_StripCommands(const MleCell* cells, uint32_t* count, std::vector<int32_t>* visible) {
    std::vector<MleCell> out;
    const uint32_t n = *count;
    out.reserve(n + 1);
    if (visible) visible->assign(n, -1);
    bool inside = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (!inside && StartsCommand(cells, n, i)) {
            inside = true;
            continue;
        }
        if (inside) {
            if (EndsCommand(cells, n, i)) inside = false;
            continue;
        }
        if (visible) (*visible)[i] = int32_t(out.size());
        out.push_back(cells[i]);
    }
    *count = uint32_t(out.size());
    out.push_back(MleCell{0, 0, 0});
    return out;
}

void Mle_DrawChar(MleEdit* e, PaintContext* pc, char16_t ch, int x, int y, bool mark) {
    if (ovr2l::IsZeroWidthChar(ch) || ch == 0) return;
    if (mark) x -= Measure(e).Advance(ch) / 2;
    pc->sink->DrawChar(ch, x, y);
}

int Mle_PaintLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln || !ln->cells) return 0;
    const PainterCells p(ln);
    int32_t x = 3;
    bool stopped = false;
    for (uint32_t i = 0; i < p.n; ++i) LtrChar(e, pc, p, i, x, y, offset, stopped);
    return 1;
}

int Mle_PaintBidiLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset, int height) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln || !ln->cells) return 0;
    const PainterCells p(ln);
    const std::vector<uint16_t> place = Placements(e, p);
    ovr2l::BidiLevelState st = SeededLevel(ln->direction);
    int32_t x = 3;
    bool stopped = false;
    int32_t paragraphUntil = -1;  // cells up to here stand in the paragraph's direction
    uint32_t i = 0;
    while (i < p.n) {
        ovr2l::ApplyEmbeddingControl(p.cells[i].ch, &st);
        bool inRun = int32_t(i) > paragraphUntil && (st.currentLevel & 1);
        MleRun run{};
        if (inRun) {
            run = Mle_RunFrom(p.cells, int32_t(i), int32_t(p.n), false);
            paragraphUntil = run.through;
            inRun = run.last >= int32_t(i);
        }
        if (!inRun) {
            LtrChar(e, pc, p, i, x, y, offset, stopped);
            ++i;
            continue;
        }
        // A right-to-left run, drawn from its last character to its first, each character that has a mirror image
        // (a bracket, a quotation mark) shown as it; no colour switches inside.
        const uint32_t k = uint32_t(run.last);
        int baseWidth = 0;
        for (int64_t j = k; j >= int64_t(i); --j) {
            const char16_t ch = p.cells[j].ch;
            if (ch == 9) {
                x = TabForward(x);
            } else if (Mle_IsHaraka(ch)) {
                for (int64_t b = j; b >= int64_t(i); --b) {
                    if (!Mle_IsHaraka(p.cells[b].ch)) {
                        baseWidth = Mle_GetCharWth(e, p.cells[b].ch);
                        break;
                    }
                }
                if (!stopped) Mle_DrawChar(e, pc, ch, x + baseWidth / 2 - offset, MarkY(y, height, place[size_t(j)]), true);
            } else {
                const int w = Mle_GetCharWth(e, ch);
                if (!stopped && x + w - offset >= pc->left)
                    Mle_DrawChar(e, pc, ovr2l::Mirrored(ch), x - offset, y, false);
                x += w;
            }
            if (x - offset > pc->right) stopped = true;
        }
        for (uint32_t j = i + 1; j <= k; ++j) ovr2l::ApplyEmbeddingControl(p.cells[j].ch, &st);
        i = k + 1;
    }
    return 1;
}

int Mle_PaintRtlLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset, int height) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    if (!ln || !ln->cells) return 0;
    const PainterCells p(ln);
    const std::vector<uint16_t> place = Placements(e, p);
    ovr2l::BidiLevelState st = SeededLevel(ln->direction);
    int32_t x = e->d.rightMargin;
    int lastWidth = 0;
    bool stopped = false;
    int32_t paragraphUntil = -1;  // cells up to here stand in the paragraph's direction
    uint32_t i = 0;
    while (i < p.n) {
        const char16_t ch = p.cells[i].ch;
        ovr2l::ApplyEmbeddingControl(ch, &st);
        bool inRun = int32_t(i) > paragraphUntil && !(st.currentLevel & 1);
        MleRun run{};
        if (inRun) {
            run = Mle_RunFrom(p.cells, int32_t(i), int32_t(p.n), true);
            paragraphUntil = run.through;
            inRun = run.last >= int32_t(i);
        }
        if (!inRun) {
            // Right to left: a character that has a mirror image is shown as it.
            SwitchBefore(p.cells, p.n, i, pc);
            if (ch == 9) {
                x = TabBack(x);
            } else if (Mle_IsHaraka(ch)) {
                if (!stopped) Mle_DrawChar(e, pc, ch, x + lastWidth / 2 - offset, MarkY(y, height, place[i]), true);
            } else {
                const int w = Mle_GetCharWth(e, ch);
                x -= w;
                if (!stopped && x - offset <= pc->right)
                    Mle_DrawChar(e, pc, ovr2l::Mirrored(ch), x - offset, y, false);
                lastWidth = w;
            }
            SwitchAfter(p.cells, p.n, i, pc);
            ++i;
        } else {
            // A left-to-right run inside the right-to-left line, drawn from its end so that it reads left to
            // right; no colour switches inside.
            const uint32_t k = uint32_t(run.last);
            for (int64_t j = k; j >= int64_t(i); --j) {
                const char16_t c = p.cells[j].ch;
                x = c == 9 ? TabBack(x) : x - Mle_GetCharWth(e, c);
                if (!stopped && c != 9 && x - offset <= pc->right) Mle_DrawChar(e, pc, c, x - offset, y, false);
            }
            for (uint32_t j = i + 1; j <= k; ++j) ovr2l::ApplyEmbeddingControl(p.cells[j].ch, &st);
            i = k + 1;
        }
        if (x - offset < pc->left) stopped = true;  // the rest is walked for its colour switches only
    }
    return 1;
}

void Mle_PaintText(MleEdit* e, PaintContext* pc) {
    MleData& d = e->d;
    if (!d.lineTable) return;
    Colour() = CommandColour{};
    int y = 0;
    const int offset = 25 * d.hScroll;
    bool opened = false;  // a command begun on a line above the rectangle colours the first line drawn
    for (int32_t l = d.topLine; l < d.numLines && y < pc->bottom; ++l) {
        const MleLine& ln = d.lineTable[l];
        y += ln.height;
        if (y < pc->top) {
            const PainterCells p(&ln);
            for (uint32_t i = 0; i < p.n; ++i) {
                if (!opened && StartsCommand(p.cells, p.n, i)) opened = true;
                else if (opened && EndsCommand(p.cells, p.n, i)) opened = false;
            }
            continue;
        }
        if (opened) {
            Colour() = CommandColour{true, pc->sink->SetColor(Globals().commandColor)};
            opened = false;
        }
        const int baseline = y - ln.maxDescent;
        if (!(ln.flags & kLineBidi)) Mle_PaintLine(e, pc, l, baseline, offset);
        else if (ln.direction == kDirRtl) Mle_PaintRtlLine(e, pc, l, baseline, offset, ln.height);
        else Mle_PaintBidiLine(e, pc, l, baseline, offset, ln.height);
    }
}

}  // namespace mle
