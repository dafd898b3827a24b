// The normal form of a line's embedding controls, the embedding level at the caret, the typing rule and the
// positional forms around the caret.
#include "editor/mle/core/MleCore.h"
#include "scripts/rtl/core/BidiOrder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mle {

using namespace detail;
using ovr2l::BidiLevelState;
using ovr2l::kLre;
using ovr2l::kLro;
using ovr2l::kPdf;
using ovr2l::kRle;
using ovr2l::kRlo;

namespace {

bool IsStrong(char16_t ch) { return !Mle_IsBidiNeutral(ch) && !Mle_IsBidiControl(ch); }
int Rtl(char16_t ch) { return ovr2l::IsRtlChar(ch); }

// Writes the cells (without end cell) back into the line, keeping its end cell. False when memory ran out.
bool StoreCells(MleEdit* e, MleLine* ln, const std::vector<MleCell>& v) {
    const MleCell end = ln->cells[ln->length];
    if (v.size() + 2 > ln->capacity && !SetCells(ln, uint32_t(v.size() + 2))) {
        OutOfResources(e);
        return false;
    }
    if (!v.empty()) std::memcpy(ln->cells, v.data(), v.size() * sizeof(MleCell));
    ln->cells[v.size()] = end;
    ln->length = uint16_t(v.size());
    SetCells(ln, ln->length + 2u);
    return true;
}

int Mode12(MleEdit* e, int32_t line, MleLine* ln) {
    ln->direction = DeriveDirection(ln->cells, ln->length);
    for (uint32_t i = 0; i < ln->length; ++i) {
        if (Mle_IsBidiNeutral(ln->cells[i].ch)) continue;
        if (Mle_IsBidiControl(ln->cells[i].ch)) ln->flags |= kLineBidi;
        break;
    }
    const bool caretHere = e->d.caretLine == line;
    int32_t caret = e->d.caretCol;
    std::vector<MleCell> v;
    v.reserve(size_t(ln->length) * 2);  // at most one control per character
    BidiLevelState st = SeededLevel(ln->direction);
    bool refused = false;
    for (uint32_t i = 0; i < ln->length; ++i) {
        const MleCell cell = ln->cells[i];
        const bool took = ovr2l::ApplyEmbeddingControl(cell.ch, &st) != 0;
        if (!took && Mle_IsBidiControl(cell.ch)) refused = true;
        if (!took && !refused && IsStrong(cell.ch) && Rtl(cell.ch) != (st.currentLevel & 1) &&
            v.size() + (ln->length - i) < kMaxLineLength) {
            const char16_t control = (st.currentLevel & 1) ? kLre : kRle;
            if (ovr2l::ApplyEmbeddingControl(control, &st)) {
                v.push_back(MleCell{control, 0, kCellShownOnly});
                ln->flags |= kLineBidi;
                if (caretHere && int32_t(i) < e->d.caretCol) ++caret;  // a control before the caret
            } else {
                refused = true;  // the level limits are reached: this line gets no more controls
            }
        }
        v.push_back(cell);
    }
    if (!StoreCells(e, ln, v)) return 0;
    if (caretHere) e->d.caretCol = std::min<int32_t>(caret, ln->length);
    return 1;
}

// One pass of the normalisation over the cells v (caret: the caret's column there, or -1).
int8_t Mode13Pass(std::vector<MleCell>& v, int32_t& caret, MleCell end) {
    auto erase = [&](size_t i) {
        v.erase(v.begin() + ptrdiff_t(i));
        if (caret > int32_t(i)) --caret;
    };
    auto insert = [&](size_t i, char16_t ch) {
        v.insert(v.begin() + ptrdiff_t(i), MleCell{ch, 0, kCellShownOnly});
        if (caret >= int32_t(i)) ++caret;
    };
    // Controls at the end govern nothing: all of them go, so that normalising again changes nothing.
    while (!v.empty() && Mle_IsBidiControl(v.back().ch)) erase(v.size() - 1);
    int8_t dir = kDirUnknown;
    size_t i = 0;
    while (i < v.size()) {  // the leading section decides the paragraph direction
        const char16_t ch = v[i].ch;
        if (Mle_IsBidiNeutral(ch)) {
            ++i;
            continue;
        }
        if (ch == kPdf || ch == kLro || ch == kRlo) {
            if (ch == kRlo) dir = kDirRtl;
            if (ch == kLro) dir = kDirLtr;
            ++i;
            break;
        }
        if (ch == kLre || ch == kRle) {
            erase(i);
            continue;
        }
        dir = Rtl(ch) ? kDirRtl : kDirLtr;
        if (dir == kDirRtl && v.size() < kMaxLineLength) {
            insert(i, kRle);
            ++i;
        }
        ++i;
        break;
    }
    BidiLevelState st = SeededLevel(dir);
    bool refused = false;
    // Every step either moves on or adds a control that the level limits accepted; the bound is a guard.
    size_t guard = 4 * v.size() + 64;
    while (i < v.size() && guard-- > 0) {
        const int prev = st.currentLevel;
        const BidiLevelState before = st;
        const char16_t ch = v[i].ch;
        const bool took = ovr2l::ApplyEmbeddingControl(ch, &st) != 0;
        if (took && (ch == kLro || ch == kRlo)) {
            ++i;
            continue;
        }
        if (took && (ch == kLre || ch == kRle || ch == kPdf)) {
            size_t j = i + 1;
            while (j < v.size()) {
                const char16_t c2 = v[j].ch;
                if (c2 == kLre || c2 == kRle) {
                    erase(j);
                    continue;
                }
                if (!Mle_IsBidiNeutral(c2)) break;
                ++j;
            }
            if (j < v.size() && (v[j].ch == kLro || v[j].ch == kRlo)) {
                i = j;
                continue;
            }
            const int rtl = j < v.size() ? Rtl(v[j].ch) : Rtl(end.ch);
            if (rtl == (prev & 1)) {
                erase(i);  // redundant: the text after it is already of its level's direction
                st = before;
                i = j;     // the position after j, counted before the removal
            } else {
                const char16_t control = rtl ? kRle : kLre;
                st = before;
                if (ovr2l::ApplyEmbeddingControl(control, &st)) {
                    v[i].ch = control;
                } else {
                    erase(i);
                    refused = true;
                    --j;
                }
                i = j + 1;
            }
            continue;
        }
        if (!took && Mle_IsBidiControl(ch)) refused = true;
        if (!took && !refused && IsStrong(ch) && Rtl(ch) != (st.currentLevel & 1) && v.size() < kMaxLineLength) {
            const char16_t control = Rtl(ch) ? kRle : kLre;
            BidiLevelState probe = st;
            if (ovr2l::ApplyEmbeddingControl(control, &probe)) {
                insert(i, control);
                continue;  // the inserted control is fed next
            }
            refused = true;  // the level limits are reached: this line gets no more controls
        }
        ++i;
    }
    if (v.empty()) dir = kDirUnknown;
    return dir;
}

int Mode13(MleEdit* e, int32_t line, MleLine* ln) {
    const bool caretHere = e->d.caretLine == line;
    int32_t caret = caretHere ? e->d.caretCol : -1;
    std::vector<MleCell> v(ln->cells, ln->cells + ln->length);
    const MleCell end = ln->cells[ln->length];
    // A pass can leave work for another (a control it removed may make the one before it redundant): passes
    // run until the line stays as it is, so that normalising a normal line changes nothing.
    int8_t dir = kDirUnknown;
    for (int pass = 0; pass < 8; ++pass) {
        const std::vector<MleCell> before = v;
        dir = Mode13Pass(v, caret, end);
        if (v.size() == before.size() &&
            std::equal(v.begin(), v.end(), before.begin(), [](const MleCell& a, const MleCell& b) { return a.ch == b.ch; }))
            break;
    }
    if (!StoreCells(e, ln, v)) return 0;
    ln->direction = dir;
    if (caretHere) e->d.caretCol = std::clamp<int32_t>(caret, 0, ln->length);
    return 1;
}

}  // namespace

int Mle_Eval_Level(MleEdit* e) {
    const MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    if (!e->d.lineTable || !ln) {
        Error(e, "Mle_Eval_Level #1");
        return 0;
    }
    BidiLevelState& st = Globals().caretLevel;
    Mle_ResetLevel(ln->direction == kDirRtl ? 1 : 0);
    const int32_t upTo = std::min<int32_t>(e->d.caretCol, ln->length);
    for (int32_t i = 0; i < upTo; ++i) ovr2l::ApplyEmbeddingControl(ln->cells[i].ch, &st);
    return st.currentLevel;
}

int Mle_GetCurLevel() { return Globals().caretLevel.currentLevel; }

void Mle_ResetLevel(int level) {
    BidiLevelState& st = Globals().caretLevel;
    ovr2l::ClearEmbeddings(&st);
    st.currentOverride = 0;
    st.baseLevel = st.currentLevel = level;
}

void Mle_PrependChar(MleTypedInput* input, char16_t ch) {
    const size_t room = sizeof(input->chars) / sizeof(input->chars[0]);
    const size_t count = std::min<size_t>(input->count, room - 2);
    std::memmove(input->chars + 1, input->chars, count * sizeof(char16_t));
    input->chars[0] = ch;
    input->count = uint8_t(count + 1);
    input->chars[count + 1] = 0;
}

int ProcessBiDiLine(MleEdit* e, int32_t line, int mode) {
    MleLine* ln = Mle_GetLnRec(e, line);
    if (!e->d.lineTable || !ln || !ln->cells) {
        Error(e, "ProcessBiDiLine #1");
        return 0;
    }
    switch (mode) {
    case 11:
        ln->direction = DeriveDirection(ln->cells, ln->length);
        return 1;
    case 12:
        return Mode12(e, line, ln);
    case 13:
        return Mode13(e, line, ln);
    default:
        return 1;
    }
}

void Mle_ApplyTypingRule(MleEdit* e, MleTypedInput* input) {
    if (!input || input->count == 0) return;
    const char16_t c = input->chars[0];
    if (Mle_IsBidiNeutral(c) || Mle_IsBidiControl(c)) return;
    const bool odd = Mle_GetCurLevel() & 1;
    if (!Rtl(c)) {
        if (odd) Mle_PrependChar(input, kLre);
        return;
    }
    if (!odd) {
        Mle_PrependChar(input, kRle);
    } else if (input->count == 1) {
        DoByPosition(e, input);
    }
}

namespace {

// The five characters around the caret, each found by skipping marks; -1 where there is none.
struct Around {
    int32_t p2 = -1, p1 = -1, k = -1, n1 = -1, n2 = -1;
};

// The harakat and the other marks that sit on the letter before them (hamza and madda above, subscript alef,
// the Quranic marks): letters join across them.
bool IsMark(char16_t ch) { return Mle_IsHaraka(ch) || ovr2l::ClassOf(ch) == ovr2l::BidiClass::NSM; }

int32_t NextLetter(const MleLine* ln, int32_t from) {
    for (int32_t i = std::max(from, 0); i < int32_t(ln->length); ++i)
        if (!IsMark(ln->cells[i].ch)) return i;
    return -1;
}

int32_t PrevLetter(const MleLine* ln, int32_t before) {
    for (int32_t i = std::min<int32_t>(before, ln->length) - 1; i >= 0; --i)
        if (!IsMark(ln->cells[i].ch)) return i;
    return -1;
}

char16_t At(const MleLine* ln, int32_t i) { return i >= 0 ? ln->cells[i].ch : 0; }

// Lam followed by alef becomes the lam-alef ligature and a zero-width space. Languages whose isolated forms
// are the plain letters keep them as such, so the plain alef and lam count as well as their forms.
bool LamAlef(char16_t* p1, char16_t* k) {
    const bool alef = *k == 0xFE8D || *k == 0x0627;
    const bool lam = (*p1 >= 0xFEDD && *p1 <= 0xFEE0) || *p1 == 0x0644;
    if (!alef || !lam) return false;
    *p1 = 0xFEFB;
    *k = 0x200B;
    return true;
}
bool JoinsForward(char16_t ch) { return Rtl(ch) && !ovr2l::JoinsRightOnly(ch) && !ovr2l::JoinsNeitherSide(ch); }

void RecomputeCaretX(MleEdit* e) {
    const int32_t x = Mle_GetCharPos(e, e->d.caretCol, e->d.caretLine) - 25 * e->d.hScroll;
    e->d.caretX = x;
    View(e).PlaceCaret(x, e->d.caretY, Mle_GetLnHt(e, e->d.caretLine), Mle_GetCurLevel() & 1);
}

}  // namespace

int DoByPosition(MleEdit* e, MleTypedInput* input) {
    MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    if (!e->d.lineTable || !ln || !input || input->count == 0) {
        if (!e->d.lineTable || !ln) Error(e, "DoByPosition #1");
        return 0;
    }
    MleLanguage& lang = Language(e);
    const int32_t caret = std::min<int32_t>(e->d.caretCol, ln->length);
    const char16_t typed = input->chars[0];
    const bool typedMark = IsMark(typed);
    Around a;
    char16_t k = typed;
    if (typedMark) {
        a.k = NextLetter(ln, caret);
        k = At(ln, a.k);
    }
    a.p1 = PrevLetter(ln, caret);
    a.p2 = a.p1 >= 0 ? PrevLetter(ln, a.p1) : -1;
    a.n1 = typedMark ? (a.k >= 0 ? NextLetter(ln, a.k + 1) : -1) : NextLetter(ln, caret);
    a.n2 = a.n1 >= 0 ? NextLetter(ln, a.n1 + 1) : -1;
    char16_t p2 = At(ln, a.p2), p1 = At(ln, a.p1), n1 = At(ln, a.n1), n2 = At(ln, a.n2);
    if (!JoinsForward(p2)) p2 = 0;
    const bool p1Counts = JoinsForward(p1);
    if (!p1Counts) p1 = 0;
    if (!Rtl(n2)) n2 = 0;
    const bool n1Counts = Rtl(n1);
    if (!n1Counts) n1 = 0;
    LamAlef(&p1, &k);
    k = lang.FixPosition(p1, k, n1);
    if (p1Counts) p1 = lang.FixPosition(p2, p1, k);
    if (n1Counts) n1 = lang.FixPosition(k, n1, n2);
    if (p1Counts) Mle_SetCellForm(ln->cells[a.p1], p1);
    const bool kRightOnly = ovr2l::JoinsRightOnly(k) || ovr2l::JoinsNeitherSide(k);
    if (n1Counts && !kRightOnly) Mle_SetCellForm(ln->cells[a.n1], n1);
    if (!typedMark) input->chars[0] = k;
    if (kRightOnly && n1Counts) Mle_SetCellForm(ln->cells[a.n1], lang.FixPosition(0, At(ln, a.n1), n2));
    RecomputeCaretX(e);
    return 1;
}

int DoByPosition(MleEdit* e) {
    MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    if (!e->d.lineTable || !ln) {
        Error(e, "DoByPosition #1");
        return 0;
    }
    MleLanguage& lang = Language(e);
    const int borrowed = lang.IsPositionDependent() ? -1 : lang.BorrowPositionDependent();
    const int32_t caret = std::min<int32_t>(e->d.caretCol, ln->length);
    Around a;
    a.k = NextLetter(ln, caret);
    a.p1 = PrevLetter(ln, caret);
    a.p2 = a.p1 >= 0 ? PrevLetter(ln, a.p1) : -1;
    a.n1 = a.k >= 0 ? NextLetter(ln, a.k + 1) : -1;
    a.n2 = a.n1 >= 0 ? NextLetter(ln, a.n1 + 1) : -1;
    char16_t k = At(ln, a.k), p2 = At(ln, a.p2), p1 = At(ln, a.p1), n1 = At(ln, a.n1), n2 = At(ln, a.n2);
    if (!JoinsForward(p2)) p2 = 0;
    const bool p1Counts = JoinsForward(p1);
    if (!p1Counts) p1 = 0;
    if (!Rtl(n2)) n2 = 0;
    if (!Rtl(n1)) n1 = 0;
    LamAlef(&p1, &k);
    k = lang.FixPosition(p1, k, n1);
    if (p1Counts) p1 = lang.FixPosition(p2, p1, k);
    if (p1Counts) Mle_SetCellForm(ln->cells[a.p1], p1);
    if (k != 0 && a.k >= 0) Mle_SetCellForm(ln->cells[a.k], k);
    RecomputeCaretX(e);
    if (borrowed >= 0) lang.Restore(borrowed);
    return 1;
}

int Mle_PositionCaret(MleEdit* e, int rightToLeft) {
    const MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    if (!ln || ln->length != 0 || e->d.caretCol != 0) return 0;
    const int32_t x = rightToLeft ? e->d.rightMargin : 3;
    const int32_t width = View(e).ClientWidth();
    if (x < 25 * e->d.hScroll || x - 25 * e->d.hScroll > width) Mle_HScroll(e, 4, (x - width) / 25 + 1);
    e->d.caretX = x - 25 * e->d.hScroll;
    View(e).PlaceCaret(e->d.caretX, e->d.caretY, Mle_GetLnHt(e, e->d.caretLine), rightToLeft != 0);
    return 1;
}

}  // namespace mle
