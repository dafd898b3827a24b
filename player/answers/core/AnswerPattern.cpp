// Taking an expected answer apart into alternatives and groups.
#include "player/answers/core/AnswerPattern.h"

namespace ovanswers {

namespace {
constexpr uint32_t kNone = 0xFFFFFFFFu;
}

AnswerPattern::AnswerPattern(std::u16string_view text)
    : text_(text), kind_(text.size(), Kind::Char), cont_(text.size(), kNone), groupIndex_(text.size(), kNone) {
    // Escapes first: the character after an unescaped backslash is literal everywhere.
    for (size_t i = 0; i + 1 < text_.size(); ++i) {
        if (text_[i] == u'\\' && kind_[i] != Kind::Escaped) kind_[i + 1] = Kind::Escaped;
    }
    // One pass with a stack of open groups. "|" separates the alternatives of the innermost open group, or the
    // outer alternatives when no group is open; "}" closes the innermost group, or ends the outer alternatives
    // when none is open (after that the text is the tail that follows each of them, where a "|" or "}"
    // outside every group is literal). A group never closed runs to the end of the pattern.
    struct Scope {
        uint32_t group;             // index into groups_, or kNone for the outer alternatives
        std::vector<uint32_t> ends; // its "|" (and closing "}") positions
    };
    std::vector<Scope> open;
    open.push_back({kNone, {}});
    outer_.push_back(0);
    bool outerOpen = true;
    auto close = [&](Scope& sc, size_t next) {
        for (uint32_t e : sc.ends) {
            kind_[e] = Kind::AltEnd;
            cont_[e] = uint32_t(next);
        }
    };
    for (size_t i = 0; i < text_.size(); ++i) {
        if (kind_[i] == Kind::Escaped || text_[i] == u'\\') continue;
        const char16_t ch = text_[i];
        if (ch == u'{') {
            kind_[i] = Kind::GroupOpen;
            groupIndex_[i] = uint32_t(groups_.size());
            groups_.push_back({uint32_t(i + 1)});
            open.push_back({groupIndex_[i], {}});
        } else if (ch == u'|' || ch == u'}') {
            const bool inGroup = open.size() > 1;
            if (!inGroup && !outerOpen) continue;  // the tail: literal
            Scope& sc = open.back();
            sc.ends.push_back(uint32_t(i));
            if (ch == u'|') {
                (inGroup ? groups_[sc.group] : outer_).push_back(uint32_t(i + 1));
                continue;
            }
            close(sc, i + 1);
            if (inGroup) open.pop_back();
            else outerOpen = false, open.back().ends.clear();
        }
    }
    // Scopes still open run to the end of the pattern.
    for (Scope& sc : open)
        if (sc.group != kNone || outerOpen) close(sc, text_.size());
    // Where each alternative end finally goes on: ends only point forward, so one pass from the back.
    resolved_.resize(text_.size());
    for (size_t i = text_.size(); i-- > 0;) {
        if (kind_[i] != Kind::AltEnd) resolved_[i] = uint32_t(i);
        else resolved_[i] = cont_[i] >= text_.size() ? uint32_t(text_.size()) : resolved_[cont_[i]];
    }
}

const std::vector<uint32_t>& AnswerPattern::Alternatives(size_t groupOpen) const {
    return groups_[groupIndex_[groupOpen]];
}

}  // namespace ovanswers
