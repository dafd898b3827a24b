// The inside of a script line: text runs and commands in angle brackets, and the operands of a command.
#pragma once

#include "base/core/TextHelpers.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ovscript {

// A fault in one line of a script; the compiler reports it with the file and line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Item {
    enum class Type { Text, Command };
    Type type = Type::Text;
    Kw kw{};                 // Command: which
    std::u16string text;     // Text: the characters ("<<" already made "<"); Command: its operand text
    std::u16string written;  // Command: the whole command as written, for messages
};

// The faults of one line when there are several: each is reported on its own, with the line's number.
class LineFaults : public ScriptError {
public:
    explicit LineFaults(std::vector<std::string> faults) : ScriptError(faults.front()), faults_(std::move(faults)) {}
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    std::vector<std::string> faults_;
};

// The messages of a fault: a LineFaults' each, any other's one.
std::vector<std::string> FaultMessages(const ScriptError& e);

// Cuts a line body into items. Throws ScriptError for a "<" without its ">" or an unknown command name; with
// `faults`, an unknown command is added to them and left out instead, so the rest of the line is still read.
std::vector<Item> ParseItems(std::u16string_view body, std::vector<std::string>* faults = nullptr);

// One operand of a command: a word, or a double-quoted string with \" and \\ escapes.
struct Token {
    std::u16string text;
    bool quoted = false;
};

// Splits operand text at blanks and commas. Throws ScriptError for an unclosed quote.
std::vector<Token> Tokenize(std::u16string_view operands);

using base::Trim;  // a view of the text without blanks and tabs at either end
using base::Narrow;  // for ASCII text only
using base::Widen;
bool IsAscii(std::u16string_view s);

}  // namespace ovscript
