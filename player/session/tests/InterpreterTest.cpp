// The interpreter's walk over command streams, checked against a recording sink: operand extents, groups
// ended by invalid words and overruns, IF and WHILE, the line break between groups, nested window changes,
// and the command table's results.
#include "player/session/core/Interpreter.h"
#include "lessonfile/core/LessonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace player;
using lessonfile::AppendCommand;
using lessonfile::Bytes;

constexpr WindowId kQuestion = 2, kText = 3;

// Records every command as "<window>:<opcode>[/<operand bytes>]" and plays the lesson windows' part:
// 0x506 makes window <value> current; IF and WHILE answer from a queue (0 once it is empty).
class RecordingSink : public CommandSink {
public:
    WindowId CurrentWindow() override { return current; }
    WindowId QuestionWindow() override { return question; }
    intptr_t SendCommand(WindowId w, uint16_t opcode, ByteSpan operand) override {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%u:%03X", unsigned(w), unsigned(opcode));
        std::string entry = buf;
        if (!operand.empty()) entry += "/" + std::to_string(operand.size());
        log.push_back(entry);
        operands.emplace_back(operand.begin(), operand.end());
        if (opcode == 0x506 && operand.size() >= 2) current = operand[0];
        if (opcode == op::kIf || opcode == op::kWhile) {
            if (answers.empty()) return 0;
            intptr_t a = answers.front();
            answers.pop_front();
            return a;
        }
        if (onSend) onSend(opcode);
        return 1;
    }
    bool MainWindowHasFocus() override { return focus; }
    void ShowCaret(WindowId w, bool shown) override { log.push_back(std::to_string(w) + (shown ? ":caret+" : ":caret-")); }
    void RepaintNow(WindowId w) override { log.push_back(std::to_string(w) + ":paint"); }
    bool ContentChanged(WindowId) override { return changed; }
    void RepaintWithChildren(WindowId w) override { log.push_back(std::to_string(w) + ":paint*"); }
    bool Interrupted() override { return interrupt && interrupt(); }

    WindowId current = kQuestion;
    WindowId question = kQuestion;
    bool focus = false;
    bool changed = false;
    std::deque<intptr_t> answers;
    std::vector<std::string> log;
    std::vector<Bytes> operands;
    std::function<void(uint16_t)> onSend;
    std::function<bool()> interrupt;
};

Bytes Block(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

Bytes Utf16(std::u16string_view s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

void Word(Bytes& g, uint16_t w) {
    g.push_back(uint8_t(w));
    g.push_back(uint8_t(w >> 8));
}

// A section of groups laid out as the compiler lays them out (L, G, then each M and its bytes), without
// the padding the writer adds, so that odd groups can be tried.
Bytes Section(const std::vector<Bytes>& groups, int declaredGroups = -1) {
    Bytes body;
    for (const Bytes& g : groups) {
        Word(body, uint16_t(g.size()));
        body.insert(body.end(), g.begin(), g.end());
    }
    Bytes s;
    Word(s, uint16_t(body.size()));
    Word(s, uint16_t(declaredGroups < 0 ? groups.size() : size_t(declaredGroups)));
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

TEST(Interpreter, GroupWalkOperandsAndEndings) {
    struct Case {
        const char* what;
        Bytes group;
        int result;
        std::vector<std::string> log;
    };
    Bytes text;
    AppendCommand(text, 0x401);
    AppendCommand(text, 0x509, 4);
    AppendCommand(text, 0x616, Utf16(u"ab"));
    AppendCommand(text, 0x40F);

    Bytes invalid;
    AppendCommand(invalid, 0x401);
    Word(invalid, 0x0041);  // text where a command should stand
    AppendCommand(invalid, 0x40F);

    Bytes overrun;  // the block claims 10 bytes but the group holds 4
    AppendCommand(overrun, 0x401);
    Word(overrun, 0x616);
    Word(overrun, 10);
    Word(overrun, 'a');
    Word(overrun, 0);

    Bytes shortWord;  // a one-word command cut off by the group's end
    AppendCommand(shortWord, 0x401);
    Word(shortWord, 0x509);

    Bytes loneByte;
    AppendCommand(loneByte, 0x401);
    loneByte.push_back(0x04);

    Bytes lastByte;  // a zero-length block at the very end is whole
    AppendCommand(lastByte, 0x60D, Bytes{});

    // Capture: the file name follows the opcode unframed. Cyrillic letters (U+0400..U+06FF) look like
    // commands, yet none of them is walked.
    Bytes capture;
    AppendCommand(capture, 0x401);
    Word(capture, 0x514);
    Bytes name = Utf16(u"\u0416\u0401.txt");
    capture.insert(capture.end(), name.begin(), name.end());

    Bytes mail;
    Word(mail, 0x515);
    Word(mail, 3);
    Bytes addr = Utf16(u"\u0410@x");
    mail.insert(mail.end(), addr.begin(), addr.end());

    Bytes speech;  // the action word stands where a byte count would, then the parameters
    Word(speech, 0x624);
    Word(speech, 4);
    Word(speech, 1);
    Bytes param = Utf16(u"\u0606");
    speech.insert(speech.end(), param.begin(), param.end());

    Bytes html;
    Word(html, 0x516);
    Bytes url = Utf16(u"\u0500");
    html.insert(html.end(), url.begin(), url.end());

    const Case kCases[] = {
        {"three operand kinds", text, 1, {"2:401", "2:509/2", "2:616/8", "2:40F"}},
        {"an invalid word ends the group", invalid, 0, {"2:401"}},
        {"a block past the group is not sent", overrun, 0, {"2:401"}},
        {"a word operand past the group", shortWord, 0, {"2:401"}},
        {"a lone byte", loneByte, 0, {"2:401"}},
        {"an empty block", lastByte, 1, {"2:60D/2"}},
        {"capture takes the rest", capture, 1, {"2:401", "2:514/14"}},
        {"mail takes the rest", mail, 1, {"2:515/10"}},
        {"speech takes the rest", speech, 1, {"2:624/8"}},
        {"html takes the rest", html, 1, {"2:516/4"}},
        {"empty group", Bytes{}, 1, {}},
    };
    for (const Case& c : kCases) {
        RecordingSink sink;
        Interpreter in(sink);
        bool placed = false;
        EXPECT_EQ(in.RunCommandGroup(c.group, &placed), c.result) << c.what;
        EXPECT_EQ(sink.log, c.log) << c.what;
        EXPECT_FALSE(placed) << c.what;
    }
}

TEST(Interpreter, IfAndWhile) {
    auto cond = [](uint16_t opcode) {
        Bytes g;
        AppendCommand(g, opcode, Block({'x', 0}));
        return g;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    Bytes bold, newLine;
    AppendCommand(bold, 0x401);
    AppendCommand(newLine, 0x40F);

    {  // a false IF first: the group ends and the line break is off
        RecordingSink sink;
        Interpreter in(sink);
        EXPECT_EQ(in.RunCommandGroup(cat({cond(0x61C), bold}), nullptr), 0);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:61C/4"}));
        EXPECT_FALSE(in.LineBreak());
        // after a command that only formats, the line still holds nothing: no line break either
        EXPECT_EQ(in.RunCommandGroup(cat({bold, cond(0x61C), newLine}), nullptr), 0);
        EXPECT_FALSE(in.LineBreak());
        // after a command that put something on the line, the line break is on again
        EXPECT_EQ(in.RunCommandGroup(cat({newLine, cond(0x61C), bold}), nullptr), 0);
        EXPECT_TRUE(in.LineBreak());
        // a true IF lets the group run on
        sink.answers = {1};
        sink.log.clear();
        EXPECT_EQ(in.RunCommandGroup(cat({cond(0x61C), bold}), nullptr), 1);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:61C/4", "2:401"}));
    }
    {  // WHILE true three times: what precedes it runs once, what follows three times
        RecordingSink sink;
        Interpreter in(sink);
        sink.answers = {1, 1, 1, 0};
        EXPECT_EQ(in.RunCommandGroup(cat({newLine, cond(0x620), bold}), nullptr), 0);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40F", "2:620/4", "2:401", "2:620/4", "2:401", "2:620/4",
                                                      "2:401", "2:620/4"}));
        EXPECT_TRUE(in.LineBreak());
    }
    {  // a WHILE that never turns false is cut off
        RecordingSink sink;
        Interpreter in(sink);
        sink.answers.assign(Interpreter::kMaxWhileRounds + 10, 1);
        EXPECT_EQ(in.RunCommandGroup(cat({cond(0x620), bold}), nullptr), 0);
        size_t sent = 0;
        for (const std::string& s : sink.log) sent += s == "2:401";
        EXPECT_EQ(sent, Interpreter::kMaxWhileRounds);
    }
}

// A WHILE on x and a bold toggle: the group loops for as long as the WHILE is answered 1.
Bytes LoopGroup() {
    Bytes loop;
    AppendCommand(loop, 0x620, Block({'x', 0}));
    AppendCommand(loop, 0x401);
    return loop;
}

TEST(Interpreter, OneWalkIsBoundedAcrossItsLoops) {
    // A section of a thousand groups, each a WHILE that never turns false: every loop stays under its own
    // cap, but the walk as a whole stops at its step budget. The next walk starts with a fresh budget.
    const Bytes section = Section(std::vector<Bytes>(Interpreter::kMaxGroups, LoopGroup()));
    RecordingSink sink;
    Interpreter in(sink);
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        sink.answers.assign(2 * Interpreter::kMaxWalkSteps, 1);
        sink.log.clear();
        sink.log.shrink_to_fit();
        sink.operands.clear();
        sink.operands.shrink_to_fit();
        const size_t before = sink.answers.size();
        EXPECT_EQ(in.RunTaskBody(section), 1);
        EXPECT_TRUE(in.StepsExhausted());
        const size_t whiles = before - sink.answers.size();
        EXPECT_LE(whiles, size_t(Interpreter::kMaxWalkSteps));
        EXPECT_GE(whiles, size_t(Interpreter::kMaxWalkSteps / 2 - 1));
    }
}

TEST(Interpreter, AnInterruptedWalkEndsAtOnceAndTheNextStartsAfresh) {
    // The sink asks the walk to stop once 500 commands were sent: the loop of the group under way, the groups
    // after it and the walks nested in handlers send nothing more. The next walk runs whole.
    const Bytes section = Section(std::vector<Bytes>(Interpreter::kMaxGroups, LoopGroup()));
    RecordingSink sink;
    Interpreter in(sink);
    sink.answers.assign(100000, 1);
    sink.interrupt = [&] { return sink.log.size() >= 500; };
    size_t nestedSent = 0;
    sink.onSend = [&](uint16_t opcode) {
        if (opcode != 0x401 || in.Depth() > 1) return;
        const size_t before = sink.log.size();
        in.RunTaskBody(section);
        nestedSent += sink.log.size() - before;
    };
    EXPECT_EQ(in.RunTaskBody(section), 1);
    EXPECT_TRUE(in.Interrupted());
    EXPECT_FALSE(in.StepsExhausted());
    EXPECT_LT(sink.log.size(), 600u);
    EXPECT_LT(nestedSent, 600u);

    sink.interrupt = nullptr;
    sink.onSend = nullptr;
    sink.log.clear();
    sink.answers.assign(3, 1);  // three rounds, then the WHILE is false
    EXPECT_EQ(in.RunTaskBody(Section({LoopGroup()})), 1);
    EXPECT_FALSE(in.Interrupted());
    EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), "2:401"), 3);
}

TEST(Interpreter, SectionLineBreaksAndWindows) {
    Bytes text, toText, placeCaret, falseIf;
    AppendCommand(text, 0x616, Utf16(u"a"));
    AppendCommand(toText, 0x506, uint16_t(kText));
    AppendCommand(toText, 0x616, Utf16(u"b"));
    AppendCommand(placeCaret, 0x603, Block({2, 0, 2, 0, 1, 0, 0, 0, 0, 0}));
    AppendCommand(falseIf, 0x61C, Block({'x', 0}));

    {  // new lines after every group but the last; the last too in the Question window
        RecordingSink sink;
        Interpreter in(sink);
        EXPECT_EQ(in.RunTaskBody(Section({text, text})), 1);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:616/6", "2:paint", "2:40F", "2:40E", "2:616/6",
                                                      "2:40F", "2:40E", "2:40E"}));
    }
    {  // a window switch redirects what follows; the last group in another window gets no new line
        RecordingSink sink;
        Interpreter in(sink);
        EXPECT_EQ(in.RunTaskBody(Section({text, toText})), 1);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:616/6", "2:paint", "2:40F", "2:40E", "2:506/2",
                                                      "3:616/6", "3:paint", "3:40E", "2:40E"}));
    }
    {  // a caret placed in the last group stays where it was put
        RecordingSink sink;
        Interpreter in(sink);
        in.RunTaskBody(Section({placeCaret}));
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:603/12", "2:paint", "2:40E", "2:40E"}));
    }
    {  // a line hidden by a false IF takes its own line break with it and no other line's
        RecordingSink sink;
        Interpreter in(sink);
        in.RunTaskBody(Section({falseIf, text, text}));
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:61C/4", "2:paint", "2:40E", "2:616/6", "2:40F",
                                                      "2:40E", "2:616/6", "2:40F", "2:40E", "2:40E"}));
    }
    {  // formatting before the false IF shows nothing either; text before it keeps its line
        Bytes boldThenIf, textThenIf;
        AppendCommand(boldThenIf, 0x401);
        boldThenIf.insert(boldThenIf.end(), falseIf.begin(), falseIf.end());
        textThenIf = text;
        textThenIf.insert(textThenIf.end(), falseIf.begin(), falseIf.end());
        RecordingSink sink;
        Interpreter in(sink);
        in.RunTaskBody(Section({boldThenIf, textThenIf, text}));
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:401", "2:61C/4", "2:paint", "2:40E", "2:616/6",
                                                      "2:61C/4", "2:40F", "2:40E", "2:616/6", "2:40F", "2:40E",
                                                      "2:40E"}));
    }
    {  // no groups: formats are still reset, and the Question window's caret is hidden for the run
        RecordingSink sink;
        sink.focus = true;
        sink.changed = true;
        Interpreter in(sink);
        EXPECT_EQ(in.RunTaskBody(Section({})), 1);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:caret-", "2:paint*", "2:40E", "2:40E", "2:caret+"}));
        EXPECT_EQ(in.RunTaskBody(ByteSpan()), 0);  // no section at all
    }
}

TEST(Interpreter, SectionBounds) {
    Bytes odd;  // three bytes: the next group starts two bytes on
    AppendCommand(odd, 0x401);
    odd.push_back(0);
    Bytes bold;
    AppendCommand(bold, 0x401);
    {
        // An odd group's last byte is the low byte of the next group's length: that group is [0x402].
        Bytes s;
        Word(s, 0);
        Word(s, 2);
        Word(s, 3);
        Word(s, 0x401);
        Word(s, 0x0002);  // first byte doubles as the odd group's third byte
        Word(s, 0x402);
        s[0] = uint8_t(s.size() - 4);
        RecordingSink sink;
        sink.question = 0;
        Interpreter in(sink);
        in.RunTaskBody(s);
        EXPECT_EQ(sink.log, (std::vector<std::string>{"2:40E", "2:401", "2:paint", "2:40F", "2:40E", "2:402", "2:40E"}));
    }
    {  // more groups declared than the section holds: the run stops at the first that does not fit
        RecordingSink sink;
        Interpreter in(sink);
        Bytes s = Section({bold}, 5);
        in.RunTaskBody(s);
        size_t bolds = 0;
        for (const std::string& e : sink.log) bolds += e == "2:401";
        EXPECT_EQ(bolds, 1u);
    }
    {  // a group longer than its section is not run
        Bytes s = Section({bold});
        s[4] = 40;
        RecordingSink sink;
        Interpreter in(sink);
        in.RunTaskBody(s);
        for (const std::string& e : sink.log) EXPECT_NE(e, "2:401");
    }
    {  // at most 1000 groups
        std::vector<Bytes> groups(1005, bold);
        RecordingSink sink;
        sink.question = 0;
        Interpreter in(sink);
        in.RunTaskBody(Section(groups));
        size_t bolds = 0;
        for (const std::string& e : sink.log) bolds += e == "2:401";
        EXPECT_EQ(bolds, 1000u);
    }
    {  // handlers that run sections from sections stop nesting at a fixed depth
        RecordingSink sink;
        Interpreter in(sink);
        Bytes s = Section({bold});
        int runs = 0;
        sink.onSend = [&](uint16_t opcode) {
            if (opcode == 0x401) {
                ++runs;
                in.RunTaskBody(s);
            }
        };
        in.RunTaskBody(s);
        EXPECT_GT(runs, 1);
        EXPECT_LE(runs, Interpreter::kMaxNesting);
        EXPECT_EQ(in.Depth(), 0);
    }
}

TEST(CommandDispatcher, ResultsAndOperands) {
    CommandDispatcher d;
    std::vector<CommandOperand> seen;
    auto record = [&](WindowId, uint16_t, const CommandOperand& o) -> intptr_t {
        seen.push_back(o);
        return 0;  // a failing handler
    };
    d.Set(0x401, record);
    d.Set(0x509, record);
    d.Set(0x616, record);
    d.Set(0x427, record);  // never served
    d.Set(0x61C, [](WindowId, uint16_t, const CommandOperand& o) -> intptr_t { return o.block.size() == 2 ? 7 : 0; });

    EXPECT_EQ(d.Dispatch(1, 0x401, {}), 1);  // failing commands still report success
    EXPECT_EQ(d.Dispatch(1, 0x427, {}), 0);
    EXPECT_EQ(d.Dispatch(1, 0x402, {}), 0);  // no handler
    EXPECT_EQ(d.Dispatch(1, 0x408, {}), 1);  // served, does nothing
    EXPECT_EQ(d.Dispatch(1, 0x50C, {}), 1);
    EXPECT_EQ(d.Dispatch(1, 0x300, {}), 0);
    const Bytes cond = {2, 0, 'a', 0};
    EXPECT_EQ(d.Dispatch(1, 0x61C, cond), 7);  // IF gives its handler's answer

    const Bytes word = {0x34, 0x12};
    const Bytes block = {4, 0, 'a', 0, 0, 0, 9, 9};  // count 4, then four bytes; the rest is not the command's
    d.Dispatch(1, 0x509, word);
    d.Dispatch(1, 0x616, ByteSpan(block).first(6));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].value, 0x1234);
    EXPECT_EQ(seen[2].value, 4);
    EXPECT_EQ(seen[2].block.size(), 4u);
    OperandReader r(seen[2].block);
    EXPECT_EQ(r.Text16(), u"a");
    EXPECT_TRUE(r.AtEnd());
}

TEST(OperandReader, NeverReadsPastItsBlock) {
    const Bytes b = {'a', 0, 'b', 0, 0, 0, 'M', 'k', 0, 'A'};
    OperandReader r(b);
    EXPECT_EQ(r.U16(), 'a');
    EXPECT_EQ(r.Text16(), u"b");
    EXPECT_EQ(r.Text8(), "Mk");
    EXPECT_EQ(r.Text8(), "A");  // unterminated: to the end of the block
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.U16(), 0);
    EXPECT_FALSE(r.Ok());
    OperandReader odd(ByteSpan(b).first(3));
    EXPECT_EQ(odd.Text16(), u"a");  // "a", then a lone byte that is no character
    EXPECT_TRUE(odd.AtEnd());
    OperandReader cut(ByteSpan(b).subspan(6));
    EXPECT_EQ(cut.Text8(1), "M");  // kept to the limit, read to the terminator
    EXPECT_EQ(cut.Text8(), "A");
}

}  // namespace
