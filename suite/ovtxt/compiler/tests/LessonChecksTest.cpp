// Scripts that compile but could not work as written are refused with their line: answers cut short,
// conditions and assignments the player would read as nothing, variables never declared, tries that never
// offer giving up, buttons that nothing makes, file names that leave the lesson's folder. Answers that can
// never be reached are a warning. On files: an output folder that does not exist, and a failed write that
// keeps the good compiled lesson.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/CompileFiles.h"
#include "player/session/core/OutsideCommands.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ovscript::test {
namespace {

namespace fs = std::filesystem;

// A script whose third line is an answer of `unit` repeated `times` times.
std::u16string Long(std::u16string_view unit, size_t times) {
    std::u16string s = u"#1\n?q\n+";
    for (size_t i = 0; i < times; ++i) s += unit;
    return s + u"\n";
}

const std::u16string kTooLong = Long(u"a", 1001), kTooManyChoices = Long(u"{a|b}", 51);

const BadCase kCannotWork[] = {
    // Answers: a ';' inside braces ends the answer, so the braces never close.
    {u"#1\n?q\n+{le|la} chat\n+{un|une; chat\n", 4, "no closing }"},
    {u"#1\n?q\n+a[bc\n", 3, "no closing ]"},
    {u"#1\n?q\n+<IF result EQ 1>{a\n", 3, "no closing }"},
    // Answers the player could not judge at once: too long, too many choices.
    {kTooLong.c_str(), 3, "at most 1000"},
    {kTooManyChoices.c_str(), 3, "102 choices"},
    // Conditions as the player reads them.
    {u"@<INTEGER x>\n#1\n?<IF x GT>yes\n", 3, "no value after GT"},
    {u"@<INTEGER x>\n#1\n?<WHILE x>again\n", 3, "compares nothing"},
    {u"@<INTEGER x>\n#1\n?<IF EQ 2>yes\n", 3, "no variable before"},
    {u"#1\n?<IF y EQ 2>yes\n", 2, "\"y\" is not declared"},
    {u"@<INTEGER x>\n#1\n?<IF x EQ y>yes\n", 3, "\"y\" is not declared"},
    {u"@<STRING s>\n#1\n?<IF s LT \"b\">yes\n", 3, "EQ only"},
    {u"@<STRING s>\n#1\n?<IF s EQ b c>yes\n", 3, "double quotes"},
    {u"@<INTEGER x><STRING s>\n#1\n?<IF x EQ s>yes\n", 3, "text variable"},
    {u"#1\n?q\n+<IF tries LT 2>a\n", 3, "\"tries\" is not declared"},
    {u"#1\n?q\n+<KEY F6><IF ok = PRESSED>\n", 3, "\"ok\" is not declared"},
    // Assignments.
    {u"@<INTEGER n>\n#1\n?<LET n = n % 2>\n", 3, "operators + - * / only"},
    {u"@<INTEGER n>\n#1\n?<LET n = m + 1>\n", 3, "\"m\" is not declared"},
    {u"@<INTEGER n>\n#1\n?<LET n = 1 + 2 + 3>\n", 3, "one operator only"},
    {u"@<INTEGER n>\n#1\n?<LET n = -5>\n", 3, "0 - 5"},
    {u"@<INTEGER n>\n#1\n?<LET n = 4 +>\n", 3, "no value after"},
    {u"@<INTEGER n>\n#1\n?q\n+a;<LET n =>\n", 4, "no value after its ="},
    {u"@<STRING s>\n#1\n?<LET s = s + \"x\">\n", 3, "texts have no operators"},
    {u"@<STRING s><INTEGER n>\n#1\n?<LET s = n>\n", 3, "is a number"},
    {u"@<INTEGER score>\n#1\n?<LET scroe = score + 1>\n", 3, "\"scroe\" is not declared"},
    {u"@<INTEGER score>\n#1\n?<LET total = score>\n", 3, "\"total\" is not declared"},
    {u"#1\n?<LET v_score1 = 3>\n", 2, "cannot be assigned"},
    // Shown variables.
    {u"#1\n?You scored <SHOW points>.\n", 2, "\"points\" is not declared"},
    {u"!<SHOW points>\n@<INTEGER score>\n#1\n", 1, "\"points\" is not declared"},
    // Tries.
    {u"#1 <TRIES 2,3>\n", 1, "never be offered"},
    {u"@<TRIES 5,4>\n#1\n#2 <TRIES 3>\n", 3, "never be offered"},
    // Buttons that no command makes.
    {u"#1\n?Click.\n+<BUTTON: ok>;Yes\n", 3, "no <BUTTON; ok, CREATE"},
    {u"#1\n?<BUTTON; a, CREATE \"A\">\n+<BUTTON: a DRAGDROP bin>\n", 3, "the button bin"},
    // Labels.
    {u"#1\n?<GOTO nowhere>\n", 2, "no task has the label nowhere"},
    {u"#1\n?<GOTO chapter7>\n#chapter7\n", 2, "at most 6 characters"},
    // Languages the player does not know by that name: it would type and write in none of them.
    {u"@<LANGUAGE Westren European>\n#1\n", 1, "\"Westren European\" is not one the player knows (Western European,"},
    {u"#1\n?<LANGUAGE greek>\u03b1\n", 2, "is written \"Greek\""},
    {u"#1\n?<WINDOW LANGUAGE Japanse>\n", 2, "\"Japanse\" is not one the player knows"},
    {u"#1\n?q\n+a;<LANGUAGE Chinese>\u4e2d\n", 3, "\"Chinese\" is not one the player knows"},
};

TEST(LessonChecksTest, ScriptsThatCannotWorkAreRefusedWithTheirLine) {
    ExpectRefused(kCannotWork);
}

// What the checks must not refuse: the player's own variables, object-state lists, mark copies, text
// comparisons, a literal ; and braces written with a backslash, buttons made by an include file.
TEST(LessonChecksTest, WorkingScriptsStillCompile) {
    const char16_t* kGood[] = {
        (u"@<INTEGER n = 1><STRING s = \"a\">\n#1\n?<IF n LT 3><LET n = n * 2><SHOW n><SHOW s>\n"
         u"?<IF s EQ \"a\">yes<IF s = response$>same<WHILE n GT time_left><LET n = n - 1>\n"
         u"?<LET s = \"x + y\"><LET s = mark$><LET n = n / time_allowed><IF result EQ 1>\n"),
        u"#1\n?<M:a>x<LET b = a><CUR:b>\n",
        (u"#1\n?<BUTTON; ok, CREATE \"OK\" CHECKBOX><BUTTON; no, CREATE \"No\" CHECKBOX>\n"
         u"+<IF ok = CHECKED, no = UNCHECKED>;Right\n+<BUTTON: OK CHECKED>\n+<BUTTON: ok DRAGDROP no>\n"),
        u"#1\n?<INCLUDE buttons.ovi>\n+<BUTTON: made>\n",
        u"#1\n?q\n+a\\; b\\{c;feedback\n+{le|la} chat|[lL]e chien\n+a}b\n",
        u"@<TRIES 0>\n#1 <TRIES 3,3>\n#2 <TRIES 0,4>\n",
        u"@<INTEGER n>\n#1\n?<LET n = v_score1 + 2><IF v_highscore GT 50>\n",
    };
    for (const char16_t* script : kGood) {
        SCOPED_TRACE(ToUtf8(script));
        CompileResult r = CompileLesson(Script(script));
        EXPECT_TRUE(r.output.has_value()) << (r.errors.empty() ? "" : r.errors[0].message);
    }
}

// A fault of the tries is told once, on its line; a count past what any task allows is refused, not kept.
TEST(LessonChecksTest, TriesOutOfBoundsAreRefusedOnce) {
    struct Case {
        const char16_t* script;
        int line;
        const char* says;
    } kCases[] = {
        {u"#1 <TRIES 2,5>\n?q\n+a\n", 1, "never be offered"},
        {u"@<TRIES 2,5>\n#1\n?q\n+a\n", 1, "never be offered"},
        {u"#1 <TRIES 300>\n?q\n+a\n", 1, "from 0 to 99, not \"300\""},
        {u"@<TRIES 100>\n#1\n?q\n+a\n", 1, "from 0 to 99, not \"100\""},
        {u"#1 <TRIES 5,100>\n?q\n+a\n", 1, "tries before giving up must be a number from 0 to 99"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(ToUtf8(c.script));
        CompileResult r = CompileLesson(Script(c.script));
        EXPECT_FALSE(r.output.has_value());
        ASSERT_EQ(r.errors.size(), 1u) << r.errors[0].message;
        EXPECT_EQ(r.errors[0].line, c.line);
        EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << r.errors[0].message;
    }
    EXPECT_TRUE(CompileLesson(Script(u"#1 <TRIES 99,99>\n?q\n+a\n")).output.has_value());
}

TEST(LessonChecksTest, AnswersAfterACatchAllAreAWarningWithTheirLine) {
    CompileResult r = CompileLesson(Script(u"#1\n?q\n+a\n-&;No.\n+b;never\n=<IF result EQ 1>c\n+<KEY F6>\n#2\n?r\n$&\n-x\n"));
    ASSERT_TRUE(r.output.has_value()) << "a warning fails nothing";
    ASSERT_EQ(r.warnings.size(), 3u);
    EXPECT_EQ(r.warnings[0].line, 5);
    EXPECT_NE(r.warnings[0].message.find("line 4"), std::string::npos) << r.warnings[0].message;
    EXPECT_EQ(r.warnings[1].line, 6);
    EXPECT_EQ(r.warnings[2].line, 11);
    // A catch-all that holds only while a condition holds hides nothing.
    EXPECT_TRUE(CompileLesson(Script(u"#1\n?q\n-<IF result EQ 1>&\n+a\n")).warnings.empty());
}

// Every command that names a file keeps it inside the lesson's folder: each hostile name is refused for
// each command, with its line.
TEST(LessonChecksTest, HostileFileNamesAreRefusedForEveryFileCommand) {
    const char16_t* kHostile[] = {
        u"..\\..\\x.txt", u"sub/../../x.txt", u"C:\\windows\\win.ini", u"c:x.txt", u"\\\\server\\share\\x.txt",
        u"/etc/passwd", u"\\x.txt", u"notes.txt:stream", u"CON", u"con.txt", u"PRN", u"AUX.dat", u"NUL",
        u"COM1", u"lpt1.txt", u"sub\\CON", u"a.txt.", u"..",
    };
    // Each form with %s where the name goes.
    const char16_t* kCommands[] = {
        u"?<SAVE %s>", u"?<SAVE APPEND %s, TEXT>", u"?<HELP %s, 3>", u"?<HELP FILE %s>", u"?<GLUE %s>",
        u"?<OPEN %s>", u"?<HTML %s>", u"?<CAPTURE %s>", u"?<MAIL %s>", u"?<MAIL TEXT, %s>",
        u"?<VOICE: CONFIG %s>", u"?<VOICE: SYNTAX yes %s>", u"?<VOICE: RECOG yes %s>", u"?<VOICE: SAVE %s>",
        u"?<VOICE: PITCHTRACK %s>", u"?<VOICE: PLAY %s>", u"?<BUTTON: b, GRAPHIC %s>",
        u"?<BUTTON; b, CREATE GRAPHIC \"%s\">", u"?<PICTURE %s>", u"?<PICTURE SCALED 50, 50, %s>",
        u"?<INCLUDE %s>", u"?<SOUND FILE %s>", u"?<SOUND DELETE %s>", u"?<RECORD %s, 100>",
    };
    for (const char16_t* command : kCommands) {
        for (const char16_t* name : kHostile) {
            std::u16string line = command;
            const size_t at = line.find(u"%s");
            std::u16string n = name;
            // A name with a backslash stands in quotes where the command quotes it.
            line.replace(at, 2, n);
            SCOPED_TRACE(ToUtf8(line));
            Diagnostic d = FirstError(u"#1\n?q\n" + line + u"\n");
            EXPECT_EQ(d.line, 3) << d.message;
        }
    }
    // Ordinary names in a folder below the lesson's pass, and so do web pages and mail addresses.
    for (const char16_t* good : {u"?<SAVE notes\\answers.txt, TEXT>", u"?<GLUE part2>", u"?<OPEN docs/map.pdf>",
                                 u"?<HTML https://example.org/a?b=c>", u"?<HTML pages\\intro.htm>",
                                 u"?<MAIL teacher@school.example>", u"?<VOICE: SAVE take1.wav>",
                                 u"?<BUTTON; b, CREATE GRAPHIC \"pics\\b.bmp\">", u"?<HELP FILE author.hlp>"}) {
        SCOPED_TRACE(ToUtf8(good));
        CompileResult r = CompileLesson(Script(u"#1\n" + std::u16string(good) + u"\n"));
        EXPECT_TRUE(r.output.has_value()) << (r.errors.empty() ? "" : r.errors[0].message);
    }
    // The HTML view reads a "_" in second place as a drive's colon.
    EXPECT_NE(FirstError(u"#1\n?<HTML C_\\x.htm>\n").message.find("drive"), std::string::npos);
}

// A page of the HTML command is judged by the file the view will open, its "%XX" escapes read: the compiler
// refuses what leaves the lesson's folder once read, and so does the player for an address written straight
// into a lesson. Blanks and letters beyond ASCII reach the player as escapes and are read back.
TEST(LessonChecksTest, HtmlPagesAreJudgedByTheFileTheViewOpens) {
    struct Case {
        const char16_t* written;  // as the script gives it
        const char* address;      // what the compiler writes; nullptr: refused
        const char* opened;       // the page file the player opens for that address; nullptr: refused
    };
    const Case kCases[] = {
        {u"page.htm", "page.htm", "page.htm"},
        {u"sub/page.htm", "sub/page.htm", "sub/page.htm"},
        {u"\"página 2.htm\"", "p%C3%A1gina%202.htm", "p\xC3\xA1gina 2.htm"},
        {u"a%20b.htm", "a%20b.htm", "a b.htm"},
        {u"100%.htm", "100%.htm", "100%.htm"},
        {u"a#b.htm", "a#b.htm", "a#b.htm"},
        {u"%2e%2e/%2e%2e/winorvan.ini", nullptr, nullptr},
        {u"%2E%2E/x.htm", nullptr, nullptr},
        {u".%2e/x.htm", nullptr, nullptr},
        {u"x/..%2fx.htm", nullptr, nullptr},
        {u"%2e%2e%5cx.htm", nullptr, nullptr},
        {u"%252e%252e/x.htm", nullptr, nullptr},
        {u"sub%2f..%2f..%2fx.htm", nullptr, nullptr},
        {u"%43:/winorvan.ini", nullptr, nullptr},
        {u"%5cwinorvan.ini", nullptr, nullptr},
        {u"a%00.htm", nullptr, nullptr},
        {u"%E1.htm", nullptr, nullptr},
        {u"file:///c:/winorvan.ini", nullptr, nullptr},
        {u"C:\\winorvan.ini", nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(ToUtf8(c.written));
        const CompileResult r = CompileLesson(Script(u"#1\n?q<HTML " + std::u16string(c.written) + u">\n"));
        ASSERT_EQ(r.output.has_value(), c.address != nullptr) << (r.errors.empty() ? "" : r.errors[0].message);
        if (!c.address) {
            EXPECT_NE(r.errors[0].message.find("lesson's folder"), std::string::npos) << r.errors[0].message;
            continue;
        }
        std::vector<uint8_t> text;
        for (const char* a = c.address; *a; ++a) text.insert(text.end(), {uint8_t(*a), 0});
        EXPECT_NE(std::search(r.output->begin(), r.output->end(), text.begin(), text.end()), r.output->end());
    }
    // The player's own judgement, of the addresses the compiler writes and of the hostile ones a lesson made
    // by hand could hold.
    for (const Case& c : kCases) {
        const std::string address = c.address ? c.address : ToUtf8(c.written);
        SCOPED_TRACE(address);
        std::string why;
        const auto page = player::HtmlPageOf(address, &why);
        ASSERT_EQ(page.has_value(), c.opened != nullptr) << why;
        if (page) EXPECT_EQ(page->target, c.opened);
        if (!page) EXPECT_FALSE(why.empty());
    }
    const auto web = player::HtmlPageOf("HTTPS://example.org/a%2e%2e/b");
    ASSERT_TRUE(web && web->web);
    EXPECT_EQ(web->target, "HTTPS://example.org/a%2e%2e/b");
}

class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("ovchecks-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LessonChecksTest, AMissingOutputFolderIsSaidAsSuch) {
    TempFolder dir;
    WriteBytes(dir.Path() / "a.zel", Script(u"#1\n?q\n+a\n"));
    FileCompile r = CompileLessonFile(dir.Path() / "a.zel", dir.Path() / "missing");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("the output folder"), std::string::npos) << r.messages[0];
    EXPECT_NE(r.messages[0].find("does not exist"), std::string::npos) << r.messages[0];
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}

// A lesson named with dots keeps its whole name: the compiled lesson is what the player looks for.
TEST(LessonChecksTest, ALessonNamedWithDotsKeepsItsWholeName) {
    TempFolder dir;
    fs::create_directory(dir.Path() / "unit.2");
    const fs::path script = dir.Path() / "unit.2" / "three.words.zel";
    WriteBytes(script, Script(u"#1\n?q\n+a\n"));
    EXPECT_TRUE(CompileLessonFile(script).ok);
    EXPECT_TRUE(fs::exists(dir.Path() / "unit.2" / "three.words.ovl"));
    EXPECT_FALSE(fs::exists(dir.Path() / "unit.2" / "three.ovl"));
}

// A write that fails (the disk full, the new file not creatable) keeps the good compiled lesson; only a
// script with errors removes it. The log says what happened, ending with a line end.
TEST(LessonChecksTest, AFailedWriteKeepsTheGoodCompiledLesson) {
    TempFolder dir;
    const fs::path script = dir.Path() / "lesson.zel", compiled = dir.Path() / "lesson.ovl";
    const fs::path temp = dir.Path() / "lesson.ovl.new", log = dir.Path() / "lesson.log";
    WriteBytes(script, Script(u"#1\n?Hello\n+hi\n"));
    ASSERT_TRUE(CompileLessonFile(script).ok);
    const std::string good = ReadText(compiled);

    enum Fault { kDiskFull, kNotCreatable };
    for (Fault f : {kDiskFull, kNotCreatable}) {
        SCOPED_TRACE(f == kDiskFull ? "disk full" : "not creatable");
        if (f == kDiskFull) fs::create_symlink("/dev/full", temp);
        else fs::create_directory(temp);
        WriteBytes(script, Script(u"#1\n?Hello again\n+hi\n"));
        FileCompile r = CompileLessonFile(script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(ReadText(compiled), good) << "the old lesson is kept whole";
        ASSERT_FALSE(r.messages.empty());
        EXPECT_NE(r.messages.back().find("left as it was"), std::string::npos) << r.messages.back();
        const std::string text = ReadText(log);
        EXPECT_NE(text.find("lesson.ovl is left as it was"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        std::error_code ec;
        fs::remove(temp, ec);
    }

    // A script with errors does remove it; a warning is logged beside a good compile.
    WriteBytes(script, Script(u"#1\n?Hello\n+hi\n?<BROKEN>\n"));
    EXPECT_FALSE(CompileLessonFile(script).ok);
    EXPECT_FALSE(fs::exists(compiled));
    WriteBytes(script, Script(u"#1\n?Hello\n-&\n+hi\n"));
    FileCompile warned = CompileLessonFile(script);
    EXPECT_TRUE(warned.ok);
    EXPECT_TRUE(fs::exists(compiled));
    EXPECT_EQ(ReadText(log), "lesson.zel(4): warning: this answer is never tried: the answer on line 3 takes every "
                             "text before it\r\n");
}

// The languages a lesson may name are those installed: the suite's own, which are the Names of its data
// folder's language files, or those of another data folder's winorvan.ini (a language added there, with its
// settings naming the file in capitals as the language menu writes it).
TEST(LessonChecksTest, LanguagesAreThoseTheDataFolderInstalls) {
    const fs::path data = fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data";
    std::vector<std::string> shipped = DataFolderLanguages(data), suite = SuiteLanguages();
    std::sort(shipped.begin(), shipped.end());
    std::sort(suite.begin(), suite.end());
    EXPECT_EQ(shipped, suite);

    TempFolder dir;
    WriteBytes(dir.Path() / "winorvan.ini",
               Bytes{'[', 'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n', ']', '\r', '\n'});
    std::ofstream(dir.Path() / "winorvan.ini", std::ios::app) << "DefaultIni=latin1.ini\r\nLanguage12=THAI\r\n";
    std::ofstream(dir.Path() / "latin1.ini") << "[Language]\r\nName=Western European\r\n";
    std::ofstream(dir.Path() / "thai.ini") << "[Language]\r\nName = Thai\r\nKeyboard=THAI\r\n";
    const std::vector<std::string> installed = DataFolderLanguages(dir.Path());
    EXPECT_EQ(installed, (std::vector<std::string>{"Western European", "Thai"}));
    WriteBytes(dir.Path() / "a.zel", Script(u"@<LANGUAGE Thai>\n#1\n?<LANGUAGE Western European>q\n"));
    EXPECT_TRUE(CompileLessonFile(dir.Path() / "a.zel", {}, installed).ok);
    WriteBytes(dir.Path() / "a.zel", Script(u"#1\n?<LANGUAGE Greek>q\n"));
    FileCompile r = CompileLessonFile(dir.Path() / "a.zel", {}, installed);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "a.zel(2): error: the language \"Greek\" is not one the player knows (Western European, Thai)");
}

// A clip command plays a clip of the clip file beside the script, found by its exact name; any other name
// plays nothing, so it is refused with its line, and so is every clip name when there is no clip file.
TEST(LessonChecksTest, ClipNamesAreThoseOfTheClipFileBesideTheScript) {
    TempFolder dir;
    const fs::path script = dir.Path() / "listen.zel";
    WriteBytes(script, Script(u"#1\n?<SOUND greeting>\n?<SOUND greting>\n?<VIDEO PLAY Greeting>\n?<VIDEO WATCH bye>\n"
                              u"?<SOUND FILE other.wav><SOUND \"été\">\n"));
    FileCompile none = CompileLessonFile(script);
    EXPECT_FALSE(none.ok);
    ASSERT_EQ(none.messages.size(), 4u);
    EXPECT_EQ(none.messages[0], "listen.zel(2): error: <SOUND greeting> plays a clip of the lesson's clip file "
                                "listen.mmd, and there is no such file beside the script (<SOUND FILE name> plays "
                                "a whole file)");

    std::ofstream(dir.Path() / "listen.mmd") << "[listen.wav]\r\ngreeting=0, 1700\r\n[film.avi]\r\nbye=10, 20\r\n";
    FileCompile r = CompileLessonFile(script);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(fs::exists(dir.Path() / "listen.ovl"));
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0], "listen.zel(3): error: the clip \"greting\" is not in the clip file listen.mmd (its "
                             "clips: greeting, bye)");
    EXPECT_EQ(r.messages[1], "listen.zel(4): error: the clip \"Greeting\" is written \"greeting\" in listen.mmd: "
                             "the player compares clip names exactly");

    WriteBytes(script, Script(u"#1\n?<SOUND greeting><VIDEO CUE bye>\n"));
    EXPECT_TRUE(CompileLessonFile(script).ok);

    // A clip line the clip list refuses is no clip: the clips named are those it keeps, and a use of the refused
    // line's name is left to that line's own error.
    WriteBytes(script, Script(u"#1\n?<SOUND greting>\n?<SOUND hello>\n"));
    const struct {
        const char* clipFile;
        std::vector<std::string> messages;
    } refusals[] = {
        {"[listen.wav]\r\ngreeting=0, 1700\r\ngreting=12\r\nbye 10, 20\r\n",
         {"listen.zel(3): error: the clip \"hello\" is not in the clip file listen.mmd (its clips: greeting)",
          "listen.mmd(3): error: a clip line is: name=in, out (two whole numbers, in at most 24 characters)",
          "listen.mmd(4): error: a line that is no key (a clip line is: name=in, out)"}},
        {"[listen.wav]\r\ngreting=12\r\n",
         {"listen.zel(3): error: the clip \"hello\" is not in the clip file listen.mmd, which names no clip",
          "listen.mmd(2): error: a clip line is: name=in, out (two whole numbers, in at most 24 characters)"}},
    };
    for (const auto& c : refusals) {
        std::ofstream(dir.Path() / "listen.mmd", std::ios::trunc) << c.clipFile;
        r = CompileLessonFile(script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, c.messages) << c.clipFile;
    }
}

// A glued lesson's tasks are named from the lesson that glues it: their labels are read from the glued
// lesson beside the script (compiled, or its script compiled on the spot). GOTO cannot reach them (they wait
// outside the play list) and the lesson part cannot name them before its GLUE line has run; a glued lesson
// that cannot be read is said with the label it would have had.
TEST(LessonChecksTest, GluedLessonsGiveTheirLabels) {
    TempFolder dir;
    const fs::path script = dir.Path() / "main.zel", extraScript = dir.Path() / "extra.zel";
    WriteBytes(extraScript, Script(u"!Glued directions.\n#g1\n?Glued.\n+glued\n"));
    const std::u16string tasks = u"#one\n?q\n+yes\n#two\n?q\n+ok\n";
    const struct {
        const char16_t* lessonPart;
        std::string message;  // empty: it compiles
    } cases[] = {
        {u"?<GLUE extra>\n@<QUEUE one, g1, two>\n", ""},
        {u"?<GLUE extra.glu><QUEUE one TO two, g1>\n", ""},
        {u"?<GLUE extra>\n?<PLAY NEXT g1>\n", ""},
        {u"@<QUEUE one, g1, two>\n?<GLUE extra>\n",
         "main.zel(2): error: g1 is a task of the glued lesson extra, which the <GLUE extra> on line 3 adds only "
         "after this line runs: put that line first"},
        {u"?<GLUE extra><GOTO g1>\n",
         "main.zel(2): error: <GOTO g1>: g1 is a task of the glued lesson extra, which waits outside the play list "
         "that GOTO goes through: <PLAY NEXT g1> plays it next"},
        // The glued lesson's opening task is labelled "0" there, which it never is in the running lesson.
        {u"?<GLUE extra><PLAY NEXT 0>\n", "main.zel(2): error: no task has the label 0"},
        {u"?<GLUE other><PLAY NEXT g1>\n",
         "main.zel(2): error: no task has the label g1 (nor could the glued lesson other be read: compile it "
         "beside this script first)"},
    };
    for (bool compiled : {false, true}) {
        if (compiled) ASSERT_TRUE(CompileLessonFile(extraScript).ok);
        for (const auto& c : cases) {
            SCOPED_TRACE(ToUtf8(c.lessonPart) + (compiled ? " (compiled)" : " (script only)"));
            WriteBytes(script, Script(u"CMain\n" + std::u16string(c.lessonPart) + tasks));
            FileCompile r = CompileLessonFile(script);
            EXPECT_EQ(r.ok, c.message.empty());
            EXPECT_EQ(r.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        }
    }
    // The compiled glued lesson is what the player reads: its labels count, not those of its script.
    WriteBytes(extraScript, Script(u"#g2\n?Changed.\n+x\n"));
    WriteBytes(script, Script(u"CMain\n?<GLUE extra><PLAY NEXT g1>\n" + tasks));
    EXPECT_TRUE(CompileLessonFile(script).ok);
}

// One compile names every fault it can find, whatever its kind: faults of several commands of one line, of
// the answer and the feedback of one line, of a task line's label and its options, the lesson's checks of
// labels, variables, buttons, languages and clips, and the clip file's own lines. Feedback lines after a
// faulty answer add no fault of their own.
TEST(LessonChecksTest, EveryKindOfFaultIsReportedInOneCompile) {
    TempFolder dir;
    const fs::path script = dir.Path() / "six.zel";
    WriteBytes(script, Script(u"@<INTEGER n><TRIES 1,2><LANGUAGE Grek>\n"   // 1: tries, language
                              u"#1\n"
                              u"?<BOLDER>Hi <SHOW points><GOTO nowhere>\n"   // 3: unknown command, variable, label
                              u"+{a;<LET m = 1><SOUND hello>\n"              // 4: answer, variable, clip
                              u"&More.\n"                                    // 5: follows the faulty answer
                              u"+<BUTTON: ok>\n"                            // 6: no button makes ok
                              u"#bad label <TRIES x>\n"                     // 7: text, tries
                              u"?<SOUND greeting><SOUND broken>\n"));        // 8: clips of the file
    std::ofstream(dir.Path() / "six.mmd") << "[a.wav]\r\ngreeting=0, 100\r\nbroken=12\r\n";
    FileCompile r = CompileLessonFile(script);
    EXPECT_FALSE(r.ok);
    const std::vector<std::pair<std::string, std::string>> kExpected = {
        {"six.zel(1)", "giving up would never be offered"},
        {"six.zel(1)", "\"Grek\" is not one the player knows"},
        {"six.zel(3)", "unknown command <BOLDER>"},
        {"six.zel(3)", "no task has the label nowhere"},
        {"six.zel(3)", "\"points\" is not declared"},
        {"six.zel(4)", "no closing }"},
        {"six.zel(4)", "\"m\" is not declared"},
        {"six.zel(4)", "the clip \"hello\" is not in the clip file six.mmd (its clips: greeting)"},
        {"six.zel(6)", "the button ok"},
        {"six.zel(7)", "holds its label and commands in < > only"},
        {"six.zel(7)", "tries must be a number"},
        {"six.mmd(3)", ""},
    };
    std::string all;
    for (const std::string& m : r.messages) all += m + "\n";
    ASSERT_EQ(r.messages.size(), kExpected.size()) << all;
    for (size_t i = 0; i < kExpected.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i) + "\n" + all);
        EXPECT_TRUE(r.messages[i].starts_with(kExpected[i].first + ": error: ")) << r.messages[i];
        EXPECT_NE(r.messages[i].find(kExpected[i].second), std::string::npos) << r.messages[i];
    }
}

}  // namespace
}  // namespace ovscript::test
