// Lessons built through the authoring model travel the whole road: saved as an object file, opened again, their
// script written from the reopened tree and compiled by the text-services library, then played in the player by
// a student who answers right at once, right after a wrong try, and wrong until the tries run out. The closing
// summary and some feedback are what the lesson's answers and options make of those answers.
#include "player/app/tests/PlayerFixture.h"

#include "authoring/core/LessonDocument.h"
#include "authoring/tests/AuthoredLessons.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ScriptWriter.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ovauthor;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A jumble and a matching task whose answers are typed: the words and the pairs to put in order are in the
// task's text, the order is the answer.
NodePtr TypedJumbleMatching() {
    NodePtr root = NewLesson();
    LessonNode& j = *NthTask(*root, 0);
    SetTaskType(j, kTaskJumble);
    SetPaneText(j, kMainTextNode, u"Put the words in order: sat / the / cat");
    AddAnswer(j, 0, u"the cat sat", u"Good order.");
    AddAnswer(j, 1, u"cat the sat", u"The article comes first.");
    CompleteTask(*root, j);
    LessonNode& m = *NthTask(*root, 1);
    SetTaskType(m, kTaskMatching);
    SetPaneText(m, kMainTextNode, u"Match a) dog b) cat c) bird with 1) chat 2) oiseau 3) chien, in the order 1 2 3.");
    AddAnswer(m, 0, u"bac", u"All matched.");
    CompleteTask(*root, m);
    return root;
}

NodePtr Fixture(const char* name) {
    for (const test::FixtureLesson& f : test::FixtureLessons())
        if (f.name == name) return f.build();
    ADD_FAILURE() << "no fixture lesson " << name;
    return NewLesson();
}

// The lesson's tries (the author's "tries allowed" of the lesson's marking options).
void SetLessonTries(LessonNode& root, uint16_t tries) {
    FirstChildOfType(&root, kMarkingOptions)->SetWord(4, tries);
}

struct Play {
    std::vector<std::u16string> answers;
    std::wstring summary;                 // the closing box
    std::vector<std::string> feedback;    // texts the Diagnostic window showed among its others
};

struct Road {
    const char* name;
    std::function<NodePtr()> build;
    std::string labelPrefix;
    std::vector<Play> plays;
};

std::string CompilerErrors(const std::vector<uint8_t>& script) {
    std::string out;
    for (const ovscript::Diagnostic& d : ovscript::CompileLesson(script).errors)
        out += std::to_string(d.line) + ": " + d.message + "\n";
    return out;
}

// The clip file beside the fixtures' scripts, which name the sound clip "hello" and the video clip "intro" as
// an author picks them from the clip file (the compiler refuses a clip name that no clip file lists).
void WriteClipFile(const ovtest::TempFolder& folder, const std::wstring& name) {
    ASSERT_TRUE(folder.Write(name + L".mmd", "[hello.wav]\r\nhello=0, 500\r\n[intro.avi]\r\nintro=0, 10\r\n"));
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "[" + x + "] ";
    return s;
}

// The road of one lesson: built, saved, opened again, its script written, compiled and played.
class AuthoredLessonTest : public PlayerAppTest {
protected:
    void Travel(const Road& road) {
        SCOPED_TRACE(road.name);
        const std::wstring base = folder_.File(std::wstring(road.name, road.name + std::strlen(road.name)));
        const fs::path ova = base + L".OVA", zel = base + L".ZEL";

        // Built and saved as the author leaves it: the object file and the script beside it.
        LessonDocument built;
        built.root = road.build();
        SetLessonTries(*built.root, 2);
        LessonRandom random(7);
        const DocumentResult saved = SaveLesson(built, test::FixtureContext(road.labelPrefix, &random), ova);
        ASSERT_TRUE(saved.ok) << saved.detail;
        const std::vector<uint8_t> savedScript = ReadBytes(zel);

        // Opened again, the lesson writes the same script.
        LessonDocument reopened;
        const DocumentResult opened = OpenLesson(reopened, ova);
        ASSERT_TRUE(opened.ok) << opened.detail;
        fs::remove(zel);
        LessonRandom again(7);
        std::string error;
        ASSERT_TRUE(WriteScriptFile(*reopened.root, ova, test::FixtureContext(road.labelPrefix, &again), &error)) << error;
        const std::vector<uint8_t> script = ReadBytes(zel);
        EXPECT_EQ(script, savedScript);

        WriteClipFile(folder_, std::wstring(road.name, road.name + std::strlen(road.name)));
        ASSERT_TRUE(lzelCompileLesson(ovtest::AnsiPath(zel.wstring()).c_str())) << CompilerErrors(script);
        const std::string lesson = std::string(road.name) + ".ovl";
        for (const Play& play : road.plays) {
            std::string typed;
            for (const std::u16string& a : play.answers) typed += base::NarrowAnsi(a) + ", ";
            SCOPED_TRACE(typed);
            const PlayResult r = PlayLesson(lesson, play.answers);
            EXPECT_TRUE(r.ended) << "typed " << r.typed << "\n" << r.shown;
            if (Player_LessonRunning()) Lsn_End();   // the next play starts afresh
            EXPECT_EQ(r.typed, play.answers.size());
            EXPECT_EQ(r.LastBox(), play.summary) << "shown: " << r.shown << "\nfeedback: " << Joined(r.diagnostics);
            for (const std::string& text : play.feedback) {
                const bool found = std::any_of(r.diagnostics.begin(), r.diagnostics.end(), [&](const std::string& d) {
                    return d.find(text) != std::string::npos;
                });
                EXPECT_TRUE(found) << text << "\nfeedback: " << Joined(r.diagnostics);
            }
        }
    }
};

// Every lesson allows two tries, so the third kind of play runs out of them: the task then counts under the
// second try, as attempted but not answered, and its right answer is shown. Feedback is checked where it waits in the Diagnostic window (a cloze blank's shows
// in the Question window without a pause).
TEST_F(AuthoredLessonTest, LessonsOfEveryTaskTypePlayToTheirScore) {
    const std::vector<Road> kRoads = {
        {"free_answers", [] { return Fixture("free_answers"); }, "",
         {{{u"Paris", u"chat"}, Summary(2, 2, 2, 0, 0, L"2.0"), {"Right!"}},
          {{u"London", u"paris", u"dog", u"le chat"}, Summary(2, 2, 0, 2, 0, L"1.0"),
           {"No, London is in England.", "Try again. Think of the word"}},
          // "=" shows its feedback and asks again without counting the try
          {{u"Lyon", u"Rome", u"Berlin", u"chat"}, Summary(1, 2, 1, 1, 0, L"1.5"), {"Think of the biggest city."}}}},
        // multiple choice, a/b, true/false and its alternative form
        {"choices", [] { return Fixture("choices"); }, "",
         // a text that is no choice gets the reminder and costs no try
         {{{u"x", u"c", u"r", u"t", u"\u00E9"}, Summary(4, 4, 4, 0, 0, L"4.0"),
           {"Please type the letter of your choice.", "Yes.", "Right, to run."}},
          {{u"b", u"c", u"t", u"r", u"f", u"t", u"f", u"\u00E9"}, Summary(4, 4, 0, 4, 0, L"2.0"),
           {"No, it runs.", "It is."}},
          {{u"a", u"b", u"t", u"t", u"f", u"f", u"f", u"f"}, Summary(0, 4, 0, 4, 0, L"2.0"), {}}}},
        {"typed_jumble_matching", TypedJumbleMatching, "",
         {{{u"the cat sat", u"bac"}, Summary(2, 2, 2, 0, 0, L"2.0"), {"Good order.", "All matched."}},
          {{u"cat the sat", u"the cat sat", u"abc", u"bac"}, Summary(2, 2, 0, 2, 0, L"1.0"),
           {"The article comes first."}},
          {{u"sat the cat", u"cat sat the", u"abc", u"cab"}, Summary(0, 2, 0, 2, 0, L"1.0"), {}}}},
        // a free task, then a cloze of two blanks with its opener and closer (typed "c"), which count nothing
        {"cloze_multi", [] { return Fixture("cloze_multi"); }, "",
         {{{u"yes", u"sat", u"mat", u"c"}, Summary(3, 3, 3, 0, 0, L"3.0"), {"Good."}},
          {{u"yes", u"sit", u"lay", u"rug", u"mat", u"c"}, Summary(3, 3, 1, 2, 0, L"2.0"), {}},
          {{u"no", u"no", u"dog", u"dog", u"mat", u"c"}, Summary(1, 3, 1, 2, 0, L"2.0"), {}}}},
        {"groups", [] { return Fixture("groups"); }, "n",
         {{{u"one", u"two", u"three", u"four"}, Summary(4, 4, 4, 0, 0, L"4.0"), {}},
          {{u"un", u"one", u"two", u"deux", u"three", u"four"}, Summary(4, 4, 2, 2, 0, L"3.0"), {}},
          {{u"one", u"2", u"zwei", u"three", u"4", u"vier"}, Summary(2, 4, 2, 2, 0, L"3.0"), {}}}},
        // the menu of task orders is answered first and counts nothing
        {"menu_media", [] { return Fixture("menu_media"); }, "",
         {{{u"1", u"ok"}, Summary(1, 1, 1, 0, 0, L"1.0"), {}},
          {{u"1", u"no", u"ok"}, Summary(1, 1, 0, 1, 0, L"0.5"), {}},
          {{u"1", u"no", u"no"}, Summary(0, 1, 0, 1, 0, L"0.5"), {}}}},
    };
    ASSERT_TRUE(Start(""));
    for (const Road& road : kRoads) Travel(road);
}

// A lesson whose last task is a one-blank cloze: the blank's feedback begins by writing into the Text window,
// and the lesson still ends after its summary.
TEST_F(AuthoredLessonTest, OneBlankClozeAsLastTaskEndsTheLesson) {
    ASSERT_TRUE(Start(""));
    Travel({"cloze_one", [] { return Fixture("cloze_one"); }, "",
            {{{u"sat"}, Summary(1, 1, 1, 0, 0, L"1.0"), {}},
             // an accepted alternative after a wrong answer
             {{u"sit", u"lay"}, Summary(1, 1, 0, 1, 0, L"0.5"), {}},
             {{u"sit", u"dog"}, Summary(0, 1, 0, 1, 0, L"0.5"), {}}}});
}

// A player started by the authoring program finds the run request waiting when the lesson starts: the tasks
// it leaves out are not played. A request that names another lesson leaves this one whole, and is used up.
TEST_F(AuthoredLessonTest, AWaitingRunRequestLeavesOutTasksOfItsOwnLessonOnly) {
    ASSERT_TRUE(Start(""));
    const fs::path ova = folder_.File(L"free_answers.OVA"), zel = folder_.File(L"free_answers.ZEL");
    LessonDocument built;
    built.root = Fixture("free_answers");
    LessonRandom random(7);
    ASSERT_TRUE(SaveLesson(built, test::FixtureContext("", &random), ova).ok);
    WriteClipFile(folder_, L"free_answers");
    ASSERT_TRUE(lzelCompileLesson(ovtest::AnsiPath(zel.wstring()).c_str()));
    struct Case {
        std::wstring requested;   // the lesson the request names
        std::vector<std::u16string> answers;
        bool firstPlayed;
    };
    const Case kCases[] = {
        {ova.wstring(), {u"chat"}, false},
        {folder_.File(L"other.OVA"), {u"Paris", u"chat"}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(base::NarrowAnsi(c.requested));
        char path[MAX_PATH] = {};
        std::strncpy(path, base::NarrowAnsi(c.requested).c_str(), MAX_PATH - 1);
        char skip[] = "1";
        lzelSetRunScript(path, skip);
        const PlayResult r = PlayLesson("free_answers.ovl", c.answers);
        EXPECT_TRUE(r.ended) << r.shown;
        EXPECT_EQ(r.typed, c.answers.size());
        EXPECT_EQ(r.shown.find("capital of France") != std::string::npos, c.firstPlayed) << r.shown;
        EXPECT_NE(r.shown.find("Translate: the cat"), std::string::npos) << r.shown;
        LPSTR left = nullptr, ranges = nullptr;
        EXPECT_FALSE(lzelGetRunScript(&left, &ranges)) << "the request was used up";
        if (Player_LessonRunning()) Lsn_End();
    }
}

// The student's answer goes where the task asks for it: a free answer into its blank (the letters over the
// underscores, on the Question's own line), a choice letter apart from the last choice.
TEST_F(AuthoredLessonTest, AnswersAreTypedIntoTheBlankAndApartFromTheChoices) {
    ASSERT_TRUE(Start(""));
    Travel({"answer_places",
            [] {
                NodePtr root = NewLesson();
                LessonNode& options = *FirstChildOfType(root.get(), kMarkingOptions);
                options.SetWord(3, uint16_t((options.Word(3) | opt3::kAnswerBlank) & ~opt3::kShuffleChoices));
                LessonNode& free = *NthTask(*root, 0);
                SetTaskType(free, kTaskFree);
                SetPaneText(free, kMainTextNode, u"Capital of France?");
                AddAnswer(free, 0, u"Paris", u"Right.");
                CompleteTask(*root, free);
                LessonNode& choice = *NthTask(*root, 1);
                SetTaskType(choice, kTaskChoice);
                SetPaneText(choice, kMainTextNode, u"Which one is a building?");
                AddAnswer(choice, 1, u"Mouse", u"No.");
                AddAnswer(choice, 0, u"House", u"Yes.");
                CompleteTask(*root, choice);
                return root;
            },
            "", {}});
    const PlayResult r = PlayLesson("answer_places.ovl", {u"Paris", u"b"});
    EXPECT_EQ(r.LastBox(), Summary(2, 2, 2, 0, 0, L"2.0")) << r.shown;
    EXPECT_NE(r.shown.find("Capital of France?Paris"), std::string::npos) << r.shown;
    EXPECT_EQ(r.shown.find("Capital of France?_____|Paris"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("b) House b"), std::string::npos) << r.shown;
}

}  // namespace
