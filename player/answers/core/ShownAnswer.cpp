#include "player/answers/core/ShownAnswer.h"

#include "player/answers/core/AnswerPattern.h"

namespace ovanswers {

std::u16string AnswerAsTyped(std::u16string_view pattern) {
    using Kind = AnswerPattern::Kind;
    const AnswerPattern pat(pattern);
    std::u16string out;
    const size_t n = pat.Size();
    size_t i = pat.OuterAlternatives().empty() ? 0 : pat.OuterAlternatives().front();
    // Each step moves forward in the text (a group's first alternative starts after its brace, and an
    // alternative's end goes on after the group), so the walk ends.
    while (i < n) {
        switch (pat.KindAt(i)) {
        case Kind::Escaped:
            out.push_back(pat.At(i++));
            break;
        case Kind::GroupOpen: {
            const auto& alternatives = pat.Alternatives(i);
            i = alternatives.empty() ? i + 1 : alternatives.front();
            break;
        }
        case Kind::AltEnd:
            i = pat.Resolve(i);
            break;
        case Kind::Char: {
            const char16_t ch = pat.At(i++);
            if (ch == u'\\' || ch == u'&' || ch == u'*' || ch == u'^' || ch == u'\x02') break;
            if (ch != u'[') {
                out.push_back(ch);
                break;
            }
            // A class: its first member stands for it.
            bool took = false;
            while (i < n && !(pat.KindAt(i) == Kind::Char && pat.At(i) == u']')) {
                const bool literal = pat.KindAt(i) == Kind::Escaped;
                if (!took && (literal || pat.At(i) != u'\\')) {
                    out.push_back(pat.At(i));
                    took = true;
                }
                ++i;
            }
            if (i < n) ++i;
            break;
        }
        }
    }
    return out;
}

}  // namespace ovanswers
