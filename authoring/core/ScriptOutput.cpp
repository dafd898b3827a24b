// Writer primitives of the lesson script.
#include "authoring/core/ScriptOutput.h"

#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

namespace ovauthor {
namespace {

// Builds script text in memory from keyword strings looked up by id, and holds the helpers that
// make author text fit inside it. ScriptOutput's lookups go through its Load, which records absent
// ids while writing goes on with empty text. Format expands a keyword string as a printf-like
// pattern; TextLines cuts long text into prefixed lines, with LineBreakBackoff choosing the cut
// and JoinMark tying the pieces together. The quoting helpers keep no state, so the caller picks
// the one that suits the place its text goes.
bool IsKeyboardSpace(char16_t c) { return c == u' '; }

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::u16string TextWithLineFeeds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            // Steps over the LF of a CR LF pair, so the pair yields one line end and not two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::u16string JoinMark() {
    const std::string_view word = ovscript::Text(ovscript::Kw::Join);
    return u"<" + std::u16string(word.begin(), word.end()) + u">";
}

std::optional<std::string> KeywordTableStrings::Load(uint16_t id) const { return ovscript::ExpandScriptString(id); }

std::u16string QuoteOperand(std::u16string_view text) {
    // An empty operand is not plain: it is written as a pair of quotes, so it still takes up its
    // place in the command.
    bool plain = !text.empty();
    for (char16_t c : text)
        if (IsControl(c) || c == u' ' || c == u',' || c == u'"' || c == u'<' || c == u'>' || c == u'\\' || c == u';')
            plain = false;
    if (plain) return std::u16string(text);
    return u"\"" + EscapeInQuotes(text) + u"\"";
}

std::u16string EscapeInQuotes(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') out.push_back(u'\\');
        out.push_back(IsControl(c) ? u' ' : c);
    }
    return out;
}

std::u16string FreeCommandText(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        // Each replacement is one character for one, so the text keeps its length.
        if (IsControl(c)) c = u' ';
        else if (c == u'<') c = u'(';
        else if (c == u'>') c = u')';
        else if (c == u'"') c = u'\'';
        out.push_back(c);
    }
    return out;
}

std::optional<std::string> ScriptOutput::Load(uint16_t id) const {
    std::optional<std::string> s = strings_.Load(id);
    // missing_ is mutable so that the const KeywordText and Format can record an id too.
    if (!s) missing_.insert(id);
    return s;
}

void ScriptOutput::Keyword(uint16_t id) { text_ += KeywordText(id); }

std::u16string ScriptOutput::KeywordText(uint16_t id) const { return base::Widen(Load(id).value_or("")); }

void ScriptOutput::Line(uint16_t id, const std::vector<ScriptArg>& args) { text_ += Format(id, args); }

std::u16string ScriptOutput::Format(uint16_t id, const std::vector<ScriptArg>& args) const {
    const std::string format = Load(id).value_or("");
    std::u16string out;
    size_t next = 0;
    // Hands out the arguments in order. A pattern that asks for more than it was given gets null,
    // which asNumber reads as 0 and asText as empty, so nothing is read past the end.
    auto arg = [&]() -> const ScriptArg* { return next < args.size() ? &args[next++] : nullptr; };
    auto asNumber = [](const ScriptArg* a) -> uint32_t {
        if (!a) return 0;
        if (auto* n = std::get_if<uint32_t>(a)) return *n;
        if (auto* c = std::get_if<char16_t>(a)) return *c;
        return 0;
    };
    auto asText = [](const ScriptArg* a) -> std::u16string {
        if (!a) return {};
        if (auto* s = std::get_if<std::string>(a)) return base::Widen(*s);
        if (auto* w = std::get_if<std::u16string>(a)) return *w;
        if (auto* c = std::get_if<char16_t>(a)) return std::u16string(1, *c);
        return std::u16string(1, char16_t(std::get<uint32_t>(*a)));
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A "%" at the very end has no conversion after it and is copied as it stands.
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(char16_t(static_cast<unsigned char>(c)));
            continue;
        }
        // Flags and width: "%03u".
        size_t j = i + 1;
        bool zero = false;
        size_t width = 0;
        if (format[j] == '0') zero = true, ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') width = width * 10 + size_t(format[j++] - '0');
        if (j >= format.size()) break;
        const char conv = format[j];
        i = j;
        std::u16string expanded;
        switch (conv) {
        case '%': expanded = u"%"; break;
        // The argument is itself a keyword id: its text is looked up and put in angle brackets,
        // where %w leaves them off.
        case 'W': expanded = u"<" + KeywordText(uint16_t(asNumber(arg()))) + u">"; break;
        case 'w': expanded = KeywordText(uint16_t(asNumber(arg()))); break;
        case 'h': case 's': case 'c': expanded = asText(arg()); break;
        case 'u': case 'd': {
            const ScriptArg* a = arg();
            // The cast to int32_t gives %d its sign: 0xFFFFFFFF prints as -1, while %u prints
            // 4294967295.
            std::string digits = std::to_string(conv == 'd' ? int64_t(int32_t(asNumber(a))) : int64_t(asNumber(a)));
            expanded = base::Widen(digits);
            break;
        }
        default: expanded = u"%" + std::u16string(1, char16_t(conv)); break;
        }
        while (expanded.size() < width) expanded.insert(expanded.begin(), zero ? u'0' : u' ');
        out += expanded;
    }
    return out;
}

size_t LineBreakBackoff(std::u16string_view text, size_t pos) {
    if (pos < text.size() && IsKeyboardSpace(text[pos])) return 0;
    for (size_t k = 0;; ++k) {
        // Here k is pos + 1, one more than the characters before pos; TextLines clamps it to its
        // column.
        if (k > pos) return k;  // the text starts here: nothing further back
        const char16_t ck = pos - k < text.size() ? text[pos - k] : 0;
        if (ck == u'\n' || ck == u'_') return k;
        if (k + 1 == 20) return 20;
        // In "ab cd" with pos at "d", k reaches 1 because a blank stands before "c": the blank
        // stays on this line and "cd" moves to the next.
        if (pos >= k + 1 && IsKeyboardSpace(text[pos - k - 1])) return k;
    }
}

size_t ScriptOutput::TextLines(std::u16string_view raw, std::u16string_view firstPrefix,
                               std::u16string_view nextPrefix, std::u16string_view lineType, size_t maxLength) {
    const std::u16string text = TextWithLineFeeds(raw);
    std::u16string buffer(firstPrefix);
    buffer += lineType;
    // An empty text still writes its prefixes, but counts as no line.
    if (text.empty()) {
        text_ += buffer;
        return 0;
    }
    size_t lines = 0, column = 0;
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'\n') {
            buffer += KeywordText(ovscript::ss::LineEnd);
            text_ += buffer;
            ++lines;
            buffer.assign(nextPrefix);
            buffer += lineType;
            column = 0;
            ++i;
            continue;
        }
        if (column == maxLength) {
            // Clamped to the characters taken from the text on this line, so the resize below
            // cannot eat into the prefix or the join mark.
            size_t n = std::min(LineBreakBackoff(text, i), column);
            i -= n;
            buffer.resize(buffer.size() - n);
            buffer += KeywordText(ovscript::ss::LineEnd);
            text_ += buffer;
            ++lines;
            buffer.assign(nextPrefix);
            buffer += lineType;
            buffer += JoinMark();  // the compiler joins the cut line up again
            column = 0;
            if (n == maxLength) {  // no progress possible: take the character as it stands
                buffer.push_back(text[i++]);
                column = 1;
            }
            continue;
        }
        buffer.push_back(c);
        ++column;
        ++i;
    }
    // A text that ends with a line feed ends with an empty line of its window: it gets its prefixes, so that
    // what the writer puts next stays on a line of that window.
    if (column != 0 || text.back() == u'\n') {
        // The last line goes out without a line end, so the caller can add to it or end it.
        text_ += buffer;
        ++lines;
    }
    return lines;
}

}  // namespace ovauthor
