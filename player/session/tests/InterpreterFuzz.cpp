// Walks arbitrary bytes as a command section and as a single group. The sink answers IF and WHILE from the
// input itself and checks that every operand it is handed lies inside the bytes given.
#include "player/session/core/Interpreter.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace player;

class CheckingSink : public CommandSink {
public:
    CheckingSink(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    WindowId CurrentWindow() override { return current_; }
    WindowId QuestionWindow() override { return 2; }
    intptr_t SendCommand(WindowId, uint16_t opcode, ByteSpan operand) override {
        if (!IsCommand(opcode) && opcode != 0x40E && opcode != 0x40F) std::abort();
        if (!operand.empty() && (operand.data() < data_ || operand.data() + operand.size() > data_ + size_))
            std::abort();
        volatile uint8_t sum = 0;
        for (uint8_t b : operand) sum = uint8_t(sum + b);
        CommandOperand o = CommandDispatcher::Decode(opcode, operand);
        OperandReader r(o.block);
        r.U16();
        r.Text16(80);
        r.Text8(80);
        if (opcode == 0x506 && !operand.empty()) current_ = operand[0];
        // IF and WHILE: true while the answers last (taken from the input), so loops end.
        if (opcode == op::kIf || opcode == op::kWhile) return answers_-- > 0 ? 1 : 0;
        return 1;
    }
    bool MainWindowHasFocus() override { return true; }
    void ShowCaret(WindowId, bool) override {}
    void RepaintNow(WindowId) override {}
    bool ContentChanged(WindowId) override { return false; }
    void RepaintWithChildren(WindowId) override {}
    int answers_ = 0;

private:
    const uint8_t* data_;
    size_t size_;
    WindowId current_ = 2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy so that the sanitizer sees reads past the end of exactly these bytes.
    std::vector<uint8_t> bytes(data, data + size);
    CheckingSink sink(bytes.data(), bytes.size());
    sink.answers_ = size > 0 ? bytes[0] % 8 : 0;
    Interpreter in(sink);
    in.RunTaskBody(ByteSpan(bytes.data(), bytes.size()));
    sink.answers_ = size > 1 ? bytes[1] % 8 : 0;
    in.RunCommandGroup(ByteSpan(bytes.data(), bytes.size()), nullptr);
    return 0;
}
