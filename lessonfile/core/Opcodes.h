// The player's commands by name, with the shape of their operands: one row each in Opcodes.inc. The
// compiler writes a command through its typed opcode (an Opcode<shape>), so it cannot give a command an
// operand of another shape; the walk reads every command by the same table.
#pragma once

#include "base/core/CodeTable.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace lessonfile {

// What follows an opcode word in a command group.
enum class Operand : uint8_t {
    None,         // nothing
    Word,         // one u16
    Block,        // u16 byte count n, then n bytes
    RestOfGroup,  // unframed bytes up to the end of the group
};

// A command code of the given operand shape. Converts to its number wherever a number is wanted.
template <Operand kShape>
struct Opcode {
    uint16_t code;
    static constexpr Operand shape = kShape;
    constexpr operator uint16_t() const { return code; }
};
using NoOperandOp = Opcode<Operand::None>;
using WordOp = Opcode<Operand::Word>;
using BlockOp = Opcode<Operand::Block>;
using RestOfGroupOp = Opcode<Operand::RestOfGroup>;

namespace op {
#define OV_OPCODE(Name, code, shape, meaning) inline constexpr Opcode<Operand::shape> k##Name{code};
#include "lessonfile/core/Opcodes.inc"
}  // namespace op

struct OpcodeInfo {
    uint16_t code;
    Operand shape;
    std::string_view name;
    std::string_view meaning;
};

inline constexpr OpcodeInfo kOpcodes[] = {
#define OV_OPCODE(Name, code, shape, meaning) {code, Operand::shape, #Name, meaning},
#include "lessonfile/core/Opcodes.inc"
};

struct TextColourInfo {
    NoOperandOp command;
    uint32_t colourref;  // 0x00BBGGRR
};

// The colour commands with their colours; DefaultColour, which takes the window's own, is not among them.
inline constexpr TextColourInfo kTextColours[] = {
#define OV_TEXT_COLOUR(Name, colourref) {op::k##Name, colourref},
#include "lessonfile/core/Opcodes.inc"
};

// The colour a colour command gives; false for any other command.
constexpr bool TextColourOf(uint16_t code, uint32_t* colourref) {
    for (const TextColourInfo& row : kTextColours)
        if (row.command == code) {
            *colourref = row.colourref;
            return true;
        }
    return false;
}

// A word of a group is a command when it lies in 0x400-0x6FF.
constexpr bool IsCommand(uint16_t word) { return word >= 0x400 && word < 0x700; }

// The shape that a command's range gives: bit 0x200 a counted block, else bit 0x100 one word, else
// nothing. Stored lessons may hold commands this player has no row for; the walk steps over them by this.
constexpr Operand ShapeByRange(uint16_t code) {
    return (code & 0x200) ? Operand::Block : (code & 0x100) ? Operand::Word : Operand::None;
}

// The table's row for a code, or null.
constexpr const OpcodeInfo* FindOpcode(uint16_t code) {
    for (const OpcodeInfo& row : kOpcodes)
        if (row.code == code) return &row;
    return nullptr;
}

namespace detail {
struct ShapeTable {
    Operand shape[0x300];
    constexpr ShapeTable() : shape{} {
        for (uint16_t c = 0x400; c < 0x700; ++c) shape[c - 0x400] = ShapeByRange(c);
        for (const OpcodeInfo& row : kOpcodes) shape[row.code - 0x400] = row.shape;
    }
};
inline constexpr ShapeTable kShapes;

constexpr bool RowsAgreeWithRanges() {
    for (const OpcodeInfo& row : kOpcodes) {
        if (!IsCommand(row.code)) return false;
        if (row.shape != Operand::RestOfGroup && row.shape != ShapeByRange(row.code)) return false;
    }
    return true;
}
}  // namespace detail

// Stored lessons fix the framing of every code: a row may only say what the code's range says, or take
// the rest of its group.
static_assert(detail::RowsAgreeWithRanges(), "an opcode row's operand differs from its code's range");
static_assert(base::CodesUnique(kOpcodes), "two opcode rows share a code");

// The operand shape of a command: the table's row, else the code's range.
constexpr Operand ShapeOf(uint16_t code) {
    return IsCommand(code) ? detail::kShapes.shape[code - 0x400] : ShapeByRange(code);
}

// Byte count of the command that starts at `at` in a group: its opcode word and its operand. 0 when the word
// there is no command, or it or its operand runs past the group.
constexpr size_t CommandSize(std::span<const uint8_t> group, size_t at) {
    if (at > group.size() || group.size() - at < 2) return 0;
    const uint16_t code = uint16_t(group[at] | group[at + 1] << 8);
    if (!IsCommand(code)) return 0;
    const size_t left = group.size() - at - 2;  // bytes after the opcode word
    switch (ShapeOf(code)) {
    case Operand::None: return 2;
    case Operand::Word: return left < 2 ? 0 : 4;
    case Operand::Block: {
        if (left < 2) return 0;
        const size_t n = size_t(group[at + 2] | group[at + 3] << 8);
        return n > left - 2 ? 0 : 4 + n;
    }
    case Operand::RestOfGroup: return 2 + left;
    }
    return 0;
}

}  // namespace lessonfile
