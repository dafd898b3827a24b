// The command texts of the command dialogs and menus, built from the keyword table, and the lesson they make
// compiled.
#include "authoring/core/CommandText.h"

#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "lessonfile/core/LessonReader.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ScriptWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ovauthor;

// Narrows text for readable test failures. A unit of 0x80 or above becomes one '?', so two texts
// that differ only in such characters would compare equal here; the expected strings therefore
// stay within ASCII.
std::string U8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

const CommandComposer& Composer() {
    // Built on first use and shared by the tests. The strings come first because the composer is
    // constructed from them, and statics are destroyed in reverse order, so they also outlive it.
    static KeywordTableStrings strings;
    static CommandComposer composer(strings);
    return composer;
}

// An operand counts as absent only when its text is exactly "0": " 0" and "00" are written as they
// stand. The comma stays when one side is missing, so 3 and 0 give "3,", and 12345 comes out as
// 1234.
TEST(CommandTextTest, OptionalOperandsAreLeftOutOnlyForExactlyZero) {
    struct Case {
        std::u16string a, b, expected;
    } cases[] = {
        {u"0", u"0", u""},
        {u"3", u"0", u"<CUR: 3,>"},
        {u"0", u"7", u"<CUR: ,7>"},
        {u" 0", u"00", u"<CUR:  0,00>"},
        {u"12345", u"2", u"<CUR: 1234,2>"},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(Composer().PairOperand(c.a, c.b)), U8(c.expected)) << U8(c.a);
    EXPECT_EQ(U8(Composer().ExtraOperand(u"0")), "");
    EXPECT_EQ(U8(Composer().ExtraOperand(u"5")), "<CUR: 5,>");
}

TEST(CommandTextTest, ButtonCommandsByKindAndEvent) {
    // Only label, text and command are set, so the size 105, 25, the OWNERDRAW kind and the two
    // colours come from the defaults of ButtonFields.
    ButtonFields f;
    f.label = u"Q1";
    f.text = u"Say \"hi\"";
    f.command = u"<BEEP>";
    ButtonTexts t = Composer().Button(f);
    EXPECT_EQ(U8(t.commands),
              "<BUTTON: Q1, CREATE, \"Say \\\"hi\\\"\", OWNERDRAW, 105, 25>"
              "<BUTTON: Q1, BCOLOR, GRAY><BUTTON: Q1, FCOLOR, BLACK>");
    EXPECT_EQ(U8(t.answer), "<BUTTON: Q1 CLICKED>");
    EXPECT_EQ(U8(t.feedback), "<BEEP>");

    // A picture button: no text, numbers 0 and 0, the default picture name, no colours.
    f.kind = kButtonKindGraphic;
    // Event 3 writes DRAGDROP with the pane word and an added "n", so T becomes Tn. The state
    // command goes in front of the author's own command in the feedback.
    f.event = 3;
    f.paneWord = u"T";
    f.state = u"2";
    t = Composer().Button(f);
    EXPECT_EQ(U8(t.commands),
              "<BUTTON: Q1, CREATE, \"\", STATIC, 0, 0><BUTTON: Q1, GRAPHIC filename.bmp>");
    EXPECT_EQ(U8(t.answer), "<BUTTON: Q1 DRAGDROP Tn>");
    EXPECT_EQ(U8(t.feedback), "<BUTTON: Q1, STATE 2><BEEP>");

    // The same fields are reused. The text returns because the picture kind left it out of the
    // command without clearing it. The pair is written before the button and the extra operand
    // after it.
    f.kind = 6;
    f.event = kButtonEventNone;
    f.pairA = u"2";
    f.extra = u"9";
    t = Composer().Button(f);
    EXPECT_EQ(U8(t.commands), "<CUR: 2,><BUTTON: Q1, CREATE, \"Say \\\"hi\\\"\", RADIO, 105, 25><CUR: 9,>");
    EXPECT_TRUE(t.answer.empty());
}

TEST(CommandTextTest, DrawingsTextLinksAndTags) {
    DrawFields d;
    d.name = u"line1";
    EXPECT_EQ(U8(Composer().Draw(d)), "<DRAW line1 LINE 100,100,2,BLACK>");
    // A box also names its fill, GRAY here, which the line above does not, and the pen text "10"
    // is written as 1.
    d.shape = 1;
    d.name = u"box1";
    d.pen = u"10";
    EXPECT_EQ(U8(Composer().Draw(d)), "<DRAW box1 BOX 100,100,1,BLACK GRAY>");
    d.filled = true;
    // With no shape chosen (-1) the shape word is dropped, and the filled flag puts FILLED where
    // GRAY stood.
    d.shape = -1;
    EXPECT_EQ(U8(Composer().Draw(d)), "<DRAW box1 100,100,1,BLACK FILLED>");

    // The arguments are colour, style, link number and text. Colour goes outside style, and the
    // same words are repeated in reverse order to close, as in GRAY, BO, link, BO, GRAY. A colour
    // or style of -1 adds nothing.
    LinkTexts l = Composer().TextLink(-1, kStylePlain, 3, u"hola");
    EXPECT_EQ(U8(l.text), "<M:L3>hola<M:L3/>");
    EXPECT_EQ(U8(l.answer), "<SPAN L3, L3/>");
    EXPECT_EQ(U8(Composer().TextLink(22, 1, 4, u"x").text), "<GRAY><BO><M:L4>x<M:L4/><BO><GRAY>");
    EXPECT_EQ(U8(Composer().TextLink(8, -1, 5, u"x").text), "<OLIVE><M:L5>x<M:L5/><OLIVE>");
    EXPECT_EQ(U8(Composer().LinkNumberPrefix()), "<M:L");

    // A numbered tag closes with the slash before its number, T/12, whereas a link closes with it
    // after, L3/.
    EXPECT_EQ(U8(Composer().NumberedTagOpen(0, 12) + u"a" + Composer().NumberedTagClose(0, 12)), "<M:T12>a<M:T/12>");
    EXPECT_EQ(U8(Composer().NumberedTagOpen(223, 1) + Composer().NumberedTagClose(223, 1)), "<RED><M:T1><M:T/1><RED>");
    // The first flag keeps the text, the second asks for the closing part when the text is left
    // out. Kept text gets its closing part even with the second flag false.
    EXPECT_EQ(U8(EncloseText(u"<B>", u"x", u"<B>", false, true)), "<B><B>");
    EXPECT_EQ(U8(EncloseText(u"<B>", u"x", u"<B>", false, false)), "<B>");
    EXPECT_EQ(U8(EncloseText(u"<B>", u"x", u"<B>", true, false)), "<B>x<B>");
}

TEST(CommandTextTest, PictureSizeAndCursorCommands) {
    // Rows fill SizeFields by position, so reordering its members would change the cases. AUTO
    // writes at most the first two numbers, 3,0 in the second row; a text alignment ignores all
    // four, and without a choice (-1) no command results.
    struct SizeCase {
        SizeFields f;
        const char* expected;
    } sizes[] = {
        {{true, false, -1, 0, 0, 5, 5}, "<SIZE: AUTO>"},
        {{true, true, 1, 3, 0, 5, 5}, "<SIZE: AUTO 3,0>"},
        {{false, false, -1, 1, 2, 3, 4}, "<SIZE: 1,2,3,4>"},
        {{false, true, 3, 1, 2, 3, 4}, "<SIZE TEXT: RIGHT>"},
        {{false, true, -1, 1, 2, 3, 4}, ""},
    };
    for (const SizeCase& c : sizes) EXPECT_EQ(U8(SizeCommandText(c.f)), c.expected);

    CursorFields c;
    c.name = u"B1";
    EXPECT_EQ(U8(CursorCommandText(c)), "<CUR:B1>");
    c.named = false;
    c.coordinates = true;
    c.x = u"3";
    c.y = u"7";
    EXPECT_EQ(U8(CursorCommandText(c)), "<CUR: 3,7>");
    // A relative coordinate carries a sign, minus if its flag is set and plus otherwise, so 3
    // becomes -3 here and 7 becomes +7 below.
    c.firstRelative = c.firstMinus = true;
    EXPECT_EQ(U8(CursorCommandText(c)), "<CUR: -3,7>");
    c.secondRelative = true;
    EXPECT_EQ(U8(CursorCommandText(c)), "<CUR: -3,+7>");
    // Neither a name nor coordinates are chosen now, so the result is empty although x, y and the
    // sign flags are still set.
    c.coordinates = false;
    EXPECT_EQ(U8(CursorCommandText(c)), "");
}

TEST(CommandTextTest, NumbersInUseAreFoundInEveryText) {
    NodePtr root = NewLesson();
    LessonNode& task = *GetCurrentTask(*root);
    // The bare "<M:L>" has no digits and must not disturb the search.
    SetPaneText(task, kMainTextNode, u"a <M:L4>x<M:L4/> <M:T12>y<M:T/12> <M:L>");
    AddAnswer(task, 0, u"<SPAN L9, L9/>", u"<M:L17>");
    // The 17 stands only in an answer's feedback, while the pane's highest link is 4, so answers
    // must be searched too. Zero means that no number follows the prefix anywhere.
    EXPECT_EQ(HighestNumberAfter(*root, u"<M:L"), 17u);
    EXPECT_EQ(HighestNumberAfter(*root, u"<M:T"), 12u);
    EXPECT_EQ(HighestNumberAfter(*root, u"<DRAW box"), 0u);
    EXPECT_TRUE(IsPlainName(u"Q_12"));
    EXPECT_FALSE(IsPlainName(u"Q 1"));
    EXPECT_FALSE(IsPlainName(u"Q>"));
    EXPECT_FALSE(IsPlainName(u""));
}

// A task made the way the dialogs make one (commands in the Question window, the clickables as answers with
// their commands as feedback) is written and compiled.
TEST(CommandTextTest, ALessonOfDialogCommandsCompiles) {
    NodePtr root = NewLesson();
    LessonNode& task = *GetCurrentTask(*root);
    ButtonFields b;
    b.label = u"Q1";
    b.text = u"Press me";
    b.command = u"<BEEP>";
    const ButtonTexts button = Composer().Button(b);
    const LinkTexts link = Composer().TextLink(0, 0, 1, u"the link");
    DrawFields d;
    d.name = u"box1";
    d.shape = 1;
    // One pane holds a button, link, drawing, tag and size command together, so the compiler must
    // also accept them side by side.
    const std::u16string text = button.commands + u" " + link.text + u" " + Composer().Draw(d) + u" " +
                                Composer().NumberedTagOpen(231, 2) + u"tagged" + Composer().NumberedTagClose(231, 2) +
                                u" " + SizeCommandText({true, false, -1, 0, 0, 0, 0});
    SetPaneText(task, kMainTextNode, text);
    SetTaskType(task, kTaskFree);
    AddAnswer(task, 0, button.answer, u"Pressed.");
    AddAnswer(task, 1, link.answer, u"Linked.");
    CompleteTask(*root, task);

    ScriptContext context;
    std::string error;
    std::optional<ScriptResult> script = BuildScript(*root, context, &error);
    // Stops the test here, because the script is dereferenced below.
    ASSERT_TRUE(script) << error;
    ovscript::CompileResult r = ovscript::CompileLesson(ScriptFileBytes(script->text));
    std::string errors;
    // Gathered with their line numbers so that a failure shows them beside the script they refer
    // to.
    for (const ovscript::Diagnostic& e : r.errors) errors += std::to_string(e.line) + ": " + e.message + "\n";
    EXPECT_TRUE(r.output) << errors << U8(script->text);
}

}  // namespace
