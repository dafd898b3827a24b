// Malformed scripts: each is refused with the right line number, and no compiled lesson is left behind.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/CompileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ovscript::test {
namespace {

const BadCase kBad[] = {
    {u"#1\n?Hello <BOLDER>x\n", 2, "unknown command <BOLDER>"},
    {u"#1\n?text <JOIN> more\n", 2, "<JOIN>"},
    {u"#1\n?x\n?<BO x\n", 3, "no closing >"},
    {u"#1\n\n\n%odd line\n", 4, "a line begins with"},
    {u"#1\n?a\n#1\n?b\n", 3, "used by two tasks"},
    {u"#\n", 1, "label"},
    {u"#a b\n", 1, "label and commands"},
    {u"#this-label-is-too-long\n", 1, "not 1 to 15"},
    {u"#end\n", 1, "player's own"},
    {u"#1\n?q\n@<TRIES 3>\n", 3, "before the first task"},
    {u"#1\nCdescription\n", 2, "before the first task"},
    {u"#1\n&feedback first\n", 2, "follows an answer"},
    {u"#1\n+;feedback\n", 2, "no text"},
    {u"#1\n+<WAIT 2>;x\n", 2, "an answer begins with"},
    {u"#1\n+<KEY NOSUCHKEY>\n", 2, "not a key name"},
    {u"#1\n+<BUTTON: ok PRESSED>\n", 2, "button answer"},
    {u"#1\n?<TRIES 3>\n", 2, "does not belong in a text line"},
    {u"#1 <WAIT 3>\n", 1, "does not belong on a task line"},
    {u"@<BEEP>\n#1\n", 1, "does not belong on a lesson line"},
    {u"@Some text\n#1\n", 1, "only commands"},
    {u"#1\n?<GOTO nowhere>\n", 2, "no task has the label nowhere"},
    {u"#1\n?<GOTO seventh>\n#seventh\n", 2, "at most 6 characters"},
    {u"#1\n?<QUEUE 1 TO 9>\n", 2, "no task has the label 9"},
    {u"#1 <GROUP G9>\n", 1, "no task of this lesson"},
    {u"#G\n#1 <GROUP G>\n#2 <GROUP 1>\n", 2, "cannot belong to one"},
    {u"#1\n?<WAIT 300>\n", 2, "seconds must be"},
    {u"#1\n?<BEEP 11>\n", 2, "count must be"},
    {u"#1\n?<WINDOW 9>\n", 2, "no window 9"},
    {u"#1\n?<SIZE: 60,0,50,50>\n", 2, "does not fit"},
    {u"#1\n?<BUTTON: ok, FCOLOR, MAUVE>\n", 2, "not a colour"},
    {u"#1\n?<BUTTON: ok CLICKED>\n", 2, "events belong in answers"},
    {u"#1\n?<HTML page.htm>more\n", 2, "nothing may follow"},
    {u"#1\n?<VOICE: SYNTAX a><VOICE: CALIBRATE>\n", 2, "nothing may follow"},
    {u"#1\n?<VOICE: SHOUT>\n", 2, "not a speech action"},
    {u"#1\n?<CAPTURE naïve.txt>\n", 2, "plain ASCII"},
    {u"#1\n?<GLUE averylongname>\n", 2, "9 characters"},
    {u"#1\n?<PICTURE naïve.bmp>\n", 2, "double quotes"},
    {u"#1\n?<SOUND FILE \"..\\up.wav\">\n", 2, "lesson's folder"},
    {u"#1\n?<INCLUDE \"sub/../../x.ovi\">\n", 2, "lesson's folder"},
    {u"#1\n?<PICTURE \"/etc/x.bmp\">\n", 2, "lesson's folder"},
    {u"#1\n?<VIDEO PLAY \"c:clip\">\n", 2, "lesson's folder"},
    {u"#1\n?<RECORD \"a.wav:s\", 100>\n", 2, "lesson's folder"},
    {u"#1\n?<RECORD talk.ovl, 100>\n", 2, "wave files"},
    {u"#1\n?<SOUND DELETE sub\\notes.txt>\n", 2, "wave files"},
    {u"#1\n?<TITLE \"unclosed>\n", 2, "no closing"},
    {u"@<INTEGER n = 5><INTEGER n>\n#1\n", 1, "declared twice"},
    {u"@<STRING s = plain>\n#1\n", 1, "double quotes"},
    {u"@<INTEGER n = 70000>\n#1\n", 1, "initial value"},
    {u"@<LANGUAGE>\n#1\n", 1, "language name"},
    {u"; only a comment\n", 0, "no task and no text"},
};

// Only the first error of each script is compared, so a row may cause further ones without
// failing.
TEST(MalformedScriptTest, EachIsRefusedWithItsLine) {
    ExpectRefused(kBad);
}

// Script() would put the signature in front. These raw bytes lack it, so the one error must be
// about the signature and not about the text.
TEST(MalformedScriptTest, NotAScriptAtAll) {
    CompileResult r = CompileLesson(Bytes{'#', '1', '\r', '\n'});
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].message.find("signature"), std::string::npos);
    Bytes odd = Script(u"#1\n");
    // One byte more leaves the UTF-16 text ending in half a unit.
    odd.push_back(0x41);
    EXPECT_FALSE(CompileLesson(odd).output.has_value());
}

TEST(MalformedScriptTest, AllFaultsOfAScriptAreReported) {
    CompileResult r = CompileLesson(Script(u"#1\n?<NOPE>\n?fine\n?<ALSO NOT>\n"));
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[1].line, 4);
}

// A folder that lives as long as the object. Make one only inside a running test, since the name
// uses current_test_info(), which is null elsewhere.
class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("ovscript-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // An object's address can recur in a later run, so a folder left by a run that broke off
        // may have the same name. Its old files would upset the checks for files that must not
        // exist.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary mode keeps the UTF-16 bytes and CR LF pairs as they are. The stream is a temporary, so
// the file is closed before the next statement compiles it.
void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Binary mode again, so that the CR LF at the end of a log line can be compared. A file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Three compiles of one script path, good, bad and good again. Each must clear away what the one
// before left: the failure removes the lesson, and the success removes the log.
TEST(MalformedScriptTest, FailedCompileRemovesTheOldLessonAndWritesALog) {
    TempFolder dir;
    const auto script = dir.Path() / "lesson.zel", compiled = dir.Path() / "lesson.ovl", log = dir.Path() / "lesson.log";
    WriteBytes(script, Script(u"#1\n?Hello\n+hi\n"));
    FileCompile good = CompileLessonFile(script);
    ASSERT_TRUE(good.ok);
    // The lesson must exist here, or its absence after the bad compile would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(compiled));
    EXPECT_FALSE(std::filesystem::exists(log));

    WriteBytes(script, Script(u"#1\n?Hello\n+hi\n?<BROKEN>\n"));
    FileCompile bad = CompileLessonFile(script);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(std::filesystem::exists(compiled)) << "a stale lesson would pass for the new one";
    // The log names the script without its folder, gives the line in brackets (the broken command
    // is on the fourth line) and ends in CR LF.
    EXPECT_EQ(ReadText(log), "lesson.zel(4): error: unknown command <BROKEN> (write << for a literal <)\r\n");
    // No file with .new in its extension may remain in the folder after the failure.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().extension().string().find(".new"), std::string::npos) << e.path();

    WriteBytes(script, Script(u"#1\n?Hello\n+hi\n"));
    EXPECT_TRUE(CompileLessonFile(script).ok);
    EXPECT_TRUE(std::filesystem::exists(compiled));
    EXPECT_FALSE(std::filesystem::exists(log)) << "the log of the failed compile is gone";
}

// The clip file talk.mmd shares the script's base name and is compiled along with it. Its second
// line has one number where two are needed, and that is the only message, so the script itself
// gives none. Neither the lesson nor the clip list talk.ovm may be written.
TEST(MalformedScriptTest, ABrokenClipFileFailsTheLessonToo) {
    TempFolder dir;
    WriteBytes(dir.Path() / "talk.zel", Script(u"#1\n?<SOUND hello>\n"));
    std::ofstream(dir.Path() / "talk.mmd") << "[hello.wav]\nhello=120\n";
    FileCompile r = CompileLessonFile(dir.Path() / "talk.zel");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "talk.mmd(2): error: a clip line is: name=in, out (two whole numbers, in at most 24 characters)");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "talk.ovl"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "talk.ovm"));
}

}  // namespace
}  // namespace ovscript::test

namespace ovscript::test {
namespace {

TEST(MalformedScriptTest, LineTooLongForOneGroup) {
    std::u16string huge = u"#1\n?";
    for (int i = 0; i < 4000; ++i) huge += u"<BO>words <BO>";
    Diagnostic d = FirstError(huge + u"\n");
    EXPECT_EQ(d.line, 2);
    EXPECT_NE(d.message.find("longer than"), std::string::npos) << d.message;
}

}  // namespace
}  // namespace ovscript::test
