// Turns the items of one script line into one command group: the player's opcodes with their operands.
#pragma once

#include "LineItems.h"
#include "Opcodes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovscript {

using Bytes = std::vector<uint8_t>;
namespace op = lessonfile::op;
using lessonfile::BlockOp;
using lessonfile::NoOperandOp;
using lessonfile::RestOfGroupOp;
using lessonfile::WordOp;

// A task label that a command names; checked against the lesson's tasks once all of them are known.
struct LabelUse {
    std::string label;
    int line = 0;
    bool gotoTarget = false;  // GOTO: at most 6 characters
};

// What a command names that only the whole lesson can check: a variable shown (SHOW), a condition (IF,
// WHILE), an assignment (LET), an object made (BUTTON CREATE, DRAW: the name) and an include file (INCLUDE).
struct NameUse {
    Kw kw{};
    std::u16string text;
    int line = 0;
};

// Encodes one line. Keeps the line's text style so that a closing size tag can restore the rest of it.
// Throws ScriptError with a message for the author.
class GroupEncoder {
public:
    explicit GroupEncoder(int line) : line_(line) {}

    void Add(const std::vector<Item>& items);
    void AddText(std::u16string_view text);
    void AddCommand(const Item& command);

    void AddOpcode(NoOperandOp opcode) { Op(opcode); }

    const Bytes& Group() const { return group_; }
    std::vector<LabelUse>& Labels() { return labels_; }
    std::vector<NameUse>& Uses() { return uses_; }

private:
    // A command with its operand; the opcode's type fixes which operand it takes.
    void Op(NoOperandOp opcode);
    void Op(WordOp opcode, uint16_t value);
    void Op(BlockOp opcode, const Bytes& block);
    // A command whose unframed operand runs to the end of the line: writes the opcode, seals the line and
    // gives the group for the operand's bytes.
    Bytes& OpenRestOfGroup(RestOfGroupOp opcode);
    void Toggle(Kw kw);
    void Colour(NoOperandOp opcode);
    void FontSize(uint16_t sizeClass);
    void LabelList(BlockOp opcode, const Item& c);

    int line_;
    Bytes group_;
    std::vector<LabelUse> labels_;
    std::vector<NameUse> uses_;
    // Text style opened on this line (the player resets it before every line).
    uint32_t toggles_ = 0;       // bit per style opcode - 0x400
    NoOperandOp colour_{0};      // colour in force, code 0 = the window's
    int sizeClass_ = -1;         // size class opened by an FS tag, -1 = the window's
    std::u16string language_, font_;
    bool sealed_ = false;        // a command that must end its line was written
};

// Block building blocks, shared with the answer lists.
void PutU16(Bytes& b, uint16_t v);
void PutU32(Bytes& b, uint32_t v);
void PutText16(Bytes& b, std::u16string_view text);  // UTF-16LE and a zero terminator
void PutText8(Bytes& b, std::u16string_view ascii);  // 8-bit and a zero terminator

// COLORREF of a colour keyword; false when the keyword is no colour.
bool ColourValue(Kw kw, uint32_t* colourref);
// Colour keyword of a word.
bool ParseColour(const std::u16string& word, uint32_t* colourref);

// Checks a label: 1 to 15 characters of letters, digits, '_', '.', '-'.
bool IsLabel(std::u16string_view label);

// A whole number in [lo, hi]; throws ScriptError naming `what` otherwise.
long ParseNumber(std::u16string_view text, long lo, long hi, const char* what);

}  // namespace ovscript
