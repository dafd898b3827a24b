// Turns the items of one script line into one command group: the player's opcodes with their operands. Each
// command keyword is written by its row of the command table (CommandSyntax.h, rows in OrvanKeywords.inc).
#pragma once

#include "suite/ovtxt/compiler/core/CommandSyntax.h"
#include "suite/ovtxt/compiler/core/LineItems.h"
#include "lessonfile/core/Opcodes.h"
#include "suite/ovtxt/compiler/core/Operands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovscript {

namespace op = lessonfile::op;

// Encodes one line. Keeps the line's text style so that a closing size tag can restore the rest of it.
// Throws ScriptError with a message for the author.
class GroupEncoder {
public:
    explicit GroupEncoder(int line) : line_(line) {}

    // With `faults`, a command that cannot be written is added to them and the rest of the line still is.
    void Add(const std::vector<Item>& items, std::vector<std::string>* faults = nullptr);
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
    // A command whose unframed operand runs to the end of the line; nothing may follow it on the line.
    void OpRestOfGroup(RestOfGroupOp opcode, const Bytes& rest);

    uint16_t Word(const CommandRow& row, const Item& c, LineNotes& notes);
    void Block(const CommandRow& row, const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
    void Styled(const CommandRow& row, const Item& c);
    void FontSize(uint16_t sizeClass);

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

}  // namespace ovscript
