// The script writer's primitives: keywords by resource id, printf-like lines whose format is itself a
// keyword string, and the line breaker that cuts long texts into script lines. The keyword texts come from a
// ScriptStrings source (the program's resource module; in tests and tools the keyword table itself).
#pragma once

#include "suite/ovtxt/compiler/core/OrvanKeywords.h"
#include "base/core/TextHelpers.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovauthor {

// Where keyword texts come from: 8-bit text by resource id, nothing when the id is missing.
class ScriptStrings {
public:
    virtual ~ScriptStrings() = default;
    virtual std::optional<std::string> Load(uint16_t id) const = 0;
};

// The keyword table of the OrvanScript vocabulary: every script string with its keyword placeholders
// expanded.
class KeywordTableStrings : public ScriptStrings {
public:
    std::optional<std::string> Load(uint16_t id) const override;
};

// One argument of a formatted line: a number (%u, %d), an 8-bit text (%s, widened byte by byte), a UTF-16
// text (%s, %h) or one UTF-16 character (%c).
using ScriptArg = std::variant<uint32_t, std::string, std::u16string, char16_t>;

// Quoting of author text that stands inside a command.
// An operand: as it stands when it is a plain word, else in double quotes with \" and \\ escaped. Control
// characters become blanks.
std::u16string QuoteOperand(std::u16string_view text);
// Text placed inside double quotes that the keyword supplies: \" and \\ escaped, control characters blanked.
std::u16string EscapeInQuotes(std::u16string_view text);
// Free text inside a command that takes the rest of its brackets (a title): angle brackets and double
// quotes, which would end or open a part of the command, become their nearest safe look-alikes.
std::u16string FreeCommandText(std::u16string_view text);

// The script text being built.
class ScriptOutput {
public:
    explicit ScriptOutput(const ScriptStrings& strings) : strings_(strings) {}

    // WriteKeyword: the keyword's text as it stands (nothing for a missing id).
    void Keyword(uint16_t id);
    std::u16string KeywordText(uint16_t id) const;
    // WriteWideText.
    void Wide(std::u16string_view text) { text_.append(text); }
    void Char(char16_t c) { text_.push_back(c); }
    // WriteScriptLine: the keyword as a format ("%%", "%W id", "%w id", "%h text", then %s %u %d %c).
    void Line(uint16_t id, const std::vector<ScriptArg>& args = {});
    std::u16string Format(uint16_t id, const std::vector<ScriptArg>& args = {}) const;
    void Number(uint32_t value) { Line(ovscript::ss::Number, {value}); }
    // WriteTextLines: the text as script lines with prefixes; returns the number of lines written.
    size_t TextLines(std::u16string_view text, std::u16string_view firstPrefix, std::u16string_view nextPrefix,
                     std::u16string_view lineType, size_t maxLength);

    const std::u16string& Text() const { return text_; }
    // Ids the writer asked for that the strings do not hold.
    const std::set<uint16_t>& MissingIds() const { return missing_; }

private:
    std::optional<std::string> Load(uint16_t id) const;

    const ScriptStrings& strings_;
    std::u16string text_;
    mutable std::set<uint16_t> missing_;
};

// A text's line ends as the writers walk them: CR LF, a lone CR and a lone LF each become one line feed, which
// the writers put into the script as the line-end keyword, so that every line of a script ends alike.
std::u16string TextWithLineFeeds(std::u16string_view text);

// What the line breaker writes after the prefixes of a line that goes on from a line it cut: the compiler
// joins the two script lines into one line of the window again.
std::u16string JoinMark();

// How many characters a full line's break moves back from `pos` (the first character that does not fit):
// 0 at a blank, k to put a line feed or underscore at the start of the next line or to keep a blank at the
// end of this one, 20 when there is no break point among the 20 characters before the limit.
size_t LineBreakBackoff(std::u16string_view text, size_t pos);

}  // namespace ovauthor
