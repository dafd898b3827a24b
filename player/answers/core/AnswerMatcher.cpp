// The answer matcher: a walk over (pattern position, response position) states, each visited once.
#include "AnswerMatcher.h"

#include "AnswerLimits.h"
#include "AnswerPattern.h"
#include "JudgedText.h"
#include "Normalization.h"

#include <vector>

namespace ovanswers {

namespace {

using Kind = AnswerPattern::Kind;

// The text without its combining marks: where accents do not count, a letter written with marks that do not
// compose with it (Hebrew points, Arabic vowel marks) equals the plain letter, as a precomposed one does by
// the language's accent table.
std::u16string WithoutMarks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        if (base::CanonicalCombiningClass(base::CodePointAt(text, i, &units)) == 0) out.append(text.substr(i, units));
        i += units;
    }
    return out;
}

// Loop: the comparison loop; Scan: a wildcard at p trying the rest of the pattern from successive response
// positions. A fresh attempt (Enter) skips leading spaces and marks and goes on as a Loop state.
enum class State : uint8_t { Loop, Scan };

class Matcher {
public:
    Matcher(const AnswerPattern& pat, std::u16string_view resp, uint32_t flags, const CharClasses& cls)
        : pat_(pat), r_(resp), flags_(flags), cls_(cls), n_(pat.Size()), m_(resp.size()),
          seen_(2 * (n_ + 1) * (m_ + 1), false) {
        BuildFinalTables();
    }

    bool Run() {
        for (uint32_t start : pat_.OuterAlternatives()) Enter(start, 0);
        while (!stack_.empty()) {
            Item it = stack_.back();
            stack_.pop_back();
            if (Step(it)) return true;
        }
        return false;
    }

private:
    struct Item {
        State state;
        uint32_t p, s;
    };

    bool Special(size_t p, char16_t ch) const { return pat_.KindAt(p) == Kind::Char && pat_.At(p) == ch; }
    bool PatSpace(size_t p) const {
        return p < n_ && pat_.KindAt(p) == Kind::Char && cls_.IsSpace(pat_.At(p));
    }

    void Push(State st, size_t p, size_t s) {
        size_t idx = (size_t(st) * (n_ + 1) + p) * (m_ + 1) + s;
        if (seen_[idx]) return;
        seen_[idx] = true;
        stack_.push_back(Item{st, uint32_t(p), uint32_t(s)});
    }

    // Whether the pattern from p can be passed over at the end of the response: spaces, "*", "&", U+0002,
    // marks and (unless counted) punctuation, and any group with an alternative that can be passed over.
    void BuildFinalTables() {
        finalP_.assign(n_ + 1, false);
        finalP_[n_] = true;
        for (size_t i = n_; i-- > 0;) {
            char16_t ch = pat_.At(i);
            switch (pat_.KindAt(i)) {
            case Kind::AltEnd:
                finalP_[i] = finalP_[pat_.Resolve(i)];
                break;
            case Kind::GroupOpen: {
                bool any = false;
                for (uint32_t a : pat_.Alternatives(i)) any = any || finalP_[pat_.Resolve(a)];
                finalP_[i] = any;
                break;
            }
            default:
                finalP_[i] = (cls_.IsSpace(ch) || ch == u'*' || ch == u'&' || ch == 0x0002 || IsBidiMark(ch) ||
                              (!(flags_ & kMatchPunctuation) && cls_.IsPunc(ch))) &&
                             finalP_[i + 1];
            }
        }
        finalS_.assign(m_ + 1, false);
        finalS_[m_] = true;
        for (size_t j = m_; j-- > 0;) {
            char16_t ch = r_[j];
            finalS_[j] = (cls_.IsSpace(ch) || IsBidiMark(ch) || (!(flags_ & kMatchPunctuation) && cls_.IsPunc(ch))) &&
                         finalS_[j + 1];
        }
    }

    bool Final(size_t p, size_t s) const { return finalP_[p] && finalS_[s]; }

    // Characters x and y are equal under the folding switches.
    bool Folded(char16_t x, char16_t y) const {
        if (x == y) return true;
        bool caseFree = !(flags_ & kMatchCase), accentFree = !(flags_ & kMatchAccents);
        if (caseFree && cls_.ToLower(x) == cls_.ToLower(y)) return true;
        if (accentFree && cls_.UnAccent(x) == cls_.UnAccent(y)) return true;
        if (caseFree && accentFree && cls_.ToLower(cls_.UnAccent(x)) == cls_.ToLower(cls_.UnAccent(y))) return true;
        return false;
    }

    // A class at p against y: sets `close` to its "]" (or the end) and returns whether a member matched.
    bool ClassMatches(size_t p, char16_t y, size_t& close) const {
        size_t q = pat_.Resolve(p + 1);
        if (q < n_ && pat_.At(q) == u'-' && y == u'-') {
            close = FindClose(q);
            return true;
        }
        bool matched = false;
        char16_t prev = 0;
        bool havePrev = false;
        while (q < n_ && !(pat_.At(q) == u']' && pat_.KindAt(q) != Kind::Escaped)) {
            if (pat_.At(q) == u'\\' && pat_.KindAt(q) != Kind::Escaped) {
                q = pat_.Resolve(q + 1);
                continue;
            }
            char16_t m = pat_.At(q);
            bool escaped = pat_.KindAt(q) == Kind::Escaped;
            size_t after = pat_.Resolve(q + 1);
            if (!matched && m == u'-' && !escaped && havePrev && after < n_ && pat_.At(after) != u']') {
                // A range u-v: u < y <= v; v is also read as an ordinary member on the next round.
                char16_t v = pat_.At(after);
                if (prev < y && y <= v) matched = true;
            } else if (!matched && Folded(m, y)) {
                matched = true;
            }
            prev = m;
            havePrev = true;
            q = after;
        }
        close = q;
        return matched;
    }

    size_t FindClose(size_t q) const {
        while (q < n_ && !(pat_.At(q) == u']' && pat_.KindAt(q) != Kind::Escaped)) q = pat_.Resolve(q + 1);
        return q;
    }

    // Skips a run of ordinary punctuation in the pattern.
    size_t SkipPatPunc(size_t p) const {
        for (;;) {
            p = pat_.Resolve(p);
            if (p >= n_) return p;
            Kind k = pat_.KindAt(p);
            char16_t ch = pat_.At(p);
            if (k == Kind::GroupOpen) return p;
            if (k == Kind::Char && (ch == u'&' || ch == u'*' || ch == u'^' || ch == u'[' || ch == u'\\')) return p;
            if (!cls_.IsPunc(ch)) return p;
            ++p;
        }
    }

    // A fresh attempt at p, s: leading spaces and marks of both are skipped.
    void Enter(size_t p, size_t s) {
        for (p = pat_.Resolve(p);
             p < n_ && pat_.KindAt(p) == Kind::Char && (cls_.IsSpace(pat_.At(p)) || IsBidiMark(pat_.At(p)));
             p = pat_.Resolve(p + 1)) {
        }
        while (s < m_ && (cls_.IsSpace(r_[s]) || IsBidiMark(r_[s]))) ++s;
        Push(State::Loop, p, s);
    }

    bool Step(Item it) {
        size_t p = it.p, s = it.s;
        if (it.state == State::Scan) {
            // The rest after the wildcard from s; then one position further, for "&" to the end of the
            // response, for "*x" up to and including the first space.
            Enter(p + 1, s);
            if (s < m_ && (Special(p, u'&') || !cls_.IsSpace(r_[s]))) Push(State::Scan, p, s + 1);
            return false;
        }
        for (;;) {
            p = pat_.Resolve(p);
            if (p >= n_ || s >= m_) return Final(p, s);
            if (PatSpace(p) && cls_.IsSpace(r_[s])) {
                while (PatSpace(p)) p = pat_.Resolve(p + 1);
                while (s < m_ && cls_.IsSpace(r_[s])) ++s;
                if (p >= n_ || s >= m_) return Final(p, s);
            }
            Kind k = pat_.KindAt(p);
            char16_t x = pat_.At(p);
            if (k == Kind::GroupOpen) {
                for (uint32_t a : pat_.Alternatives(p)) Enter(a, s);
                return false;
            }
            if (k == Kind::Char) {
                if (x == u'&') {
                    // A run of "&" takes what one takes.
                    for (size_t q = pat_.Resolve(p + 1); q < n_ && Special(q, u'&'); q = pat_.Resolve(p + 1)) p = q;
                    Push(State::Scan, p, s);
                    return false;
                }
                if (x == u'*') {
                    size_t q = pat_.Resolve(p + 1);
                    if (q < n_ && !(pat_.KindAt(q) == Kind::Char && cls_.IsSpace(pat_.At(q)))) {
                        Push(State::Scan, p, s);
                        return false;
                    }
                    // The rest of the current word.
                    while (s + 1 < m_ && !cls_.IsSpace(r_[s]) && !cls_.IsSpace(r_[s + 1])) ++s;
                    ++p, ++s;
                    continue;
                }
                if (x == u'^') {
                    ++p, ++s;
                    continue;
                }
                if (x == u'[') {
                    size_t close = 0;
                    if (!ClassMatches(p, r_[s], close)) return false;
                    p = close + 1 > n_ ? n_ : close + 1;
                    ++s;
                    continue;
                }
                if (x == u'\\') {
                    p = pat_.Resolve(p + 1);
                    if (p >= n_) return Final(p, s);
                    x = pat_.At(p);
                }
            }
            char16_t y = r_[s];
            if (x == y) {
                ++p, ++s;
                continue;
            }
            if (!(flags_ & kMatchPunctuation) && (cls_.IsPunc(x) || cls_.IsPunc(y))) {
                p = SkipPatPunc(p);
                while (s < m_ && cls_.IsPunc(r_[s])) ++s;
                continue;
            }
            if (Folded(x, y)) {
                ++p, ++s;
                continue;
            }
            if (!(flags_ & (kMatchCase | kMatchAccents))) return false;
            if (IsBidiMark(x)) {
                ++p;
            } else if (IsBidiMark(y)) {
                ++s;
            } else {
                return false;
            }
        }
    }

    const AnswerPattern& pat_;
    std::u16string_view r_;
    uint32_t flags_;
    const CharClasses& cls_;
    size_t n_, m_;
    std::vector<bool> seen_;
    std::vector<bool> finalP_, finalS_;
    std::vector<Item> stack_;
};

}  // namespace

bool AnsMatch(std::u16string_view pattern, std::u16string_view response, uint32_t flags,
              const CharClasses& classes) {
    if (!lessonfile::WithinAnswerLimits(pattern)) return false;
    std::u16string p = JudgedForm(pattern), r = JudgedForm(response);
    if (!(flags & kMatchAccents)) {
        p = WithoutMarks(p);
        r = WithoutMarks(r);
    }
    if ((p.size() + 1) * (r.size() + 1) > kMaxMatchCells) return false;
    AnswerPattern pat(p);
    return Matcher(pat, r, flags, classes).Run();
}

}  // namespace ovanswers

