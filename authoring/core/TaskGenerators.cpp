// The jumble and matching generators' words, button lines and answers.
#include "authoring/core/TaskGenerators.h"

#include "base/core/TextHelpers.h"

namespace ovauthor {
namespace {

// Tab (0x09) and the no-break space (0xA0) are not blanks here: a tab counts as punctuation below,
// and a no-break space stays inside its word.
bool IsJumbleBlank(char16_t c) { return c == 0x20 || (c >= 0x2002 && c <= 0x200B) || c == 0x3000; }

// The first range takes in the apostrophe and the hyphen, so with punctuation words on, "don't"
// becomes three words. The signs < and > are in neither set and stay in the word.
bool IsJumblePunctuation(char16_t c) {
    return (c >= 0x21 && c <= 0x2F) || c == 0x3A || c == 0x3B || c == 0x3D || c == 0x3F || c == 0x40 ||
           c == 0x200C || c == 0x5F || c == 0x5D || c == 0x5B || c == 0x09 || c == 0xA7 || c == 0xB6;
}

// Reads digits up to the first other character, 0 when there are none: "7x" gives 7. The check
// against 9999 comes before each digit is added, so the result never exceeds 99999: "123456" gives
// 12345.
uint32_t LeadingNumber(const std::string& text) {
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || v > 9999) break;
        v = v * 10 + uint32_t(c - '0');
    }
    return v;
}

// The caret format with its two "%s" filled in order.
std::u16string Caret(std::u16string_view format, const std::string& line, const std::string& column) {
    std::u16string out;
    const std::string* values[2] = {&line, &column};
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // The inserted values are not scanned again, and a third "%s" is copied as it stands.
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next < 2) {
            out += base::Widen(*values[next++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// "<BUTTON; <name>, CREATE "<text>", <kind><W>, <H>>"
std::u16string CreateButton(const std::string& name, const std::u16string& text, const GeneratorButtons& b) {
    std::u16string quoted;
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    // No separator is added between kind and width, because the kind operand brings its own
    // trailing blank: "OWNERDRAW " and "105" give "OWNERDRAW 105".
    return u"<BUTTON; " + base::Widen(name) + u", CREATE \"" + quoted + u"\", " + base::Widen(b.kind + b.width) +
           u", " + base::Widen(b.height) + u">";
}

// "<BUTTON: <name>, FCOLOR, <text colour>><BUTTON: <name>, BCOLOR, <back colour>>"
std::u16string ColourButton(const std::string& name, const GeneratorButtons& b) {
    // Both commands address the button by name, so callers push this line after the one that
    // creates the button.
    return base::Widen("<BUTTON: " + name + ", FCOLOR, " + b.textColour + "><BUTTON: " + name + ", BCOLOR, " +
                       b.backColour + ">");
}

}  // namespace

std::string FormatDecimal(uint32_t value) { return std::to_string(value); }

std::vector<std::u16string> SplitJumbleWords(std::u16string_view sentence, bool punctuationWords) {
    std::vector<std::u16string> words;
    std::u16string word;
    auto end = [&] {
        // Skipping an empty word lets runs of blanks, or a blank after punctuation, add nothing.
        // The clear that follows is needed because a moved-from string has no guaranteed content.
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (char16_t c : sentence) {
        if (IsJumbleBlank(c)) {
            end();
        } else if (punctuationWords && IsJumblePunctuation(c)) {
            end();
            words.push_back(std::u16string(1, c));
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to end it.
    end();
    return words;
}

GeneratorProblem CheckJumbleWords(const std::vector<std::u16string>& words) {
    if (words.empty()) return GeneratorProblem::kNoWords;
    if (words.size() > kJumbleMaxWords) return GeneratorProblem::kTooManyWords;
    // Lengths are UTF-16 units, so a character outside the basic plane counts as two.
    for (const std::u16string& w : words)
        if (w.size() > kJumbleMaxWordUnits) return GeneratorProblem::kWordTooLong;
    return GeneratorProblem::kNone;
}

// Gives four lines per entry of `order`: word button, its colours, slot button, its colours. The
// entries are zero-based indices into `words`; one out of range makes at() throw.
std::vector<std::u16string> JumbleButtonLines(const std::vector<std::u16string>& words,
                                              const std::vector<uint16_t>& order, const std::string& rowA,
                                              const std::string& rowB, const GeneratorButtons& buttons,
                                              std::u16string_view caretFormat) {
    std::vector<std::u16string> lines;
    std::string lineA = rowA, lineB = rowB;
    for (size_t i = 1; i <= order.size(); ++i) {
        // Six columns, 15 apart: positions 1 to 6 give 5, 20, 35, 50, 65, 80, and position 7 is
        // back at 5.
        const std::string x = FormatDecimal(uint32_t((i - 1) % 6 * 15 + 5));
        // The name carries the word's place in the sentence, not on the screen: order[0] = 3 puts
        // "4a" first, and it belongs on slot "4b". The answers rely on this.
        const std::string n = FormatDecimal(uint32_t(order[i - 1]) + 1) + "a";
        const std::string slot = FormatDecimal(uint32_t(i)) + "b";
        lines.push_back(Caret(caretFormat, lineA, x) + CreateButton(n, words.at(order[i - 1]), buttons));
        lines.push_back(ColourButton(n, buttons));
        lines.push_back(base::Widen("<CUR:" + lineB + "," + x + ">") +
                        CreateButton(slot, base::Widen(FormatDecimal(uint32_t(i))), buttons));
        lines.push_back(ColourButton(slot, buttons));
        if (i % 6 == 0) {
            // The first row uses the line text as passed in; later rows are rebuilt from its
            // number, so "07" is followed by "10".
            lineA = FormatDecimal(LeadingNumber(lineA) + 3);
            lineB = FormatDecimal(LeadingNumber(lineB) + 3);
        }
    }
    return lines;
}

MatchingRows CollectMatchingRows(const std::vector<std::u16string>& left, const std::vector<std::u16string>& right) {
    MatchingRows rows;
    std::vector<std::u16string> distractors;
    for (size_t i = 0; i < right.size() && i < kMatchingRows; ++i) {
        // Drops empty rows and rows with only a left item.
        if (right[i].empty()) continue;
        if (i < left.size() && !left[i].empty()) {
            rows.left.push_back(left[i]);
            rows.right.push_back(right[i]);
        } else {
            distractors.push_back(right[i]);
        }
    }
    // With the distractors last, left[i] and right[i] stay a pair for every i below left.size().
    rows.right.insert(rows.right.end(), distractors.begin(), distractors.end());
    return rows;
}

GeneratorProblem CheckMatchingRows(const MatchingRows& rows) {
    return rows.left.empty() ? GeneratorProblem::kNoPair : GeneratorProblem::kNone;
}

std::vector<std::u16string> MatchingButtonLines(const MatchingRows& rows, const std::vector<uint16_t>& order,
                                                const std::string& leftColumn, const std::string& rightColumn,
                                                const std::string& spacing, const GeneratorButtons& buttons,
                                                std::u16string_view caretFormat) {
    const uint32_t step = !spacing.empty() && spacing[0] >= '0' && spacing[0] <= '9' ? uint32_t(spacing[0] - '0') : 0;
    std::vector<std::u16string> lines;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t l = step * uint32_t(i) + 5;
        // Pads to two digits: a spacing of 3 gives "05", "08", "11".
        const std::string line = (l < 10 ? "0" : "") + FormatDecimal(l);
        // Rows past the last pair get a right button only.
        if (i < rows.left.size()) {
            const std::string a = FormatDecimal(uint32_t(i) + 1) + "a";
            lines.push_back(Caret(caretFormat, line, leftColumn) + CreateButton(a, rows.left[i], buttons));
            lines.push_back(ColourButton(a, buttons));
        }
        // Named after the item's index before shuffling, so pair k remains "ka" and "kb" wherever
        // its right item is shown.
        const std::string b = FormatDecimal(uint32_t(order[i]) + 1) + "b";
        lines.push_back(Caret(caretFormat, line, rightColumn) + CreateButton(b, rows.right.at(order[i]), buttons));
        lines.push_back(ColourButton(b, buttons));
    }
    return lines;
}

void SetUpGeneratedTask(LessonNode& task, TaskType type, size_t taskIndex, size_t sources, size_t targets,
                        const LessonStrings& strings) {
    NodeLock(&task, kTaskNode);
    // A task that already has marking options keeps them untouched.
    if (!FirstChildOfType(&task, kMarkingOptions)) {
        LessonNode& o = *NodeAppendChild(task, NewMarkingOptions());
        NodeAppendChild(task, NewResponseTexts(strings));
        o.SetWord(3, uint16_t(o.Word(3) | opt3::kAllAnswers));
        o.SetWord(9, uint16_t((o.Word(9) | opt9::kCaseCounts) & ~opt9::kQuestionInPlace));
    }
    task.SetWord(0, uint16_t(taskIndex));
    task.SetWord(1, type);
    for (size_t r = 0; r < sources; ++r)
        for (size_t c = 0; c < targets; ++c) {
            LessonNode& a = AddTaskAnswer(task);
            // 0 marks a right answer, 1 a wrong one. Two sources and three targets give six
            // answers, of which 1a on 1b and 2a on 2b are right; target 3b has no right source.
            a.SetWord(0, r == c ? 0 : 1);
            // These names must match the ones built for the button lines.
            a.SetText(base::Widen("<BUTTON: " + FormatDecimal(uint32_t(r) + 1) + "a DRAGDROP " +
                                  FormatDecimal(uint32_t(c) + 1) + "b>"));
            AnswerFeedback(a);
        }
    task.SetWord(2, 0);
}

}  // namespace ovauthor
