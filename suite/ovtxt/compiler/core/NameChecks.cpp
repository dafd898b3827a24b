// Checking variables, conditions, assignments and answer patterns as the player reads them.
#include "suite/ovtxt/compiler/core/NameChecks.h"

#include "lessonfile/core/AnswerLimits.h"
#include "lessonfile/core/Lesson.h"
#include "suite/ovtxt/compiler/core/LineItems.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "lessonfile/core/SystemVariables.h"

namespace ovscript {
namespace {

std::string Quote(std::u16string_view s) { return "\"" + ToUtf8(s) + "\""; }

// Gives null for a name that is not in the map. The ASCII test comes first because Narrow takes
// ASCII only. The lookup is by exact name, case included, and the pointer leads into the caller's
// map, so it lasts only as long as that entry.
const uint16_t* TypeOf(std::u16string_view name, const VariableTypes& vars) {
    if (!IsAscii(name)) return nullptr;
    auto it = vars.find(Narrow(name));
    return it == vars.end() ? nullptr : &it->second;
}

// A speech score may be read wherever a number may, though CheckAssignment refuses it as a target.
bool IsNumberType(uint16_t t) { return t == lessonfile::kIntegerVariable || t == lessonfile::kSpeechScoreVariable; }

// A whole number as the player reads one: an optional sign and digits.
bool IsNumber(std::u16string_view s) {
    size_t i = !s.empty() && (s[0] == u'+' || s[0] == u'-') ? 1 : 0;
    // Catches both the empty text and a sign with no digit after it.
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < u'0' || s[i] > u'9') return false;
    return true;
}

// The length test keeps a single quote character from counting as both the opening and the closing
// one.
bool IsQuoted(std::u16string_view s) { return s.size() >= 2 && s.front() == u'"' && s.back() == u'"'; }

// Something written as a name: what the author meant as a variable.
bool LooksLikeName(std::u16string_view s) {
    if (s.empty()) return false;
    for (char16_t c : s)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'$' || c == u'.'))
            return false;
    // A leading digit rules a name out, so "2x" is reported as neither a number nor a variable
    // instead of as undeclared.
    return !(s[0] >= u'0' && s[0] <= u'9');
}

// Callers rely on this not returning: CheckCondition and CheckAssignment read through the type
// pointer right after the branch that calls it for a null one.
[[noreturn]] void Undeclared(std::u16string_view name) {
    throw ScriptError("the variable " + Quote(name) + " is not declared (<INTEGER " + ToUtf8(name) +
                      "> or <STRING " + ToUtf8(name) + "> on a lesson line)");
}

// One operand of an integer assignment or comparison: a number or a number variable.
void NumberOperand(std::u16string_view s, const VariableTypes& vars, const char* where) {
    // The variables are asked first, then the number form. What is left is undeclared if it looks
    // like a name and malformed otherwise, so that the message fits the likely mistake.
    if (const uint16_t* t = TypeOf(s, vars)) {
        if (!IsNumberType(*t)) throw ScriptError(Quote(s) + " is a text variable; " + where + " takes numbers");
        return;
    }
    if (IsNumber(s)) return;
    if (LooksLikeName(s)) Undeclared(s);
    throw ScriptError(Quote(s) + " is neither a number nor a variable (" + where + ")");
}

}  // namespace

VariableTypes WithSystemVariables(VariableTypes declared) {
    // emplace leaves an existing entry alone, so where a declared variable shares its name with a
    // system variable, the declared type stays.
    for (const lessonfile::SystemVariable& v : lessonfile::SystemVariables()) declared.emplace(v.name, v.type);
    return declared;
}

void CheckShow(std::u16string_view name, const VariableTypes& vars) {
    if (!TypeOf(name, vars)) Undeclared(name);
}

// Splits the text at its comparison, then lets the type of the left side decide what the right
// side may be: a number or number variable for a number, a quoted text or STRING variable for a
// text. A left side that is no variable passes only as a list of object states.
void CheckCondition(std::u16string_view text, const VariableTypes& vars) {
    // The player takes the first EQ, else LT, else GT, else "=", else "<".
    size_t at = std::u16string_view::npos, length = 2;
    int kind = -1;
    const std::u16string_view tokens[] = {u"EQ", u"LT", u"GT", u"=", u"<"};
    // The order of the tokens decides, not their place in the text, and a token is found even
    // inside a word: "SEQ LT 3" is cut at the EQ of SEQ, leaving "S" on the left and "LT 3" on the
    // right.
    for (int k = 0; k < 5 && at == std::u16string_view::npos; ++k) {
        at = text.find(tokens[k]);
        // Brings the five tokens down to three kinds: 0 for EQ and =, 1 for LT and <, 2 for GT.
        kind = k == 3 ? 0 : k == 4 ? 1 : k;
        length = tokens[k].size();
    }
    if (at == std::u16string_view::npos)
        throw ScriptError("the condition " + Quote(text) + " compares nothing: write name EQ value, name LT value "
                          "or name GT value");
    const std::u16string left(Trim(text.substr(0, at)));
    const std::u16string right(Trim(text.substr(at + length)));
    if (left.empty()) throw ScriptError("the condition " + Quote(text) + " has no variable before its comparison");
    const uint16_t* type = TypeOf(left, vars);
    if (!type) {
        // Not a variable: a list of objects and states, "name = CHECKED, name = UNCHECKED".
        bool list = length == 1 && kind == 0;
        // The bound includes the end of the text so that a trailing comma is seen as an empty pair
        // and refused: in "a = CHECKED," the second round starts at 12, the text's length. Without
        // a further comma the position moves past the end and the loop stops.
        for (size_t a = 0; list && a <= text.size();) {
            size_t comma = text.find(u',', a);
            if (comma == std::u16string_view::npos) comma = text.size();
            const std::u16string_view pair = text.substr(a, comma - a);
            const size_t eq = pair.find(u'=');
            const std::u16string word(eq == pair.npos ? std::u16string_view() : Trim(pair.substr(eq + 1)));
            list = eq != pair.npos && !Trim(pair.substr(0, eq)).empty() && (word == u"CHECKED" || word == u"UNCHECKED");
            a = comma + 1;
        }
        if (list) return;
        Undeclared(left);
    }
    const char* op = kind == 0 ? "EQ" : kind == 1 ? "LT" : "GT";
    if (right.empty())
        throw ScriptError("the condition " + Quote(text) + " has no value after " + (length == 1 ? ToUtf8(text.substr(at, 1)) : op));
    if (IsNumberType(*type)) {
        NumberOperand(right, vars, "the comparison");
        return;
    }
    // Number types have returned by now, so a type other than STRING here is a speech text.
    if (*type != lessonfile::kStringVariable)
        throw ScriptError("the speech text " + Quote(left) + " cannot be compared: copy it to a STRING variable first");
    if (kind != 0) throw ScriptError("the text variable " + Quote(left) + " compares with EQ only");
    if (const uint16_t* r = TypeOf(right, vars)) {
        if (*r != lessonfile::kStringVariable)
            throw ScriptError(Quote(left) + " is a text and " + Quote(right) + " is not a STRING variable");
        return;
    }
    if (IsQuoted(right)) return;
    if (LooksLikeName(right)) Undeclared(right);
    throw ScriptError("a text to compare with stands in double quotes, not " + Quote(right));
}

// Cuts at the first "=", then checks by the target's type: a text takes one quoted text or text
// variable, a number takes one operand or two with an operator between them.
void CheckAssignment(std::u16string_view statement, const VariableTypes& vars) {
    const size_t eq = statement.find(u'=');
    if (eq == std::u16string_view::npos) throw ScriptError("<LET> needs name = value");
    const std::u16string target(Trim(statement.substr(0, eq)));
    const std::u16string expr(Trim(statement.substr(eq + 1)));
    if (target.empty()) throw ScriptError("<LET> names nothing before its =");
    if (expr.empty()) throw ScriptError("<LET " + ToUtf8(target) + " => has no value after its =");
    const uint16_t* type = TypeOf(target, vars);
    if (!type) {
        // Not a variable: the player copies the mark named on the right to the one named on the left.
        if (LooksLikeName(expr) && !TypeOf(expr, vars)) return;
        Undeclared(target);
    }
    if (*type == lessonfile::kSpeechTextVariable || *type == lessonfile::kSpeechScoreVariable)
        throw ScriptError("the speech engine's " + Quote(target) + " cannot be assigned");
    if (*type == lessonfile::kStringVariable) {
        if (const uint16_t* r = TypeOf(expr, vars)) {
            // Only numbers are refused, so a speech text may be copied into a STRING variable;
            // that is the way CheckCondition's message points to for comparing one.
            if (IsNumberType(*r)) throw ScriptError(Quote(target) + " is a text; " + Quote(expr) + " is a number");
            return;
        }
        if (IsQuoted(expr)) return;
        if (LooksLikeName(expr)) Undeclared(expr);
        throw ScriptError("a text variable takes a text in double quotes or another text variable, not " + Quote(expr) +
                          " (texts have no operators)");
    }
    // Without an operator the position is npos and the whole expression becomes the first operand.
    // A leading sign counts as the operator, so "-5" leaves the first operand empty and is
    // refused, hence the hint to write 0 - 5.
    const size_t opAt = expr.find_first_of(u"+-*/");
    const std::u16string first(Trim(std::u16string_view(expr).substr(0, opAt)));
    if (first.empty())
        throw ScriptError("<LET " + ToUtf8(statement) + "> has no value before its " + ToUtf8(expr.substr(0, 1)) +
                          " (write 0 - 5 for a negative number)");
    // Has to run before NumberOperand: "a % b" holds none of the four operators, arrives here
    // whole, and would otherwise be reported as a bad number.
    for (char16_t c : first)
        if (c == u'%' || c == u'^' || c == u'&' || c == u'|' || c == u'=' || c == u'<' || c == u'>' || c == u'(' ||
            c == u')')
            throw ScriptError("<LET> knows the operators + - * / only, not \"" + ToUtf8(std::u16string(1, c)) + "\"");
    NumberOperand(first, vars, "<LET>");
    if (opAt == std::u16string::npos) return;
    const std::u16string second(Trim(std::u16string_view(expr).substr(opAt + 1)));
    if (second.empty()) throw ScriptError("<LET " + ToUtf8(statement) + "> has no value after its operator");
    // The number test comes first so that a signed second operand is not taken for another
    // operator: "3 + -5" passes, while "1 + 2 - 3" leaves "2 - 3" and is refused.
    if (!IsNumber(second) && second.find_first_of(u"+-*/%^&") != std::u16string::npos)
        throw ScriptError("<LET> computes with one operator only: " + Quote(expr));
    NumberOperand(second, vars, "<LET>");
}

// Scans the pattern once for open braces and brackets, but reports the length and the number of
// choices first, so an overlong pattern gets that message even if it is unbalanced too.
void CheckPattern(std::u16string_view pattern, bool cut) {
    int depth = 0;
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        // An escaped character is skipped whole, so \{ and \[ open nothing.
        if (c == u'\\') {
            ++i;
            continue;
        }
        // Braces are structure wherever they stand, as the player takes the pattern apart before matching.
        if (c == u'{') ++depth;
        else if (c == u'}' && depth > 0) --depth;
        else if (inClass) inClass = c != u']';
        else if (c == u'[') inClass = true;
    }
    if (pattern.size() > lessonfile::kMaxAnswerPattern)
        throw ScriptError("the answer is " + std::to_string(pattern.size()) + " characters long; the player takes at most " +
                          std::to_string(lessonfile::kMaxAnswerPattern));
    if (size_t n = lessonfile::AnswerChoices(pattern); n > lessonfile::kMaxAnswerChoices)
        throw ScriptError("the answer has " + std::to_string(n) + " choices (| { & *); the player takes at most " +
                          std::to_string(lessonfile::kMaxAnswerChoices) + ": split it into several answers");
    // A ";" inside braces cuts the answer short: of "{a;b}" only "{a" arrives, and the missing "}"
    // is then really a missing backslash before the ";".
    const char* why = cut ? " (a ; ends the answer: write \\; for one inside it)" : "";
    if (depth > 0) throw ScriptError("a { of the answer has no closing }" + std::string(why));
    if (inClass) throw ScriptError("a [ of the answer has no closing ]" + std::string(why));
}

// Blanks around the "&" do not matter, but any other character beside it makes this false.
bool TakesEveryText(std::u16string_view pattern) { return Trim(pattern) == u"&"; }

}  // namespace ovscript
