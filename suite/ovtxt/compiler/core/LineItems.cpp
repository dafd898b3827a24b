// Cutting script lines into text and commands.
#include "suite/ovtxt/compiler/core/LineItems.h"

#include "suite/ovtxt/compiler/core/ScriptSource.h"

namespace ovscript {

// Accepts only U+0020 to U+007E, so a tab, a line break or DEL fails just as a letter beyond ASCII
// does. The empty text passes: a caller that needs a name tests for emptiness itself.
bool IsAscii(std::u16string_view s) {
    for (char16_t c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The what() of a LineFaults holds only its first message, so the cast is what brings out the
// others.
std::vector<std::string> FaultMessages(const ScriptError& e) {
    if (const auto* many = dynamic_cast<const LineFaults*>(&e)) return many->Faults();
    return {e.what()};
}

// Walks the body once, gathering characters into a pending text run that is written out when a
// known command begins or the body ends. An empty run gives no item, so two commands side by side
// stand next to each other in the result.
std::vector<Item> ParseItems(std::u16string_view body, std::vector<std::string>* faults) {
    std::vector<Item> items;
    std::u16string text;
    auto flushText = [&] {
        if (text.empty()) return;
        Item it;
        it.type = Item::Type::Text;
        it.text = std::move(text);
        items.push_back(std::move(it));
        // A moved-from string has no specified content; clearing it makes it ready for the next
        // run.
        text.clear();
    };
    for (size_t i = 0; i < body.size(); ++i) {
        char16_t c = body[i];
        if (c != u'<') {
            text.push_back(c);
            continue;
        }
        // Skipping the second "<" keeps it from opening a command: "a<<b" becomes the text "a<b".
        if (i + 1 < body.size() && body[i + 1] == u'<') {
            text.push_back(u'<');
            ++i;
            continue;
        }
        // A command: up to the first ">" outside double quotes.
        size_t j = i + 1;
        bool quoted = false;
        for (; j < body.size(); ++j) {
            // Inside quotes a backslash hides the character after it, so \" does not end the
            // quotes and a later ">" still belongs to the operand.
            if (quoted && body[j] == u'\\' && j + 1 < body.size()) {
                ++j;
                continue;
            }
            if (body[j] == u'"') quoted = !quoted;
            if (!quoted && body[j] == u'>') break;
        }
        // This throws even when faults are collected: without a ">" there is no telling where the
        // command ends and the text goes on.
        if (j >= body.size())
            throw ScriptError("the command \"" + ToUtf8(body.substr(i, 40)) + "\" has no closing >");
        std::u16string_view inside = body.substr(i + 1, j - i - 1);
        size_t length = 0;
        std::optional<Kw> kw = MatchKeyword(inside, &length);
        if (!kw) {
            size_t end = 0;
            while (end < inside.size() && inside[end] != u':' && inside[end] != u';' && inside[end] != u' ') ++end;
            std::string why = "unknown command <" + ToUtf8(inside.substr(0, end)) + "> (write << for a literal <)";
            if (!faults) throw ScriptError(why);
            faults->push_back(std::move(why));
            // The text run is not flushed here, so with a list of faults the text on both sides of
            // an unknown command joins: "a<bad>b" gives the single text "ab". The index stops on
            // the ">" and the loop steps past it.
            i = j;
            continue;
        }
        flushText();
        Item it;
        it.type = Item::Type::Command;
        it.kw = *kw;
        std::u16string_view rest = inside.substr(length);
        // Only one separator after the keyword is dropped; a second one stays part of the operand
        // text.
        if (!rest.empty() && (rest[0] == u':' || rest[0] == u';')) rest.remove_prefix(1);
        it.text = Trim(rest);
        it.written = std::u16string(body.substr(i, j - i + 1));
        items.push_back(std::move(it));
        i = j;
    }
    flushText();
    return items;
}

namespace {

// The edit windows put direction marks (U+202A-U+202E) where a line changes direction, also between the
// operands of a command typed beside right-to-left text: outside quotes they separate operands as blanks do.
bool IsDirectionMark(char16_t c) { return c >= 0x202A && c <= 0x202E; }

}  // namespace

// Blanks and commas weigh the same and runs of them collapse, so "a,,b" gives two tokens. An empty
// operand can only be written as "", which gives an empty token with its quoted flag set.
std::vector<Token> Tokenize(std::u16string_view operands) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < operands.size();) {
        char16_t c = operands[i];
        if (c == u' ' || c == u'\t' || c == u',' || c == u'\r' || c == u'\n' || IsDirectionMark(c)) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'"') {
            t.quoted = true;
            size_t j = i + 1;
            for (; j < operands.size() && operands[j] != u'"'; ++j) {
                if (operands[j] == u'\\' && j + 1 < operands.size() &&
                    (operands[j + 1] == u'"' || operands[j + 1] == u'\\'))
                    ++j;
                t.text.push_back(operands[j]);
            }
            if (j >= operands.size()) throw ScriptError("a quoted operand has no closing \"");
            i = j + 1;
        } else {
            size_t j = i;
            // A quote also ends a plain word: ab"c d" gives the word ab and then the quoted c d.
            while (j < operands.size() && operands[j] != u' ' && operands[j] != u'\t' && operands[j] != u',' &&
                   operands[j] != u'"' && !IsDirectionMark(operands[j]))
                t.text.push_back(operands[j++]);
            i = j;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

}  // namespace ovscript
