// The script writer: golden scripts for lessons of every task type, each compiled by the OrvanScript
// compiler and read back; writing leaves the lesson unchanged; author text cannot break a command.
#include "authoring/tests/AuthoredLessons.h"

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/LessonDocument.h"
#include "lessonfile/core/LessonReader.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ObjectFile.h"
#include "authoring/core/ScriptWriter.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ovauthor::test {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::u16string Decode(const std::vector<uint8_t>& bytes) {
    std::u16string s;
    for (size_t i = 6; i + 1 < bytes.size(); i += 2) s.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    return s;
}

std::u16string Script(const LessonNode& root, const std::string& prefix = {}) {
    LessonRandom random(7);
    std::string error;
    std::optional<ScriptResult> r = BuildScript(root, FixtureContext(prefix, &random), &error);
    EXPECT_TRUE(r.has_value()) << error;
    if (!r) return {};
    EXPECT_TRUE(r->missingIds.empty()) << "first missing keyword id: " << r->missingIds.front();
    return r->text;
}

// The verdict (1 correct) of the first typed answer of a task that `answer` matches exactly, or that is the
// catch-all "&"; -1 when none does. Entries: u8 kind, u8, u16, u16 length + pattern, u16 length + condition,
// then the feedback as L, G and L bytes.
int FirstMatchingVerdict(const std::vector<uint8_t>& list, std::u16string_view answer,
                         std::vector<uint8_t>* feedbackOut = nullptr) {
    lessonfile::LeReader in(list);
    const uint16_t count = in.U16();
    for (uint16_t i = 0; i < count && in.Ok(); ++i) {
        const uint8_t kind = in.U8();
        in.U8();
        in.U16();
        const uint16_t length = in.U16();
        std::u16string pattern;
        for (uint16_t k = 0; k + 2 < length; k += 2) pattern.push_back(char16_t(in.U16()));
        in.U16();
        in.Skip(in.U16());
        const uint16_t feedback = in.U16();
        in.U16();
        std::vector<uint8_t> bytes;
        for (uint16_t k = 0; k < feedback && in.Ok(); ++k) bytes.push_back(in.U8());
        if (pattern == answer || pattern == u"&") {
            if (feedbackOut) *feedbackOut = bytes;
            return kind;
        }
    }
    return -1;
}

std::optional<lessonfile::Lesson> Compiled(std::u16string_view text, std::string* errors) {
    ovscript::CompileResult r = ovscript::CompileLesson(ScriptFileBytes(text));
    for (const ovscript::Diagnostic& d : r.errors) *errors += std::to_string(d.line) + ": " + d.message + "\n";
    if (!r.output) return std::nullopt;
    lessonfile::ReadError error;
    std::optional<lessonfile::Lesson> lesson = lessonfile::DecodeLesson(*r.output, &error);
    if (!lesson) *errors += "compiled lesson unreadable: " + error.message;
    return lesson;
}

// Compiles a script and returns the labels of the compiled lesson, or the compiler's first errors.
std::vector<std::string> CompiledLabels(std::u16string_view text, std::string* errors) {
    ovscript::CompileResult r = ovscript::CompileLesson(ScriptFileBytes(text));
    for (const ovscript::Diagnostic& d : r.errors) *errors += std::to_string(d.line) + ": " + d.message + "\n";
    if (!r.output) return {};
    lessonfile::ReadError error;
    std::optional<lessonfile::Lesson> lesson = lessonfile::DecodeLesson(*r.output, &error);
    if (!lesson) {
        *errors += "compiled lesson unreadable: " + error.message;
        return {};
    }
    std::vector<std::string> labels;
    for (const lessonfile::Task& t : lesson->tasks) labels.push_back(t.label);
    return labels;
}

// Every fixture lesson writes its golden script (OV_UPDATE_GOLDEN=1 rewrites them), and that script compiles
// into a lesson with the expected tasks.
TEST(ScriptWriterTest, GoldenScriptsOfEveryTaskTypeCompile) {
    const bool update = std::getenv("OV_UPDATE_GOLDEN") != nullptr;
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        NodePtr root = f.build();
        const std::u16string text = Script(*root, f.labelPrefix);
        const fs::path golden =
            fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "authoring" / "tests" / "golden" / (f.name + ".zel");
        if (update) {
            std::vector<uint8_t> bytes = ScriptFileBytes(text);
            std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const std::vector<uint8_t> expected = ReadBytes(golden);
        EXPECT_EQ(Utf8(Decode(expected)), Utf8(text));
        EXPECT_EQ(expected, ScriptFileBytes(text));

        std::string errors;
        EXPECT_EQ(CompiledLabels(Decode(expected), &errors), f.labels) << errors;
        std::optional<lessonfile::Lesson> lesson = Compiled(Decode(expected), &errors);
        if (!lesson) continue;
        for (const auto& entry : f.correct) {
            const std::string& label = entry.first;
            const std::u16string& answer = entry.second;
            auto task = std::find_if(lesson->tasks.begin(), lesson->tasks.end(),
                                     [&](const lessonfile::Task& t) { return t.label == label; });
            ASSERT_NE(task, lesson->tasks.end()) << label;
            EXPECT_EQ(FirstMatchingVerdict(task->body.typedAnswers, answer), 1) << label << ": " << Utf8(answer);
        }
    }
}

// A wrong answer reaches the answer check (the answer with its mistakes marked) in every task whose options
// ask for it, the blanks of cloze tasks included.
TEST(ScriptWriterTest, WrongAnswersReachTheAnswerCheck) {
    const std::map<std::string, std::vector<std::string>> kTasks = {
        {"free_answers", {"1", "2"}}, {"cloze_one", {"1"}}, {"cloze_multi", {"2.1", "2.2"}}};
    for (const FixtureLesson& f : FixtureLessons()) {
        auto wanted = kTasks.find(f.name);
        if (wanted == kTasks.end()) continue;
        NodePtr root = f.build();
        std::string errors;
        std::optional<lessonfile::Lesson> lesson = Compiled(Script(*root, f.labelPrefix), &errors);
        ASSERT_TRUE(lesson) << errors;
        for (const std::string& label : wanted->second) {
            SCOPED_TRACE(f.name + " " + label);
            auto task = std::find_if(lesson->tasks.begin(), lesson->tasks.end(),
                                     [&](const lessonfile::Task& t) { return t.label == label; });
            ASSERT_NE(task, lesson->tasks.end());
            std::vector<uint8_t> feedback;
            EXPECT_EQ(FirstMatchingVerdict(task->body.typedAnswers, u"qqq", &feedback), 0);
            bool check = false;
            for (size_t i = 0; i + 1 < feedback.size(); i += 2) check = check || (feedback[i] == 0x17 && feedback[i + 1] == 0x06);
            EXPECT_TRUE(check);
        }
    }
}

// Typed answers are tried in their order and "&" takes any text: after a task's "any other answer" only
// action answers (<GIVE UP>, <KEY …>) can still be reached, so the writer puts nothing typed there.
TEST(ScriptWriterTest, NoTypedAnswerFollowsTheCatchAll) {
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        NodePtr root = f.build();
        const std::u16string text = Script(*root, f.labelPrefix);
        bool caught = false;
        size_t lineNo = 0;
        for (size_t at = 0; at < text.size(); ++lineNo) {
            size_t end = text.find_first_of(u"\r\n", at);
            if (end == std::u16string::npos) end = text.size();
            const std::u16string line = text.substr(at, end - at);
            at = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
            if (line.empty()) continue;
            if (line[0] == u'#') caught = false;
            if (line.size() < 2 || std::u16string_view(u"+-=$").find(line[0]) == std::u16string_view::npos) continue;
            EXPECT_FALSE(caught && line[1] != u'<') << "line " << lineNo << " is never reached: " << Utf8(line);
            if (line[1] == u'&' && (line.size() == 2 || line[2] == u';')) caught = true;
        }
    }
}

// A text longer than a script line is cut by the writer and compiled as one line of its window again.
TEST(ScriptWriterTest, CutTextsCompileAsOneLine) {
    const FixtureLesson& f = FixtureLessons()[0];
    NodePtr root = f.build();
    const std::u16string text = Script(*root, f.labelPrefix);
    ASSERT_NE(text.find(JoinMark()), std::u16string::npos) << Utf8(text);
    std::string errors;
    std::optional<lessonfile::Lesson> lesson = Compiled(text, &errors);
    ASSERT_TRUE(lesson) << errors;
    // Task 2's Question holds the set-up line (from task 1) and its one line of text.
    for (const char* label : {"2"}) {
        auto task = std::find_if(lesson->tasks.begin(), lesson->tasks.end(),
                                 [&](const lessonfile::Task& t) { return t.label == label; });
        ASSERT_NE(task, lesson->tasks.end());
        ASSERT_TRUE(task->body.question);
        EXPECT_EQ(task->body.question->groups.size(), 2u) << label;
    }
}

TEST(ScriptWriterTest, WritingLeavesTheLessonUnchanged) {
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        NodePtr root = f.build();
        ObjectFileError error;
        std::optional<std::vector<uint8_t>> before = EncodeObjectFile(*root, &error);
        const std::u16string first = Script(*root, f.labelPrefix);
        std::optional<std::vector<uint8_t>> after = EncodeObjectFile(*root, &error);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(*before, *after);
        EXPECT_EQ(first, Script(*root, f.labelPrefix));
    }
}

// The stored task count (root word 3) and task indexes (task word 0) are not trusted: the script is the same
// whatever they hold.
TEST(ScriptWriterTest, StaleCountersChangeNothing) {
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        NodePtr root = f.build();
        const std::u16string expected = Script(*root, f.labelPrefix);
        root->SetWord(3, 0);
        for (const NodePtr& c : root->Children())
            if (c->Type() == kTaskNode) c->SetWord(0, 7);
        EXPECT_EQ(expected, Script(*root, f.labelPrefix));
    }
}

// Every form of the task order (queued ranges, random ranges, the menu of orders) compiles, also around a
// cloze task of several blanks, which has no task of its own number.
TEST(ScriptWriterTest, TaskOrderFormsCompile) {
    for (const FixtureLesson& f : FixtureLessons()) {
        if (f.name != "cloze_multi" && f.name != "groups") continue;
        for (uint16_t flags : {0x00, 0x01, 0x04}) {
            SCOPED_TRACE(f.name + " flags " + std::to_string(flags));
            NodePtr root = f.build();
            root->SetWord(1, uint16_t((root->Word(1) & ~0x05) | flags));
            const std::u16string text = Script(*root, f.labelPrefix);
            std::string errors;
            EXPECT_EQ(CompiledLabels(text, &errors), f.labels) << errors << Utf8(text);
        }
        // The same orders when the first task is the cloze task: every range then begins at its first blank.
        if (f.name != "cloze_multi") continue;
        for (uint16_t flags : {0x00, 0x01, 0x04}) {
            SCOPED_TRACE("cloze first, flags " + std::to_string(flags));
            NodePtr root = f.build();
            ASSERT_TRUE(NodeInsertChild(*root, 2, NodeDetachNthOfType(*root, 0, kTaskNode)));
            root->SetWord(1, uint16_t((root->Word(1) & ~0x05) | flags));
            const std::u16string text = Script(*root, f.labelPrefix);
            std::string errors;
            EXPECT_EQ(CompiledLabels(text, &errors), (std::vector<std::string>{"1.1", "1.2", "2", "G1", "E1", "0"}))
                << errors << Utf8(text);
        }
    }
}

// A long passage is cut into lines without losing a character, and a blank that does not fit on a line
// begins the next one.
TEST(ScriptWriterTest, LongPassagesBreakWithoutLosingText) {
    NodePtr root = NewLesson();
    LessonNode& t = *NthTask(*root, 0);
    SetTaskType(t, kTaskCloze);
    const std::u16string passage = std::u16string(236, u'a') + u" cat " + std::u16string(300, u'b');
    SetPaneText(t, kMainTextNode, passage);
    ClozeEditor ed(*root, t);
    ASSERT_TRUE(ed.Begin().done);
    ASSERT_TRUE(ed.AddMark({237, 0, 240, 0}).done);
    ed.Finish();
    const std::u16string text = Script(*root);
    // The passage lines, joined again with the blank put back.
    std::u16string joined;
    std::vector<std::u16string> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find(u"\r\n", at);
        if (end == std::u16string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    const std::u16string blank = u"<M:B1>____<M:B1/>";
    // Each cut line's continuation carries the join mark after its line kind.
    const std::u16string mark = JoinMark();
    size_t continued = 0;
    for (std::u16string line : lines) {
        if (line.size() < 2 || line[0] != u'/' || line.find(u"<BUTTON") != std::u16string::npos) continue;
        if (line.compare(1, mark.size(), mark) == 0) {
            line.erase(1, mark.size());
            ++continued;
        }
        EXPECT_LE(line.size() - 1, 240u + blank.size());
        joined += line.substr(1);
    }
    EXPECT_GE(continued, 2u) << Utf8(text);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::u16string& l) { return l.rfind(u"/" + mark + blank + u" bbb", 0) == 0; }),
              lines.end())
        << Utf8(text);
    const size_t at = joined.find(blank);
    ASSERT_NE(at, std::u16string::npos);
    joined.replace(at, blank.size(), u"cat");
    EXPECT_EQ(joined, passage);
    std::string errors;
    EXPECT_EQ(CompiledLabels(text, &errors), (std::vector<std::string>{"1", "0"})) << errors;
}

// Texts come from the panes with their lines ended by Return (CR LF), by a lone LF or by a lone CR; every
// line of the script ends in CR LF all the same, each text line stays a line of its own, and it compiles.
TEST(ScriptWriterTest, EveryLineOfTheScriptEndsInCrLf) {
    const std::u16string mixed = u"one\r\ntwo\nthree\rfour";
    auto checkEnds = [](const std::u16string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r') EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "lone CR at " << i;
            if (text[i] == u'\n') EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << "lone LF at " << i;
        }
    };
    auto hasLine = [](const std::u16string& text, std::u16string_view line) {
        return text.find(u"\r\n" + std::u16string(line) + u"\r\n") != std::u16string::npos;
    };
    {
        SCOPED_TRACE("free answers");
        NodePtr root = NewLesson();
        FindOrCreateChild(*root, kLessonTextNode).SetText(u"Lesson\rtext\nhere");
        LessonNode& t = *NthTask(*root, 0);
        SetTaskType(t, kTaskFree);
        SetPaneText(t, kDirectionsNode, u"Read\r\nthen type.");
        SetPaneText(t, kMainTextNode, mixed);
        AddAnswer(t, 0, u"yes", u"Right\ragain");
        AddAnswer(t, 1, u"no", u"Wrong\nagain");
        CompleteTask(*root, t);
        const std::u16string text = Script(*root);
        checkEnds(text);
        EXPECT_TRUE(hasLine(text, u"Ctext")) << Utf8(text);
        EXPECT_TRUE(hasLine(text, u"?three")) << Utf8(text);
        std::string errors;
        std::optional<lessonfile::Lesson> lesson = Compiled(text, &errors);
        ASSERT_TRUE(lesson) << errors << Utf8(text);
        auto task = std::find_if(lesson->tasks.begin(), lesson->tasks.end(),
                                 [](const lessonfile::Task& x) { return x.label == "1"; });
        ASSERT_NE(task, lesson->tasks.end());
        ASSERT_TRUE(task->body.question);
        // Each line of the pane text is a group of its own in the compiled question.
        for (std::u16string_view word : {u"one", u"two", u"three", u"four"}) {
            const std::string bytes(reinterpret_cast<const char*>(word.data()), word.size() * 2);
            size_t holding = 0;
            for (const auto& group : task->body.question->groups) {
                const std::string g(group.begin(), group.end());
                if (g.find(bytes) != std::string::npos) ++holding;
            }
            EXPECT_EQ(holding, 1u) << Utf8(std::u16string(word));
        }
    }
    {
        SCOPED_TRACE("cloze passage");
        NodePtr root = NewLesson();
        LessonNode& t = *NthTask(*root, 0);
        SetTaskType(t, kTaskCloze);
        SetPaneText(t, kMainTextNode, u"The cat\r\nsat on\nthe\rmat.");
        ClozeEditor ed(*root, t);
        ASSERT_TRUE(ed.Begin().done);
        ASSERT_TRUE(ed.AddMark({4, 0, 7, 0}).done);
        ed.Finish();
        const std::u16string text = Script(*root);
        checkEnds(text);
        EXPECT_TRUE(hasLine(text, u"/sat on")) << Utf8(text);
        std::string errors;
        EXPECT_EQ(CompiledLabels(text, &errors), (std::vector<std::string>{"1", "0"})) << errors << Utf8(text);
    }
}

TEST(ScriptWriterTest, NewLessonWritesNoTask) {
    NodePtr root = NewLesson();
    const std::u16string text = Script(*root);
    EXPECT_EQ(text.find(u"\n#"), std::u16string::npos) << Utf8(text);
    std::string errors;
    // Nothing to play: the compiler refuses an empty script, so only the absence of tasks is checked.
    EXPECT_TRUE(CompiledLabels(text, &errors).empty());
}

// Author text inside commands is quoted or made harmless, so the script still compiles and the text arrives.
TEST(ScriptWriterTest, AuthorTextCannotBreakACommand) {
    NodePtr root = NewLesson();
    LessonNode& t = *NthTask(*root, 0);
    SetTaskType(t, kTaskFree);
    SetPaneText(t, kMainTextNode, u"Which?");
    AddAnswer(t, 0, u"a;b", u"Fine.");
    SetTutorialRef(t, 2, "notes.ovi", "Say \"hi\" <here>");
    LessonNode& item = *NodeAppendChild(TaskPane(t, kMainTextNode), NodeCreate(kPaneItem));
    item.SetWord(3, 1);
    item.SetWord(6, 1);
    item.SetWord(11, 2);
    LessonNode& answer = *NodeAppendChild(item, NodeCreate(kAnswerNode));
    answer.SetText(u"Go \"now\" > \\ later");
    NodeAppendChild(answer, NodeCreate(kTextItem))->SetText(u"");
    NodeAppendChild(answer, NodeCreate(kTextItem))->SetText(u"b1");
    CompleteTask(*root, t);
    const std::u16string text = Script(*root);
    std::string errors;
    EXPECT_EQ(CompiledLabels(text, &errors), (std::vector<std::string>{"1", "0"})) << errors << Utf8(text);
    EXPECT_NE(text.find(u"+a\\;b;"), std::u16string::npos) << Utf8(text);
    EXPECT_NE(text.find(u"\"Go \\\"now\\\" > \\\\ later\""), std::u16string::npos) << Utf8(text);
    EXPECT_NE(text.find(u"<TITLE \"Tutorial 2: Say \\\"hi\\\" <here>\">"), std::u16string::npos) << Utf8(text);
}

// The object file keeps no keyboard for an answer: a typed-answer task whose answers are all in one script
// other than Latin names that script's language on its Question line, so the student answers on its keyboard;
// anything else names none. Every script written compiles (the compiler knows the suite's language names).
TEST(ScriptWriterTest, TaskAnsweredInAnotherScriptNamesItsLanguage) {
    struct Case {
        const char* what;
        TaskType type;
        std::u16string question;
        std::vector<std::u16string> answers;
        std::string lessonLanguage;   // the lesson's written language; empty: none written
        std::u16string expected;      // the language named, empty for none
    };
    const std::u16string qalam = u"\u0642\u0644\u0645";
    const Case cases[] = {
        {"Arabic", kTaskFree, u"Write pen:", {qalam, u"&"}, "", u"Arabic"},
        {"Arabic marked, alternatives", kTaskFree, u"Write pen:", {u"\u0642\u064E\u0644\u064E\u0645|" + qalam}, "", u"Arabic"},
        {"Arabic presentation forms", kTaskFree, u"Write pen:", {u"\uFED7\uFEE0\uFEE2"}, "", u"Arabic"},
        {"Arabic after a command answer", kTaskFree, u"Write pen:", {u"<KEY F2>", qalam + u" 2"}, "", u"Arabic"},
        {"Arabic, no question", kTaskFree, u"", {qalam}, "", u"Arabic"},
        {"Hebrew", kTaskFree, u"Say hello:", {u"\u05E9\u05DC\u05D5\u05DD"}, "", u"Hebrew"},
        {"Greek", kTaskFree, u"Good morning:", {u"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"}, "", u"Greek"},
        {"Russian", kTaskFree, u"The capital:", {u"\u041C\u043E\u0441\u043A\u0432\u0430"}, "", u"Russian"},
        {"Latin", kTaskFree, u"The capital:", {u"Paris", u"&"}, "", u""},
        {"accented Latin", kTaskFree, u"Summer:", {u"\u00E9t\u00E9"}, "", u""},
        {"mixed in one answer", kTaskFree, u"Hello:", {u"\u0633\u0644\u0627\u0645 OK"}, "", u""},
        {"mixed across answers", kTaskFree, u"Pen:", {qalam, u"pen"}, "", u""},
        {"two scripts", kTaskFree, u"Hello:", {qalam, u"\u05E9\u05DC\u05D5\u05DD"}, "", u""},
        {"a script with no language here", kTaskFree, u"Sea:", {u"\u0E17\u0E30\u0E40\u0E25"}, "", u""},
        {"the lesson's language", kTaskFree, u"Pen:", {qalam}, "Arabic", u""},
        {"another lesson language", kTaskFree, u"Pen:", {qalam}, "Greek", u"Arabic"},
        {"choices are not typed", kTaskChoice, u"Which is a pen?", {qalam, u"\u0628\u0627\u0628"}, "", u""},
    };
    const std::map<uint8_t, std::string> bySet{{161, "Greek"}, {177, "Hebrew"}, {178, "Arabic"}, {204, "Russian"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePtr root = NewLesson();
        if (!c.lessonLanguage.empty()) {
            root->SetWord(0, 5);
            root->SetWord(1, uint16_t(root->Word(1) | rootflag::kWriteLanguage));
        }
        LessonNode& t = *NthTask(*root, 0);
        SetTaskType(t, c.type);
        if (!c.question.empty()) SetPaneText(t, kMainTextNode, c.question);
        for (size_t i = 0; i < c.answers.size(); ++i) AddAnswer(t, i == 0 ? 0 : 1, c.answers[i], u"");
        CompleteTask(*root, t);
        LessonRandom random(7);
        ScriptContext ctx = FixtureContext("", &random);
        ctx.languageName = [&](uint16_t index) -> std::optional<std::string> {
            if (index == 5) return c.lessonLanguage;
            return std::nullopt;
        };
        ctx.languageOfCharSet = [&](uint8_t set) -> std::optional<std::string> {
            auto it = bySet.find(set);
            if (it == bySet.end()) return std::nullopt;
            return it->second;
        };
        std::string error;
        const std::optional<ScriptResult> r = BuildScript(*root, ctx, &error);
        ASSERT_TRUE(r) << error;
        const std::u16string& text = r->text;
        if (c.expected.empty()) {
            EXPECT_EQ(text.find(u"?<LANGUAGE"), std::u16string::npos) << Utf8(text);
        } else {
            EXPECT_NE(text.find(u"\r\n?<LANGUAGE " + c.expected + u">" + c.question), std::u16string::npos) << Utf8(text);
        }
        std::string errors;
        EXPECT_EQ(CompiledLabels(text, &errors), (std::vector<std::string>{"1", "0"})) << errors << Utf8(text);
    }
}

TEST(ScriptWriterTest, InvalidLabelPrefixIsRefused) {
    NodePtr root = NewLesson();
    for (const char* prefix : {"a b", "x>", "q\"", "toolongprefix", "a,b"}) {
        std::string error;
        ScriptContext ctx;
        ctx.labelPrefix = prefix;
        EXPECT_FALSE(BuildScript(*root, ctx, &error).has_value()) << prefix;
        EXPECT_FALSE(error.empty());
    }
}

// The whole road: a lesson built through the model is saved (object file and script), opened again and
// saved again byte for byte, and its script compiles.
TEST(ScriptWriterTest, SavedLessonsReopenAndCompile) {
    const fs::path dir = fs::temp_directory_path() / ("ovauthor-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        LessonRandom random(3);
        const ScriptContext ctx = FixtureContext(f.labelPrefix, &random);
        LessonDocument doc;
        doc.root = f.build();
        DocumentResult saved = SaveLesson(doc, ctx, dir / (f.name + ".ova"));
        ASSERT_TRUE(saved.ok) << saved.detail;
        EXPECT_EQ(doc.fileName, dir / (f.name + ".OVA"));
        const std::vector<uint8_t> ova = ReadBytes(dir / (f.name + ".OVA"));
        const std::vector<uint8_t> zel = ReadBytes(dir / (f.name + ".ZEL"));

        LessonDocument reopened;
        DocumentResult opened = OpenLesson(reopened, dir / (f.name + ".OVA"));
        ASSERT_TRUE(opened.ok) << opened.detail;
        LessonRandom again(3);
        ASSERT_TRUE(SaveLesson(reopened, FixtureContext(f.labelPrefix, &again)).ok);
        EXPECT_EQ(ReadBytes(dir / (f.name + ".OVA")), ova);
        EXPECT_EQ(ReadBytes(dir / (f.name + ".ZEL")), zel);

        std::string errors;
        EXPECT_EQ(CompiledLabels(Decode(zel), &errors), f.labels) << errors;
    }
    fs::remove_all(dir);
}

// A line break the author typed into a choice or into the feedback of a choice, jumble or matching task: the
// choice stays on its line, the feedback goes on on lines of its own, and the script compiles.
TEST(ScriptWriterTest, LineBreaksInChoicesAndTheirFeedbackKeepTheScriptWhole) {
    for (TaskType type : {kTaskChoice, kTaskTwoChoice, kTaskJumble, kTaskMatching}) {
        SCOPED_TRACE(int(type));
        NodePtr root = NewLesson();
        LessonNode& t = *NthTask(*root, 0);
        SetTaskType(t, type);
        SetPaneText(t, kMainTextNode, u"Pick one.");
        AddAnswer(t, 0, u"first\r\nline", u"Right\r\nindeed");
        AddAnswer(t, 1, u"second", u"Wrong\nagain");
        CompleteTask(*root, t);
        const std::u16string text = Script(*root);
        EXPECT_EQ(text.find(u"\nline"), std::u16string::npos) << Utf8(text);
        std::string errors;
        EXPECT_TRUE(Compiled(text, &errors)) << errors << Utf8(text);
    }
}

// Tasks as an author leaves them when the question is typed later, or the type not given yet: the script
// holds every task but the empty last one and compiles; what was typed into that last one is named.
TEST(ScriptWriterTest, UnfinishedTasksStillCompile) {
    struct Case {
        const char* name;
        std::function<NodePtr()> build;
        std::vector<std::string> labels;
        size_t leftOut;  // the task whose typing the script cannot hold, 0 for none
    };
    const Case cases[] = {
        {"free answers without a question",
         [] {
             NodePtr root = NewLesson();
             LessonNode& t = *NthTask(*root, 0);
             SetTaskType(t, kTaskFree);
             AddAnswer(t, 0, u"yes");
             AddAnswer(t, 0, u"oui");
             CompleteTask(*root, t);
             return root;
         },
         {"1", "0"}, 0},
        {"free answer without a question but with its sound",
         [] {
             NodePtr root = NewLesson();
             LessonNode& t = *NthTask(*root, 0);
             SetTaskType(t, kTaskFree);
             NewAudioClip(TaskPane(t, kMainTextNode), {}).SetText8At(0, 20, "hello");
             AddAnswer(t, 0, u"hello");
             CompleteTask(*root, t);
             return root;
         },
         {"1", "0"}, 0},
        {"a task without a type before a multiple choice",
         [] {
             NodePtr root = NewLesson();
             SetPaneText(*NthTask(*root, 0), kMainTextNode, u"What is a cat?");
             AppendTask(*root);
             LessonNode& mc = *NthTask(*root, 1);
             SetTaskType(mc, kTaskChoice);
             SetPaneText(mc, kMainTextNode, u"Pick the animal.");
             AddAnswer(mc, 0, u"cat");
             AddAnswer(mc, 1, u"car");
             CompleteTask(*root, mc);
             return root;
         },
         {"1", "2", "0"}, 0},
        {"multiple choice without a question, the question typed into the last task",
         [] {
             NodePtr root = NewLesson();
             LessonNode& mc = *NthTask(*root, 0);
             SetTaskType(mc, kTaskChoice);
             AddAnswer(mc, 0, u"cat");
             AddAnswer(mc, 1, u"car");
             CompleteTask(*root, mc);
             SetPaneText(*NthTask(*root, 1), kMainTextNode, u"Pick the animal.");
             return root;
         },
         {"1", "0"}, 2},
        {"an answer typed into the last task",
         [] {
             NodePtr root = NewLesson();
             LessonNode& t = *NthTask(*root, 0);
             SetTaskType(t, kTaskFree);
             SetPaneText(t, kMainTextNode, u"Say yes.");
             AddAnswer(t, 0, u"yes");
             CompleteTask(*root, t);
             AddAnswer(*NthTask(*root, 1), 0, u"", u"Well done.");
             return root;
         },
         {"1", "0"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodePtr root = c.build();
        const std::u16string text = Script(*root);
        std::string errors;
        EXPECT_EQ(CompiledLabels(text, &errors), c.labels) << errors << Utf8(text);
        EXPECT_EQ(TypedTaskLeftOutOfScript(*root), c.leftOut);
    }
}

// The last task's set-up text counts as typed only when it is not the one carried over from the task before.
TEST(ScriptWriterTest, CarriedSetUpTextIsNotTypingLeftOut) {
    NodePtr root = NewLesson();
    LessonNode& t = *NthTask(*root, 0);
    SetTaskType(t, kTaskFree);
    SetPaneText(t, kPane4TextNode, u"<FS LARGE>");
    AddAnswer(t, 0, u"yes");
    CompleteTask(*root, t);
    SetPaneText(*NthTask(*root, 1), kPane4TextNode, u"<FS LARGE>");
    EXPECT_EQ(TypedTaskLeftOutOfScript(*root), 0u);
    SetPaneText(*NthTask(*root, 1), kPane4TextNode, u"<FS SMALL>");
    EXPECT_EQ(TypedTaskLeftOutOfScript(*root), 2u);
}

}  // namespace
}  // namespace ovauthor::test
