// Taking an expected answer apart into alternatives and groups.
#include "AnswerPattern.h"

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
    outer_ = ScanScope(0);
    // Every unescaped "{" outside the outer separators opens a group, in the alternatives and in the tail.
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == u'{' && kind_[i] == Kind::Char) {
            kind_[i] = Kind::GroupOpen;
            groupIndex_[i] = uint32_t(groups_.size());
            groups_.push_back(ScanScope(i + 1));
        }
    }
}

std::vector<uint32_t> AnswerPattern::ScanScope(size_t from) {
    std::vector<uint32_t> starts{uint32_t(from)};
    std::vector<uint32_t> ends;
    size_t next = text_.size();
    int depth = 0;
    for (size_t i = from; i < text_.size(); ++i) {
        if (kind_[i] == Kind::Escaped) continue;
        char16_t ch = text_[i];
        if (ch == u'\\') continue;
        if (ch == u'{') {
            ++depth;
        } else if (ch == u'}') {
            if (--depth < 0) {
                ends.push_back(uint32_t(i));
                next = i + 1;
                break;
            }
        } else if (ch == u'|' && depth == 0) {
            ends.push_back(uint32_t(i));
            starts.push_back(uint32_t(i + 1));
        }
    }
    for (uint32_t e : ends) {
        kind_[e] = Kind::AltEnd;
        cont_[e] = uint32_t(next);
    }
    return starts;
}

size_t AnswerPattern::Resolve(size_t i) const {
    while (i < text_.size() && kind_[i] == Kind::AltEnd) i = cont_[i];
    return i;
}

const std::vector<uint32_t>& AnswerPattern::Alternatives(size_t groupOpen) const {
    return groups_[groupIndex_[groupOpen]];
}

}  // namespace ovanswers
