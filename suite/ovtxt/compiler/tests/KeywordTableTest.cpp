// The keyword table: consistent in itself, and every script string of the authoring program compiles.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ovscript::test {
namespace {

TEST(KeywordTableTest, KeywordsAreUniqueUpperCaseAndFoundByTheirText) {
    std::set<std::string_view> texts;
    for (const KeywordInfo& k : AllKeywords()) {
        EXPECT_TRUE(texts.insert(k.text).second) << "spelt twice: " << k.text;
        for (char c : k.text) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') << k.text;
        std::u16string w(k.text.begin(), k.text.end());
        size_t n = 0;
        EXPECT_EQ(MatchKeyword(w + u": x", &n), k.kw) << k.text;
        EXPECT_EQ(n, k.text.size());
    }
    std::set<uint16_t> ids;
    for (const ScriptStringInfo& s : AllScriptStrings()) {
        EXPECT_TRUE(ids.insert(s.id).second) << "string " << s.id << " twice";
        std::string error;
        EXPECT_TRUE(ExpandScriptString(s.id, &error).has_value()) << error;
    }
}

// The authoring program's command list: items 1 to 213 are strings 5901 to 6113, each read into a 48-byte
// buffer. Every item is a command of the language; an item that does not compile as it stands leaves an
// operand for the author to fill in. Item 87 is also the text links' word for colour 22.
TEST(KeywordTableTest, CommandListItemsAreCommands) {
    for (uint16_t id = 5901; id <= 6113; ++id) {
        SCOPED_TRACE(id);
        std::string error;
        const std::optional<std::string> text = ExpandScriptString(id, &error);
        ASSERT_TRUE(text.has_value()) << error;
        EXPECT_LE(text->size(), 47u);
        ASSERT_GE(text->size(), 3u);
        EXPECT_EQ(text->front(), '<');
        EXPECT_EQ(text->back(), '>');
        const std::u16string body(text->begin() + 1, text->end());
        EXPECT_TRUE(MatchKeyword(body, nullptr).has_value()) << *text;
        const std::u16string line(text->begin(), text->end());
        CompileResult r = CompileLesson(Script(u"#1\n?" + line + u"\n"));
        const bool gap = text->find(" >") != std::string::npos || text->find(":>") != std::string::npos ||
                         text->find(" , ") != std::string::npos || text->find(": ,") != std::string::npos ||
                         text->find("\"\"") != std::string::npos || text->find("  ") != std::string::npos;
        EXPECT_TRUE(r.output.has_value() || gap) << *text << ": " << (r.errors.empty() ? "" : r.errors[0].message);
    }
    EXPECT_EQ(ExpandScriptString(5987), "<" + std::string(Text(Kw::Gray)) + ">");
}

TEST(KeywordTableTest, LongestNameWins) {
    size_t n = 0;
    EXPECT_EQ(MatchKeyword(u"SOUND FILE a.wav", &n), Kw::SoundFile);
    EXPECT_EQ(MatchKeyword(u"SOUND hello", &n), Kw::Sound);
    EXPECT_EQ(MatchKeyword(u"B", &n), Kw::BlueShort);
    EXPECT_EQ(MatchKeyword(u"BO", &n), Kw::Bold);
    EXPECT_FALSE(MatchKeyword(u"BOX", &n) == Kw::Bold);
    EXPECT_FALSE(MatchKeyword(u"bo", &n).has_value());
}

// The authoring program's script, assembled from the resource strings as its writer assembles them: the
// small lesson of three tasks (a free answer with an answer blank and an answer check, a translation,
// and a one-blank cloze) that serves as the vocabulary's worked example.
TEST(KeywordTableTest, WorkedExampleFromTheAuthoringWriterCompiles) {
    std::u16string s;
    s += Gen(448) + Gen(448);
    s += Gen(430) + Gen(480, {99L, 1L}) + Gen(536) + Gen(431);
    s += Gen(510, {std::string(), 1L, std::string(), 3L}) + Gen(432) + Gen(448);
    s += Gen(910, {std::string()}) + Gen(419, {1L}) + Gen(448);
    s += Gen(516, {1L}) + u"What is the capital of France?" + Gen(685) + Gen(448);
    s += u"+Paris" + Gen(481) + Gen(525) + u"Right!" + Gen(448);
    s += u"-London" + Gen(481) + Gen(525) + u"No, London is in England." + Gen(448);
    s += Gen(448) + Gen(485) + Gen(481) + Gen(486) + Gen(448) + Gen(448);
    s += Gen(910, {std::string()}) + Gen(419, {2L}) + Gen(516, {1L}) + u"Translate: the cat" + Gen(685) + Gen(448);
    s += u"+le chat" + Gen(481) + Gen(525) + u"Good." + Gen(448);
    s += u"-&" + Gen(481) + Gen(525) + u"Try again." + Gen(448) + Gen(448);
    s += Gen(910, {std::string()}) + Gen(419, {3L}) + Gen(448);
    s += Gen(447) + Gen(525) + u"The cat " + Gen(405, {std::string("B1")}) + u"____" +
         Gen(406, {std::string("B1")}) + u" on the mat." + Gen(448);
    s += Gen(447) + Gen(448) + Gen(683) + Gen(143) + u"\"" + Gen(540) + Gen(815) + u", 085, 25" + Gen(513) +
         Gen(448) + Gen(447) + Gen(422) + Gen(448) + Gen(448) + Gen(491);
    s += Gen(409, {std::string("B1")}) + u"____" + Gen(688) + Gen(409, {std::string("B1")});
    s += Gen(416) + u"sat" + Gen(481) + Gen(413) + u"B1" + Gen(513) + u"    " + Gen(505) + u"B1" + Gen(513) +
         Gen(222) + u"sat" + Gen(222) + Gen(588) + u"Well done.";
    s += Gen(425) + Gen(503) + Gen(133);
    s += Gen(417) + Gen(413) + u"B1" + Gen(513) + u"    " + Gen(505) + u"B1" + Gen(513) + Gen(223) + u"sat" +
         Gen(223) + Gen(588) + Gen(525) + Gen(150) + Gen(415) + Gen(525) + u"sat" + Gen(448) + Gen(448) + Gen(448);

    lessonfile::Lesson l = CompileText(s);
    ASSERT_EQ(l.tasks.size(), 4u);
    EXPECT_EQ(l.tasks[0].label, "1");
    EXPECT_EQ(l.tasks[0].body.fields.maxTries, 99);
    EXPECT_EQ(l.tasks[0].body.fields.flags & 2u, 2u);  // <REP>
    // Question line with its answer blank, the caret back at the blank's start (a mark before it); answers
    // Paris, London and the answer check.
    EXPECT_EQ(Hex(l.tasks[0].body.question->groups[0]),
              Hex(Words("616 3E \"What is the capital of France?\" 0 609 18 \"AnswerBlank\" 0 605 4 4 5F "
                        "603 1C 0 1 \"AnswerBlank\" 0")));
    EXPECT_EQ(Hex(l.tasks[0].body.typedAnswers),
              Hex(Words("3 b:01 b:00 0 C \"Paris\" 0 0 14 1 12 616 E \"Right!\" 0 "
                        "b:00 b:00 0 E \"London\" 0 0 3A 1 38 616 34 \"No, London is in England.\" 0 "
                        "b:00 b:00 0 4 \"&\" 0 0 6 1 4 617 0")));
    // The cloze task: the passage with its marks in the Text window, the blank in the Question window.
    const lessonfile::Task& cloze = l.tasks[2];
    EXPECT_EQ(Hex(cloze.body.text->groups[0]),
              Hex(Words("602 4 0 0 603 A 0 2 0 2 0 616 12 \"The cat \" 0 609 6 \"B1\" 0 616 A \"____\" 0 "
                        "609 8 \"B1/\" 0 616 1A \" on the mat.\" 0")));
    EXPECT_EQ(Hex(cloze.body.question->groups[0]), Hex(Words("609 6 \"B1\" 0 616 A \"____\" 0 609 6 \"B1\" 0")));
    // Its correct answer writes "sat" in blue over the blank; giving up writes it in red.
    ASSERT_FALSE(cloze.body.typedAnswers.empty());
    ASSERT_FALSE(cloze.body.responses.empty());
    // The opening task plays tasks 1 to 3 in order.
    EXPECT_EQ(l.tasks[3].label, "0");
    EXPECT_EQ(Hex(l.tasks[3].body.question->groups[0]), Hex(Words("601 C FF \"1\" 0 \"3\" 0 0")));
}

}  // namespace
}  // namespace ovscript::test

namespace ovscript::test {
namespace {

// The other forms of the authoring program's writer: the menu of task orders, two-choice and multiple-choice
// answers, a pane item button with its answer, media, tutorial references, a drag-and-drop jumble with its
// group and closer, and a cloze task of two blanks (opener, one task per blank, closer).
TEST(KeywordTableTest, GeneratorFormsCompile) {
    const std::string none;
    std::u16string s;
    // Lesson part: the menu prologue, then the queue of the cloze blanks.
    s += Gen(448) + Gen(491) + Gen(477);
    s += Gen(545) + Gen(141) + Gen(923) + Gen(448) + Gen(491);
    s += Gen(546) + Gen(141) + Gen(924) + Gen(448) + Gen(491);
    s += Gen(547) + Gen(141) + Gen(925) + Gen(491);
    s += Gen(416) + Gen(548, {std::string("1")}) + u"5" + Gen(513) + Gen(416) + Gen(549, {std::string("1")}) + u"5" +
         Gen(513) + Gen(416) + Gen(550, {std::string("1")}) + u"5" + Gen(513);
    s += Gen(448) + Gen(491) + Gen(620) + u"6" + Gen(591) + u"6" + Gen(592) + u"2" + Gen(513);
    s += Gen(432) + Gen(448);
    // Two-choice.
    s += Gen(910, {none}) + Gen(419, {1L}) + Gen(516, {1L}) + u"Paris is in France." + Gen(448);
    s += Gen(473) + u"T" + Gen(474) + u"rue" + Gen(475) + u"F" + Gen(474) + u"alse" + Gen(476);
    s += Gen(440, {std::string("+"), std::string("t")}) + u"Right.";
    s += Gen(441, {std::string("-"), std::string("f")}) + u"Wrong." + Gen(448) + Gen(502) + Gen(130) + Gen(448);
    // Multiple choice with a pane item button, video, sound and a tutorial reference.
    s += Gen(910, {none}) + Gen(419, {2L}) + Gen(621, {1L, 1L, std::string("notes.ovi")}) +
         Gen(483, {2L, 2L, std::string("Verbs \\\"to be\\\" <1>"), 2L, std::string("\"more notes.ovi\"")});
    s += Gen(516, {1L}) + u"Which is a building?" + Gen(448) + Gen(491);
    s += Gen(664) + u"10" + Gen(618) + u"10" + Gen(618) + u"50" + Gen(618) + u"40" + Gen(513) + Gen(666) + u"42" +
         Gen(618) + u"24" + Gen(513) + Gen(651) + u"clip1" + Gen(513) + Gen(654) + Gen(658);
    s += Gen(673) + Gen(680, {std::string("me.wav")}) + Gen(540) + Gen(679, {5000L}) + Gen(513);
    s += Gen(448) + Gen(435, {5L, std::string("a"), std::string("a")}) + u"house" + Gen(437) +
         Gen(436, {std::string("+"), std::string("a"), std::string("a"), std::string("a")}) + u"Yes." + Gen(448);
    s += Gen(435, {5L, std::string("b"), std::string("b")}) + u"mouse" + Gen(437) +
         Gen(436, {std::string("-"), std::string("b"), std::string("b"), std::string("b")}) + u"No." + Gen(448);
    s += Gen(491) + Gen(512) + u"3" + Gen(513) + Gen(813) + Gen(823) + Gen(824) + u"2" + Gen(513) + Gen(540) +
         Gen(813) + Gen(825) + Gen(824) + Gen(540) + u"ok" + Gen(618) + Gen(540) + Gen(814) + Gen(618) + Gen(540) +
         Gen(826) + u"OK" + Gen(826) + Gen(618) + Gen(540) + Gen(815) + Gen(618) + Gen(540) + u"105" + Gen(618) +
         Gen(540) + u"25" + Gen(513);
    s += Gen(813) + Gen(825) + Gen(824) + Gen(540) + u"ok" + Gen(618) + Gen(540) + Gen(816) + Gen(618) + Gen(540) +
         u"BLACK" + Gen(513) + Gen(847) + u"1" + Gen(513) + Gen(512) + u"4" + Gen(513) + Gen(540) + Gen(525) + Gen(448);
    s += u"+" + Gen(813) + Gen(825) + Gen(824) + Gen(540) + u"ok" + Gen(513) + Gen(481) + Gen(813) + Gen(825) +
         Gen(824) + Gen(540) + u"ok" + Gen(618) + Gen(540) + Gen(818) + Gen(540) + u"1" + Gen(513) + u"Pressed" + Gen(448);
    s += Gen(502) + Gen(130) + Gen(448);
    // Jumble of two words with its group opener, drag-and-drop answers and its closer.
    s += Gen(448) + Gen(600) + Gen(596) + Gen(921, {none, 5L}) + Gen(597) + Gen(523, {1L}) + u"Drag the words.";
    s += Gen(910, {none}) + Gen(419, {5L}) + Gen(598) + Gen(596) + Gen(921, {none, 5L}) + Gen(618) + Gen(619) +
         Gen(921, {none, 5L}) + Gen(513) + Gen(599);
    s += Gen(516, {1L}) + Gen(898, {std::string("4"), std::string("5")}) +
         u"<BUTTON; 2a, CREATE \"cat\", OWNERDRAW 105, 25>\r\n?<CUR:12,5><BUTTON; 1b, CREATE \"1\", OWNERDRAW 105, 25>";
    s += Gen(448) + u"+<BUTTON: 1a DRAGDROP 1b>" + Gen(448) + u"-<BUTTON: 1a DRAGDROP 2b>;<CE>No" + Gen(448);
    s += Gen(448) + Gen(600) + Gen(619) + Gen(921, {none, 5L});
    s += u"<LEN:1><REP><NOPR><NOSC>\r\n?<CUR:2><CLEAR LINE><CE><M:C>" + Gen(127) + Gen(445) + u"c" + Gen(446);
    // Cloze task 6 of two blanks.
    s += Gen(448) + Gen(600) + Gen(596) + Gen(921, {none, 6L}) + Gen(597) + Gen(424) + Gen(448);
    s += Gen(447) + u"The cat " + Gen(405, {std::string("B1")}) + u"____" + Gen(406, {std::string("B1")}) +
         u" on the " + Gen(405, {std::string("B2")}) + u"___" + Gen(406, {std::string("B2")}) + u"." + Gen(448);
    s += Gen(447) + Gen(448) + Gen(683) + Gen(143) + u"\"" + Gen(540) + Gen(815) + u", 085, 25" + Gen(513) +
         Gen(448) + Gen(447) + Gen(422);
    s += Gen(448) + Gen(926, {6L, 1L, 1L, 1L}) + u"    " + Gen(927, {1L, 1L}) + Gen(222) + u"sat" + Gen(222) + Gen(928, {1L});
    for (long k : {1L, 2L}) {
        const std::u16string t = k == 1 ? u"sat" : u"mat", name = k == 1 ? u"B1" : u"B2";
        const std::string n8 = k == 1 ? "B1" : "B2";
        s += Gen(593) + u"6" + Gen(412, {k, 4L}) + Gen(598) + Gen(596) + u"6" + Gen(618) + Gen(619) + u"6" + Gen(513) +
             Gen(448) + Gen(491);
        s += Gen(409, {n8}) + u"____" + Gen(688) + Gen(409, {n8});
        s += Gen(410, {3 - k, 3 - k}) + u"6" + Gen(617) + (k == 1 ? u"2" : u"1") + Gen(513);
        const std::u16string disp = Gen(413) + name + Gen(513) + u"    " + Gen(505) + name + Gen(513);
        auto show = [&](uint16_t attr) {
            return Gen(414) + name + Gen(514) + Gen(513) + Gen(attr) + t + Gen(attr) + Gen(414) + name + Gen(513);
        };
        s += Gen(416) + t + Gen(481) + Gen(452) + disp + show(222) + Gen(588) + u"Good.";
        // Any other answer: a hint at the sub-mark's place, the mark's feedback and the default response.
        s += Gen(425) + Gen(515) + u"S1" + Gen(513) + Gen(223) + u"on" + Gen(223) + Gen(501) + Gen(525) + Gen(503) +
             Gen(223) + u"Look again." + Gen(415) + Gen(525) + Gen(133) + Gen(508) + Gen(512) + u"S1" + Gen(513) + u"on";
        s += Gen(501) + u"Read it once more.";
        s += Gen(417) + Gen(452) + disp + show(223);
    }
    s += Gen(433) + Gen(619) + u"6" + Gen(595) + Gen(439, {454L}) + Gen(127) + Gen(445) + u"c" + Gen(446);

    lessonfile::Lesson l = CompileText(s);
    std::vector<std::string> labels;
    for (const lessonfile::Task& t : l.tasks) labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "5", "6.1", "6.2", "G5", "E5", "G6", "E6", "0"}));
    if (labels.size() != 10) return;
    // The menu is the opening task's typed answers; its choices order the tasks, so nothing else does.
    const lessonfile::Task& open = l.tasks[9];
    EXPECT_FALSE(open.body.typedAnswers.empty());
    EXPECT_EQ(Hex(open.body.question->groups.back()), Hex(Words("601 14 FF \"6.1\" 0 \"6.2\" 0 0")));
    // Two-choice: typed letters t and f.
    EXPECT_EQ(Hex(l.tasks[0].body.question->groups[1]), Hex(Words("616 22 \"(T)rue   (F)alse\" 0")));
    // The blank's own task: a line with the blank, its Goto to the other blank, and the group links.
    const lessonfile::Task& b1 = l.tasks[3];
    EXPECT_EQ(b1.firstLink, "G6");
    EXPECT_EQ(b1.secondLink, "E6");
    EXPECT_EQ(b1.body.fields.maxAnswerLength, 4);
    EXPECT_EQ(Hex(b1.body.question->groups[0]), Hex(Words("609 6 \"B1\" 0 616 A \"____\" 0 609 6 \"B1\" 0")));
    // Any other answer to the blank is one answer, tried after the blank's own: its hint and responses are
    // feedback lines of it, not answers of their own.
    const Bytes& typed = b1.body.typedAnswers;
    const Bytes any = Words("4 \"&\" 0"), own = Words("\"sat\"");
    const auto anyAt = std::search(typed.begin(), typed.end(), any.begin(), any.end());
    ASSERT_NE(anyAt, typed.end());
    EXPECT_EQ(std::search(anyAt + 1, typed.end(), any.begin(), any.end()), typed.end());
    EXPECT_LT(std::search(typed.begin(), typed.end(), own.begin(), own.end()), anyAt);
    // The tutorial window's title keeps the quotes and brackets of the author's text.
    const Bytes title = Words("\"Tutorial 2: Verbs \" 22 \"to be\" 22 \" <1>\" 0");
    bool titled = false;
    for (const Bytes& g : l.tasks[1].body.question->groups)
        titled = titled || std::search(g.begin(), g.end(), title.begin(), title.end()) != g.end();
    EXPECT_TRUE(titled);
    // The opener shows the passage with a mark at each blank; the closer waits for "c".
    EXPECT_EQ(l.tasks[7].body.text->groups.size(), 2u);  // the passage and the start button
    EXPECT_EQ(l.tasks[8].body.fields.maxAnswerLength, 1);
    EXPECT_EQ(l.tasks[8].body.fields.flags & 3u, 2u);
}

}  // namespace
}  // namespace ovscript::test
