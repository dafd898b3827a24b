// The task interpreter: walks the command stream of a compiled section group by group and hands every
// command to the current lesson window through CommandSink; the command table (CommandDispatcher) calls the
// handler of each opcode. The walk knows no command beyond how far its operand reaches and what IF and WHILE
// answer.
//
// A command is a u16 opcode from 0x400 to 0x6FF; its operand shape is its row's in the opcode table
// (Opcodes.inc), or for a code without a row the one its range gives. The commands whose text follows them
// unframed (capture, mail, HTML, speech) take the rest of their group: the compiler makes them end their
// line, and their text is never read as commands.
#pragma once

#include "base/core/ByteCursor.h"
#include "lessonfile/core/Opcodes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace player {

using base::ByteSpan;

// A lesson window as the core sees it; 0 = none.
using WindowId = uintptr_t;

namespace op = lessonfile::op;
using lessonfile::IsCommand;

// What the walk needs of the lesson windows.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    virtual WindowId CurrentWindow() = 0;
    virtual WindowId QuestionWindow() = 0;
    // Sends a command to a window. `operand` holds the bytes after the opcode word that belong to the
    // command: the u16 of a one-word command, the count word and its n bytes of a block command, the rest of
    // the group for the commands that take it, nothing otherwise. Gives the dispatcher's result.
    virtual intptr_t SendCommand(WindowId window, uint16_t opcode, ByteSpan operand) = 0;
    virtual bool MainWindowHasFocus() = 0;
    virtual void ShowCaret(WindowId window, bool shown) = 0;
    virtual void RepaintNow(WindowId window) = 0;
    virtual bool ContentChanged(WindowId window) = 0;
    virtual void RepaintWithChildren(WindowId window) = 0;
    // Asked before every command: true ends the walk under way (the student quits or closes the player).
    virtual bool Interrupted() { return false; }
};

class Interpreter {
public:
    static constexpr uint16_t kMaxGroups = 1000;         // groups of a section beyond these are not run
    static constexpr uint32_t kMaxWhileRounds = 10000;   // a WHILE that stays true longer ends its group
    static constexpr int kMaxNesting = 32;               // sections run from handlers of sections
    // Commands one walk (a section or group run from outside any walk, with all it runs nested) may send:
    // a WHILE cap alone bounds one loop, not a section of a thousand of them.
    static constexpr uint32_t kMaxWalkSteps = 200000;

    explicit Interpreter(CommandSink& sink) : sink_(sink) {}

    // Runs a command section (`section` starts at its length word and reaches no further than the body it
    // lies in) in the current lesson window. 0 when `section` is null (no section), else 1. Groups that do
    // not fit the section or the bytes given are not run, nor anything after them.
    int RunTaskBody(ByteSpan section);

    // Walks one group of commands. 1 when it ran to its end, 0 when an invalid word, an operand that runs
    // past the group, a false IF or WHILE, or the WHILE limit ended it. `caretPlaced` is set when the group
    // placed the caret (op::kCaretPlace); it may be null.
    int RunCommandGroup(ByteSpan group, bool* caretPlaced);

    bool LineBreak() const { return lineBreak_; }
    // The last walk ran out of steps and was cut off.
    bool StepsExhausted() const { return steps_ > kMaxWalkSteps; }
    // The last walk was cut off because the sink asked it to stop.
    bool Interrupted() const { return interrupted_; }
    int Depth() const { return depth_; }

private:
    void Restart() {
        steps_ = 0;
        interrupted_ = false;
    }
    bool CutOff() const { return StepsExhausted() || interrupted_; }

    CommandSink& sink_;
    bool lineBreak_ = true;   // the group under way ends its line
    int depth_ = 0;
    uint32_t steps_ = 0;      // commands sent by the walk under way
    bool interrupted_ = false;
};

// The typed operand a handler receives.
struct CommandOperand {
    uint16_t value = 0;       // one-word commands: the word; block commands: the count n
    ByteSpan block;           // block commands: the n bytes; rest-of-group commands: the bytes after the opcode
    ByteSpan raw;             // the operand bytes exactly as the walk gave them
};

// The command table: one handler per opcode. Dispatch gives 0 for a code no handler serves (kUnserved427
// among them), the handler's own result for IF and WHILE, and 1 for every other served code whatever its
// handler gave, so that a failing command never ends its group. The three kNoEffect codes are served and do
// nothing.
class CommandDispatcher {
public:
    using Handler = std::function<intptr_t(WindowId window, uint16_t opcode, const CommandOperand& operand)>;

    CommandDispatcher();
    void Set(uint16_t opcode, Handler handler);
    void Clear(uint16_t opcode);
    intptr_t Dispatch(WindowId window, uint16_t opcode, ByteSpan operand) const;

    // Splits the raw operand bytes into the typed operand of `opcode`.
    static CommandOperand Decode(uint16_t opcode, ByteSpan operand);

private:
    std::unordered_map<uint16_t, Handler> handlers_;
};

// Reads the fields of a block operand: little-endian words and zero-terminated texts, never past the block.
using OperandReader = base::LeCursor;

}  // namespace player
