// The tokenizer of the 8-bit character sources: plain and braced tokens, section starts, bad braced tokens and
// the line count over every line-break convention.
#include "base/core/InfTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

TEST(InfTokenizer, Tokens) {
    struct Case {
        const char* text;
        bool ok;
        char16_t code;
        bool sectionStart;
    };
    const Case cases[] = {
        {"a", true, u'a', false},
        {"  \r\n\t[", true, u'[', true},
        {"{005B}", true, u'[', false},            // a braced bracket starts no section
        {"{00e9}", true, 0xE9, false},
        {"{E9}", true, 0xE9, false},
        {"{FFFF}", true, 0xFFFF, false},
        {"{}", true, 0, false},
        {"{10000}", false, 0, false},             // five digits name no 16-bit code
        {"{00G9}", false, 0, false},
        {"{00E9 }", false, 0, false},
        {"{00E9", false, 0, false},
        {"\xE9", true, 0xE9, false},             // an 8-bit character is that code point
        {"; comment only", false, 0, false},
        {"; comment\r\n;another\r\n  x", true, u'x', false},
        {"", false, 0, false},
    };
    for (const Case& c : cases) {
        InfTokenizer t(c.text);
        EXPECT_EQ(t.ReadCharCode(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(t.Code(), c.code) << c.text;
        EXPECT_EQ(t.IsSectionStart(), c.sectionStart) << c.text;
    }
    // Leading zeros count as digits; a long braced token is bad whether or not its brace closes in time.
    for (const std::string& text : {"{" + std::string(29, '0') + "}", "{" + std::string(30, '0') + "}"}) {
        InfTokenizer t(text);
        EXPECT_FALSE(t.ReadCharCode());
        EXPECT_TRUE(t.BadToken());
    }

    // Lines are counted at every line break, whatever its convention, comments included.
    InfTokenizer t("a\r\nb\nc\rd ; x\r\n;y\n\ne");
    std::string seen;
    std::vector<unsigned> lines;
    while (t.ReadCharCode()) {
        seen += char(t.Code());
        lines.push_back(t.Line());
    }
    EXPECT_EQ(seen, "abcde");
    EXPECT_EQ(lines, (std::vector<unsigned>{0, 1, 2, 3, 6}));
}

}  // namespace
}  // namespace base
