// The group walk, the section run and the command table.
#include "player/session/core/Interpreter.h"

#include <algorithm>

namespace player {
namespace {

using lessonfile::Operand;

// Counts nesting for the scope of one run.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Commands that only change how later text looks, set variables, ask a true condition or order the tasks: a
// line that holds nothing but these before a false condition has shown nothing of its own.
bool PutsNothingOnTheLine(uint16_t opcode) {
    uint32_t colour = 0;
    if (lessonfile::TextColourOf(opcode, &colour)) return true;
    switch (opcode) {
    case op::kBold: case op::kHighlight: case op::kUnderline: case op::kStrikeOut: case op::kItalic:
    case op::kResetFormat: case op::kDefaultColour: case op::kSizeClass: case op::kLanguage: case op::kFont:
    case op::kLet: case op::kResult: case op::kIf: case op::kWhile: case op::kQueue: case op::kSetAside:
    case op::kPlayNext: case op::kRandom: case op::kGoTo: case op::kNoEffect408: case op::kNoEffect40A:
    case op::kNoEffect50C:
        return true;
    default:
        return false;
    }
}

}  // namespace

int Interpreter::RunTaskBody(ByteSpan section) {
    if (section.data() == nullptr) return 0;
    if (depth_ >= kMaxNesting) return 1;
    if (depth_ == 0) Restart();
    DepthGuard guard(depth_);

    const WindowId question = sink_.QuestionWindow();
    const bool caretHidden = question != 0 && sink_.MainWindowHasFocus();
    if (caretHidden) sink_.ShowCaret(question, false);

    // The length word L is the section's own claim; groups must fit both it and the bytes given.
    uint16_t groupCount = 0;
    ByteSpan groups;
    if (section.size() >= 4) {
        const size_t length = base::LeU16At(section, 0);
        groupCount = base::LeU16At(section, 2);
        groups = section.subspan(4, std::min(length, section.size() - 4));
    }
    // Each run keeps its own line-break switch: a section run from a handler leaves the caller's alone.
    const bool callersLineBreak = lineBreak_;

    WindowId lastRepainted = 0;
    size_t pos = 0;
    for (uint32_t i = 0; i < groupCount && i < kMaxGroups && !CutOff(); ++i) {
        sink_.SendCommand(sink_.CurrentWindow(), op::kResetFormat, {});
        if (groups.size() - pos < 2) break;
        const size_t m = base::LeU16At(groups, pos);
        if (m > groups.size() - pos - 2) break;  // the group runs past its section: stop here
        bool caretPlaced = false;
        lineBreak_ = true;  // a false condition hides its own line's break, never the next line's
        if (m > 0) {
            RunCommandGroup(groups.subspan(pos + 2, m), &caretPlaced);
            const WindowId now = sink_.CurrentWindow();
            if (now != lastRepainted) {
                sink_.RepaintNow(now);
                lastRepainted = now;
            }
        }
        if (lineBreak_) {
            const bool last = i + 1 >= groupCount;
            const WindowId now = sink_.CurrentWindow();
            if (!last || (now != 0 && now == sink_.QuestionWindow() && !caretPlaced))
                sink_.SendCommand(now, op::kNewLine, {});
        }
        pos += 2 + (m & ~size_t(1));
    }

    lineBreak_ = callersLineBreak;
    const WindowId now = sink_.CurrentWindow();
    if (now != 0 && sink_.ContentChanged(now)) sink_.RepaintWithChildren(now);
    sink_.SendCommand(now, op::kResetFormat, {});
    const WindowId q = sink_.QuestionWindow();
    if (q != 0) {
        sink_.SendCommand(q, op::kResetFormat, {});
        if (sink_.MainWindowHasFocus()) sink_.ShowCaret(q, true);
    }
    return 1;
}

int Interpreter::RunCommandGroup(ByteSpan group, bool* caretPlaced) {
    if (depth_ >= kMaxNesting) return 0;
    if (depth_ == 0) Restart();
    DepthGuard guard(depth_);

    size_t pos = 0;
    bool shownSomething = false;  // a command before the one under way may have put something on the line
    bool restart = false;
    size_t restartAt = 0;
    uint32_t rounds = 0;
    for (;;) {
        while (pos < group.size()) {
            // A lone byte, a word that is no command or an operand past the group ends the group.
            const size_t size = lessonfile::CommandSize(group, pos);
            if (size == 0) return 0;
            if (++steps_ > kMaxWalkSteps || interrupted_) return 0;
            if (sink_.Interrupted()) {
                interrupted_ = true;
                return 0;
            }
            const uint16_t word = base::LeU16At(group, pos);
            const intptr_t result = sink_.SendCommand(sink_.CurrentWindow(), word,
                                                      group.subspan(pos + 2, size - 2));
            if (word == op::kIf || word == op::kWhile) {
                if (result == 0) {
                    // A line that a false condition ends before it showed anything leaves no empty line behind.
                    lineBreak_ = shownSomething;
                    return 0;
                }
                if (word == op::kWhile) {
                    restart = true;
                    restartAt = pos;
                }
            }
            if (word == op::kCaretPlace && caretPlaced) *caretPlaced = true;
            shownSomething = shownSomething || !PutsNothingOnTheLine(word);
            pos += size;
        }
        if (!restart) return 1;
        if (++rounds >= kMaxWhileRounds) return 0;
        pos = restartAt;  // the WHILE is asked again
    }
}

// ---- Command table

CommandDispatcher::CommandDispatcher() {
    const Handler nothing = [](WindowId, uint16_t, const CommandOperand&) -> intptr_t { return 1; };
    for (uint16_t code : {op::kNoEffect408.code, op::kNoEffect40A.code, op::kNoEffect50C.code})
        handlers_[code] = nothing;
}

void CommandDispatcher::Set(uint16_t opcode, Handler handler) {
    if (opcode == op::kUnserved427) return;
    handlers_[opcode] = std::move(handler);
}

void CommandDispatcher::Clear(uint16_t opcode) { handlers_.erase(opcode); }

CommandOperand CommandDispatcher::Decode(uint16_t opcode, ByteSpan operand) {
    CommandOperand out;
    out.raw = operand;
    switch (lessonfile::ShapeOf(opcode)) {
    case Operand::RestOfGroup:
        if (operand.size() >= 2) out.value = base::LeU16At(operand, 0);
        out.block = operand;
        break;
    case Operand::Block:
        if (operand.size() >= 2) {
            out.value = base::LeU16At(operand, 0);
            out.block = operand.subspan(2, std::min<size_t>(out.value, operand.size() - 2));
        }
        break;
    case Operand::Word:
        if (operand.size() >= 2) out.value = base::LeU16At(operand, 0);
        break;
    case Operand::None:
        break;
    }
    return out;
}

intptr_t CommandDispatcher::Dispatch(WindowId window, uint16_t opcode, ByteSpan operand) const {
    auto it = handlers_.find(opcode);
    if (!IsCommand(opcode) || it == handlers_.end() || !it->second) return 0;
    const intptr_t result = it->second(window, opcode, Decode(opcode, operand));
    if (opcode == op::kIf || opcode == op::kWhile) return result;
    return 1;
}

}  // namespace player
