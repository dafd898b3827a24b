// Every command keyword of the command table, compiled on a line of its own and walked by the player's
// interpreter: the walk must meet exactly the command the row names, with the operand the compiler wrote,
// and go on to the text after it. A row whose operand the interpreter reads otherwise than the compiler
// writes it fails here (rows that do not fit their command's shape do not compile at all).
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/CommandEncoder.h"
#include "player/session/core/Interpreter.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovscript::test {
namespace {

// Operands for the commands with encoders of their own, and the command each gives when it is not the row's.
struct SpecialExample {
    Kw kw;
    const char16_t* operand;
    uint16_t opcode = 0;
};
const SpecialExample kSpecialExamples[] = {
    {Kw::ShowWindow, u"DIRECTIONS, TIMED"},
    {Kw::Wait, u"1.5"},
    {Kw::Blank, u""},
    {Kw::Blank, u"2, ."},
    {Kw::Blank, u"6"},
    {Kw::Cursor, u"B1"},
    {Kw::Cursor, u"+0,-2"},
    {Kw::Scroll, u""},
    {Kw::Scroll, u"+3"},
    {Kw::Scroll, u"top"},
    {Kw::Size, u"10,20,50,40"},
    {Kw::Size, u"AUTO"},
    {Kw::Record, u"me.wav, 3000"},
    {Kw::VideoAt, u"42, 24"},
    {Kw::VideoRect, u"10,10,50,40"},
    {Kw::VideoCrop, u"0,0,100,50"},
    {Kw::Picture, u"map.bmp, map"},
    {Kw::PictureScaled, u"50, 25, map.bmp"},
    {Kw::Button, u"ok, CREATE \"OK\", NORMAL 50, 20"},
    {Kw::Button, u"ok, GRAPHIC pic.bmp"},
    {Kw::Button, u"ok, STATE 2"},
    {Kw::Button, u"ok, BCOLOR GRAY", lessonfile::op::kObject},
    {Kw::Draw, u"box1 ELLIPSE 10,20,2,RED BLUE"},
    {Kw::Random, u"2, 1 TO 5, FIRST"},
    {Kw::Glue, u"extra"},
    {Kw::Include, u"TUTORIAL 2, notes.ovi"},
    {Kw::Help, u""},
    {Kw::Help, u"more.hlp, 3"},
    {Kw::Save, u"notes.txt, POPUP"},
    {Kw::SaveAppend, u"log.txt"},
    {Kw::Voice, u"RECOG colours answer.wav"},
    {Kw::Voice, u"CALIBRATE"},
    {Kw::Capture, u"out.txt"},
    {Kw::Html, u"http://example.org/a"},
    {Kw::Mail, u"TEXT, me@example.org"},
};

// Operands that a syntax of the table accepts: every way of leaving out or giving its operand.
std::vector<std::u16string> Examples(const CommandRow& row) {
    const OperandSyntax& s = row.syntax;
    switch (s.form) {
    case Form::Nothing: return {u""};
    case Form::Anything: return {u"", u"a 2$"};
    case Form::Number: return {Widen(std::to_string(s.lo)), Widen(std::to_string(s.hi))};
    case Form::OptionalNumber: return {u"", Widen(std::to_string(s.hi))};
    case Form::Window: return {u"TEXT", u"TUTORIAL 12"};
    case Form::OptionalWindow: return {u"", u"POPUP"};
    case Form::Choice: {
        std::vector<std::u16string> all;
        for (size_t i = 0; i < s.choiceCount; ++i) all.push_back(Widen(Text(s.choices[i].kw)));
        return all;
    }
    case Form::Name: return {s.file ? u"x.txt" : s.noted ? u"n" : u"x"};  // a noted name: a declared variable
    case Form::Text: return s.optional ? std::vector<std::u16string>{u"", u"Greek"} : std::vector<std::u16string>{u"Greek"};
    case Form::Media: return {u"a.wav", u"\"été 1.wav\""};
    case Form::Colour: return {u"DKRED"};
    case Form::Label: return {u"2"};
    case Form::Labels: return {u"1 TO 3, 5"};
    case Form::Condition: return {u"n = 1"};
    case Form::Special: {
        std::vector<std::u16string> all;
        for (const SpecialExample& e : kSpecialExamples)
            if (e.kw == row.kw) all.push_back(e.operand);
        return all;
    }
    }
    return {};
}

// Records the commands the walk hands on. IF answers true; WHILE true once, then false.
class Recorder : public player::CommandSink {
public:
    player::WindowId CurrentWindow() override { return 1; }
    player::WindowId QuestionWindow() override { return 1; }
    intptr_t SendCommand(player::WindowId, uint16_t opcode, player::ByteSpan) override {
        commands.push_back(opcode);
        return opcode == lessonfile::op::kWhile ? !whileAsked++ : 1;
    }
    bool MainWindowHasFocus() override { return false; }
    void ShowCaret(player::WindowId, bool) override {}
    void RepaintNow(player::WindowId) override {}
    bool ContentChanged(player::WindowId) override { return false; }
    void RepaintWithChildren(player::WindowId) override {}

    std::vector<uint16_t> commands;
    int whileAsked = 0;
};

std::string Hex16(uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%X", unsigned(v));
    return buf;
}

TEST(CommandTableTest, TheInterpreterReadsEveryCommandAsTheCompilerWritesIt) {
    for (const CommandRow& row : AllCommands()) {
        const std::vector<std::u16string> examples = Examples(row);
        EXPECT_FALSE(examples.empty()) << "<" << Text(row.kw) << "> has no example operand in this test";
        for (const std::u16string& operand : examples) {
            const std::u16string command = u"<" + Widen(Text(row.kw)) + (operand.empty() ? u"" : u" " + operand) + u">";
            SCOPED_TRACE(ToUtf8(command));
            // Text after the command shows that the walk went on where its operand ends; nothing may follow
            // a command that takes the rest of its line.
            const bool restOfLine = row.shape == Operand::RestOfGroup;
            const Bytes group = QuestionGroup(u"?" + command + (restOfLine ? u"" : u"after"));

            Recorder sink;
            player::Interpreter walk(sink);
            const int ran = walk.RunCommandGroup(group, nullptr);

            uint16_t expected = row.code;
            for (const SpecialExample& e : kSpecialExamples)
                if (e.kw == row.kw && operand == e.operand && e.opcode) expected = e.opcode;
            std::vector<uint16_t> want;
            if (expected) want.push_back(expected);
            if (!restOfLine) want.push_back(lessonfile::op::kText);
            if (expected == lessonfile::op::kWhile) want.push_back(expected);  // asked again after its group
            std::vector<std::string> got, wanted;
            for (uint16_t c : sink.commands) got.push_back(Hex16(c));
            for (uint16_t c : want) wanted.push_back(Hex16(c));
            EXPECT_EQ(got, wanted) << Hex(group);
            EXPECT_EQ(ran, expected == lessonfile::op::kWhile ? 0 : 1) << Hex(group);
        }
    }
}

}  // namespace
}  // namespace ovscript::test
