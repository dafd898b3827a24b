// The jumble and matching generators: words cut from a sentence, rows sorted into pairs and distractors, the
// button lines with their places, and the generated task's answers; a generated lesson compiles.
#include "authoring/core/TaskGenerators.h"

#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "authoring/core/ScriptWriter.h"

#include <gtest/gtest.h>

namespace ovauthor {
namespace {

using Words = std::vector<std::u16string>;
constexpr std::u16string_view kCaret = u"<CUR: %s,%s>";

// With the flag set, each punctuation mark becomes a word of its own, so "don't!" gives four
// words; without it, marks stay on the word they touch. The ideographic space, the en space and
// the zero-width space count as blanks too, and a run of blanks gives no empty word: a sentence of
// blanks alone gives an empty list.
TEST(JumbleWords, SplitsAtBlanksAndPunctuation) {
    struct Case {
        std::u16string sentence;
        bool punctuation;
        Words words;
    } cases[] = {
        {u"a, b", true, {u"a", u",", u"b"}},
        {u"a, b", false, {u"a,", u"b"}},
        {u"  the   cat\u3000sat  ", true, {u"the", u"cat", u"sat"}},
        {u"\u2002 \u200B ", true, {}},
        {u"don't!", true, {u"don", u"'", u"t", u"!"}},
        {u"Я читаю книгу.", true, {u"Я", u"читаю", u"книгу", u"."}},
        {u"שלום, עולם", false, {u"שלום,", u"עולם"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitJumbleWords(c.sentence, c.punctuation), c.words);
}

// Both limits are inclusive: a list of kJumbleMaxWords words passes and one more is refused, and a
// word one unit over kJumbleMaxWordUnits is refused even when it stands alone.
TEST(JumbleWords, RefusesWhatCannotBeGenerated) {
    Words many(kJumbleMaxWords + 1, u"w");
    struct Case {
        Words words;
        GeneratorProblem problem;
    } cases[] = {
        {{}, GeneratorProblem::kNoWords},
        {many, GeneratorProblem::kTooManyWords},
        {Words(kJumbleMaxWords, u"w"), GeneratorProblem::kNone},
        {{std::u16string(kJumbleMaxWordUnits + 1, u'x')}, GeneratorProblem::kWordTooLong},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckJumbleWords(c.words), c.problem) << c.words.size();
}

TEST(JumbleLines, PlacesWordsAndSlotsInRowsOfSix) {
    const Words three = {u"the", u"cat", u"sat"};
    // The order says which word each position shows: position 0 shows item 2, "sat". The "a"
    // number follows the word's place in the sentence (3a), while the "b" number counts the
    // positions (1b), so a word is in its right place when the two numbers agree.
    const std::vector<std::u16string> lines = JumbleButtonLines(three, {2, 0, 1}, "4", "12", {}, kCaret);
    // Each position gives four lines: the word button, its colours, the slot button, its colours.
    // Three words give 3 * 4 = 12.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], u"<CUR: 4,5><BUTTON; 3a, CREATE \"sat\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[1], u"<BUTTON: 3a, FCOLOR, BLACK><BUTTON: 3a, BCOLOR, GRAY>");
    EXPECT_EQ(lines[2], u"<CUR:12,5><BUTTON; 1b, CREATE \"1\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[3], u"<BUTTON: 1b, FCOLOR, BLACK><BUTTON: 1b, BCOLOR, GRAY>");
    EXPECT_EQ(lines[4], u"<CUR: 4,20><BUTTON; 1a, CREATE \"the\", OWNERDRAW 105, 25>");

    // The seventh word starts the second row; the tenth has two-digit numbers.
    Words ten;
    std::vector<uint16_t> order;
    for (uint16_t i = 0; i < 10; ++i) {
        ten.push_back(u"w" + std::u16string(1, char16_t(u'0' + i)));
        order.push_back(i);
    }
    GeneratorButtons b;
    // The kind ends in a blank of its own, and the expected lines have just one blank between it
    // and the width.
    b.kind = "STATIC ";
    b.textColour = "WHITE";
    const std::vector<std::u16string> more = JumbleButtonLines(ten, order, "4", "12", b, kCaret);
    // Position n begins at index 4 * n, so 24 is the seventh word. Its row lies three lines lower,
    // 4 + 3 = 7 for the words and 12 + 3 = 15 for the slots, and the column goes back to 5.
    EXPECT_EQ(more[24], u"<CUR: 7,5><BUTTON; 7a, CREATE \"w6\", STATIC 105, 25>");
    EXPECT_EQ(more[26], u"<CUR:15,5><BUTTON; 7b, CREATE \"7\", STATIC 105, 25>");
    // The tenth word is the fourth in its row: column 5 + 3 * 15 = 50.
    EXPECT_EQ(more[36], u"<CUR: 7,50><BUTTON; 10a, CREATE \"w9\", STATIC 105, 25>");
    EXPECT_EQ(more[39], u"<BUTTON: 10b, FCOLOR, WHITE><BUTTON: 10b, BCOLOR, GRAY>");
}

TEST(MatchingRows, SortsPairsThenDistractors) {
    // A row with both sides filled is a pair, one with only a right side is a distractor, and one
    // with only a left side is dropped, as "R" is. Pairs go first on the right, so "X" comes after
    // "3" although its row stands earlier; item i on the left therefore always matches item i on
    // the right.
    const MatchingRows rows =
        CollectMatchingRows({u"P", u"R", u"", u"S", u"", u"", u"", u""}, {u"1", u"", u"X", u"3", u"", u"", u"", u""});
    EXPECT_EQ(rows.left, (Words{u"P", u"S"}));
    EXPECT_EQ(rows.right, (Words{u"1", u"3", u"X"}));
    EXPECT_EQ(CheckMatchingRows(rows), GeneratorProblem::kNone);
    EXPECT_EQ(CheckMatchingRows(CollectMatchingRows({u"A"}, {u""})), GeneratorProblem::kNoPair);

    // Right position i shows item order[i]; the left buttons of the pairs stand on the first lines.
    const std::vector<std::u16string> lines = MatchingButtonLines(rows, {2, 0, 1}, "30", "80", "3", {}, kCaret);
    // Two left and three right buttons, each with a colour line, make 10. The third position has
    // no left button, so its right one is already at index 8.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], u"<CUR: 05,30><BUTTON; 1a, CREATE \"P\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[2], u"<CUR: 05,80><BUTTON; 3b, CREATE \"X\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[4], u"<CUR: 08,30><BUTTON; 2a, CREATE \"S\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[6], u"<CUR: 08,80><BUTTON; 1b, CREATE \"1\", OWNERDRAW 105, 25>");
    EXPECT_EQ(lines[8], u"<CUR: 11,80><BUTTON; 2b, CREATE \"3\", OWNERDRAW 105, 25>");
    // A spacing of "12" counts as 1: the fourth position of four is on line 8; the default 3 puts it on 14.
    const MatchingRows four = CollectMatchingRows({u"a", u"b", u"c", u"d"}, {u"1", u"2", u"3", u"4"});
    // Index 12 is the left button of the fourth position, after three positions of four lines
    // each. Lines start at 5, so a spacing of 1 gives 5 + 3 * 1 = 8 and a spacing of 3 gives 5 + 3
    // * 3 = 14.
    EXPECT_EQ(MatchingButtonLines(four, {0, 1, 2, 3}, "30", "80", "12", {}, kCaret)[12].substr(0, 13), u"<CUR: 08,30><");
    EXPECT_EQ(MatchingButtonLines(four, {0, 1, 2, 3}, "30", "80", "3", {}, kCaret)[12].substr(0, 13), u"<CUR: 14,30><");
}

TEST(GeneratedTask, AnswersEveryPairWithOwnOptions) {
    NodePtr root = NewLesson();
    LessonNode& task = *NthTask(*root, 0);
    SetUpGeneratedTask(task, kTaskMatching, 0, 2, 3);
    EXPECT_EQ(task.Word(1), kTaskMatching);
    EXPECT_EQ(task.Word(2), 0);
    // Word 3 holds the number of answers, 2 left times 3 right items.
    EXPECT_EQ(task.Word(3), 6);
    ASSERT_EQ(CountTaskAnswers(task), 6u);
    const char16_t* texts[] = {u"<BUTTON: 1a DRAGDROP 1b>", u"<BUTTON: 1a DRAGDROP 2b>", u"<BUTTON: 1a DRAGDROP 3b>",
                               u"<BUTTON: 2a DRAGDROP 1b>", u"<BUTTON: 2a DRAGDROP 2b>", u"<BUTTON: 2a DRAGDROP 3b>"};
    for (size_t i = 0; i < 6; ++i) {
        const LessonNode* a = NodeNthChildOfType(&task, i, kAnswerNode);
        EXPECT_EQ(*a->Text(), texts[i]);
        // Answers run through all right items for one left item before the next. Only 1a with 1b
        // (index 0) and 2a with 2b (index 4) match and have 0 in word 0; the others have 1.
        EXPECT_EQ(a->Word(0), i == 0 || i == 4 ? 0 : 1) << i;
        ASSERT_NE(FirstChildOfType(a, kTextItem), nullptr);
    }
    const LessonNode* o = FirstChildOfType(&task, kMarkingOptions);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Word(3), 0x9FFF);
    EXPECT_EQ(o->Word(9), 0x637);
    EXPECT_NE(FirstChildOfType(&task, kResponseTexts), nullptr);

    // A task that has its own options keeps them.
    LessonNode& next = AppendTask(*root);
    LessonNode& own = OwnMarkingOptions(*root, next);
    // This value differs from the 0x9FFF that a task without its own options gets above, so
    // overwriting would show.
    own.SetWord(3, 0x0001);
    SetUpGeneratedTask(next, kTaskJumble, 1, 2, 2);
    EXPECT_EQ(FirstChildOfType(&next, kMarkingOptions)->Word(3), 0x0001);
    EXPECT_EQ(next.Word(0), 1);
}

// A lesson with a generated jumble (Cyrillic words) and a matching task, written and compiled.
TEST(GeneratedTask, ScriptCompiles) {
    NodePtr root = NewLesson();
    LessonNode& j = *NthTask(*root, 0);
    // Quotation marks are words of their own; they, the brackets and the backslash are shown as they are.
    const Words words = SplitJumbleWords(u"Я читаю \"книгу\" <\\>.", true);
    std::u16string text = u"Drag each word onto its place.\r\n";
    for (const std::u16string& line : JumbleButtonLines(words, {3, 1, 0, 2, 4, 6, 5}, "4", "12", {}, kCaret))
        text += line + u"\r\n";
    SetPaneText(j, kMainTextNode, text);
    SetPaneText(j, kDirectionsNode, u"<BLA Q>\r\n");
    SetUpGeneratedTask(j, kTaskJumble, 0, words.size(), words.size());
    CompleteTask(*root, j);

    // AppendTask is not called in this test: the second task is expected to be there once
    // CompleteTask has run on the first.
    LessonNode& m = *NthTask(*root, 1);
    // The lists may differ in length: "bird" has no left item and becomes a distractor.
    const MatchingRows rows = CollectMatchingRows({u"собака", u"кошка"}, {u"dog", u"cat", u"bird"});
    text = u"Match them.\r\n";
    for (const std::u16string& line : MatchingButtonLines(rows, {1, 2, 0}, "30", "80", "3", {}, kCaret))
        text += line + u"\r\n";
    SetPaneText(m, kMainTextNode, text);
    SetUpGeneratedTask(m, kTaskMatching, 1, rows.left.size(), rows.right.size());
    CompleteTask(*root, m);

    std::string error;
    const std::optional<ScriptResult> script = BuildScript(*root, {}, &error);
    ASSERT_TRUE(script) << error;
    const ovscript::CompileResult compiled = ovscript::CompileLesson(ScriptFileBytes(script->text));
    std::string errors;
    // The messages are gathered so that a failed compile shows each line number and reason.
    for (const ovscript::Diagnostic& d : compiled.errors) errors += std::to_string(d.line) + ": " + d.message + "\n";
    EXPECT_TRUE(compiled.output.has_value()) << errors;
    EXPECT_NE(script->text.find(u"<BUTTON; 2a, CREATE \"читаю\""), std::u16string::npos);
    EXPECT_NE(script->text.find(u"+<BUTTON: 7a DRAGDROP 7b>"), std::u16string::npos);
    // Inside the quoted label a quotation mark is written with a backslash before it, and a
    // backslash is doubled; the angle brackets stay as they are.
    EXPECT_NE(script->text.find(u"CREATE \"\\\"\""), std::u16string::npos);
    EXPECT_NE(script->text.find(u"CREATE \"<\\\\>\""), std::u16string::npos);
}

}  // namespace
}  // namespace ovauthor
