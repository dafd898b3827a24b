// Turns the items of one script line into one command group: the player's opcodes with their operands.
#pragma once

#include "LineItems.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovscript {

using Bytes = std::vector<uint8_t>;

// A task label that a command names; checked against the lesson's tasks once all of them are known.
struct LabelUse {
    std::string label;
    int line = 0;
    bool gotoTarget = false;  // GOTO: at most 6 characters
};

// Encodes one line. Keeps the line's text style so that a closing size tag can restore the rest of it.
// Throws ScriptError with a message for the author.
class GroupEncoder {
public:
    explicit GroupEncoder(int line) : line_(line) {}

    void Add(const std::vector<Item>& items);
    void AddText(std::u16string_view text);
    void AddCommand(const Item& command);

    void AddOpcode(uint16_t opcode) { Op(opcode); }  // a command without operand

    const Bytes& Group() const { return group_; }
    std::vector<LabelUse>& Labels() { return labels_; }

private:
    void Op(uint16_t opcode);
    void Op(uint16_t opcode, uint16_t value);
    void Op(uint16_t opcode, const Bytes& block);
    void Toggle(Kw kw);
    void Colour(uint16_t opcode);
    void FontSize(uint16_t sizeClass);
    void LabelList(uint16_t opcode, const Item& c);
    void Seal() { sealed_ = true; }  // the command written last must end its line

    int line_;
    Bytes group_;
    std::vector<LabelUse> labels_;
    // Text style opened on this line (the player resets it before every line).
    uint32_t toggles_ = 0;       // bit per style opcode - 0x400
    uint16_t colour_ = 0;        // colour opcode in force, 0 = the window's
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
