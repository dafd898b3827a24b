// The sample lessons of the data folder, compiled by the build, played in the player to their end by a student
// who types answers: right at once, right after a wrong try, partly right, wrong until the tries run out; each
// play's feedback, marked answers and closing summary are checked.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Sample {
    const char* lesson;
    std::vector<std::u16string> answers;
    std::wstring summary;                   // the closing box
    std::vector<std::string> feedback;      // the Diagnostic window's texts while the student read them, in order
    const char* lastQuestion;               // the Question window's lines at the end
};

TEST_F(PlayerAppTest, SampleLessonsPlayToTheirScore) {
    // Right at once, right after wrong tries, an accepted alternative with its own feedback, tries running out
    // (the right answer is then shown and the task counts under the try it ended on), neutral answers,
    // branching by PLAY NEXT and a variable.
    const std::vector<Sample> kSamples = {
        {"lessons\\greetings.ovl",
         {u"bonsoir", u"bonjour", u"HOLA", u"καλημερα", u"привет", u"こんにちは\n", u"שלום"},
         Summary(6, 6, 5, 1, 0, L"5.5"), {}, nullptr},
        // Typed on the Latin keys that the lesson names: each task's language set the keyboard that maps them.
        {"lessons\\greetings.ovl", {u"bonjour", u"hola", u"kalhmera", u"ghbdtn", u"こんにちは\n", u"akuo"},
         Summary(6, 6, 6, 0, 0, L"6.0"), {}, nullptr},
        // Arabic, a Korean choice and mistakes marked by SHOW ERRORS.
        {"lessons\\scripts.ovl",
         {u"سلم", u"سلام", u"1", u"2", u"le chat dors sur le tapis", u"le chat dort sur le tapis"},
         Summary(3, 3, 0, 3, 0, L"1.5"),
         // The hint keeps the embedding the answer field closed.
         {"Not yet: ???*??", "?????" "!", "No: ????? means hello.", "Yes: ?????, thank you.",
          "Not yet: le chat dors sur le tapis", "Tr?s bien !"}, nullptr},
        {"lessons\\twochoice.ovl", {u"t", u"t", u"t"}, Summary(2, 3, 3, 0, 0, L"3.0"),
         {"Right: Paris has been the capital for centuries.", "No, Madrid is far from the sea.",
          "Correct answer:  |   f", "Right."}, nullptr},
        {"lessons\\multichoice.ovl", {u"x", u"b", u"b", u"c", u"b"}, Summary(2, 3, 2, 1, 0, L"2.5"),
         {"Type a, b or c.", "Yes: das Haus, the house.", "No, but the words are related.", "No: wind is ?????.",
          "Correct answer:  |   a", "Yes: ?????."}, nullptr},
        {"lessons\\jumble.ovl", {u"the cat sat", u"español habla María", u"я книгу читаю", u"я читаю книгу"},
         Summary(3, 3, 2, 1, 0, L"2.5"), {}, nullptr},
        {"lessons\\matching.ovl", {u"bac", u"abc", u"acb"}, Summary(1, 2, 1, 1, 0, L"1.5"),
         {"All three are right.", "Not yet. Hint: ? is water.", "Not yet. Hint: ? is water.", "Correct answer:  |   cab"}, nullptr},
        {"lessons\\cloze.ovl", {u"sat", u"dort", u"tapi", u"tapis", u"c"}, Summary(3, 3, 2, 1, 0, L"2.5"),
         {"Well done.", "Oui !", "Non: the carpet is le tapis.", "Oui !"}, nullptr},
        // A pass sends the first question behind the others; a neutral answer costs no try, a wrong one does.
        {"lessons\\timed.ovl", {u"", u"M", u"Madrid", u"Rome", u"Lyon", u"Berlin", u"Paris"},
         Summary(3, 3, 2, 1, 0, L"2.5"),
         {"Type the whole name, not only its first letter.", "Right.", "Right.",
          "Lyon is a large city, but not the capital. Try again.", "No.", "Right."}, nullptr},
        // The review task comes between two tries of the second question, which is then right at its second try.
        {"lessons\\variables.ovl", {u"seven", u"8", u"ok", u"7", u"mice", u"end"}, Summary(3, 3, 2, 1, 0, L"2.5"),
         {"Right.", "No: 3 + 4 = 7.", "Correct", "Right.", "Right.", "Correct"},
         "You had 2 of 3 right at the first go.|Type end to finish.|end"},
    };
    ASSERT_TRUE(Start(""));
    for (const Sample& s : kSamples) {
        const bool first = &s == &kSamples.front();
        const PlayResult r = PlayLesson(s.lesson, s.answers, 30000, first ? L"player_feedback" : nullptr);
        EXPECT_TRUE(r.ended) << s.lesson << " typed " << r.typed << "\n" << r.shown;
        EXPECT_EQ(r.typed, s.answers.size()) << s.lesson;
        EXPECT_EQ(r.LastBox(), s.summary) << s.lesson << "\nshown: " << r.shown << "\nfeedback: " << Joined(r.diagnostics);
        if (!s.feedback.empty()) {
            EXPECT_EQ(Joined(Feedback(r.diagnostics)), Joined(s.feedback)) << s.lesson;
        }
        EXPECT_EQ(Joined(r.scrolledTexts), "") << s.lesson << ": a passage scrolled out of its window";
        if (s.lastQuestion) {
            std::string last = Feedback({PlainLines(r.question)}).front();
            EXPECT_EQ(last, s.lastQuestion) << s.lesson;
        }
    }
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, AuthorVerdictsReplaceTheBuiltInWords) {
    // An answer without feedback gets a verdict: one of the author's own when userint.mle has them.
    WriteUtf16File(folder_.File(L"Userint.mle"), u"[1. right\r\nWell typed!\r\n[2. wrong\r\nNot that one.\r\n");
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"verdict.zel"), u"OVCVerdicts\r\n#1\r\n?Type a.\r\n+a\r\n-b\r\n");
    const PlayResult r = PlayLesson("verdict.ovl", {u"b", u"a"});
    ASSERT_TRUE(r.ended);
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].substr(0, r.diagnostics[0].find('|')), "Not that one.");
    EXPECT_EQ(r.diagnostics[1].substr(0, r.diagnostics[1].find('|')), "Well typed!");
}

}  // namespace

namespace {

// A teacher's cloze of three blanks over two lines, one at a line's end: each answer written back replaces
// exactly its blank, longer or shorter than the blank, and a wrong answer shown in a blank is replaced again by
// the right one.
TEST_F(PlayerAppTest, ClozeAnswersReplaceTheirBlanksWhateverTheirLength) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"kuchen.zel"),
                  u"OVCKaffee und Kuchen\r\n"
                  u"!Type the missing words.\r\n"
                  u"#de\r\n"
                  u"/Am Nachmittag essen wir <M:B1>______<M:B1/> und trinken <M:B2>____<M:B2/> .\r\n"
                  u"/Danach gehen wir <M:B3>________<M:B3/>\r\n"
                  u"/(Kuchen, plural: Kuchen)\r\n"
                  u"#de.1 <GROUP de, de.end><GROUPED>\r\n"
                  u"?Blank 1 (a piece of cake):\r\n"
                  u"+ein St\u00FCck Kuchen;Richtig!\r\n"
                  u"&<TEXT WINDOW><CUR:B1><BLUE><LAST ANSWER><BLUE>\r\n"
                  u"#de.2 <GROUP de, de.end><GROUPED>\r\n"
                  u"?Blank 2 (tea):\r\n"
                  u"+Tee;Richtig!\r\n"
                  u"&<TEXT WINDOW><CUR:B2><BLUE><LAST ANSWER><BLUE>\r\n"
                  u"-&;Nein.\r\n"
                  u"&<TEXT WINDOW><CUR:B2><RED><LAST ANSWER><RED>\r\n"
                  u"#de.3 <GROUP de, de.end><GROUPED>\r\n"
                  u"?Blank 3 (for a walk):\r\n"
                  u"+spazieren;Richtig!\r\n"
                  u"&<TEXT WINDOW><CUR:B3><BLUE><LAST ANSWER><BLUE>\r\n"
                  u"#de.end <LEN:1><NOPR>\r\n"
                  u"?Type c and press Enter to continue.\r\n"
                  u"+c\r\n");
    // The capture shows the passage when the last blank's feedback is read.
    const PlayResult r = PlayLesson("kuchen.ovl", {u"ein St\u00FCck Kuchen", u"Kaffee", u"Tee", u"spazieren", u"c"},
                                    30000, L"player_cloze_answered", 3);
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_EQ(r.LastBox(), Summary(3, 3, 2, 1, 0, L"2.5"));
    const std::vector<std::string> texts = Feedback(r.texts);
    auto shown = [&](const std::string& passage) {
        return std::find(texts.begin(), texts.end(), passage) != texts.end();
    };
    const std::string last = "|(Kuchen, plural: Kuchen)";
    EXPECT_TRUE(shown("Am Nachmittag essen wir ______ und trinken ____ .|Danach gehen wir ________" + last)) << Joined(texts);
    EXPECT_TRUE(shown("Am Nachmittag essen wir ein St?ck Kuchen und trinken ____ .|Danach gehen wir ________" + last))
        << Joined(texts);
    EXPECT_TRUE(shown("Am Nachmittag essen wir ein St?ck Kuchen und trinken Kaffee .|Danach gehen wir ________" + last))
        << Joined(texts);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Am Nachmittag essen wir ein St?ck Kuchen und trinken Tee .|Danach gehen wir spazieren" + last);
}

}  // namespace
