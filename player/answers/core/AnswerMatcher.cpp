// The answer matcher: a walk over (pattern position, response position) states, each visited once.
#include "player/answers/core/AnswerMatcher.h"

#include "lessonfile/core/AnswerLimits.h"
#include "player/answers/core/AnswerPattern.h"
#include "player/answers/core/JudgedText.h"
#include "base/core/Normalization.h"

#include <unordered_map>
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
          seen_((2 * (n_ + 1) * (m_ + 1) + 63) / 64, 0) {
        BuildClassTables();
        BuildFinalTables();
        BuildSkipTables();
    }

    bool Run() {
        stack_.reserve(4096);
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
    bool PatSpace(size_t p) const { return p < n_ && pat_.KindAt(p) == Kind::Char && pSpace_[p]; }

    // Marks a state as reached; false when it was reached before. A state's outcome depends on nothing but its
    // pattern and response positions, so one that was reached before has nothing new to give.
    bool Mark(State st, size_t p, size_t s) {
        size_t idx = (size_t(st) * (n_ + 1) + p) * (m_ + 1) + s;
        // Plain words rather than vector<bool>: this is the hottest spot, in a debug build above all.
        uint64_t& word = seen_[idx / 64];
        const uint64_t bit = uint64_t(1) << (idx % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }

    void Push(State st, size_t p, size_t s) {
        if (Mark(st, p, s)) stack_.push_back(Item{st, uint32_t(p), uint32_t(s)});
    }

    // The character classes of both texts, asked of `cls_` once per character rather than once per step: in
    // the player every question goes to the language library.
    struct Folds {
        char16_t lower, plain, lowerPlain;
    };
    static void Classify(std::u16string_view text, const CharClasses& cls, std::vector<uint8_t>& space,
                         std::vector<uint8_t>& punc, std::vector<Folds>& folds) {
        space.resize(text.size());
        punc.resize(text.size());
        folds.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            char16_t ch = text[i];
            space[i] = cls.IsSpace(ch);
            punc[i] = cls.IsPunc(ch);
            char16_t plain = cls.UnAccent(ch);
            folds[i] = Folds{cls.ToLower(ch), plain, cls.ToLower(plain)};
        }
    }
    void BuildClassTables() {
        std::u16string patText(n_, u'\0');
        for (size_t i = 0; i < n_; ++i) patText[i] = pat_.At(i);
        Classify(patText, cls_, pSpace_, pPunc_, pFolds_);
        Classify(r_, cls_, rSpace_, rPunc_, rFolds_);
    }

    // Where the straight runs end: the pattern's ordinary punctuation from p (SkipPatPunc), the response's
    // punctuation and spaces from s. Computed once so that no state walks a long run again.
    void BuildSkipTables() {
        patPuncEnd_.assign(n_ + 1, uint32_t(n_));
        for (size_t i = n_; i-- > 0;) {
            // Resolve() never goes backwards, so what lies after p is known already.
            size_t p = pat_.Resolve(i);
            if (p >= n_) {
                patPuncEnd_[i] = uint32_t(p);
                continue;
            }
            Kind k = pat_.KindAt(p);
            char16_t ch = pat_.At(p);
            bool stop = k == Kind::GroupOpen ||
                        (k == Kind::Char && (ch == u'&' || ch == u'*' || ch == u'^' || ch == u'[' || ch == u'\\')) ||
                        !pPunc_[p];
            patPuncEnd_[i] = stop ? uint32_t(p) : patPuncEnd_[p + 1];
        }
        patLeadEnd_.assign(n_ + 1, uint32_t(n_));
        for (size_t i = n_; i-- > 0;) {
            const size_t p = pat_.Resolve(i);
            const bool lead = p < n_ && pat_.KindAt(p) == Kind::Char && (pSpace_[p] || IsBidiMark(pat_.At(p)));
            patLeadEnd_[i] = p >= n_ ? uint32_t(p) : lead ? patLeadEnd_[std::min(pat_.Resolve(p + 1), n_)]
                                                          : uint32_t(p);
        }
        respLeadEnd_.assign(m_ + 1, uint32_t(m_));
        for (size_t j = m_; j-- > 0;) respLeadEnd_[j] = rSpace_[j] || IsBidiMark(r_[j]) ? respLeadEnd_[j + 1] : uint32_t(j);
        respPuncEnd_.assign(m_ + 1, uint32_t(m_));
        respSpaceEnd_.assign(m_ + 1, uint32_t(m_));
        nextSpace_.assign(m_ + 1, uint32_t(m_));
        for (size_t j = m_; j-- > 0;) {
            respPuncEnd_[j] = rPunc_[j] ? respPuncEnd_[j + 1] : uint32_t(j);
            respSpaceEnd_[j] = rSpace_[j] ? respSpaceEnd_[j + 1] : uint32_t(j);
            nextSpace_[j] = rSpace_[j] ? uint32_t(j) : nextSpace_[j + 1];
        }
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
                finalP_[i] = (pSpace_[i] || ch == u'*' || ch == u'&' || ch == 0x0002 || IsBidiMark(ch) ||
                              (!(flags_ & kMatchPunctuation) && pPunc_[i])) &&
                             finalP_[i + 1];
            }
        }
        finalS_.assign(m_ + 1, false);
        finalS_[m_] = true;
        for (size_t j = m_; j-- > 0;) {
            char16_t ch = r_[j];
            finalS_[j] = (rSpace_[j] || IsBidiMark(ch) || (!(flags_ & kMatchPunctuation) && rPunc_[j])) &&
                         finalS_[j + 1];
        }
    }

    bool Final(size_t p, size_t s) const { return finalP_[p] && finalS_[s]; }

    // The pattern's character at p and the response's at s are equal under the folding switches.
    bool Folded(size_t p, size_t s) const {
        char16_t x = pat_.At(p), y = r_[s];
        if (x == y) return true;
        bool caseFree = !(flags_ & kMatchCase), accentFree = !(flags_ & kMatchAccents);
        const Folds &fx = pFolds_[p], &fy = rFolds_[s];
        if (caseFree && fx.lower == fy.lower) return true;
        if (accentFree && fx.plain == fy.plain) return true;
        if (caseFree && accentFree && fx.lowerPlain == fy.lowerPlain) return true;
        return false;
    }

    // A class at p against the response's character at s: sets `close` to its "]" (or the end) and returns
    // whether a member matched.
    //
    // The members are read from "[" along the pattern (Resolve() carries the reading across the ends of
    // alternatives, so that classes reached through different alternatives share their tails); a "-" between
    // two members is a range from the member read before it. Reading a class again for every state that meets
    // it would cost its length each time, and alternatives that start inside a long class make many classes
    // share one tail: so the tails are read once per character of the response (MembersAfter), right to left,
    // and a class is then answered in constant time.
    bool ClassMatches(size_t p, size_t s, size_t& close) {
        PrepareClasses();
        const char16_t y = r_[s];
        const size_t q = pat_.Resolve(p + 1);
        close = q < n_ ? classEnd_[q] : n_;
        if (q < n_ && pat_.At(q) == u'-' && y == u'-') return true;
        const size_t first = SkipEscapes(q);
        if (MemberEnd(first)) return false;
        return Folded(first, s) || MembersAfter(s)[first];
    }

    bool MemberEnd(size_t q) const { return q >= n_ || (pat_.At(q) == u']' && pat_.KindAt(q) != Kind::Escaped); }
    // A backslash is no member: the character after it is, taken literally.
    size_t SkipEscapes(size_t q) const {
        while (q < n_ && pat_.At(q) == u'\\' && pat_.KindAt(q) != Kind::Escaped) q = pat_.Resolve(q + 1);
        return q;
    }

    // The member read after each member, and the "]" (or the end) each reading reaches; once per pattern.
    void PrepareClasses() {
        if (!nextMember_.empty()) return;
        nextMember_.assign(n_ + 1, uint32_t(n_));
        classEnd_.assign(n_ + 1, uint32_t(n_));
        for (size_t i = n_; i-- > 0;) {
            const size_t after = pat_.Resolve(i + 1);
            nextMember_[i] = uint32_t(std::min(SkipEscapes(after), n_));
            classEnd_[i] = MemberEnd(i) ? uint32_t(i) : after < n_ ? classEnd_[after] : uint32_t(n_);
        }
    }

    // For the response's character at s: whether some member read after the member at each position matches
    // it, the member at that position being the one read before it (a range's lower end).
    const std::vector<uint8_t>& MembersAfter(size_t s) {
        const char16_t y = r_[s];
        std::vector<uint8_t>& after = membersAfter_[y];
        if (!after.empty()) return after;
        after.assign(n_ + 1, 0);
        for (size_t x = n_; x-- > 0;) {
            const size_t a = nextMember_[x];
            if (MemberEnd(a)) continue;
            bool hit = false;
            const size_t v = pat_.Resolve(a + 1);
            if (pat_.At(a) == u'-' && pat_.KindAt(a) != Kind::Escaped && v < n_ && pat_.At(v) != u']') {
                // A range u-v: u < y <= v.
                hit = pat_.At(x) < y && y <= pat_.At(v);
            } else {
                hit = Folded(a, s);
            }
            after[x] = hit || after[a];
        }
        return after;
    }

    // Skips a run of ordinary punctuation in the pattern.
    size_t SkipPatPunc(size_t p) const { return p >= n_ ? pat_.Resolve(p) : patPuncEnd_[p]; }

    // A fresh attempt at p, s: leading spaces and marks of both are skipped (where those runs end is worked
    // out once: a group's alternatives are entered at every response position a wildcard tries).
    void Enter(size_t p, size_t s) {
        p = p < n_ ? patLeadEnd_[p] : pat_.Resolve(p);
        if (s < m_) s = respLeadEnd_[s];
        Push(State::Loop, p, s);
    }

    bool Step(Item it) {
        size_t p = it.p, s = it.s;
        if (it.state == State::Scan) {
            // The rest after the wildcard from s; then one position further, for "&" to the end of the
            // response, for "*x" up to and including the first space.
            Enter(p + 1, s);
            if (s < m_ && (Special(p, u'&') || !rSpace_[s])) Push(State::Scan, p, s + 1);
            return false;
        }
        // The comparison walks straight on from state to state; every state it reaches is marked, so the walk
        // stops where another (an earlier alternative of a group, say) has been before.
        for (bool first = true;; first = false) {
            p = pat_.Resolve(p);
            if (!first && p <= n_ && s <= m_ && !Mark(State::Loop, p, s)) return false;
            if (p >= n_ || s >= m_) return Final(p, s);
            if (PatSpace(p) && rSpace_[s]) {
                while (PatSpace(p)) p = pat_.Resolve(p + 1);
                s = respSpaceEnd_[s];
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
                    if (q < n_ && !(pat_.KindAt(q) == Kind::Char && pSpace_[q])) {
                        Push(State::Scan, p, s);
                        return false;
                    }
                    // The rest of the current word.
                    if (!rSpace_[s]) s = nextSpace_[s] - 1;
                    ++p, ++s;
                    continue;
                }
                if (x == u'^') {
                    ++p, ++s;
                    continue;
                }
                if (x == u'[') {
                    size_t close = 0;
                    if (!ClassMatches(p, s, close)) return false;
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
            if (!(flags_ & kMatchPunctuation) && (pPunc_[p] || rPunc_[s])) {
                p = SkipPatPunc(p);
                s = respPuncEnd_[s];
                continue;
            }
            if (Folded(p, s)) {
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
    std::vector<uint64_t> seen_;
    std::vector<bool> finalP_, finalS_;
    std::vector<uint8_t> pSpace_, pPunc_, rSpace_, rPunc_;
    std::vector<Folds> pFolds_, rFolds_;
    std::vector<uint32_t> patPuncEnd_, respPuncEnd_, respSpaceEnd_, nextSpace_, patLeadEnd_, respLeadEnd_;
    std::vector<Item> stack_;
    std::vector<uint32_t> nextMember_, classEnd_;
    std::unordered_map<char16_t, std::vector<uint8_t>> membersAfter_;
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

