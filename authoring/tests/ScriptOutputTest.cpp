// Writer primitives: formats from the keyword table, line breaking, quoting of author text in commands.
#include "authoring/core/ScriptColours.h"
#include "authoring/core/ScriptOutput.h"

#include <gtest/gtest.h>

namespace ovauthor::test {
namespace {

// A small string source so that the tests see exactly the formats they use.
class Strings : public ScriptStrings {
public:
    std::optional<std::string> Load(uint16_t id) const override {
        switch (id) {
        case 1: return "%%d is %u%%";
        case 2: return "%W and %w";
        case 3: return "[%03u|%s|%c]";
        case 430: return "@";
        case 431: return "x";
        case 448: return "\r\n";
        default: return std::nullopt;
        }
    }
};

TEST(ScriptOutputTest, FormatDirectives) {
    Strings strings;
    ScriptOutput out(strings);
    EXPECT_EQ(out.Format(1, {7u}), u"%d is 7%");
    EXPECT_EQ(out.Format(2, {430u, 431u}), u"<@> and x");
    EXPECT_EQ(out.Format(3, {5u, std::string("ab"), char16_t(0x05D0)}), u"[005|ab|\u05D0]");
    out.Keyword(999);
    EXPECT_TRUE(out.Text().empty());
    EXPECT_EQ(out.MissingIds(), std::set<uint16_t>{999});
}

std::u16string StripAll(const std::u16string& s) {
    std::u16string out;
    for (char16_t c : s)
        if (c != u'\r' && c != u'\n') out.push_back(c);
    return out;
}

TEST(ScriptOutputTest, LineBreaking) {
    Strings strings;
    struct Case { const char* what; std::u16string text; std::vector<size_t> lineLengths; };
    const std::u16string words = std::u16string(230, u'a') + u" " + std::u16string(20, u'b');
    const std::u16string underscore = std::u16string(230, u'a') + u"_" + std::u16string(20, u'b');
    const Case kCases[] = {
        {"exactly the limit", std::u16string(240, u'a'), {240}},
        {"one over, no break point", std::u16string(241, u'a'), {220, 21}},
        {"a 300-character word", std::u16string(300, u'a'), {220, 80}},
        {"a blank at the limit begins the next line", std::u16string(240, u'a') + u" b", {240, 2}},
        {"a blank before the limit ends the line", words, {231, 20}},
        {"an underscore begins the next line", underscore, {230, 21}},
        {"a line feed ends a line", u"ab\ncd", {3, 2}},
        {"so do CR LF and a lone CR", u"ab\r\ncd\ref", {3, 3, 2}},
    };
    for (const Case& c : kCases) {
        ScriptOutput out(strings);
        const size_t lines = out.TextLines(c.text, u"", u"", u"", 240);
        EXPECT_EQ(lines, c.lineLengths.size()) << c.what;
        // Every line ends in CR LF (the prefixes are empty here). A cut is followed by the join mark, which the
        // compiler reads to make one line of the two again; a line end of the text is not.
        const std::u16string t = out.Text();
        const std::u16string mark = JoinMark();
        std::vector<size_t> lengths;  // a line's characters, and 1 for a line end of the text
        std::u16string joined;
        for (size_t at = 0; at < t.size();) {
            size_t end = t.find(u"\r\n", at);
            if (end == std::u16string::npos) end = t.size();
            const bool cut = end < t.size() && t.compare(end + 2, mark.size(), mark) == 0;
            const bool textEnd = end < t.size() && !cut;
            lengths.push_back(end - at + (textEnd ? 1 : 0));
            joined += t.substr(at, end - at) + (textEnd ? u"\n" : u"");
            at = end == t.size() ? end : end + 2 + (cut ? mark.size() : 0);
        }
        EXPECT_EQ(joined.find(mark), std::u16string::npos) << c.what;
        EXPECT_EQ(lengths, c.lineLengths) << c.what;
        EXPECT_EQ(StripAll(joined), StripAll(c.text)) << c.what;
    }
    // A text that ends with a line feed ends with an empty line that still carries its prefixes, so that what the
    // writer puts after the text stays on a line of the text's window.
    ScriptOutput trailing(strings);
    EXPECT_EQ(trailing.TextLines(u"ab\ncd\n", u"?", u"?", u"", 240), 3u);
    EXPECT_EQ(trailing.Text(), u"?ab\r\n?cd\r\n?");
    ScriptOutput empty(strings);
    EXPECT_EQ(empty.TextLines(u"", u"\r\n!", u"!", u"T", 240), 0u);
    EXPECT_EQ(empty.Text(), u"\r\n!T");
    ScriptOutput prefixed(strings);
    prefixed.TextLines(u"a\nb", u"\r\n?", u"?", u"", 240);
    EXPECT_EQ(prefixed.Text(), u"\r\n?a\r\n?b");
    ScriptOutput cut(strings);
    cut.TextLines(u"abc def", u"\r\n&", u"&", u"<R>", 4);
    EXPECT_EQ(cut.Text(), u"\r\n&<R>abc \r\n&<R>" + JoinMark() + u"def");
}

TEST(ScriptOutputTest, AuthorTextInCommands) {
    struct Case { std::u16string text, operand, inQuotes, free; };
    const Case kCases[] = {
        {u"clip1", u"clip1", u"clip1", u"clip1"},
        {u"my clip", u"\"my clip\"", u"my clip", u"my clip"},
        {u"a\"b>c", u"\"a\\\"b>c\"", u"a\\\"b>c", u"a'b)c"},
        {u"x\\y", u"\"x\\\\y\"", u"x\\\\y", u"x\\y"},
        {u"l1\nl2", u"\"l1 l2\"", u"l1 l2", u"l1 l2"},
        {u"", u"\"\"", u"", u""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(QuoteOperand(c.text), c.operand);
        EXPECT_EQ(EscapeInQuotes(c.text), c.inQuotes);
        EXPECT_EQ(FreeCommandText(c.text), c.free);
    }
}

TEST(ScriptOutputTest, ColourTable) {
    EXPECT_EQ(ColourNameByValue(0xC0C0C0), "GRAY");
    EXPECT_EQ(ColourNameByValue(0xBFBFBF), "LTGRAY");
    EXPECT_EQ(ColourNameByValue(0x0000FF), "BLUE");
    EXPECT_EQ(ColourNameByValue(0x123456), "");
    ASSERT_NE(ColourByIndex(22), nullptr);
    EXPECT_EQ(ColourByIndex(22)->name, "GRAY");
    EXPECT_EQ(ColourByIndex(23), nullptr);
}

}  // namespace
}  // namespace ovauthor::test
