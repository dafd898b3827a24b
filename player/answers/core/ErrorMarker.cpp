// The error marker: weighted character alignment, computed one expected character (one row) at a time so
// that the expansions of a pattern share the rows of their common prefix.
#include "player/answers/core/ErrorMarker.h"

#include "lessonfile/core/AnswerLimits.h"
#include "player/answers/core/AnswerPattern.h"
#include "player/answers/core/CharClasses.h"
#include "player/answers/core/JudgedText.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ovanswers {

bool IsSeparator(char16_t ch) {
    return ch == 0x09 || (ch >= 0x21 && ch <= 0x2F) || ch == u':' || ch == u';' || ch == u'=' || ch == u'?' ||
           ch == 0x40 || ch == u'[' || ch == u']' || ch == u'_' || ch == 0xA7 || ch == 0xB6 || ch == 0x200C ||
           (ch >= 0x3001 && ch <= 0x3030) || ch == 0xE201 || (ch >= 0xFF01 && ch <= 0xFF0F) ||
           (ch >= 0xFF1A && ch <= 0xFF1F) || (ch >= 0xFF3B && ch <= 0xFF40) || (ch >= 0xFF5B && ch <= 0xFF5E);
}

bool IsMarkBlank(char16_t ch) { return ch == 0x20 || (ch >= 0x2002 && ch <= 0x200B) || ch == 0x3000; }

namespace {

// The alignment matrix over a growing expected text: row i holds the cells for its first i characters.
class RowAligner {
public:
    explicit RowAligner(std::u16string_view response) : r_(response), w_(response.size() + 1) {
        expected_.push_back(0);
        cost_.resize(w_);
        op_.resize(w_);
        for (size_t j = 0; j < w_; ++j) {
            cost_[j] = uint16_t(2 * j);
            op_[j] = j ? u'D' : u'#';
        }
    }

    size_t Length() const { return expected_.size() - 1; }

    // Room for `rows` expected characters, so that pushing them allocates nothing.
    void Reserve(size_t rows) {
        expected_.reserve(rows + 1);
        cost_.reserve((rows + 1) * w_);
        op_.reserve((rows + 1) * w_);
    }

    void Push(char16_t e) {
        size_t i = expected_.size();
        expected_.push_back(e);
        cost_.resize((i + 1) * w_);
        op_.resize((i + 1) * w_);
        uint16_t* row = &cost_[i * w_];
        const uint16_t* up = row - w_;
        char16_t* ops = &op_[i * w_];
        row[0] = uint16_t(2 * i);
        ops[0] = u'I';
        for (size_t j = 1; j < w_; ++j) {
            uint16_t c;
            char16_t o;
            if (e == r_[j - 1]) {
                c = up[j - 1], o = u'.';
            } else {
                c = uint16_t(up[j - 1] + 3), o = u'S';
            }
            if (i > 1 && j > 1 && e == r_[j - 2] && expected_[i - 1] == r_[j - 1]) {
                uint16_t t = uint16_t(cost_[(i - 2) * w_ + j - 2] + 1);
                if (t < c) c = t, o = u'T';
            }
            if (uint16_t(up[j] + 2) < c) c = uint16_t(up[j] + 2), o = u'I';
            if (uint16_t(row[j - 1] + 2) < c) c = uint16_t(row[j - 1] + 2), o = u'D';
            row[j] = c;
            ops[j] = o;
        }
    }

    // No alignment of any longer expected text that starts with the current one costs less: every path to
    // the last cell passes through the current row or the one before it (a swap skips one row), and costs
    // only grow along a path.
    uint16_t LowerBound() const {
        size_t i = Length();
        uint16_t lb = 0xFFFF;
        for (size_t row = i ? i - 1 : 0; row <= i; ++row)
            for (size_t j = 0; j < w_; ++j) lb = std::min(lb, cost_[row * w_ + j]);
        return lb;
    }

    // The state that decides every longer alignment: the last two rows and the last expected character.
    void Frontier(std::vector<uint16_t>& f) const {
        size_t i = Length();
        f.clear();
        f.push_back(uint16_t(i));
        f.push_back(expected_[i]);
        if (i > 0) f.insert(f.end(), cost_.begin() + (i - 1) * w_, cost_.begin() + i * w_);
        else f.insert(f.end(), w_, 0);
        f.insert(f.end(), cost_.begin() + i * w_, cost_.begin() + (i + 1) * w_);
    }

    void Pop() {
        expected_.pop_back();
        cost_.resize(expected_.size() * w_);
        op_.resize(expected_.size() * w_);
    }

    // The alignment of the current expected text, or empty when it is rejected.
    std::optional<Alignment> Finish() const {
        const size_t n = Length();
        const uint16_t d = Distance();
        if (d > n + 3) return std::nullopt;
        std::u16string rev;
        if (!TraceBack(rev, kMaxOperations)) return std::nullopt;
        Alignment a;
        a.ops.assign(rev.rbegin(), rev.rend());
        if (!a.ops.empty() && a.ops.back() == u'I' && IsSeparator(expected_[n])) a.ops.back() = expected_[n];
        a.distance = d;
        a.expected = Expected();
        return a;
    }

    uint16_t Distance() const { return cost_[Length() * w_ + w_ - 1]; }

    // The operations of the current alignment, unbounded and never rejected.
    std::u16string Trace() const {
        std::u16string rev;
        TraceBack(rev, SIZE_MAX);
        return std::u16string(rev.rbegin(), rev.rend());
    }

    std::u16string Expected() const { return std::u16string(expected_.begin() + 1, expected_.end()); }

private:
    // The operations from the last cell back to the first, in that order. False when `limit` of them did not
    // reach the first cell, or a cell holds no operation (written last).
    bool TraceBack(std::u16string& rev, size_t limit) const {
        size_t i = Length(), j = w_ - 1;
        while (i > 0 || j > 0) {
            if (rev.size() >= limit) return false;
            const char16_t o = op_[i * w_ + j];
            rev.push_back(o);
            switch (o) {
            case u'.': case u'S': --i, --j; break;
            case u'I': --i; break;
            case u'D': --j; break;
            case u'T': i -= 2, j -= 2; break;
            default: return false;
            }
        }
        return true;
    }

    std::u16string_view r_;
    size_t w_;
    std::u16string expected_;  // 1-based: [0] is a placeholder
    std::vector<uint16_t> cost_;
    std::vector<char16_t> op_;
};

struct Word {
    size_t start = 0, length = 0;
};

std::vector<Word> SplitWords(std::u16string_view t) {
    std::vector<Word> words;
    for (size_t i = 0; i < t.size();) {
        if (IsMarkBlank(t[i])) {
            ++i;
            continue;
        }
        Word w{i, 0};
        while (i < t.size() && !IsMarkBlank(t[i])) ++i, ++w.length;
        words.push_back(w);
    }
    return words;
}

// One word aligned with another by the character costs, never rejected; a missing separator other than
// the full stop is recorded as itself.
struct WordPair {
    uint16_t distance = 0;
    std::u16string ops;
};

WordPair AlignWordPair(std::u16string_view e, std::u16string_view r) {
    RowAligner al(r);
    al.Reserve(e.size());
    for (char16_t ch : e) al.Push(ch);
    WordPair w;
    w.distance = al.Distance();
    w.ops = al.Trace();
    size_t i = 0;
    for (char16_t& o : w.ops) {
        if (o == u'I' && IsSeparator(e[i]) && e[i] != u'.') o = e[i];
        if (o != u'D') i += o == u'T' ? 2 : 1;
    }
    return w;
}

// One pairing of words: `lead` words in order, each taking the cheapest of the remaining `other` words.
// Words of `other` passed over are written as `skip` ('I' for expected words, 'D' for response words).
struct Pass {
    uint32_t total = 0;
    std::u16string ops;
};

Pass PairWords(std::u16string_view lead, const std::vector<Word>& leadWords, std::u16string_view other,
               const std::vector<Word>& otherWords, const std::vector<const std::vector<WordPair>*>& pairs,
               bool leadIsResponse) {
    Pass pass;
    const char16_t skipOther = leadIsResponse ? u'I' : u'D';
    const char16_t skipLead = leadIsResponse ? u'D' : u'I';
    auto pairOf = [&](size_t l, size_t o) -> const WordPair& {
        return leadIsResponse ? (*pairs[o])[l] : (*pairs[l])[o];
    };
    auto writeSkipped = [&](std::u16string_view text, const Word& w, char16_t kind) {
        for (size_t k = 0; k < w.length; ++k) {
            const char16_t ch = text[w.start + k];
            // A missing expected separator shows as itself.
            pass.ops.push_back(kind == u'I' && IsSeparator(ch) && ch != u'.' ? ch : kind);
            pass.total += 2;
        }
    };
    size_t next = 0;
    size_t l = 0;
    bool otherDone = otherWords.empty();
    for (; l < leadWords.size() && !otherDone; ++l) {
        if (l > 0) pass.ops.push_back(u'B');
        size_t best = next;
        for (size_t o = next + 1; o < otherWords.size(); ++o)
            if (pairOf(l, o).distance < pairOf(l, best).distance) best = o;
        for (size_t o = next; o < best; ++o) {
            writeSkipped(other, otherWords[o], skipOther);
            pass.ops.push_back(u'B');
        }
        pass.ops += pairOf(l, best).ops;
        pass.total += pairOf(l, best).distance;
        next = best + 1;
        otherDone = next >= otherWords.size();
    }
    // The rest of the leading text when the other ran out, else the rest of the other text.
    for (; l < leadWords.size(); ++l) {
        if (!pass.ops.empty()) pass.ops.push_back(u'B');
        writeSkipped(lead, leadWords[l], skipLead);
    }
    for (; next < otherWords.size(); ++next) {
        if (!pass.ops.empty()) pass.ops.push_back(u'B');
        writeSkipped(other, otherWords[next], skipOther);
    }
    return pass;
}

// The tidying of a chosen word alignment: a missing or superfluous run trades places with the operation
// after it where that puts the mark on the character that differs; a missing letter of a doubled pair is
// shown on the second.
void TidyWordOps(std::u16string& ops, std::u16string_view e, std::u16string_view r) {
    // Runs of equal D or I, ending at a response blank.
    size_t rpos = 0;
    for (size_t i = 0; i < ops.size();) {
        const char16_t o = ops[i];
        if (o != u'D' && o != u'I') {
            if (o == u'.' || o == u'S') ++rpos;
            else if (o == u'T') rpos += 2;
            else if (o == u'B' && rpos < r.size() && IsMarkBlank(r[rpos])) ++rpos;
            ++i;
            continue;
        }
        const size_t runStart = i, rStart = rpos;
        while (i < ops.size() && ops[i] == o && !(o == u'D' && rpos < r.size() && IsMarkBlank(r[rpos]))) {
            if (o == u'D') ++rpos;
            ++i;
        }
        if (i == runStart) {  // a D on a response blank
            ++rpos, ++i;
            continue;
        }
        if (i >= ops.size()) break;
        const char16_t after = ops[i];
        const bool sameChar = rStart < r.size() && rpos < r.size() && r[rStart] == r[rpos];
        if (after == u'S' || (o == u'D' && sameChar && after != u'I')) {
            // Once per run: the moved operation is not looked at again.
            std::swap(ops[runStart], ops[i]);
            const char16_t moved = ops[runStart];
            rpos += moved == u'T' ? 2 : (moved == u'.' || moved == u'S' || moved == u'D') ? 1 : 0;
            ++i;
        }
    }
    auto advance = [](char16_t o) -> size_t { return o == u'D' ? 0 : o == u'T' ? 2 : 1; };
    size_t epos = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] == u'I' && i + 1 < ops.size() && ops[i + 1] != u'T' &&
            ((epos + 1 < e.size() && e[epos] == e[epos + 1]) || ops[i + 1] == u'S')) {
            std::swap(ops[i], ops[i + 1]);
            epos += advance(ops[i]) + 1;  // the moved operation, then the missing character
            ++i;
            continue;
        }
        epos += advance(ops[i]);
    }
    if (!ops.empty() && ops.back() == u'I' && !e.empty() && IsSeparator(e.back())) ops.back() = e.back();
}

// The word alignment over word pairs: `rowOf` gives, for an expected word, its pairs with every response word
// in order. The marker keeps them from one expansion to the next, since expansions share most of their words.
using PairRows = std::function<const std::vector<WordPair>&(std::u16string_view expectedWord)>;

std::optional<Alignment> AlignWordsWith(std::u16string_view expected, std::u16string_view response,
                                        const std::vector<Word>& rw, const PairRows& rowOf) {
    const std::vector<Word> ew = SplitWords(expected);
    if (ew.empty() || rw.empty()) return std::nullopt;
    std::vector<const std::vector<WordPair>*> pairs(ew.size());
    for (size_t p = 0; p < ew.size(); ++p) pairs[p] = &rowOf(expected.substr(ew[p].start, ew[p].length));
    const size_t n = expected.size(), m = response.size();
    const Pass first = PairWords(response, rw, expected, ew, pairs, true);
    Pass second;
    second.total = 999;
    if (m > 1) second = PairWords(expected, ew, response, rw, pairs, false);
    const Pass* chosen;
    if ((first.total <= second.total && n > 1) || m <= 1) {
        if (first.total > n + 5) return std::nullopt;
        chosen = &first;
    } else {
        if (second.total > m + 5) return std::nullopt;
        chosen = &second;
    }
    if (chosen->ops.size() > kMaxOperations) return std::nullopt;
    Alignment a;
    a.ops = chosen->ops;
    TidyWordOps(a.ops, expected, response);
    a.distance = uint16_t(chosen->total);
    a.expected = std::u16string(expected);
    return a;
}

// An expected word's pairs with every response word.
std::vector<WordPair> PairRow(std::u16string_view e, std::u16string_view response, const std::vector<Word>& rw) {
    std::vector<WordPair> row;
    row.reserve(rw.size());
    for (const Word& w : rw) row.push_back(AlignWordPair(e, response.substr(w.start, w.length)));
    return row;
}

}  // namespace

std::optional<Alignment> AlignWords(std::u16string_view expected, std::u16string_view response) {
    const std::vector<Word> rw = SplitWords(response);
    std::vector<std::vector<WordPair>> rows;
    rows.reserve(expected.size());
    return AlignWordsWith(expected, response, rw, [&](std::u16string_view e) -> const std::vector<WordPair>& {
        rows.push_back(PairRow(e, response, rw));
        return rows.back();
    });
}

namespace {

// Walks every expansion of `pat` depth first, group choices in order, while `work` is under `budget` (once it
// is not, `exhausted` is set and the walk ends). The caller keeps the path: `enter(p)` says whether the choices
// of the group at p are followed, `push(ch)` adds the next character (false: this path goes no further),
// `pop(n)` takes back the last n, and `end()` is called for every expansion reached whole.
template <class Enter, class Push, class Pop, class End>
void WalkExpansions(const AnswerPattern& pat, size_t budget, size_t& work, bool& exhausted, Enter enter, Push push,
                    Pop pop, End end) {
    auto expand = [&](auto&& self, size_t p) -> void {
        size_t pushed = 0;
        for (;;) {
            if (work >= budget) {
                exhausted = true;
                break;
            }
            p = pat.Resolve(p);
            if (p >= pat.Size()) {
                end();
                break;
            }
            work += ErrorMarker::kStepCost;
            if (pat.KindAt(p) == AnswerPattern::Kind::GroupOpen) {
                if (enter(p))
                    for (uint32_t alt : pat.Alternatives(p)) self(self, alt);
                break;
            }
            if (!push(pat.At(p))) break;
            ++pushed, ++p;
        }
        pop(pushed);
    };
    for (uint32_t start : pat.OuterAlternatives()) expand(expand, start);
}

}  // namespace

std::optional<Alignment> AlignChars(std::u16string_view expected, std::u16string_view response) {
    RowAligner al(response);
    for (char16_t e : expected) al.Push(e);
    return al.Finish();
}

bool ErrorMarker::MarkAnswer(std::u16string_view patternText, std::u16string_view responseText, uint32_t mode) {
    // Both texts in their judged form: the operations refer to the response's (MarkTyped maps them back).
    const std::u16string judgedPattern = JudgedForm(patternText), judgedResponse = JudgedForm(responseText);
    const std::u16string_view pattern = judgedPattern, response = judgedResponse;
    for (char16_t ch : pattern) {
        if (ch == u'<' || ch == u'&' || ch == u'*' || ch == u'[' || ch == u'^' || ch == u'\\') return false;
    }
    if (mode > 1) return false;
    // Group nesting drives the recursion below, and the limits bound it.
    if (!lessonfile::WithinAnswerLimits(pattern)) return false;
    if (mode == 1) return MarkWords(pattern, response);

    AnswerPattern pat(pattern);
    RowAligner al(response);
    al.Reserve(kMaxExpansion);
    size_t work = 0;
    exhausted_ = false;
    // An expected text longer than twice the response + 3 costs at least 2 per extra character and is never
    // shown; nor is an alignment of more operations than kMaxOperations.
    const size_t longest = std::min(std::min(kMaxExpansion, kMaxOperations), 2 * response.size() + 3);

    // A group reached again with the same expected length and last character, and rows no cheaper than a
    // state already tried there, cannot lead to a strictly better alignment: the earlier one came first.
    std::unordered_map<uint64_t, std::vector<std::vector<uint16_t>>> tried;
    constexpr size_t kTriedPerState = 8;
    const size_t width = response.size() + 1;
    std::vector<uint16_t> f;
    f.reserve(2 * width + 2);
    auto dominated = [&](size_t p) {
        al.Frontier(f);
        auto& list = tried[uint64_t(p) << 32 | uint64_t(f[0]) << 16 | f[1]];
        work += kWordCost + (list.size() + 2) * 2 * width;  // the look-up, building the state, comparing it
        for (const auto& t : list) {
            bool le = true;
            for (size_t k = 2; k < f.size() && le; ++k) le = t[k] <= f[k];
            if (le) return true;
        }
        if (list.size() < kTriedPerState) list.push_back(f);
        return false;
    };

    // `al` holds the rows of the path being walked.
    WalkExpansions(
        pat, kWorkBudget, work, exhausted_,
        [&](size_t p) { return keepHint_ || !dominated(p); },
        [&](char16_t e) {
            if (al.Length() >= kMaxExpansion) return false;
            // Past the first expansion (the hint), a prefix that cannot lead to a shown alignment better than
            // the best one is not followed: the results are those of trying every expansion.
            if (!keepHint_ && (al.Length() >= longest || al.LowerBound() >= best_[0].distance)) return false;
            al.Push(e);
            work += 3 * width;  // the row, and the two rows the lower bound looks at
            return true;
        },
        [&](size_t n) {
            while (n--) al.Pop();
        },
        [&] {
            work += 2 * width + kMaxOperations;  // the trace back and the copies of a result
            if (keepHint_) {
                hint_ = al.Expected();
                keepHint_ = false;
            }
            if (auto a = al.Finish(); a && a->distance < best_[0].distance) best_[0] = *a;
        });
    return true;
}

bool ErrorMarker::MarkWords(std::u16string_view pattern, std::u16string_view response) {
    AnswerPattern pat(pattern);
    std::u16string expansion;
    size_t work = 0;
    exhausted_ = false;
    const size_t m = response.size();
    // Group choices often spell the same text more than once ({a|aa|}{a|aa|}): it is aligned once, which
    // changes no result since the first of equal results stays.
    std::unordered_set<std::u16string> seen;
    const std::vector<Word> rw = SplitWords(response);
    // Each distinct expected word is aligned with every response word once, for all expansions.
    std::unordered_map<std::u16string, std::vector<WordPair>> rows;
    const PairRows rowOf = [&](std::u16string_view e) -> const std::vector<WordPair>& {
        // The look-up, and this word's share of the two pairings: every remaining response word is tried.
        work += kWordCost * (e.size() + 1) + 2 * kCellCost * (rw.size() + 1);
        auto [it, added] = rows.try_emplace(std::u16string(e));
        if (added) {
            work += kCellCost * (e.size() + 1) * (m + rw.size()) + kPairCost * rw.size();
            it->second = PairRow(e, response, rw);
        }
        return it->second;
    };
    // Every distinct expansion in order. Each costs a look-up of its words, the two pairings of its words
    // with the response's (every remaining word tried for each), and the tidying of the operations.
    WalkExpansions(
        pat, kWordWorkBudget, work, exhausted_, [](size_t) { return true; },
        [&](char16_t e) {
            if (expansion.size() >= kMaxExpansion) return false;
            expansion.push_back(e);
            return true;
        },
        [&](size_t n) { expansion.resize(expansion.size() - n); },
        [&] {
            if (keepHint_) {
                hint_ = expansion;
                keepHint_ = false;
            }
            work += 2 * kCellCost * expansion.size() + kWordCost;  // the look-up among the texts seen
            if (!seen.insert(expansion).second) return;
            work += 4 * kCellCost * (expansion.size() + m);
            if (auto a = AlignWordsWith(expansion, response, rw, rowOf); a && a->distance < best_[1].distance)
                best_[1] = *a;
        });
    return true;
}

std::vector<MarkedPiece> MarkTyped(std::u16string_view typed, const Alignment& a, bool characterMode) {
    const JudgedText judged = JudgeText(typed);
    const std::u16string& text = judged.text;
    const std::vector<JudgedText::Piece>& pieces = judged.pieces;
    std::vector<MarkedPiece> out;
    auto emit = [&](std::u16string_view s, MarkStyle style) {
        if (s.empty()) return;
        if (!out.empty() && out.back().style == style) out.back().text += s;
        else out.push_back({std::u16string(s), style});
    };
    auto source = [&](const JudgedText::Piece& p) { return typed.substr(p.sourceBegin, p.sourceEnd - p.sourceBegin); };

    size_t next = 0;             // the next piece to write
    size_t pos = 0;              // the next character of the judged text to consume
    bool within = false;         // some of piece `next` is consumed
    MarkStyle style = MarkStyle::Plain;
    std::vector<MarkedPiece> held;  // marks met within a piece, written after it

    // Direction controls that stand before the next character.
    auto controls = [&] {
        while (next < pieces.size() && pieces[next].textBegin == pieces[next].textEnd && pieces[next].textBegin <= pos)
            emit(source(pieces[next++]), MarkStyle::Plain);
    };
    auto consume = [&](MarkStyle s) {
        if (pos >= text.size()) return false;
        if (!within) {
            controls();
            within = true;
            style = s;
        } else if (style != s) {
            style = MarkStyle::Substituted;
        }
        if (++pos == pieces[next].textEnd) {
            emit(source(pieces[next++]), style);
            for (const MarkedPiece& m : held) emit(m.text, m.style);
            held.clear();
            within = false;
        }
        return true;
    };
    auto insert = [&](std::u16string_view s, MarkStyle st) {
        if (within) {
            held.push_back({std::u16string(s), st});
            return;
        }
        controls();
        emit(s, st);
    };

    size_t expected = 0;
    for (char16_t op : a.ops) {
        switch (op) {
        case u'.':
            if (!consume(MarkStyle::Plain)) insert(u".", MarkStyle::Plain);
            ++expected;
            break;
        case u'B':
            if (!(pos < text.size() && IsMarkBlank(text[pos]) && consume(MarkStyle::Plain))) insert(u" ", MarkStyle::Plain);
            ++expected;
            break;
        case u'D':
            consume(MarkStyle::Superfluous);
            break;
        case u'S':
            consume(MarkStyle::Substituted);
            ++expected;
            break;
        case u'T':
            consume(MarkStyle::Swapped);
            consume(MarkStyle::Swapped);
            expected += 2;
            break;
        case u'I': {
            char16_t shown = u'*';
            if (characterMode && expected < a.expected.size() && IsSeparator(a.expected[expected]))
                shown = a.expected[expected];
            insert(std::u16string_view(&shown, 1), MarkStyle::Missing);
            ++expected;
            break;
        }
        default:
            insert(std::u16string_view(&op, 1), MarkStyle::Missing);
            ++expected;
            break;
        }
    }
    // What the operations did not reach is written as it is.
    if (within) emit(source(pieces[next++]), style);
    for (const MarkedPiece& m : held) emit(m.text, m.style);
    for (; next < pieces.size(); ++next) emit(source(pieces[next]), MarkStyle::Plain);
    return out;
}

}  // namespace ovanswers
