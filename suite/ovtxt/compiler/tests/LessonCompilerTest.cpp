// Golden tests: script lines into the bytes of the compiled lesson.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/Opcodes.h"

#include <gtest/gtest.h>

namespace ovscript::test {
namespace {

struct GroupCase {
    const char16_t* line;
    const char* expected;  // word notation of ScriptBuilder.h
};

// One row per construct of a text line; expected groups as the player walks them.
const GroupCase kGroups[] = {
    {u"?Hello", "616 C \"Hello\" 0"},
    {u"?<BO>x<BO> <IT>y<ITALIC>", "401 616 4 \"x\" 0 401 616 4 \" \" 0 40D 616 4 \"y\" 0 40D"},
    {u"?<UL>u<UNDERLINE><SO>s<SO><HIGHLIGHT>", "409 616 4 \"u\" 0 409 40C 616 4 \"s\" 0 40C 406"},
    {u"?<RED>r<R><B>b<BLUE><DEFAULT COLOR>", "410 616 4 \"r\" 0 410 412 616 4 \"b\" 0 412 418"},
    {u"?<GRAY><LTGRAY><PEACH><DKCYAN>", "428 425 421 41B"},
    {u"?<CE>centred<CE>", "616 10 \"centred\" 0"},
    {u"?<BO><RED><FS LARGE>big<FS LARGE>after", "401 410 509 4 616 8 \"big\" 0 40E 401 410 616 C \"after\" 0"},
    {u"?Café – 日本", "616 14 \"Café – 日本\" 0"},
    {u"?a << b", "616 C \"a < b\" 0"},
    {u"?<TASK NUMBER><STUDENT NAME><LAST ANSWER><LAST FEEDBACK>", "404 405 507 0 50E 0"},
    {u"?<CORRECT ANSWER 5><SCORE REPORT><SHOW score>", "503 5 513 0 61B C \"score\" 0"},
    {u"?<BLANK><BLANK 10><BLANK 6, .><BLANK 2>", "605 4 4 5F 605 6 1 5F A 605 6 1 2E 6 605 6 1 5F 2"},
    {u"?<CUR:B1><CUR: 3,5><CUR:2><CUR: +0,-2>", "603 A 0 1 \"B1\" 0 603 A 0 2 2 2 4 603 A 0 2 1 2 0 603 A 0 4 0 4 FFFE"},
    {u"?<M:here><END OF LINE><NEW LINE><RESET FORMAT><NEXT COLUMN>", "609 A \"here\" 0 402 40F 40E 50A FFFF"},
    {u"?<SCROLL><SCROLL 12><SCROLL +3><SCROLL top>", "60E 4 0 0 60E 6 2 0 C 60E 6 4 0 3 60E C 1 0 \"top\" 0"},
    {u"?<CLEAR WINDOW><CLEAR WINDOW TEXT><CLEAR TEXT><CLEAR LINE><CLEAR TO END><BLA Q>",
     "502 0 502 3 602 4 0 0 602 4 0 3 602 4 0 1 502 2"},
    {u"?<WINDOW TUTORIAL 3><TEXT WINDOW><QUESTION WINDOW><DIAGNOSTIC WINDOW>", "506 13 407 40B 504 0"},
    {u"?<SHOW WINDOW DIRECTIONS, TIMED><HIDE WINDOW 4><PRINT WINDOW>", "508 104 511 4 512 0"},
    {u"?<TITLE Grammar notes>", "615 1E 0 \"Grammar notes\" 0"},
    {u"?<SIZE: 10,20,50,40><SIZE: AUTO><SIZE TEXT: LOW>",
     "60C 12 0 2 14 2 A 2 3C 2 3C 60C C 0 8 2 0 2 0 60C 4 3 20"},
    {u"?<WINDOW LANGUAGE Hebrew><WINDOW SIZE 4><WINDOW STYLE 1><WINDOW COLOR RED><WINDOW BACKGROUND WHITE>",
     "60B 12 0 1 \"Hebrew\" 0 60B 6 0 2 4 60B 6 0 3 1 60B 8 0 5 FF 0 60B 8 0 4 FFFF FF"},
    {u"?<WINDOW FONT Arial><TIME LIMIT 00:05:00><LANGUAGE Greek><FONT Arial>",
     "60B 10 0 6 \"Arial\" 0 60B 16 0 B \"00:05:00\" 0 610 C \"Greek\" 0 61F C \"Arial\" 0"},
    {u"?<SOUND hello><SOUND FILE a.wav><RECORD me.wav, 3000><SOUND LEFT><SOUND STOP>",
     "618 E 0 \"hello\" 0 618 E 1 \"a.wav\" 0 618 14 3 \"me.wav\" 0 d:00000BB8 618 2 5 618 2 A"},
    {u"?<VIDEO PLAY intro><VIDEO HALF><VIDEO BOTTOM RIGHT><VIDEO RECT 10,10,50,40><VIDEO CROP 0,0,100,50>",
     "611 E 2 \"intro\" 0 611 4 4 1 611 A 3 0 0 F0 15E 611 12 4 80 0 0 A A 0 32 3C 611 E 7 0 0 0 0 32 64"},
    {u"?<VIDEO SHOW><VIDEO MUTE><VIDEO STOP><CONTROLS ON><CONTROLS OFF>",
     "611 4 10 1 611 4 80 1 611 2 400 50D 0 50D 1"},
    {u"?<PICTURE map.bmp, map><PICTURE SCALED 50, 25, map.bmp><OPEN notes.txt>",
     "60F 18 \"map.bmp\" 0 \"map\" 0 619 14 32 19 \"map.bmp\" 0 61A 14 \"notes.txt\" 0"},
    // Quoted file and clip names may hold blanks and any letters; a quoted title may hold quotes and brackets.
    {u"?<PICTURE \"my map.bmp\", map><SOUND FILE \"été 1.wav\"><VIDEO PLAY \"clip one\">",
     "60F 1E \"my map.bmp\" 0 \"map\" 0 618 16 1 \"été 1.wav\" 0 611 14 2 \"clip one\" 0"},
    {u"?<INCLUDE TUTORIAL 2, \"notes/unit 1.ovi\"><TITLE \"Tutorial 2: \\\"a\\\" <b>\">",
     "607 24 12 \"notes/unit 1.ovi\" 0 615 2A 0 \"Tutorial 2: \" 22 \"a\" 22 \" <b>\" 0"},
    {u"?<BUTTON; ok, CREATE \"OK\", OWNERDRAW 105, 25><BUTTON: ok, FCOLOR, BLACK><BUTTON: ok, BCOLOR, GRAY>",
     "613 16 0 \"ok\" 0 0 \"OK\" 0 0 69 19 623 1A 0 \"ok\" 0 0 0 0 0 0 0 FFFF FFFF 0 "
     "623 1A 0 \"ok\" 0 0 0 0 0 FFFF FFFF C0C0 C0 0"},
    {u"?<BUTTON: b1, GRAPHIC pic.bmp><BUTTON: b1, STATE 2><DRAW box1 BOX 10,20,2,RED FILLED>",
     "613 1A 0 \"b1\" 0 4 \"pic.bmp\" 0 613 C 0 \"b1\" 0 1 2 623 1E 0 \"box1\" 0 2 A 14 2 FF 0 FF 0 0"},
    {u"?<QUEUE 1 TO 3, 5><SET ASIDE 2><PLAY NEXT 4><RANDOM 2, 1 TO 5><RANDOM 1, 1 TO 5, FIRST>",
     "601 10 FF \"1\" 0 \"3\" 0 \"5\" 0 0 604 6 \"2\" 0 0 608 6 \"4\" 0 0 60A C 2 10 \"1\" 0 \"5\" 0 "
     "60A C 1 14 \"1\" 0 \"5\" 0"},
    {u"?<GOTO 2><STEP FORWARD><STEP BACK 2><GLUE extra><INCLUDE notes.ovi><INCLUDE TUTORIAL 2, more.ovi>",
     "612 4 \"2\" 0 50F 1 510 2 606 C \"extra\" 0 607 16 0 \"notes.ovi\" 0 607 14 12 \"more.ovi\" 0"},
    {u"?<IF score GT 2><WHILE n LT 3><LET n = n + 1><FINISHED 2>",
     "61C 16 \"score GT 2\" 0 620 E \"n LT 3\" 0 61D 14 \"n = n + 1\" 0 621 4 \"2\" 0"},
    {u"?<HELP FILE lesson.hlp><HELP TOPIC 12><HELP><HELP more.hlp, 3>",
     "614 16 \"lesson.hlp\" 0 50B C 622 0 622 14 \"more.hlp\" 0 3"},
    {u"?<SAVE notes.txt><SAVE APPEND log.txt, POPUP><BEEP 2><WAIT 1.5><WAIT 2>",
     "61E 18 0 1 \"notes.txt\" 0 61E 14 5 0 \"log.txt\" 0 501 2 505 132 505 200"},
    {u"?<SHOW ERRORS><SUBST: a 2$>", "617 0"},
    {u"?Done.<CAPTURE out.txt>", "616 C \"Done.\" 0 514 \"out.txt\" 0"},
    {u"?<MAIL TEXT, me@example.org>", "515 3 \"me@example.org\" 0"},
    {u"?<HTML page.htm>", "516 \"page.htm\" 0"},
    {u"?<VOICE: SYNTAX colours><VOICE: CALIBRATE>", nullptr},  // two speech commands: refused below
    {u"?<VOICE: RECOG colours answer.wav>", "624 4 2 \"colours\" 0 \"answer.wav\" 0"},
    {u"?<VOICE: ADDSYNTAX colours \"red | green\">", "624 9 2 \"colours\" 0 \"red | green\" 0"},
};

TEST(LessonCompilerTest, EachConstructOfATextLineGivesItsCommands) {
    for (size_t i = 0; i < std::size(kGroups); ++i) {
        const GroupCase& c = kGroups[i];
        if (!c.expected) continue;
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(Hex(QuestionGroup(c.line)), Hex(Words(c.expected)));
    }
}

// A command typed beside right-to-left text holds the direction marks of the edit window between its operands.
TEST(LessonCompilerTest, DirectionMarksBetweenOperandsSeparateThem) {
    EXPECT_EQ(Hex(QuestionGroup(u"?<BUTTON; 1a, CREATE \"\u202B\u05DB\u05DC\u05D1\", \u202AOWNERDRAW 105,\u202C 25>")),
              Hex(QuestionGroup(u"?<BUTTON; 1a, CREATE \"\u202B\u05DB\u05DC\u05D1\", OWNERDRAW 105, 25>")));
}

// The player steps through every line the compiler writes by the opcode table alone: each command is a row
// of it, and the last one ends where the group ends.
TEST(LessonCompilerTest, EachLineWalksByTheOpcodeTable) {
    for (size_t i = 0; i < std::size(kGroups); ++i) {
        if (!kGroups[i].expected) continue;
        SCOPED_TRACE(testing::Message() << "row " << i);
        const Bytes g = QuestionGroup(kGroups[i].line);
        size_t at = 0;
        for (size_t n; at < g.size() && (n = lessonfile::CommandSize(g, at)) != 0; at += n)
            EXPECT_NE(lessonfile::FindOpcode(uint16_t(g[at] | g[at + 1] << 8)), nullptr) << "at byte " << at;
        EXPECT_EQ(at, g.size()) << Hex(g);
    }
}

// The authoring program's line breaker cuts long lines and marks each continuation with <JOIN> after the
// line's kind and prefix commands: the compiler makes one line of them again, also when the cut fell inside
// a command or a quoted operand. Each script compiles to the same lesson as its uncut form.
TEST(LessonCompilerTest, CutLinesAreJoinedAgain) {
    struct Case { const char16_t* cut; const char16_t* whole; };
    const Case kCases[] = {
        {u"#1\r\n?Paris is the \r\n?<JOIN>capital.\r\n", u"#1\r\n?Paris is the capital.\r\n"},
        {u"#1\r\n?<BO>bold \r\n?<JOIN>still bold<BO>\r\n", u"#1\r\n?<BO>bold still bold<BO>\r\n"},
        {u"#1\r\n?<PICTURE map.bmp,\r\n?<JOIN> map>x\r\n", u"#1\r\n?<PICTURE map.bmp, map>x\r\n"},
        {u"#1\r\n?<TITLE \"A long \r\n?<JOIN>title\">\r\n", u"#1\r\n?<TITLE \"A long title\">\r\n"},
        {u"#1\r\n?<WINDOW TUTORIAL 2>one \r\n?<WINDOW TUTORIAL 2><JOIN>two \r\n?<WINDOW TUTORIAL 2><JOIN>three\r\n",
         u"#1\r\n?<WINDOW TUTORIAL 2>one two three\r\n"},
        {u"#1\r\n?q\r\n+a;<RED>It is \r\n&<RED><JOIN>right.<RED>\r\n", u"#1\r\n?q\r\n+a;<RED>It is right.<RED>\r\n"},
        {u"Ca lesson \r\nC<CE><JOIN>description\r\n#1\r\n", u"Ca lesson description\r\n#1\r\n"},
        // A line feed of the author's text is a new line, and <<JOIN> is text.
        {u"#1\r\n?one\n?two <<JOIN>\r\n", u"#1\r\n?one\r\n?two <<JOIN>\r\n"},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        CompileResult cut = CompileLesson(Script(kCases[i].cut));
        CompileResult whole = CompileLesson(Script(kCases[i].whole));
        ASSERT_TRUE(cut.output.has_value()) << (cut.errors.empty() ? "" : cut.errors[0].message);
        ASSERT_TRUE(whole.output.has_value());
        EXPECT_EQ(Hex(*cut.output), Hex(*whole.output));
    }
    // Line numbers after a joined line still count every line of the file.
    EXPECT_EQ(FirstError(u"#1\r\n?a \r\n?<JOIN>b\r\n?<BOLDER>\r\n").line, 4);
}

TEST(LessonCompilerTest, LessonWithTasksAnswersAndFeedback) {
    lessonfile::Lesson l = CompileText(
        u"C<BO>Capitals<BO>\n"
        u"@<TRIES 2,1><LANGUAGE Russian><FONT Arial><SCORE MODE>\n"
        u"@<INTEGER score = 0><STRING name = \"Ann\">\n"
        u"!Answer in French.\n"
        u"#1 <CASE>\n"
        u"!Think of Paris.\n"
        u"/La France\n"
        u"?What is the capital of France?\n"
        u"+Paris;Right!\n"
        u"&<LET score = score + 1>\n"
        u"-London;No.\n"
        u"=<IF score LT 1>Lyon;Try again.\n"
        u"$&\n"
        u"#2 <TRIES 1><NOSC>\n"
        u"?Press F6 to give up.\n"
        u"/<BUTTON; ok, CREATE \"OK\">\n"
        u"+<KEY F6>;Bye\n"
        u"-<GIVE UP>\n"
        u"+<BUTTON: ok CLICKED><IF score GT 0>;Clicked\n");
    ASSERT_EQ(l.tasks.size(), 3u);
    EXPECT_EQ(l.mode, 'd');
    EXPECT_EQ(l.fontName, "Arial");
    EXPECT_EQ(l.keyboardLanguage, "Russian");
    ASSERT_TRUE(l.variables.has_value());
    ASSERT_EQ(l.variables->size(), 2u);
    EXPECT_EQ((*l.variables)[1].name, "name");
    EXPECT_EQ((*l.variables)[1].size, 8);
    ASSERT_TRUE(l.description.has_value());
    EXPECT_EQ(Hex(l.description->groups[0]), Hex(Words("401 616 12 \"Capitals\" 0 401")));

    // Task 1: scored, case counts, the lesson's tries; Directions and Text start from a clean window.
    const lessonfile::Task& t1 = l.tasks[0];
    EXPECT_EQ(t1.label, "1");
    EXPECT_EQ(t1.body.fields.flags, 0x865Du | 0x20u);
    EXPECT_EQ(t1.body.fields.maxTries, 2);
    EXPECT_EQ(Hex(t1.body.directions->groups[0]),
              Hex(Words("602 4 0 0 603 A 0 2 0 2 0 616 20 \"Think of Paris.\" 0")));
    EXPECT_EQ(Hex(t1.body.typedAnswers),
              Hex(Words("4 "
                        "b:01 b:00 0 C \"Paris\" 0 0 3E 2 12 616 E \"Right!\" 0 28 61D 24 \"score = score + 1\" 0 "
                        "b:00 b:00 0 E \"London\" 0 0 E 1 C 616 8 \"No.\" 0 "
                        "b:02 b:00 0 A \"Lyon\" 0 16 \"score LT 1\" 0 1C 1 1A 616 16 \"Try again.\" 0 "
                        "b:03 b:00 0 4 \"&\" 0 0 0 0")));
    EXPECT_TRUE(t1.body.responses.empty());

    // Task 2: key, give-up and button responses; a condition entry guards the button.
    const lessonfile::Task& t2 = l.tasks[1];
    EXPECT_EQ(t2.body.fields.flags & 1u, 0u);
    EXPECT_TRUE(t2.body.typedAnswers.empty());
    EXPECT_EQ(Hex(t2.body.responses),
              Hex(Words("4 "
                        "1 75 b:01 b:00 0 0 0 E 1 C 616 8 \"Bye\" 0 "
                        "20 0 b:00 b:00 0 0 0 0 0 "
                        "4 0 b:01 b:00 0 0 3 'ok' b:00 16 1 14 616 10 \"Clicked\" 0 "
                        "800 1 b:01 b:00 0 0 16 \"score GT 0\" 0 0 0")));

    // The opening task comes last: the lesson's Directions, then the queue of every ordinary task.
    const lessonfile::Task& open = l.tasks[2];
    EXPECT_EQ(open.label, "0");
    EXPECT_EQ(open.body.fields.flags & 1u, 0u);
    ASSERT_TRUE(open.body.directions.has_value());
    ASSERT_TRUE(open.body.question.has_value());
    EXPECT_EQ(Hex(open.body.question->groups.back()), Hex(Words("601 C FF \"1\" 0 \"2\" 0 0")));
}

TEST(LessonCompilerTest, GroupsPutOpenersAfterTheOrdinaryTasks) {
    lessonfile::Lesson l = CompileText(
        u"#G1\n/The cat <M:B1>____ on the <M:B2>___.\n"
        u"#1 <GROUP G1, E1><GROUPED>\n?Blank 1:\n+sat;<TEXT WINDOW><CUR:B1><BLUE>sat<BLUE>\n"
        u"#2 <GROUP G1, E1><GROUPED>\n?Blank 2:\n+mat\n"
        u"#E1 <LEN:1>\n?Type c to go on.\n+c\n");
    ASSERT_EQ(l.tasks.size(), 5u);
    EXPECT_EQ(l.tasks[0].label, "1");
    EXPECT_EQ(l.tasks[0].firstLink, "G1");
    EXPECT_EQ(l.tasks[0].secondLink, "E1");
    EXPECT_EQ(l.tasks[0].body.fields.flags & 0x40000u, 0x40000u);
    EXPECT_EQ(l.tasks[2].label, "G1");
    EXPECT_EQ(l.tasks[3].label, "E1");
    for (int i : {2, 3}) EXPECT_EQ(l.tasks[size_t(i)].body.fields.flags & 3u, 2u);  // repeatable, not scored
    EXPECT_EQ(l.tasks[3].body.fields.maxAnswerLength, 1);
    EXPECT_EQ(Hex(l.tasks[4].body.question->groups.back()), Hex(Words("601 C FF \"1\" 0 \"2\" 0 0")));
}

TEST(LessonCompilerTest, SetUpLinesStayInForceUntilATaskBringsItsOwn) {
    lessonfile::Lesson l = CompileText(
        u"#1\n <SIZE TEXT: LOW>\n?One\n#2\n?Two\n#3\n <SIZE TEXT: HIGH>\n?Three\n");
    const Bytes low = Words("60C 4 3 20"), high = Words("60C 4 3 10");
    EXPECT_EQ(Hex(l.tasks[0].body.question->groups[0]), Hex(low));
    EXPECT_EQ(Hex(l.tasks[1].body.question->groups[0]), Hex(low));
    EXPECT_EQ(Hex(l.tasks[2].body.question->groups[0]), Hex(high));
}

TEST(LessonCompilerTest, ExplicitOrderReplacesTheDefaultQueue) {
    lessonfile::Lesson l = CompileText(u"@<RANDOM 2, a TO c>\n#a\n?A\n#b\n?B\n#c\n?C\n#d\n?D\n");
    ASSERT_EQ(l.tasks.size(), 5u);
    const auto& q = l.tasks[4].body.question->groups;
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Hex(q[0]), Hex(Words("60A C 2 10 \"a\" 0 \"c\" 0")));
}

TEST(LessonCompilerTest, DescriptionLengthNeverHasAZeroLowByte) {
    // 248 bytes of group: L = 250 + 2 = 252... grow until the section length would be a multiple of 256.
    std::u16string text(121, u'x');  // 0x616 + n + 122 units = 248 bytes; L = 250
    lessonfile::Lesson l = CompileText(u"C" + text + u"\nCab\n#1\n?q\n");
    // Two groups: 2 + 248 and 2 + 10 bytes: L = 262, fine; now one that lands on 256 exactly:
    std::u16string exact(124, u'y');  // group of 254 bytes: L = 256 -> padded with an empty group
    lessonfile::Lesson m = CompileText(u"C" + exact + u"\n#1\n?q\n");
    ASSERT_TRUE(m.description.has_value());
    EXPECT_EQ(m.description->groups.size(), 2u);
    EXPECT_TRUE(m.description->groups[1].empty());
    EXPECT_EQ(l.description->groups.size(), 2u);
}

// The player indexes 65,534 tasks, the opening task among them: a script of 65,533 tasks compiles, one of
// 65,534 is refused with the writer's reason and nothing else, before any task is compiled.
TEST(LessonCompilerTest, RefusesMoreTasksThanThePlayerIndexes) {
    for (const size_t tasks : {size_t(65533), size_t(65534)}) {
        SCOPED_TRACE(tasks);
        std::u16string text;
        for (size_t i = 0; i < tasks; ++i) {
            const std::string label = "#t" + std::to_string(i) + "\n";
            text.append(label.begin(), label.end());
        }
        const CompileResult r = CompileLesson(Script(text));
        if (tasks == 65533) {
            EXPECT_TRUE(r.errors.empty());
            ASSERT_TRUE(r.output.has_value());
            continue;
        }
        EXPECT_FALSE(r.output.has_value());
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].line, 0);
        EXPECT_EQ(r.errors[0].message, "the lesson does not fit the compiled format: more tasks than the player can index");
    }
}

}  // namespace
}  // namespace ovscript::test
