// How the compiler writes each command keyword of a text line: the player's command it becomes and the syntax
// of its operand text. One OV_COMMAND row of OrvanKeywords.inc per keyword; the rows are checked against the
// opcode table when the compiler is built, so a keyword cannot write an operand of another shape than its
// command takes.
#pragma once

#include "suite/ovtxt/compiler/core/LineItems.h"
#include "lessonfile/core/Opcodes.h"
#include "suite/ovtxt/compiler/core/Operands.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace ovscript {

using lessonfile::BlockOp;
using lessonfile::NoOperandOp;
using lessonfile::Operand;
using lessonfile::RestOfGroupOp;
using lessonfile::WordOp;

// A task label that a command names; checked against the lesson's tasks once all of them are known.
struct LabelUse {
    std::string label;
    int line = 0;
    bool gotoTarget = false;  // GOTO: at most 6 characters
};

// What a command names that only the whole lesson can check: a variable shown (SHOW), a condition (IF,
// WHILE), an assignment (LET), an object made (BUTTON CREATE, DRAW: the name), an include file (INCLUDE), a
// language (LANGUAGE, WINDOW LANGUAGE) and a clip of the clip list (SOUND, VIDEO CUE, PLAY, SOUND, WATCH).
struct NameUse {
    Kw kw{};
    std::u16string text;
    int line = 0;
};

// Where an operand's encoder notes the labels and names it meets.
struct LineNotes {
    int line;
    std::vector<LabelUse>& labels;
    std::vector<NameUse>& uses;

    void Label(const std::u16string& label, bool gotoTarget = false) {
        labels.push_back({Narrow(label), line, gotoTarget});
    }
    void Use(Kw kw, std::u16string text) { uses.push_back({kw, std::move(text), line}); }
};

// Encoders of the few commands whose operand follows no common syntax. A block encoder fills the block and may
// trade its command for another block command (a button's colours are an object's).
using WordEncoder = uint16_t (*)(const Item& c, LineNotes& notes);
using BlockEncoder = void (*)(const Item& c, LineNotes& notes, Bytes& block, BlockOp& opcode);
using RestEncoder = void (*)(const Item& c, LineNotes& notes, Bytes& rest);

// The syntax of a command's operand text. Every form but Nothing reads the operand; what it yields follows the
// lead words in the command's operand.
enum class Form : uint8_t {
    Nothing,         // no operand; the lead words are the whole operand
    Anything,        // any operand, ignored (a keyword the player has no command for)
    Number,          // one whole number in [lo, hi]
    OptionalNumber,  // Number, or `fallback` when there is no operand
    Window,          // a window name or number
    OptionalWindow,  // Window, or 0 (the current window) when there is none
    Choice,          // one of a few operand keywords, each giving a word
    Name,            // plain ASCII without blanks, at most `max` characters: UTF-16 text
    Text,            // any text, quoted or not: UTF-16 text
    Media,           // one file or clip name, confined to the lesson's folder: UTF-16 text
    Colour,          // one colour name: its COLORREF as two words, low first
    Label,           // one task label: UTF-16 text
    Labels,          // labels and ranges "a TO b": the player's label list
    Condition,       // the whole operand as written (IF, WHILE, LET): UTF-16 text
    Special,         // a named encoder of its own
};

// What a command does to the line's text style besides its bytes (the compiler keeps the style so that a
// closing size tag can restore the rest of it).
enum class Style : uint8_t {
    None,
    Toggle,      // a style toggle: a second one switches it off
    Colour,      // a text colour: a second one returns to the window's
    SizeTag,     // a size tag: opens its size class (the lead word), a second one returns to the window's
    Reset,       // the window's own style again
    Language,    // the language of the text from here on
    Font,        // the font of the text from here on
};

struct ChoiceWord {
    Kw kw{};
    uint16_t value = 0;
};

struct OperandSyntax {
    static constexpr size_t kMaxLead = 5;
    static constexpr size_t kMaxChoices = 4;

    Form form = Form::Nothing;
    std::array<uint16_t, kMaxLead> lead{};  // words written before what the operand gives
    uint8_t leadCount = 0;
    long lo = 0, hi = 0, fallback = 0;      // Number forms
    size_t max = SIZE_MAX;                  // Name, Text: longest operand in characters
    bool ascii = false;                     // Text: plain ASCII only
    bool optional = false;                  // Text: may be left out (then nothing is written)
    bool file = false;                      // Name: a file name, confined to the lesson's folder
    bool noted = false;                     // Name, Text, Media, Condition: noted for the lesson's name checks
    bool recording = false;                 // Media: a recording's name (a wave file)
    bool gotoTarget = false;                // Label: a GOTO target
    bool needsEquals = false;               // Condition: an assignment
    const char* what = "";                  // the operand, or the whole message for Text and Choice
    std::array<ChoiceWord, kMaxChoices> choices{};
    uint8_t choiceCount = 0;
    Style style = Style::None;
    WordEncoder word = nullptr;
    BlockEncoder block = nullptr;
    RestEncoder rest = nullptr;

    // Builders for the rows; each gives a changed copy.
    constexpr OperandSyntax Lead(std::initializer_list<uint16_t> words) const {
        OperandSyntax s = *this;
        for (uint16_t w : words) {
            if (s.leadCount == kMaxLead) throw "too many lead words";
            s.lead[s.leadCount++] = w;
        }
        return s;
    }
    constexpr OperandSyntax With(Form f) const {
        OperandSyntax s = *this;
        s.form = f;
        return s;
    }
    constexpr OperandSyntax Number(long min, long maxValue, const char* name) const {
        OperandSyntax s = With(Form::Number);
        s.lo = min, s.hi = maxValue, s.what = name;
        return s;
    }
    constexpr OperandSyntax Text(size_t longest = SIZE_MAX, const char* message = "") const {
        OperandSyntax s = With(Form::Text);
        s.max = longest, s.what = message;
        return s;
    }
    constexpr OperandSyntax AsciiText(size_t longest, const char* message) const {
        OperandSyntax s = Text(longest, message);
        s.ascii = true;
        return s;
    }
    constexpr OperandSyntax Media(const char* name) const {
        OperandSyntax s = With(Form::Media);
        s.what = name;
        return s;
    }
    constexpr OperandSyntax Recording(const char* name) const {
        OperandSyntax s = Media(name);
        s.recording = true;
        return s;
    }
    constexpr OperandSyntax Colour() const { return With(Form::Colour); }
    constexpr OperandSyntax Choice(const char* message) const {
        OperandSyntax s = With(Form::Choice);
        s.what = message;
        return s;
    }
    constexpr OperandSyntax When(Kw kw, uint16_t value) const {
        OperandSyntax s = *this;
        if (s.choiceCount == kMaxChoices) throw "too many choices";
        s.choices[s.choiceCount++] = {kw, value};
        return s;
    }
    constexpr OperandSyntax Optional() const {
        OperandSyntax s = *this;
        s.optional = true;
        return s;
    }
    constexpr OperandSyntax Noted() const {
        OperandSyntax s = *this;
        s.noted = true;
        return s;
    }
    constexpr OperandSyntax Keeps(Style kept) const {
        OperandSyntax s = *this;
        s.style = kept;
        return s;
    }
};

// A command keyword of a text line: the command it writes (code 0: none) and its operand.
struct CommandRow {
    Kw kw{};
    uint16_t code = 0;
    Operand shape = Operand::None;
    OperandSyntax syntax;
};

// Every command keyword, in the order of OrvanKeywords.inc.
std::span<const CommandRow> AllCommands();
// The row of a command keyword, or null for a keyword that is no command of a text line.
const CommandRow* FindCommand(Kw kw);

// The builders that the OV_COMMAND rows are written in.
namespace syntax {

struct NoCommand {};  // a keyword the player has no command for
inline constexpr NoCommand kNoCommand{};

constexpr OperandSyntax Nothing() { return {}; }
constexpr OperandSyntax Words(std::initializer_list<uint16_t> words) { return Nothing().Lead(words); }
template <class... W>
constexpr OperandSyntax Words(W... words) { return Words({uint16_t(words)...}); }
constexpr OperandSyntax Anything() { return Nothing().With(Form::Anything); }
constexpr OperandSyntax Number(long lo, long hi, const char* what) { return Nothing().Number(lo, hi, what); }
constexpr OperandSyntax OptionalNumber(long fallback, long lo, long hi, const char* what) {
    OperandSyntax s = Number(lo, hi, what).With(Form::OptionalNumber);
    s.fallback = fallback;
    return s;
}
constexpr OperandSyntax Window() { return Nothing().With(Form::Window); }
constexpr OperandSyntax OptionalWindow() { return Nothing().With(Form::OptionalWindow); }
constexpr OperandSyntax Choice(const char* message) { return Nothing().Choice(message); }
constexpr OperandSyntax Name(size_t max, const char* what) {
    OperandSyntax s = Nothing().With(Form::Name);
    s.max = max, s.what = what;
    return s;
}
constexpr OperandSyntax FileName(size_t max, const char* what) {
    OperandSyntax s = Name(max, what);
    s.file = true;
    return s;
}
constexpr OperandSyntax Text(size_t max = SIZE_MAX, const char* message = "") { return Nothing().Text(max, message); }
constexpr OperandSyntax AsciiText(size_t max, const char* message) { return Nothing().AsciiText(max, message); }
constexpr OperandSyntax Media(const char* what) { return Nothing().Media(what); }
constexpr OperandSyntax Label() { return Nothing().With(Form::Label); }
constexpr OperandSyntax GotoLabel() {
    OperandSyntax s = Label();
    s.gotoTarget = true;
    return s;
}
constexpr OperandSyntax Labels() { return Nothing().With(Form::Labels); }
constexpr OperandSyntax Condition() { return Nothing().With(Form::Condition).Noted(); }
constexpr OperandSyntax Assignment() {
    OperandSyntax s = Condition();
    s.needsEquals = true;
    return s;
}
constexpr OperandSyntax Toggle() { return Nothing().Keeps(Style::Toggle); }
constexpr OperandSyntax TextColour() { return Nothing().Keeps(Style::Colour); }
constexpr OperandSyntax SizeTag(uint16_t sizeClass) { return Words(sizeClass).Keeps(Style::SizeTag); }
constexpr OperandSyntax StyleReset() { return Nothing().Keeps(Style::Reset); }
constexpr OperandSyntax Special(WordEncoder e) {
    OperandSyntax s = Nothing().With(Form::Special);
    s.word = e;
    return s;
}
constexpr OperandSyntax Special(BlockEncoder e) {
    OperandSyntax s = Nothing().With(Form::Special);
    s.block = e;
    return s;
}
constexpr OperandSyntax Special(RestEncoder e) {
    OperandSyntax s = Nothing().With(Form::Special);
    s.rest = e;
    return s;
}

// Whether a syntax can give the operand of a command of shape `shape`: what the walk will read after the
// opcode word is what the encoder writes.
constexpr bool Fits(const OperandSyntax& s, Operand shape) {
    const Form f = s.form;
    const bool styleFits = s.style == Style::None ||
                           ((s.style == Style::Toggle || s.style == Style::Colour || s.style == Style::Reset) &&
                            shape == Operand::None) ||
                           (s.style == Style::SizeTag && shape == Operand::Word) ||
                           ((s.style == Style::Language || s.style == Style::Font) && shape == Operand::Block);
    if (!styleFits) return false;
    switch (shape) {
    case Operand::None: return f == Form::Nothing && s.leadCount == 0;
    case Operand::Word:
        if (f == Form::Nothing) return s.leadCount == 1;
        if (f == Form::Special) return s.word != nullptr;
        return s.leadCount == 0 && (f == Form::Number || f == Form::OptionalNumber || f == Form::Window ||
                                    f == Form::OptionalWindow || f == Form::Choice);
    case Operand::Block:
        if (f == Form::Special) return s.block != nullptr;
        return f != Form::Anything && f != Form::OptionalNumber && f != Form::Window && f != Form::OptionalWindow;
    case Operand::RestOfGroup: return f == Form::Special && s.rest != nullptr;
    }
    return false;
}

// A row of the command table. Built at compile time: a syntax that does not fit its command's operand shape
// stops the build here.
template <Operand kShape>
consteval CommandRow Row(Kw kw, lessonfile::Opcode<kShape> opcode, OperandSyntax s) {
    if (!Fits(s, kShape)) throw "the operand syntax does not fit the command's operand shape";
    return {kw, opcode.code, kShape, s};
}
consteval CommandRow Row(Kw kw, NoCommand, OperandSyntax s) {
    if (s.form != Form::Nothing && s.form != Form::Anything) throw "a keyword without a command reads no operand";
    if (s.leadCount != 0 || s.style != Style::None) throw "a keyword without a command writes nothing";
    return {kw, 0, Operand::None, s};
}

}  // namespace syntax
}  // namespace ovscript
