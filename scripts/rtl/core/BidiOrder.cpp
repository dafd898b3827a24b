// Visual order of a line; see BidiOrder.h.
#include "scripts/rtl/core/BidiOrder.h"

#include "scripts/rtl/core/BidiLevels.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace ovr2l {

namespace {

// The deepest explicit level; embeddings beyond it are counted but open nothing.
constexpr int kMaxDepth = 125;

bool Between(char16_t ch, char16_t lo, char16_t hi) { return ch >= lo && ch <= hi; }

bool IsStrong(BidiClass c) { return c == BidiClass::L || c == BidiClass::R || c == BidiClass::AL; }
bool IsNeutral(BidiClass c) { return c == BidiClass::S || c == BidiClass::WS || c == BidiClass::ON; }
// For the neutrals, numbers count as right to left.
bool IsRightward(BidiClass c) {
    return c == BidiClass::R || c == BidiClass::AL || c == BidiClass::EN || c == BidiClass::AN;
}
BidiClass DirectionOf(int level) { return level % 2 ? BidiClass::R : BidiClass::L; }

// The closing bracket of an opening one; 0 for other characters.
char16_t ClosingBracket(char16_t ch) {
    static constexpr char16_t kPairs[][2] = {
        {u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {0x2045, 0x2046}, {0x207D, 0x207E}, {0x208D, 0x208E},
        {0x3008, 0x3009}, {0x300A, 0x300B}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x3010, 0x3011},
    };
    for (const auto& p : kPairs) {
        if (ch == p[0]) return p[1];
    }
    return 0;
}

// The bracket pairs among the neutrals of a run (positions in `idx`), in the order of their opening brackets:
// each closing bracket pairs with the nearest opening one of its kind still open, dropping those inside it.
std::vector<std::pair<size_t, size_t>> BracketPairs(std::u16string_view line, const std::vector<size_t>& idx,
                                                    const std::vector<BidiClass>& cls) {
    constexpr size_t kMostOpen = 63;
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<size_t> open;
    for (size_t k = 0; k < idx.size(); ++k) {
        const char16_t ch = line[idx[k]];
        if (cls[idx[k]] != BidiClass::ON) continue;
        if (ClosingBracket(ch)) {
            if (open.size() == kMostOpen) break;  // too deep: no more pairs in this run
            open.push_back(k);
            continue;
        }
        for (size_t j = open.size(); j-- > 0;) {
            if (ClosingBracket(line[idx[open[j]]]) == ch) {
                pairs.emplace_back(open[j], k);
                open.resize(j);
                break;
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace

BidiClass ClassOf(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return BidiClass::EN;
    if (ch < 0x80) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) return BidiClass::L;
        switch (ch) {
        case u'\t': return BidiClass::S;
        case u' ': return BidiClass::WS;
        case u'+': case u'-': return BidiClass::ES;
        case u'#': case u'$': case u'%': return BidiClass::ET;
        case u',': case u'.': case u'/': case u':': return BidiClass::CS;
        default: return ch < 0x20 || ch == 0x7F ? BidiClass::BN : BidiClass::ON;
        }
    }
    if (ch == 0x00A0) return BidiClass::CS;
    if (Between(ch, 0x00A2, 0x00A5) || ch == 0x00B0 || ch == 0x00B1) return BidiClass::ET;
    if (Between(ch, 0x00A1, 0x00BF) && ch != 0x00AA && ch != 0x00B5 && ch != 0x00BA) {
        return Between(ch, 0x00B2, 0x00B3) || ch == 0x00B9 ? BidiClass::EN : BidiClass::ON;
    }
    if (ch == 0x00D7 || ch == 0x00F7) return BidiClass::ON;
    // Hebrew points and Arabic marks sit on the letter before them.
    if (Between(ch, 0x0591, 0x05BD) || ch == 0x05BF || Between(ch, 0x05C1, 0x05C2) || Between(ch, 0x05C4, 0x05C5) ||
        ch == 0x05C7 || Between(ch, 0x0610, 0x061A) || Between(ch, 0x064B, 0x065F) || ch == 0x0670 ||
        Between(ch, 0x06D6, 0x06DC) || Between(ch, 0x06DF, 0x06E4) || Between(ch, 0x06E7, 0x06E8) ||
        Between(ch, 0x06EA, 0x06ED) || ch == 0xFB1E || Between(ch, 0x0300, 0x036F)) {
        return BidiClass::NSM;
    }
    if (Between(ch, 0x0660, 0x0669) || Between(ch, 0x066B, 0x066C)) return BidiClass::AN;
    if (Between(ch, 0x06F0, 0x06F9)) return BidiClass::EN;
    if (ch == 0x066A) return BidiClass::ET;
    if (ch == 0x060C) return BidiClass::CS;
    if (Between(ch, 0x0590, 0x05FF) || Between(ch, 0x07C0, 0x07FF) || Between(ch, 0xFB1D, 0xFB4F)) return BidiClass::R;
    if (IsRtlChar(ch)) return BidiClass::AL;
    if (ch == 0x200E) return BidiClass::L;
    if (ch == 0x200F) return BidiClass::R;
    if (Between(ch, 0x200B, 0x200D) || Between(ch, 0x202A, 0x202E) || ch == 0xFEFF) return BidiClass::BN;
    if (Between(ch, 0x2000, 0x200A) || ch == 0x3000) return BidiClass::WS;
    if (ch == 0x2028) return BidiClass::WS;
    if (Between(ch, 0x2030, 0x2034) || Between(ch, 0x20A0, 0x20CF) || ch == 0x2212) return BidiClass::ET;
    if (Between(ch, 0x2010, 0x2027) || Between(ch, 0x2035, 0x205E) || Between(ch, 0x2190, 0x2BFF) ||
        Between(ch, 0x3001, 0x3003) || Between(ch, 0x3008, 0x3011) || ch == 0xFFFC || ch == 0xFFFD) {
        return BidiClass::ON;
    }
    return BidiClass::L;
}

char16_t Mirrored(char16_t ch) {
    // Unicode's mirrored glyphs, generated from BidiMirroring.txt at build time; sorted by character.
    struct Pair {
        char16_t ch, mirror;
    };
    static constexpr Pair kPairs[] = {
#include "BidiMirroring.inc"
    };
    const auto* at = std::lower_bound(std::begin(kPairs), std::end(kPairs), ch,
                                      [](const Pair& p, char16_t c) { return p.ch < c; });
    return at != std::end(kPairs) && at->ch == ch ? at->mirror : ch;
}

bool IsPlainLeftToRight(std::u16string_view line) {
    return std::none_of(line.begin(), line.end(), [](char16_t ch) {
        const BidiClass c = ClassOf(ch);
        return c == BidiClass::R || c == BidiClass::AL || c == BidiClass::AN || Between(ch, 0x202A, 0x202E) ||
               ch == 0x200F;
    });
}

LineOrder OrderLine(std::u16string_view line, int paragraphLevel) {
    const size_t n = line.size();
    LineOrder out;
    std::vector<BidiClass> cls(n);
    for (size_t i = 0; i < n; ++i) cls[i] = ClassOf(line[i]);

    // The paragraph's level: its first strong character, the embedding controls passed over.
    if (paragraphLevel == 0 || paragraphLevel == 1) {
        out.paragraphLevel = paragraphLevel;
    } else {
        out.paragraphLevel = 0;
        for (size_t i = 0; i < n; ++i) {
            if (IsStrong(cls[i])) {
                out.paragraphLevel = cls[i] == BidiClass::L ? 0 : 1;
                break;
            }
        }
    }

    // Explicit levels: each embedding or override opens the next level of its direction above the one in
    // force, and a PDF closes the latest one still open. Controls past the deepest level are counted, so that
    // their PDFs close nothing that they did not open. The controls themselves take no part in what follows.
    std::vector<uint8_t> level(n);
    struct Entry {
        uint8_t level;
        char16_t override;  // 0, kLro or kRlo
    };
    std::vector<Entry> stack{{uint8_t(out.paragraphLevel), 0}};
    size_t overflow = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = line[i];
        const Entry top = stack.back();
        if (ch == kRle || ch == kLre || ch == kRlo || ch == kLro) {
            const bool rtl = ch == kRle || ch == kRlo;
            const int next = rtl ? (top.level + 1) | 1 : (top.level + 2) & ~1;
            if (next <= kMaxDepth && overflow == 0) {
                stack.push_back({uint8_t(next), ch == kRlo || ch == kLro ? ch : char16_t(0)});
            } else {
                ++overflow;
            }
            level[i] = top.level;
            cls[i] = BidiClass::BN;
            continue;
        }
        if (ch == kPdf) {
            if (overflow > 0) --overflow;
            else if (stack.size() > 1) stack.pop_back();
            level[i] = top.level;
            cls[i] = BidiClass::BN;
            continue;
        }
        level[i] = top.level;
        if (cls[i] == BidiClass::BN) continue;
        if (top.override == kLro) cls[i] = BidiClass::L;
        else if (top.override == kRlo) cls[i] = BidiClass::R;
    }

    // The characters that take part: controls and zero-width characters are passed over, so that a run of one
    // level goes on across them.
    std::vector<size_t> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (cls[i] != BidiClass::BN) kept.push_back(i);
    }

    // Each run of one level is resolved on its own, its ends taking the direction of the higher explicit level
    // beside.
    const std::vector<uint8_t> explicitLevel = level;
    for (size_t from = 0; from < kept.size();) {
        size_t upto = from;
        while (upto < kept.size() && explicitLevel[kept[upto]] == explicitLevel[kept[from]]) ++upto;
        const int runLevel = explicitLevel[kept[from]];
        const int prevLevel = from == 0 ? out.paragraphLevel : explicitLevel[kept[from - 1]];
        const int nextLevel = upto == kept.size() ? out.paragraphLevel : explicitLevel[kept[upto]];
        const BidiClass sos = DirectionOf(std::max(runLevel, prevLevel));
        const BidiClass eos = DirectionOf(std::max(runLevel, nextLevel));
        const std::vector<size_t> idx(kept.begin() + std::ptrdiff_t(from), kept.begin() + std::ptrdiff_t(upto));
        const size_t m = idx.size();
        auto at = [&](size_t k) -> BidiClass& { return cls[idx[k]]; };

        // Marks take the class of what they follow.
        for (size_t k = 0; k < m; ++k) {
            if (at(k) == BidiClass::NSM) at(k) = k == 0 ? sos : at(k - 1);
        }
        // Digits after an Arabic letter are Arabic numbers; Arabic letters are right to left from here on.
        BidiClass lastStrong = sos;
        for (size_t k = 0; k < m; ++k) {
            if (IsStrong(at(k))) lastStrong = at(k);
            else if (at(k) == BidiClass::EN && lastStrong == BidiClass::AL) at(k) = BidiClass::AN;
        }
        for (size_t k = 0; k < m; ++k) {
            if (at(k) == BidiClass::AL) at(k) = BidiClass::R;
        }
        // One separator between two numbers of one kind belongs to them.
        for (size_t k = 1; k + 1 < m; ++k) {
            const BidiClass a = at(k - 1), b = at(k + 1);
            if (at(k) == BidiClass::ES && a == BidiClass::EN && b == BidiClass::EN) at(k) = BidiClass::EN;
            else if (at(k) == BidiClass::CS && a == b && (a == BidiClass::EN || a == BidiClass::AN)) at(k) = a;
        }
        // Currency and percent signs next to European digits join them.
        for (size_t k = 0; k < m; ++k) {
            if (at(k) != BidiClass::ET) continue;
            size_t e = k;
            while (e < m && at(e) == BidiClass::ET) ++e;
            const bool joins = (k > 0 && at(k - 1) == BidiClass::EN) || (e < m && at(e) == BidiClass::EN);
            if (joins) {
                for (size_t j = k; j < e; ++j) at(j) = BidiClass::EN;
            }
            k = e - 1;
        }
        for (size_t k = 0; k < m; ++k) {
            if (at(k) == BidiClass::ES || at(k) == BidiClass::ET || at(k) == BidiClass::CS) at(k) = BidiClass::ON;
        }
        // European digits in left-to-right text are left to right.
        lastStrong = sos;
        for (size_t k = 0; k < m; ++k) {
            if (at(k) == BidiClass::L || at(k) == BidiClass::R) lastStrong = at(k);
            else if (at(k) == BidiClass::EN && lastStrong == BidiClass::L) at(k) = BidiClass::L;
        }
        // Paired brackets take one direction for both: the run's when the text between them has it, else the
        // other one found between them when the text before the pair has that one too.
        const BidiClass embedding = DirectionOf(runLevel);
        auto strongOf = [&](size_t k) {
            const BidiClass c = at(k);
            if (c == BidiClass::L) return BidiClass::L;
            if (c == BidiClass::R || c == BidiClass::EN || c == BidiClass::AN) return BidiClass::R;
            return BidiClass::ON;
        };
        for (const auto& [open, close] : BracketPairs(line, idx, cls)) {
            bool same = false, other = false;
            for (size_t k = open + 1; k < close; ++k) {
                const BidiClass c = strongOf(k);
                if (c == embedding) same = true;
                else if (c != BidiClass::ON) other = true;
            }
            if (!same && !other) continue;
            BidiClass to = embedding;
            if (!same) {
                BidiClass before = sos;
                for (size_t k = open; k-- > 0;) {
                    if (strongOf(k) != BidiClass::ON) {
                        before = strongOf(k);
                        break;
                    }
                }
                if (before != embedding) to = before;
            }
            at(open) = at(close) = to;
        }
        // Neutrals: between two of one direction that direction, else the run's.
        for (size_t k = 0; k < m; ++k) {
            if (!IsNeutral(at(k))) continue;
            size_t e = k;
            while (e < m && IsNeutral(at(e))) ++e;
            const bool before = k == 0 ? sos == BidiClass::R : IsRightward(at(k - 1));
            const bool after = e == m ? eos == BidiClass::R : IsRightward(at(e));
            const BidiClass to = before == after ? (before ? BidiClass::R : BidiClass::L) : DirectionOf(runLevel);
            for (size_t j = k; j < e; ++j) at(j) = to;
            k = e - 1;
        }
        // Implicit levels.
        for (size_t k = 0; k < m; ++k) {
            const size_t i = idx[k];
            const BidiClass c = at(k);
            if (runLevel % 2 == 0) {
                if (c == BidiClass::R) level[i] += 1;
                else if (c == BidiClass::AN || c == BidiClass::EN) level[i] += 2;
            } else if (c == BidiClass::L || c == BidiClass::EN || c == BidiClass::AN) {
                level[i] += 1;
            }
        }
        from = upto;
    }
    // The controls and zero-width characters stand with the higher of the two levels beside them, so that one
    // at a change of direction goes with the run it opens or closes.
    {
        size_t k = 0;  // kept[k] is the first taking part after i
        for (size_t i = 0; i < n; ++i) {
            while (k < kept.size() && kept[k] < i) ++k;
            if (cls[i] != BidiClass::BN) continue;
            const int before = k == 0 ? out.paragraphLevel : level[kept[k - 1]];
            const int after = k == kept.size() ? out.paragraphLevel : level[kept[k]];
            level[i] = uint8_t(std::max(before, after));
        }
    }

    // Blanks and tabs at the end of the line, and before each tab, stand at the paragraph's level; so do the
    // controls among them.
    auto isSpace = [&](size_t i) {
        const BidiClass c = ClassOf(line[i]);
        return c == BidiClass::WS || c == BidiClass::S || c == BidiClass::BN;
    };
    for (size_t i = n; i-- > 0;) {
        if (!isSpace(i)) break;
        level[i] = uint8_t(out.paragraphLevel);
    }
    for (size_t i = 0; i < n; ++i) {
        if (ClassOf(line[i]) != BidiClass::S) continue;
        level[i] = uint8_t(out.paragraphLevel);
        for (size_t j = i; j-- > 0 && isSpace(j);) level[j] = uint8_t(out.paragraphLevel);
    }

    // Reversal: from the highest level down to the lowest odd one, every run at that level or above turns.
    out.visual.resize(n);
    for (size_t i = 0; i < n; ++i) out.visual[i] = uint32_t(i);
    uint8_t highest = 0, lowestOdd = 255;
    for (uint8_t l : level) {
        highest = std::max(highest, l);
        if (l % 2) lowestOdd = std::min(lowestOdd, l);
    }
    for (int l = highest; l >= lowestOdd && l > 0; --l) {
        for (size_t k = 0; k < n;) {
            if (level[out.visual[k]] < l) {
                ++k;
                continue;
            }
            size_t e = k;
            while (e < n && level[out.visual[e]] >= l) ++e;
            std::reverse(out.visual.begin() + k, out.visual.begin() + e);
            k = e;
        }
    }
    out.levels = std::move(level);
    return out;
}

namespace {

// The isolated form of the ligature of lam with this alef (the final form is the next code); 0 for no alef.
// Letters typed through a position-dependent keyboard arrive in their forms already: those count too.
char16_t LamAlef(char16_t alef) {
    switch (alef) {
    case 0x0622: case 0xFE81: case 0xFE82: return 0xFEF5;  // with madda above
    case 0x0623: case 0xFE83: case 0xFE84: return 0xFEF7;  // with hamza above
    case 0x0625: case 0xFE87: case 0xFE88: return 0xFEF9;  // with hamza below
    case 0x0627: case 0xFE8D: case 0xFE8E: return 0xFEFB;
    default: return 0;
    }
}

bool IsLam(char16_t ch) { return ch == 0x0644 || (ch >= 0xFEDD && ch <= 0xFEE0); }

}  // namespace

bool HasArabicLetters(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t ch) { return ClassOf(ch) == BidiClass::AL; });
}

void JoinArabic(std::u16string& text, const std::function<char16_t(char16_t, char16_t, char16_t)>& form) {
    const std::u16string logical = text;  // neighbours are looked at as written
    const size_t n = logical.size();
    auto isMark = [](char16_t ch) { return ClassOf(ch) == BidiClass::NSM; };
    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = logical[i];
        if (ClassOf(ch) != BidiClass::AL || isMark(ch)) continue;
        size_t p = i;
        while (p > 0 && isMark(logical[p - 1])) --p;
        char16_t previous = p > 0 ? logical[p - 1] : 0;
        if (!JoinsNext(previous)) previous = 0;
        size_t f = i + 1;
        while (f < n && isMark(logical[f])) ++f;
        char16_t following = f < n ? logical[f] : 0;
        if (!JoinsPrevious(following)) following = 0;
        text[i] = form(previous, ch, following);
        // Lam directly followed by an alef is written as one ligature; the alef's cell then shows nothing.
        if (IsLam(ch) && i + 1 < n) {
            const char16_t ligature = LamAlef(logical[i + 1]);
            if (ligature) {
                text[i] = char16_t(ligature + (previous ? 1 : 0));
                text[i + 1] = 0x200B;
                ++i;
            }
        }
    }
}

}  // namespace ovr2l
