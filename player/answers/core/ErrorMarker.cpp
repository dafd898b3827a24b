// The error marker: weighted character alignment, computed one expected character (one row) at a time so
// that the expansions of a pattern share the rows of their common prefix.
#include "ErrorMarker.h"

#include "AnswerPattern.h"
#include "CharClasses.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ovanswers {

bool IsSeparator(char16_t ch) {
    return ch == 0x09 || (ch >= 0x21 && ch <= 0x2F) || ch == u':' || ch == u';' || ch == u'=' || ch == u'?' ||
           ch == 0x40 || ch == u'[' || ch == u']' || ch == u'_' || ch == 0xA7 || ch == 0xB6 || ch == 0x200C ||
           (ch >= 0x3001 && ch <= 0x3030) || ch == 0xE201 || (ch >= 0xFF01 && ch <= 0xFF0F) ||
           (ch >= 0xFF1A && ch <= 0xFF1F) || (ch >= 0xFF3B && ch <= 0xFF40) || (ch >= 0xFF5B && ch <= 0xFF5E);
}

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
    std::vector<uint16_t> Frontier() const {
        size_t i = Length();
        std::vector<uint16_t> f;
        f.reserve(2 * w_ + 2);
        f.push_back(uint16_t(i));
        f.push_back(expected_[i]);
        if (i > 0) f.insert(f.end(), cost_.begin() + (i - 1) * w_, cost_.begin() + i * w_);
        else f.insert(f.end(), w_, 0);
        f.insert(f.end(), cost_.begin() + i * w_, cost_.begin() + (i + 1) * w_);
        return f;
    }

    void Pop() {
        expected_.pop_back();
        cost_.resize(expected_.size() * w_);
        op_.resize(expected_.size() * w_);
    }

    // The alignment of the current expected text, or empty when it is rejected.
    std::optional<Alignment> Finish() const {
        size_t n = Length(), m = w_ - 1;
        uint16_t d = cost_[n * w_ + m];
        if (d > n + 3) return std::nullopt;
        std::u16string rev;
        size_t i = n, j = m;
        while (i > 0 || j > 0) {
            char16_t o = op_[i * w_ + j];
            if (rev.size() >= kMaxOperations) return std::nullopt;
            rev.push_back(o);
            switch (o) {
            case u'.': case u'S': --i, --j; break;
            case u'I': --i; break;
            case u'D': --j; break;
            case u'T': i -= 2, j -= 2; break;
            default: return std::nullopt;
            }
        }
        Alignment a;
        a.ops.assign(rev.rbegin(), rev.rend());
        if (!a.ops.empty() && a.ops.back() == u'I' && IsSeparator(expected_[n])) a.ops.back() = expected_[n];
        a.distance = d;
        return a;
    }

    std::u16string Expected() const { return std::u16string(expected_.begin() + 1, expected_.end()); }

private:
    std::u16string_view r_;
    size_t w_;
    std::u16string expected_;  // 1-based: [0] is a placeholder
    std::vector<uint16_t> cost_;
    std::vector<char16_t> op_;
};

size_t SkipBidi(std::u16string_view t) {
    size_t i = 0;
    while (i < t.size() && IsBidiMark(t[i])) ++i;
    return i;
}

}  // namespace

std::optional<Alignment> AlignChars(std::u16string_view expected, std::u16string_view response) {
    RowAligner al(response);
    for (char16_t e : expected) al.Push(e);
    return al.Finish();
}

bool ErrorMarker::MarkAnswer(std::u16string_view pattern, std::u16string_view response, uint32_t mode) {
    pattern.remove_prefix(SkipBidi(pattern));
    response.remove_prefix(SkipBidi(response));
    for (char16_t ch : pattern) {
        if (ch == u'<' || ch == u'&' || ch == u'*' || ch == u'[' || ch == u'^' || ch == u'\\') return false;
    }
    if (mode != 0) return false;
    // Group nesting drives the recursion below; an expansion holds at most kMaxExpansion characters anyway.
    if (pattern.size() > 16 * kMaxExpansion) return false;

    AnswerPattern pat(pattern);
    RowAligner al(response);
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
    auto dominated = [&](size_t p) {
        std::vector<uint16_t> f = al.Frontier();
        auto& list = tried[uint64_t(p) << 32 | uint64_t(f[0]) << 16 | f[1]];
        work += (list.size() + 2) * 2 * width;  // building the state, and comparing it
        for (const auto& t : list) {
            bool le = true;
            for (size_t k = 2; k < f.size() && le; ++k) le = t[k] <= f[k];
            if (le) return true;
        }
        if (list.size() < kTriedPerState) list.push_back(std::move(f));
        return false;
    };

    // Depth-first over the group choices in order; `p` walks one pattern path, `al` holds its rows.
    auto expand = [&](auto&& self, size_t p) -> void {
        size_t pushed = 0;
        for (;;) {
            if (work >= kWorkBudget) {
                exhausted_ = true;
                break;
            }
            p = pat.Resolve(p);
            if (p >= pat.Size()) {
                work += width;
                if (keepHint_) {
                    hint_ = al.Expected();
                    keepHint_ = false;
                }
                if (auto a = al.Finish(); a && a->distance < best_.distance) best_ = *a;
                break;
            }
            if (pat.KindAt(p) == AnswerPattern::Kind::GroupOpen) {
                if (!keepHint_ && dominated(p)) break;
                for (uint32_t alt : pat.Alternatives(p)) self(self, alt);
                break;
            }
            if (al.Length() >= kMaxExpansion) break;
            // Past the first expansion (the hint), a prefix that cannot lead to a shown alignment better than
            // the best one is not followed: the results are those of trying every expansion.
            if (!keepHint_ && (al.Length() >= longest || al.LowerBound() >= best_.distance)) break;
            al.Push(pat.At(p));
            ++pushed, ++p;
            work += width;
        }
        while (pushed--) al.Pop();
    };
    for (uint32_t start : pat.OuterAlternatives()) expand(expand, start);
    return true;
}

}  // namespace ovanswers
