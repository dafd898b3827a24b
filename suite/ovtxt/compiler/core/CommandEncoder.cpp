// Encoding script commands into the player's command groups, by the command table.
#include "suite/ovtxt/compiler/core/CommandEncoder.h"

#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "suite/ovtxt/compiler/core/OwnSyntaxCommands.h"

#include <vector>

namespace ovscript {
namespace syntax {
namespace {

using namespace lessonfile::op;

// Writes script items into one byte group, choosing each command's bytes by a table whose rows are
// fixed when the compiler is built. Add passes text to AddText and commands to AddCommand, which
// finds the row and writes by its operand shape: a bare opcode, a word, a block led by its size,
// or unframed bytes to the end of the group. Operands are built before their opcode is appended,
// so one that throws leaves the group as it was. The style fields record what the line has
// switched on, and FontSize reads them to restore it.
constexpr CommandRow kCommands[] = {
#define OV_COMMAND(Name, text, operands, meaning, opcode, operandSyntax) Row(Kw::Name, k##opcode, operandSyntax),
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

}  // namespace
}  // namespace syntax

std::span<const CommandRow> AllCommands() { return syntax::kCommands; }

const CommandRow* FindCommand(Kw kw) {
    // Built once, on the first call, and indexed by the keyword's number; a keyword without a row
    // keeps its null.
    static const std::vector<const CommandRow*> byKeyword = [] {
        std::vector<const CommandRow*> v(AllKeywords().size(), nullptr);
        for (const CommandRow& row : syntax::kCommands) v[size_t(row.kw)] = &row;
        return v;
    }();
    return size_t(kw) < byKeyword.size() ? byKeyword[size_t(kw)] : nullptr;
}

bool ColourValue(Kw kw, uint32_t* colourref) {
    const CommandRow* row = FindCommand(kw);
    // The style is tested first, so a command that is not a text colour gives false before its
    // code is looked up.
    return row && row->syntax.style == Style::Colour && lessonfile::TextColourOf(row->code, colourref);
}

namespace {

// Ends the switches of Word and Block. Row refuses at build time the forms that would get here, so
// this guards against a form added to Fits but not to those switches.
[[noreturn]] void NoEncoder(const Item& c) {
    throw ScriptError(CommandName(c) + ": the compiler has no encoder for this operand");
}

// One of the operand keywords of a Choice, as its word.
uint16_t ChoiceOperand(const Item& c, const OperandSyntax& s) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() == 1)
        for (size_t i = 0; i < s.choiceCount; ++i)
            if (Is(tok[0], s.choices[i].kw)) return s.choices[i].value;
    Fail(c, s.what);
}

// Labels and ranges "a TO b", each range led by its mark word, the list ended by a zero word.
void LabelList(const Item& c, LineNotes& notes, Bytes& b) {
    constexpr uint16_t kLabelRange = 0x00FF;
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "names no task");
    auto label = [&](const Token& t) {
        if (t.quoted || !IsLabel(t.text)) Fail(c, "\"" + ToUtf8(t.text) + "\" is not a task label");
        notes.Label(t.text);
        return t.text;
    };
    for (size_t i = 0; i < tok.size(); ++i) {
        // A range takes three tokens, so "1 TO 5 7" gives the mark, "1", "5", then "7" alone and
        // the closing zero word.
        if (i + 2 < tok.size() && Is(tok[i + 1], Kw::To)) {
            PutU16(b, kLabelRange);
            PutText16(b, label(tok[i]));
            PutText16(b, label(tok[i + 2]));
            i += 2;
        } else {
            PutText16(b, label(tok[i]));
        }
    }
    PutU16(b, 0);
}

}  // namespace

void GroupEncoder::Op(NoOperandOp opcode) { PutU16(group_, opcode); }

void GroupEncoder::Op(WordOp opcode, uint16_t value) {
    PutU16(group_, opcode);
    PutU16(group_, value);
}

void GroupEncoder::Op(BlockOp opcode, const Bytes& block) {
    // The size must fit in one word. Testing it before the first write keeps a refused block from
    // leaving half a command in the group.
    if (block.size() > 0xFFFF) throw ScriptError("a command is longer than 65535 bytes");
    PutU16(group_, opcode);
    PutU16(group_, uint16_t(block.size()));
    group_.insert(group_.end(), block.begin(), block.end());
}

void GroupEncoder::OpRestOfGroup(RestOfGroupOp opcode, const Bytes& rest) {
    PutU16(group_, opcode);
    group_.insert(group_.end(), rest.begin(), rest.end());
    // No size is written, so bytes added later would read as part of this operand.
    sealed_ = true;
}

void GroupEncoder::Add(const std::vector<Item>& items, std::vector<std::string>* faults) {
    for (const Item& it : items) {
        try {
            if (it.type == Item::Type::Text) AddText(it.text);
            else AddCommand(it);
        } catch (const ScriptError& e) {
            // Without a fault list the first error ends the line; with one, the next item is still
            // encoded.
            if (!faults) throw;
            faults->push_back(e.what());
        }
        // Stands outside the try, so an overlong line throws even when faults are being collected.
        if (group_.size() > 0xFFFE) throw ScriptError("the line is longer than the player's 65534 bytes of commands");
    }
}

void GroupEncoder::AddText(std::u16string_view text) {
    // Tested before the seal, so empty text after a sealing command is no error.
    if (text.empty()) return;
    if (sealed_) throw ScriptError("nothing may follow <CAPTURE>, <MAIL>, <HTML> or <VOICE> on its line");
    Bytes b;
    PutText16(b, text);
    Op(op::kText, b);
}

void GroupEncoder::AddCommand(const Item& c) {
    if (sealed_) throw ScriptError("nothing may follow <CAPTURE>, <MAIL>, <HTML> or <VOICE> on its line");
    const CommandRow* row = FindCommand(c.kw);
    if (!row) throw ScriptError(CommandName(c) + " does not belong in a text line");
    const OperandSyntax& s = row->syntax;
    LineNotes notes{line_, labels_, uses_};
    // Must come before the shape switch: such a row can have shape None, where NoOperands would
    // check an operand that is meant to be ignored.
    if (s.form == Form::Anything) return;
    // Language and font commands carry a block, so they go on to the shape switch and are
    // remembered there.
    if (s.style != Style::None && s.style != Style::Language && s.style != Style::Font) return Styled(*row, c);
    switch (row->shape) {
    case Operand::None:
        NoOperands(c);
        // Code 0 marks a keyword without a player command: its operand is still checked, but
        // nothing is written.
        if (row->code != 0) Op(NoOperandOp{row->code});
        return;
    case Operand::Word: Op(WordOp{row->code}, Word(*row, c, notes)); return;
    case Operand::Block: {
        Bytes b;
        BlockOp opcode{row->code};
        // May replace opcode through the reference, so the opcode is written only after the block
        // is filled.
        Block(*row, c, notes, b, opcode);
        if (s.style == Style::Language) language_ = OneText(c);
        if (s.style == Style::Font) font_ = OneText(c);
        Op(opcode, b);
        return;
    }
    case Operand::RestOfGroup: {
        Bytes rest;
        s.rest(c, notes, rest);
        OpRestOfGroup(RestOfGroupOp{row->code}, rest);
        return;
    }
    }
}

uint16_t GroupEncoder::Word(const CommandRow& row, const Item& c, LineNotes& notes) {
    const OperandSyntax& s = row.syntax;
    switch (s.form) {
    // Fits demands exactly one lead word here, and that word is the whole operand.
    case Form::Nothing: NoOperands(c); return s.lead[0];
    case Form::Number: return uint16_t(RequiredNumber(c, s.lo, s.hi, s.what));
    case Form::OptionalNumber: return uint16_t(OptionalNumber(c, s.fallback, s.lo, s.hi, s.what));
    case Form::Window: return WindowOperand(c, false);
    case Form::OptionalWindow: return WindowOperand(c, true);
    case Form::Choice: return ChoiceOperand(c, s);
    case Form::Special: return s.word(c, notes);
    default: NoEncoder(c);
    }
}

void GroupEncoder::Block(const CommandRow& row, const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode) {
    const OperandSyntax& s = row.syntax;
    // Lead words go in before the form is looked at, so a special encoder receives a block that
    // already holds them. With lead word 3 and the number 7 the block is 3, 7.
    for (size_t i = 0; i < s.leadCount; ++i) PutU16(b, s.lead[i]);
    switch (s.form) {
    case Form::Nothing: NoOperands(c); return;
    case Form::Number: PutU16(b, uint16_t(RequiredNumber(c, s.lo, s.hi, s.what))); return;
    case Form::Choice: PutU16(b, ChoiceOperand(c, s)); return;
    case Form::Name: {
        const std::u16string t = s.file ? OneFileName(c, s.max, s.what) : OneName(c, s.max, s.what);
        PutText16(b, t);
        if (s.noted) notes.Use(c.kw, t);
        return;
    }
    case Form::Text: {
        // The command is still written, its block holding just the lead words, if there are any.
        if (s.optional && c.text.empty()) return;
        const std::u16string t = OneText(c);
        if ((s.ascii && !IsAscii(t)) || t.size() > s.max) Fail(c, s.what);
        PutText16(b, t);
        if (s.noted) notes.Use(c.kw, t);
        return;
    }
    case Form::Media: {
        const std::u16string t = OneMediaName(c, s.what, s.recording);
        PutText16(b, t);
        if (s.noted) notes.Use(c.kw, t);
        return;
    }
    case Form::Colour: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 1) Fail(c, "needs one colour name");
        const uint32_t v = ColourOperand(tok[0], c);
        PutU16(b, uint16_t(v));
        // 0x00FF8040 is written as 0x8040, then 0x00FF.
        PutU16(b, uint16_t(v >> 16));
        return;
    }
    case Form::Label: {
        const std::u16string label = OneText(c);
        if (!IsLabel(label)) Fail(c, "\"" + ToUtf8(label) + "\" is not a task label");
        notes.Label(label, s.gotoTarget);
        PutText16(b, label);
        return;
    }
    case Form::Labels: LabelList(c, notes, b); return;
    case Form::Condition: {
        // Takes the operand as written rather than through OneText.
        const std::u16string& t = c.text;
        if (t.empty()) Fail(c, "an operand is missing");
        if (s.needsEquals && t.find(u'=') == std::u16string::npos) Fail(c, "needs name = value");
        if (s.noted) notes.Use(c.kw, t);
        PutText16(b, t);
        return;
    }
    case Form::Special: s.block(c, notes, b, opcode); return;
    default: NoEncoder(c);
    }
}

// The commands that change the line's text style, which the encoder keeps.
void GroupEncoder::Styled(const CommandRow& row, const Item& c) {
    NoOperands(c);
    // A size tag takes a word, so it must leave before the bare opcode is written below.
    if (row.syntax.style == Style::SizeTag) return FontSize(row.syntax.lead[0]);
    const NoOperandOp opcode{row.code};
    Op(opcode);
    switch (row.syntax.style) {
    // The bit number is the opcode less 0x400, so 0x403 flips bit 3; a toggle's code must lie
    // within 0x400 to 0x41F to fit the 32 bits.
    case Style::Toggle: toggles_ ^= 1u << (opcode - 0x400); break;
    // Colours do not nest: after red, blue, blue the window's colour is in force, not red.
    case Style::Colour: colour_ = (colour_ == opcode || opcode == op::kDefaultColour) ? NoOperandOp{0} : opcode; break;
    case Style::Reset:
        // Everything remembered must go, or a later closing size tag would switch on again what
        // this reset ended.
        toggles_ = 0;
        colour_ = {0};
        sizeClass_ = -1;
        language_.clear();
        font_.clear();
        break;
    default: break;
    }
}

// An FS tag opens a size; the same tag again returns to the window's size. The player has no command for
// that, so the line's style is reset and what is still open on the line is switched on again.
void GroupEncoder::FontSize(uint16_t sizeClass) {
    // A different size replaces the open one without stacking: sizes 3, 5, 5 end at the window's
    // size, not at 3.
    if (sizeClass_ != int(sizeClass)) {
        Op(op::kSizeClass, sizeClass);
        sizeClass_ = int(sizeClass);
        return;
    }
    sizeClass_ = -1;
    // Must precede the commands below, since it would undo them. With bold and a colour open, the
    // group gets reset, bold, colour.
    Op(op::kResetFormat);
    for (NoOperandOp toggle : {op::kBold, op::kItalic, op::kUnderline, op::kStrikeOut, op::kHighlight})
        if (toggles_ & (1u << (toggle - 0x400))) Op(toggle);
    if (colour_) Op(colour_);
    if (!language_.empty()) {
        Bytes b;
        PutText16(b, language_);
        Op(op::kLanguage, b);
    }
    if (!font_.empty()) {
        Bytes b;
        PutText16(b, font_);
        Op(op::kFont, b);
    }
}

}  // namespace ovscript
